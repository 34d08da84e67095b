#pragma once

#include <cstdint>
#include <string>

namespace engine {

class Sprite;
class SpriteFrame;

/// A frame asked for again and again by the same name (a switch's picture, a glint's first frame,
/// at every level's start). The frame cache is searched only when the name or the cache's
/// contents (its generation) changed since the last answer; otherwise the last answer stands.
class FrameByName {
public:
    /// What SpriteFrameCache::findSpriteFrame(name) returns now (not retained; silent when missing).
    SpriteFrame* find(const std::string& name);
    /// As sprite.setDisplayFrameWithName(name): the frame shown and its name recorded, or, when
    /// the cache has no such frame, the same log line and nothing changed. False in that case.
    bool showOn(Sprite& sprite, const std::string& name);

private:
    std::string m_name;
    SpriteFrame* m_frame = nullptr;  // the cache's answer for m_name at m_generation
    std::uint64_t m_generation = ~std::uint64_t(0);
};

}  // namespace engine
