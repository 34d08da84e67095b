#pragma once

#include <string>

#include "nodes/Sprite.h"

/// Sprites the game builds by name. A missing frame or image is logged once by the engine's
/// caches and gives an empty sprite, so a screen with a missing picture still builds and plays.
class GameSprites {
public:
    /// Autoreleased; the atlas frame `frameName`.
    static engine::Sprite* frame(const std::string& frameName);
    /// Autoreleased; the whole image file `fileName`.
    static engine::Sprite* file(const std::string& fileName);
};
