#include "particle_nodes/AnimatedParticleSystem.h"

#include <cmath>
#include <cstdio>

#include "base/Log.h"
#include "resources/SpriteFrame.h"
#include "resources/SpriteFrameCache.h"

const char* const AnimatedParticleSystem::typeNames[4] = {"p_red1", "p_blue1", "p_green1", "Big_Red"};
const int AnimatedParticleSystem::partCount[4] = {69, 69, 69, 43};

namespace {
template <typename Init>
AnimatedParticleSystem* make(AnimatedParticleSystem* system, Init init) {
    if (!init(system)) {
        delete system;
        return nullptr;
    }
    system->autorelease();
    return system;
}
}  // namespace

AnimatedParticleSystem::AnimatedParticleSystem() { useParticleRecord<AnimatedParticle>(); }

AnimatedParticleSystem* AnimatedParticleSystem::create() {
    return make(new AnimatedParticleSystem(), [](AnimatedParticleSystem* s) { return s->init(); });
}

AnimatedParticleSystem* AnimatedParticleSystem::create(const std::string& plistFile) {
    return make(new AnimatedParticleSystem(), [&plistFile](AnimatedParticleSystem* s) { return s->initWithFile(plistFile); });
}

AnimatedParticleSystem* AnimatedParticleSystem::createWithTotalParticles(int count) {
    return make(new AnimatedParticleSystem(), [count](AnimatedParticleSystem* s) { return s->initWithTotalParticles(count); });
}

void AnimatedParticleSystem::setType(int explodeType) {
    if (explodeType < 0 || explodeType > 3) {
        engine::log("AnimatedParticleSystem: unknown explode type %d", explodeType);
        return;
    }
    m_explodeType = explodeType;
}

void AnimatedParticleSystem::initParticle(engine::Particle& particle) {
    ParticleSystemQuad::initParticle(particle);
    auto& animated = static_cast<AnimatedParticle&>(particle);
    animated.frameNumber = int(getRandom().nextUInt() % unsigned(m_randomStartFrames));
    animated.frameTimer = 0;
}

void AnimatedParticleSystem::updateQuadWithParticle(engine::Particle& particle, const engine::Point& newPosition,
                                                    float dt) {
    // The quad is the emitter's own or its slot in a shared batch: both play the frames, since
    // every frame lies in the one particles atlas the batch draws.
    engine::V3F_C4B_T2F_Quad& quad = quadAt(getUpdatingIndex());
    auto& animated = static_cast<AnimatedParticle&>(particle);
    animated.frameTimer += dt;
    bool changed = false;
    if (m_frameTime > 0.0f && animated.frameTimer >= m_frameTime) {
        // Whole frame times passed, taken off at once (a tiny frame time must not loop long).
        animated.frameTimer -= m_frameTime * std::floor(animated.frameTimer / m_frameTime);
        changed = true;
    }
    // One frame on per change however long the step was: shards tumble at their own pace
    // rather than skip frames after a stall.
    if (changed) {
        if (++animated.frameNumber > partCount[m_explodeType]) animated.frameNumber = 0;
        char name[32];
        std::snprintf(name, sizeof name, "%s_%03d.png", typeNames[m_explodeType], animated.frameNumber);
        if (engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance().findSpriteFrame(name))
            setQuadTexCoords(quad, frame->getRect());
    }
    fillQuadGeometry(quad, particle, newPosition);
}

int AnimatedParticleSystem::getParticleFrame(unsigned index) {
    if (index >= getParticleCount()) return -1;
    return static_cast<AnimatedParticle&>(particleAt(index)).frameNumber;
}
