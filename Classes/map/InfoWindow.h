#pragma once

#include "core/Selectors.h"
#include "map/MapWindow.h"

namespace engine {
class Node;
}

/// The window that explains the four power-ups; it opens over the shop without closing it.
/// The map and the level screen each build their own.
class InfoWindow : public MapWindow {
public:
    /// Builds the window on `parent` at `z`, transparent and hidden. Its close button calls
    /// `closePressed` of `target` (not retained) with the window's sprite.
    static InfoWindow* create(engine::Node* parent, int z, engine::Ref* target, engine::CallObjectSelector closePressed);
    ~InfoWindow() override;

    const char* getName() const override { return "info"; }
    TouchableSprite* getCloseButton() const { return m_closeButton; }

private:
    InfoWindow() = default;
    void build(engine::Node* parent, int z);
    void closePressed(engine::Ref* sender);

    engine::Ref* m_target = nullptr;
    engine::CallObjectSelector m_closePressed = nullptr;
    TouchableSprite* m_closeButton = nullptr;
};
