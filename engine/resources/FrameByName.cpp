#include "resources/FrameByName.h"

#include "nodes/Sprite.h"
#include "resources/SpriteFrameCache.h"

namespace engine {

SpriteFrame* FrameByName::find(const std::string& name) {
    const SpriteFrameCache& cache = SpriteFrameCache::getInstance();
    // Every frame cached, replaced or dropped changes the generation, so an answer of the same
    // generation is still the cache's answer; an older one is never given out.
    if (m_generation != cache.getGeneration() || m_name != name) {
        m_frame = cache.findSpriteFrame(name);
        m_name = name;
        m_generation = cache.getGeneration();
    }
    return m_frame;
}

bool FrameByName::showOn(Sprite& sprite, const std::string& name) {
    SpriteFrame* frame = find(name);
    if (!frame) {
        SpriteFrameCache::getInstance().getSpriteFrameByName(name);  // logs the missing name
        return false;
    }
    sprite.setDisplayFrame(frame);
    sprite.setPictureName(name);
    return true;
}

}  // namespace engine
