#pragma once

#include "core/Selectors.h"
#include "map/MapWindow.h"

namespace engine {
class Node;
}

/// The free-boost window: a small window that is all boost area, offering a rewarded video for
/// a few coins or a power-up. The coins buttons of the map and of the level screen open it, and
/// so does the shop when the coins do not pay. Each scene builds its own, only while the host has
/// a video to show.
class BoostWindow : public MapWindow {
public:
    /// Builds the window on `parent` at `z`, transparent and hidden. Its close button calls
    /// `closePressed` of `target` (not retained) with the window's sprite; `closedByPlayer`
    /// (optional) is what another window or the back key closing it brings along.
    static BoostWindow* create(engine::Node* parent, int z, engine::Ref* target, engine::CallObjectSelector closePressed,
                               engine::CallObjectSelector closedByPlayer = nullptr);
    ~BoostWindow() override;

    const char* getName() const override { return "free-boost"; }
    void onOpening() override;
    void afterClosedByPlayer() override;
    TouchableSprite* getCloseButton() const { return m_closeButton; }
    void removeFromParent();

private:
    BoostWindow() = default;
    void build(engine::Node* parent, int z);
    void closePressed(engine::Ref* sender);

    engine::Ref* m_target = nullptr;
    engine::CallObjectSelector m_closePressed = nullptr;
    engine::CallObjectSelector m_closedByPlayer = nullptr;
    TouchableSprite* m_closeButton = nullptr;
};
