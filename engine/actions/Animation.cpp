/*
 * Builds the shared frame data that Animate plays. Animate takes getDuration() once, when it is
 * created, so frames added later do not lengthen an Animate that already exists.
 */
#include "actions/Animation.h"

#include <algorithm>

#include "base/Log.h"

namespace engine {

Animation* Animation::create() {
    auto* animation = new Animation();
    animation->autorelease();
    return animation;
}

Animation* Animation::create(const Vector<SpriteFrame*>& frames, float delayPerFrame, unsigned loops) {
    Animation* animation = create();
    animation->m_frames = frames;
    animation->setDelayPerFrame(delayPerFrame);
    animation->setLoops(loops);
    return animation;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        log(LogLevel::Warning, "Animation::addSpriteFrame: the frame is null");
        return;
    }
    m_frames.pushBack(frame);
}

// With 0 as the first argument, std::max turns NaN into 0 too.
void Animation::setDelayPerFrame(float seconds) { m_delayPerFrame = std::max(0.0f, seconds); }

// 4 frames of 0.25 s over 2 loops give 2 s; no frames give 0.
float Animation::getDuration() const { return float(double(m_delayPerFrame) * m_frames.size() * m_loops); }

}  // namespace engine
