#pragma once

#include <functional>
#include <string>

#include "base/Ref.h"
#include "core/Touch.h"

namespace engine {
class LabelBMFont;
class Node;
class Renderer;
}  // namespace engine

namespace desktop {

/// What stands in on the desktop for the phone's full-screen advertising: a dark veil over the
/// game with a line saying what plays ("video playing", "advertisement") and the seconds left.
/// While it shows it takes every touch first and keeps it from the game. Its time is game time,
/// so a --fixed-dt run repeats; nothing waits for it.
class HostOverlay : public engine::Ref, public engine::TargetedTouchDelegate {
public:
    HostOverlay();
    ~HostOverlay() override;

    /// Shows `title` for `seconds` of game time, then hides and calls `done`. False (and nothing
    /// changes) while another one shows.
    bool show(const std::string& title, double seconds, std::function<void()> done);
    /// Game time passes. True when the picture changed (shown, a second gone, hidden).
    bool advance(double dt);
    bool isShowing() const { return m_left > 0.0; }
    double getSecondsLeft() const { return m_left; }
    /// Draws the veil over the frame (design units), while it shows.
    void draw(engine::Renderer& renderer);
    /// Taken down at once, without its answer (the app is closing).
    void dismiss();

    bool touchBegan(engine::Touch* touch) override;

private:
    void build();
    void setCountdown();

    engine::Node* m_root = nullptr;  // retained
    engine::LabelBMFont* m_title = nullptr;
    engine::LabelBMFont* m_countdown = nullptr;
    double m_left = 0.0;
    int m_shownSeconds = 0;
    bool m_registered = false;
    bool m_appeared = false;
    int m_touchesSwallowed = 0;
    std::function<void()> m_done;
};

}  // namespace desktop
