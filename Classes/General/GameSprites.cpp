/*
 * Builds sprites by atlas frame or image file, falling back to an empty sprite when the named one
 * cannot be made.
 */
#include "General/GameSprites.h"

engine::Sprite* GameSprites::frame(const std::string& frameName) {
    if (engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frameName)) return sprite;
    return engine::Sprite::create();
}

engine::Sprite* GameSprites::file(const std::string& fileName) {
    if (engine::Sprite* sprite = engine::Sprite::create(fileName)) return sprite;
    return engine::Sprite::create();
}
