#pragma once

#include "base/Geometry.h"
#include "base/Ref.h"
#include "core/Selectors.h"

namespace engine {
class LayerColor;
class Node;
class Sprite;
}  // namespace engine
class TouchableSprite;

/// The pause button at the top right and the menu that unfolds from it: resume over the pause
/// button, the menu, effects and music buttons on a panel, and the dim layer over the play.
class PauseMenu {
public:
    /// What each button runs when a press on it ends (members of one target).
    struct Handlers {
        engine::CallObjectSelector pause, resume, menu, music, effects;
    };

    /// The buttons on `layer` (z 2), the pause button at `place`.
    void build(engine::Node& layer, const engine::Point& place, engine::Ref* target, const Handlers& handlers);

    /// The dim layer over the play, transparent (z 2, under what is added later).
    void addDimLayer();
    /// The small buttons and the panel unfold from the pause button; resume shows.
    void unfold();
    /// The open menu at once over the dimmed play, without animation (the return from the
    /// background).
    void showOpenAtOnce();
    /// Resume hides and the play clears; with `foldButtons` the small buttons fold back under
    /// the pause button (resume pressed, not a window closing).
    void close(bool foldButtons);
    /// The menu folds and the play clears as the player leaves for the map.
    void foldForLeaving();
    /// The play dims (a pause).
    void dim();
    /// The menu shut whatever it was doing, the switches showing the stored states (the refresh
    /// before a level).
    void reset();
    /// True while the small buttons stand unfolded.
    bool isOpen() const;
    /// The music and effects switches show `on`'s pictures.
    void showMusicSwitch(bool on);
    void showEffectsSwitch(bool on);

    engine::Point getPauseButtonPlace() const;

    // Views for tests.
    TouchableSprite* getPauseButton() const { return m_pause; }
    TouchableSprite* getResumeButton() const { return m_resume; }
    TouchableSprite* getMenuButton() const { return m_buttons[kMenu]; }
    TouchableSprite* getMusicButton() const { return m_buttons[kMusic]; }
    TouchableSprite* getEffectsButton() const { return m_buttons[kEffects]; }
    engine::Sprite* getPanel() const { return m_panel; }
    engine::LayerColor* getDimLayer() const { return m_dim; }
    /// Where the open menu has its buttons and panel, from the pause button's place.
    static engine::Point openOffset(int button);
    enum SmallButton { kMusic = 0, kEffects = 1, kMenu = 2 };
    static const engine::Point kPanelOffset;

private:
    void undim();

    engine::Node* m_layer = nullptr;
    TouchableSprite* m_pause = nullptr;
    TouchableSprite* m_resume = nullptr;
    TouchableSprite* m_buttons[3] = {};
    engine::Sprite* m_panel = nullptr;
    engine::LayerColor* m_dim = nullptr;
};
