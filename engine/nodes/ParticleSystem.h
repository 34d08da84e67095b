#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

#include "base/Random.h"
#include "nodes/Node.h"
#include "resources/ParticleDescription.h"

namespace engine {

/// One live particle. Subclasses that need more per particle derive a record from this one and
/// announce it with ParticleSystem::useParticleRecord<Record>() in their constructor.
struct Particle {
    Point position;       ///< relative to where the emitter was when the particle was born
    Point startPosition;  ///< the emitter's place then (world or parent space, by position type)
    Color4F color;
    Color4F deltaColor;   ///< per second
    float size = 0;
    float deltaSize = 0;  ///< per second
    float rotation = 0;   ///< degrees, clockwise
    float deltaRotation = 0;
    float timeToLive = 0;  ///< seconds
    // Gravity mode.
    Point direction;       ///< velocity, units per second
    float radialAcceleration = 0;
    float tangentialAcceleration = 0;
    // Radius mode.
    float angle = 0;             ///< radians
    float radiansPerSecond = 0;  ///< how fast the angle turns
    float radius = 0;
    float deltaRadius = 0;
};

/// Where particles live once born.
enum class PositionType {
    Free,      ///< in the world: moving the emitter leaves them behind
    Relative,  ///< in the emitter's parent: moving the emitter leaves them, moving the parent takes them along
    Grouped,   ///< in the emitter: they move with it
};

/// Emits and moves particles with the standard emitter's rules (gravity and radius modes, sizes,
/// colours and spins interpolated over each life). This class simulates; drawing belongs to
/// ParticleSystemQuad, which gets each moved particle through updateQuadWithParticle.
///
/// The update runs from the scheduler (priority 1) with the frame's dt. Random numbers come from
/// the emitter's own generator (setRandomSeed), so a run under a fixed dt repeats exactly. Values
/// are in design units, degrees (counter-clockwise for emission angles, clockwise for spin) and
/// seconds, as in ParticleDescription.
class ParticleSystem : public Node {
public:
    /// Autoreleased; null (with a log line) when the file cannot be read.
    static ParticleSystem* create(const std::string& plistFile);
    /// Autoreleased; an emitter with room for `count` particles and every setting 0.
    static ParticleSystem* createWithTotalParticles(int count);

    /// An emitter with no particles allocated yet (setTotalParticles follows), scheduled like
    /// every other.
    bool init() override { return initWithTotalParticles(0); }
    /// Reads the file through the description cache and initialises from it.
    virtual bool initWithFile(const std::string& plistFile);
    virtual bool initWithDescription(const ParticleDescription& description, const std::string& name);
    virtual bool initWithTotalParticles(int count);
    ~ParticleSystem() override;

    // --- Running --------------------------------------------------------------------------------
    /// Adds one particle; false when the emitter is full.
    bool addParticle();
    /// Stops emitting; live particles finish their lives.
    void stopSystem();
    /// Starts emitting again from time 0; live particles die at the next update.
    void resetSystem();
    /// As if made afresh with the current settings: no particle alive, time 0, emitting, not
    /// paused, and a generator seeded from the process-wide sequence as a new emitter's is. What
    /// is allocated stays, so an emitter shown again and again need not be rebuilt.
    void restart();
    /// Emitting (not stopped and its duration not over).
    bool isActive() const { return m_active; }
    bool isFull() const { return m_particleCount >= m_totalParticles; }
    /// Live particles.
    unsigned getParticleCount() const { return m_particleCount; }
    /// Seconds since the emitter started (or was reset).
    float getElapsed() const { return m_elapsed; }
    /// When the emitter has stopped and its last particle dies, it leaves its parent (cleaned up).
    void setAutoRemoveOnFinish(bool remove) { m_autoRemoveOnFinish = remove; }
    bool isAutoRemoveOnFinish() const { return m_autoRemoveOnFinish; }
    /// Re-seeds the emitter's generator (tests, replays).
    void setRandomSeed(std::uint64_t seed) { m_random.setSeed(seed); }

    void update(float dt) override;

    // --- Capacity -------------------------------------------------------------------------------
    /// The most particles alive at once.
    int getTotalParticles() const { return int(m_totalParticles); }
    /// Changes the capacity (0 to ParticleDescription::kMaxParticles) and resets the emitter.
    /// Growing past what is allocated reallocates every per-particle array.
    virtual void setTotalParticles(int count);

