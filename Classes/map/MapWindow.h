#pragma once

#include "base/Geometry.h"
#include "base/Ref.h"
#include "core/Selectors.h"

class TouchableSprite;

/// One modal window of the map: a swallowing touchable sprite (priority 1) with its controls as
/// children, built when first needed. A new window derives from this, builds its sprite in its
/// own factory, registers with the map's WindowStack and overrides the hooks it needs.
///
/// The window counts as open while its opacity is 50 or more and as transparent at 0; a closed
/// window stays in the scene graph, invisible by its opacity.
class MapWindow : public engine::Ref {
public:
    /// Children and grandchildren with this tag keep their opacity when the window opens.
    static constexpr int kTagKeepOpacity = 375;
    static constexpr int kOpenOpacity = 50;

    ~MapWindow() override;

    TouchableSprite* getSprite() const { return m_sprite; }
    bool isOpen() const;
    bool isTransparent() const;
    /// Shown at all: built, visible and not fully transparent.
    bool isShowing() const;
    virtual const char* getName() const = 0;

    /// Window-specific steps after the common fade-in has been set up.
    virtual void onOpening() {}
    /// Window-specific steps after the common close has started (no sound, no follow-ups).
    virtual void onClosing() {}
    /// What closing by its close button (or by another window taking the screen) brings along.
    virtual void afterClosedByPlayer() {}
    /// Takes the window off its scene (the scene is leaving the stage); its actions stop.
    void removeFromParent();

protected:
    MapWindow() = default;
    /// Takes `sprite` (retained) as the window.
    void setSprite(TouchableSprite* sprite);
    /// The big window of the image `file` under the top bar (swallowing, priority 1), transparent
    /// and hidden until opened; it becomes this window's sprite.
    TouchableSprite* buildSpriteUnderTopBar(const char* file);
    /// The same window standing lower on the screen, where the side menu's windows open.
    TouchableSprite* buildLowerSprite(const char* file);
    /// The shop-style close button in the top right corner, transparent until the window opens.
    TouchableSprite* addCornerCloseButton(engine::Ref* target, engine::CallObjectSelector handler);
    /// The round close button at `at` (window space) calling `handler` of `target`.
    TouchableSprite* addCloseButton(const engine::Point& at, engine::Ref* target, engine::CallObjectSelector handler,
                                    int priority = 0);

private:
    TouchableSprite* m_sprite = nullptr;
};
