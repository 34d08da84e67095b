#pragma once

#include "base/Geometry.h"
#include "core/Selectors.h"

namespace engine {
class Node;
class Ref;
class Sprite;
}  // namespace engine
class TouchableSprite;

/// The map's bottom-left side menu: a toggle that fans out four small buttons (the maker's
/// window, share, settings and the leaderboard) over a background strip. Its nodes belong to the
/// map's scene graph; this object only places and animates them.
class SideMenu {
public:
    enum Button { kMaker, kShare, kSettings, kLeaderboard, kButtonCount };

    struct Handlers {
        engine::CallObjectSelector toggle;
        engine::CallObjectSelector buttons[kButtonCount];
    };

    /// Builds the menu folded on `parent` at z 11; the handlers are called on `target`.
    SideMenu(engine::Node* parent, engine::Ref* target, const Handlers& handlers);

    /// Fans out when folded, folds when open; plays the tap sound.
    void toggle();
    /// Folded at once, without animation (before each appearance of the map).
    void putFolded();
    /// Open or opening: the background is not transparent.
    bool isUnfolded() const;

    /// A side-menu button still grows in while its scale is below 1; a press then is too early.
    static bool isStillOpening(const engine::Ref* sender);

    TouchableSprite* getToggle() const { return m_toggle; }
    TouchableSprite* getButton(Button button) const { return m_buttons[button]; }

private:
    void showToggleFrames(bool open);
    void fold();
    void unfold();

    engine::Point m_foldedPoints[kButtonCount];
    TouchableSprite* m_buttons[kButtonCount] = {};
    TouchableSprite* m_toggle = nullptr;
    engine::Sprite* m_background = nullptr;
};
