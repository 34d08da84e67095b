/*
 * Builds a frame animation from cached sprite frames and keeps one reference of its own to it
 * until the next load or the holder's end.
 */
#include "level/LevelAnimations.h"

#include <cstdio>

#include "actions/Animation.h"
#include "resources/SpriteFrameCache.h"

namespace {
constexpr float kFrameSeconds = 0.033f;  // every level animation runs at about 30 frames a second
}

HeldAnimation::~HeldAnimation() {
    if (m_animation) m_animation->release();
}

void HeldAnimation::load(const char* pattern, int first, int last, const char* extraLastFrame) {
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    engine::Vector<engine::SpriteFrame*> frames;
    char name[64];
    // Both ends count: 0 to 12 asks for 13 frames.
    for (int i = first; i <= last; ++i) {
        std::snprintf(name, sizeof name, pattern, i);
        if (engine::SpriteFrame* frame = cache.findSpriteFrame(name)) frames.pushBack(frame);
    }
    if (extraLastFrame)
        if (engine::SpriteFrame* frame = cache.findSpriteFrame(extraLastFrame)) frames.pushBack(frame);
    engine::Animation* animation = engine::Animation::create(frames, kFrameSeconds);
    // The new animation is retained before the old one is released, so a second load swaps them
    // and m_animation never points at a freed object.
    animation->retain();
    if (m_animation) m_animation->release();
    m_animation = animation;
}
