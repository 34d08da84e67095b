#pragma once

#include "nodes/ParticleSystemQuad.h"

/// A particle emitter whose particles each play a numbered frame sequence of the in-level
/// particles atlas ("p_blue1_000.png" …) instead of one fixed picture: the tumbling glass shards.
/// Apart from the frames it is the standard quad emitter.
class AnimatedParticleSystem : public engine::ParticleSystemQuad {
public:
    /// Frame sets by explode type: 0 red, 1 blue, 2 green shards, 3 the big red heart shards.
    static const char* const typeNames[4];
    static const int partCount[4];  // last frame number of each set

    /// Autoreleased; no particles allocated yet.
    static AnimatedParticleSystem* create();
    /// Autoreleased; from a particle description file.
    static AnimatedParticleSystem* create(const std::string& plistFile);
    /// Autoreleased; room for `count` particles.
    static AnimatedParticleSystem* createWithTotalParticles(int count);

    /// Chooses the frame set (an unknown type keeps the current one, with a log line).
    void setType(int explodeType);
    int getType() const { return m_explodeType; }
    /// Seconds per frame; a particle moves on one frame when at least this much time has passed.
    void setFrameTime(float seconds) { m_frameTime = seconds; }
    float getFrameTime() const { return m_frameTime; }
    /// A new particle starts on a random frame below this count (1: always frame 0).
    void setRandomStartFrameCount(int count) { m_randomStartFrames = count < 1 ? 1 : count; }

    /// The frame number of live particle `index` (for tests and tools).
    int getParticleFrame(unsigned index);
    const char* getDescription() const override { return "AnimatedParticleSystem"; }

protected:
    AnimatedParticleSystem();
    void initParticle(engine::Particle& particle) override;
    void updateQuadWithParticle(engine::Particle& particle, const engine::Point& newPosition, float dt) override;

private:
    struct AnimatedParticle : engine::Particle {
        int frameNumber = 0;
        float frameTimer = 0;  // seconds since the last frame change
    };

    int m_explodeType = 0;
    float m_frameTime = 1.0f / 30.0f;
    int m_randomStartFrames = 1;
};
