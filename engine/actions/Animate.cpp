#include "actions/Animate.h"

#include <algorithm>
#include <cmath>

#include "base/Log.h"
#include "nodes/Sprite.h"

namespace engine {

namespace {
// Progress arrives as a float: a frame boundary that falls exactly on a frame's end must not
// slip to the next frame by rounding.
constexpr double kBoundarySlack = 1e-4;
}  // namespace

Animate* Animate::create(Animation* animation) {
    if (!animation) {
        log(LogLevel::Warning, "Animate: the animation is null");
        return nullptr;
    }
    auto* action = new Animate();
    action->initWithDuration(animation->getDuration());
    assignRetained(action->m_animation, animation);
    action->autorelease();
    return action;
}

Animate::~Animate() {
    releaseAndClear(m_originalFrame);
    releaseAndClear(m_animation);
}

Animate* Animate::clone() const { return create(m_animation); }

Animate* Animate::reverse() const {
    Vector<SpriteFrame*> frames;
    const auto& forward = m_animation->getFrames().raw();
    for (auto it = forward.rbegin(); it != forward.rend(); ++it) frames.pushBack(*it);
    Animation* backwards = Animation::create(frames, m_animation->getDelayPerFrame(), m_animation->getLoops());
    backwards->setRestoreOriginalFrame(m_animation->getRestoreOriginalFrame());
    return create(backwards);
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_shown = -1;
    m_sprite = dynamic_cast<Sprite*>(target);
    if (!m_sprite && target) log(LogLevel::Warning, "Animate: the node '%s' is not a sprite", target->getDescription());
    SpriteFrame* original = m_sprite && m_animation->getRestoreOriginalFrame() ? m_sprite->getDisplayFrame() : nullptr;
    assignRetained(m_originalFrame, original);
}

void Animate::stop() {
    if (m_target && m_sprite && m_originalFrame) m_sprite->setDisplayFrame(m_originalFrame);
    releaseAndClear(m_originalFrame);
    m_sprite = nullptr;
    ActionInterval::stop();
}

void Animate::update(float t) {
    if (!m_target || !m_sprite) return;
    const auto& frames = m_animation->getFrames();
    if (frames.empty()) return;
    const long perLoop = long(frames.size());
    const long total = perLoop * long(m_animation->getLoops());
    // Frame k (over all loops) shows from k / total of the run; the last one holds at the end.
    const long index = t >= 1.0f ? total - 1 : std::clamp(long(std::floor(double(t) * total + kBoundarySlack)), 0L, total - 1);
    if (index == m_shown) return;
    m_shown = index;
    m_sprite->setDisplayFrame(frames.at(std::size_t(index % perLoop)));
}

}  // namespace engine
