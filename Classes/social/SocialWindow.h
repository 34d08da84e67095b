#pragma once

#include "General/TouchableSprite.h"
#include "map/MapWindow.h"

/// The connect and maker windows as the map's window stack knows them, so that opening another
/// window, touching the path or the back key closes them like every other map window.
class SocialWindow : public MapWindow {
public:
    /// Not autoreleased: the social bar owns it. `name` must outlive it (a literal).
    static SocialWindow* create(TouchableSprite* sprite, const char* name) {
        auto* window = new SocialWindow(name);
        window->setSprite(sprite);
        return window;
    }
    const char* getName() const override { return m_name; }

private:
    explicit SocialWindow(const char* name) : m_name(name) {}
    const char* m_name;
};