    // --- Settings ---------------------------------------------------------------------------------
    // Each setter changes one field of the settings; particles born afterwards use it. A
    // "variance" spreads a value evenly over value ± variance.

    /// The emitter's settings as a whole.
    const ParticleDescription& getSettings() const { return m_settings; }
    /// Seconds of emission; ParticleDescription::kDurationInfinity (−1) for ever.
    void setDuration(float seconds) { m_settings.duration = seconds; }
    float getDuration() const { return m_settings.duration; }
    /// Seconds each particle lives.
    void setLife(float seconds) { m_settings.life = seconds; }
    float getLife() const { return m_settings.life; }
    void setLifeVar(float seconds) { m_settings.lifeVariance = seconds; }
    float getLifeVar() const { return m_settings.lifeVariance; }
    /// Particles born per second.
    void setEmissionRate(float rate) { m_settings.emissionRate = rate; }
    float getEmissionRate() const { return m_settings.emissionRate; }
    /// Direction particles leave in, degrees counter-clockwise from +x.
    void setAngle(float degrees) { m_settings.angle = degrees; }
    void setAngleVar(float degrees) { m_settings.angleVariance = degrees; }
    /// Where particles are born relative to the emitter, in design units.
    void setSourcePosition(const Point& position) { m_settings.sourcePosition = position; }
    /// How far from the source position particles are born, per axis.
    void setPosVar(const Point& variance) { m_settings.sourcePositionVariance = variance; }
    const Point& getPosVar() const { return m_settings.sourcePositionVariance; }
    /// Side of a particle's square at birth, in design units.
    void setStartSize(float size) { m_settings.startSize = size; }
    void setStartSizeVar(float size) { m_settings.startSizeVariance = size; }
    /// Side at death; ParticleDescription::kStartSizeEqualToEndSize keeps the start size.
    void setEndSize(float size) { m_settings.finishSize = size; }
    void setEndSizeVar(float size) { m_settings.finishSizeVariance = size; }
    /// Colour at birth and at death, channels 0..1 (interpolated over the life).
    void setStartColor(const Color4F& color) { m_settings.startColor = color; }
    void setStartColorVar(const Color4F& color) { m_settings.startColorVariance = color; }
    void setEndColor(const Color4F& color) { m_settings.finishColor = color; }
    void setEndColorVar(const Color4F& color) { m_settings.finishColorVariance = color; }
    /// Spin at birth and at death, degrees clockwise.
    void setStartSpin(float degrees) { m_settings.rotationStart = degrees; }
    void setStartSpinVar(float degrees) { m_settings.rotationStartVariance = degrees; }
    void setEndSpin(float degrees) { m_settings.rotationEnd = degrees; }
    void setEndSpinVar(float degrees) { m_settings.rotationEndVariance = degrees; }
    /// Gravity mode (speed and accelerations) or radius mode (particles circle the emitter).
    void setEmitterMode(ParticleDescription::EmitterMode mode) { m_settings.emitterMode = mode; }
    ParticleDescription::EmitterMode getEmitterMode() const { return m_settings.emitterMode; }
    /// Where born particles live; see PositionType. Free by default.
    void setPositionType(PositionType type) { m_positionType = type; }
    PositionType getPositionType() const { return m_positionType; }
    /// Gravity mode: acceleration on every particle, design units per second squared, y up.
    void setGravity(const Point& gravity) { m_settings.gravityMode.gravity = gravity; }
    const Point& getGravity() const { return m_settings.gravityMode.gravity; }
    /// Gravity mode: speed at birth, design units per second.
    void setSpeed(float speed) { m_settings.gravityMode.speed = speed; }
    void setSpeedVar(float speed) { m_settings.gravityMode.speedVariance = speed; }
    /// Gravity mode: acceleration away from the emitter (negative: towards it), units/s².
    void setRadialAccel(float acceleration) { m_settings.gravityMode.radialAcceleration = acceleration; }
    void setRadialAccelVar(float acceleration) { m_settings.gravityMode.radialAccelerationVariance = acceleration; }
    /// Gravity mode: acceleration across the line to the emitter (counter-clockwise), units/s².
    void setTangentialAccel(float acceleration) { m_settings.gravityMode.tangentialAcceleration = acceleration; }
    void setTangentialAccelVar(float acceleration) {
        m_settings.gravityMode.tangentialAccelerationVariance = acceleration;
    }
    /// Gravity mode: particles turn to face the way they leave.
    void setRotationIsDir(bool follows) { m_settings.gravityMode.rotationIsDirection = follows; }
    /// Radius mode: distance from the emitter at birth, design units.
    void setStartRadius(float radius) { m_settings.radiusMode.startRadius = radius; }
    void setStartRadiusVar(float radius) { m_settings.radiusMode.startRadiusVariance = radius; }
    /// Radius mode: distance at death; kStartRadiusEqualToEndRadius keeps the start radius.
    void setEndRadius(float radius) { m_settings.radiusMode.endRadius = radius; }
    void setEndRadiusVar(float radius) { m_settings.radiusMode.endRadiusVariance = radius; }
    /// Radius mode: how fast particles circle, degrees per second counter-clockwise.
    void setRotatePerSecond(float degrees) { m_settings.radiusMode.rotatePerSecond = degrees; }
    void setRotatePerSecondVar(float degrees) { m_settings.radiusMode.rotatePerSecondVariance = degrees; }

    static constexpr float kStartRadiusEqualToEndRadius = -1.0f;

    /// The live particle at `index` (below getParticleCount()).
    Particle& particleAt(std::size_t index) {
        return *reinterpret_cast<Particle*>(m_records.data() + index * m_recordSize);
    }

    const char* getDescription() const override { return "ParticleSystem"; }

protected:
    ParticleSystem() = default;
    void addVisualState(VisualHash& hash) const override;
    /// Nothing with no particle alive; live particles may have spread anywhere.
    bool drawnBounds(const AffineTransform&, Rect* bounds) const override {
        *bounds = Rect();
        return m_particleCount == 0;
    }

    /// Makes every particle a `Record` (derived from Particle, plain data). Call in the
    /// constructor, before anything is allocated.
    template <typename Record>
    void useParticleRecord() {
        static_assert(std::is_base_of<Particle, Record>::value, "a particle record extends Particle");
        static_assert(std::is_trivially_copyable<Record>::value, "particles are moved as bytes");
        static_assert(alignof(Record) <= alignof(std::max_align_t), "records sit in a plain byte array");
        m_recordSize = sizeof(Record);
        m_constructRecord = [](void* at) { new (at) Record(); };
    }

    /// Gives a new particle its starting values. Subclasses extend it (call this first).
    virtual void initParticle(Particle& particle);
    /// Called for every live particle after it moved; `newPosition` is where it is drawn, in the
    /// emitter's own space (the batch's when batched); `dt` is the step's time.
    virtual void updateQuadWithParticle(Particle& particle, const Point& newPosition, float dt);
    /// Called once at the end of every update step (after the particles moved).
    virtual void postStep();
    /// Per-particle arrays are reallocated for `count` particles. False when they cannot be.
    virtual bool allocateParticles(unsigned count);
    /// A particle moved from slot `from` to slot `to` (the last one fills a dead one's place).
    virtual void particleMoved(unsigned from, unsigned to);
    /// Whether quad colours are multiplied by the particle's alpha (the premultiplied blend on a
    /// premultiplied texture needs it).
    bool isOpacityModifyRGB() const { return m_opacityModifyRGB; }
    void setOpacityModifyRGB(bool modify) { m_opacityModifyRGB = modify; }
    /// The generator every random value of this emitter comes from.
    Random& getRandom() { return m_random; }
    unsigned getAllocatedParticles() const { return m_allocated; }
    /// Where the emitter's origin is, in the space its position type keeps particles in.
    Point currentEmitterPosition() const;
    /// Offset added to drawn positions (a batch draws in its own space, so the emitter's position).
    virtual Point drawOffset() const { return Point(); }
    /// The slot of the particle being updated (valid inside updateQuadWithParticle).
    unsigned getUpdatingIndex() const { return m_updatingIndex; }

    ParticleDescription m_settings;
    PositionType m_positionType = PositionType::Free;

private:
    void emit(float dt);
    void moveParticle(Particle& particle, float dt);
    void resetCounters();

    std::vector<unsigned char> m_records;
    std::size_t m_recordSize = sizeof(Particle);
    void (*m_constructRecord)(void*) = [](void* at) { new (at) Particle(); };
    unsigned m_allocated = 0;
    unsigned m_totalParticles = 0;
    unsigned m_particleCount = 0;
    unsigned m_updatingIndex = 0;
    unsigned long m_stepsWithParticles = 0;  // live particles move every step
    float m_emitCounter = 0;
    float m_elapsed = 0;
    bool m_active = true;
    bool m_autoRemoveOnFinish = false;
    bool m_opacityModifyRGB = false;
    Random m_random;
};

}  // namespace engine
