/*
 * Simulates one emitter's particles from birth to death. Each scheduler step calls update, which
 * lets emit add the births that are due, then ages and moves the live particles and passes each to
 * updateQuadWithParticle. Particles are equal-sized records in a byte array, the first
 * m_particleCount of them live; the last one fills the gap a death leaves, and particleMoved
 * reports that to subclasses. An init method has to run first, since it allocates the records and
 * schedules the update.
 */
#include "nodes/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/Log.h"
#include "base/VisualHash.h"

namespace engine {

namespace {
/// The emitter updates after the game's own per-frame callbacks (priority 0), which move it.
constexpr int kUpdatePriority = 1;

float clamp01(float value) { return std::min(1.0f, std::max(0.0f, value)); }

// The sum is clamped, not the variance: base 0.9 with variance 0.3 and a draw of 1 gives 1.2,
// stored as 1.
Color4F randomColor(const Color4F& base, const Color4F& variance, Random& random) {
    // Each channel draws its own number, in this order, so runs repeat whatever the compiler does.
    const float r = base.r + variance.r * random.nextMinus1To1();
    const float g = base.g + variance.g * random.nextMinus1To1();
    const float b = base.b + variance.b * random.nextMinus1To1();
    const float a = base.a + variance.a * random.nextMinus1To1();
    return Color4F{clamp01(r), clamp01(g), clamp01(b), clamp01(a)};
}
}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    auto* system = new ParticleSystem();
    if (!system->initWithFile(plistFile)) {
        // Deleted directly, because the object has not been handed to the pool yet.
        delete system;
        return nullptr;
    }
    system->autorelease();
    return system;
}

ParticleSystem* ParticleSystem::createWithTotalParticles(int count) {
    auto* system = new ParticleSystem();
    if (!system->initWithTotalParticles(count)) {
        delete system;
        return nullptr;
    }
    system->autorelease();
    return system;
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    const ParticleDescription* description = ParticleDescription::getOrLoad(plistFile);
    if (!description) return false;  // the reader has logged the file and the reason
    return initWithDescription(*description, plistFile);
}

bool ParticleSystem::initWithDescription(const ParticleDescription& description, const std::string&) {
    // Comes first because it resets m_settings to defaults; the description is copied over them
    // afterwards.
    if (!initWithTotalParticles(description.maxParticles)) return false;
    const unsigned total = m_totalParticles;
    m_settings = description;
    // Puts back the clamped count, so the settings agree with m_totalParticles.
    m_settings.maxParticles = int(total);
    if (!description.emissionRateGiven)
        m_settings.emissionRate = ParticleDescription::defaultEmissionRate(description.maxParticles, description.life,
                                                                       description.lifeVariance);
    if (description.positionType) {
        const int type = *description.positionType;
        // 1 is Relative, 2 is Grouped and every other number falls back to Free. A description
        // without a type leaves the current one alone.
        m_positionType = type == 1 ? PositionType::Relative : type == 2 ? PositionType::Grouped : PositionType::Free;
    }
    // The designers' tools place the emitter where it was designed; the game usually moves it.
    setPosition(description.sourcePosition);
    // The node's position carries this offset now. Left here as well, it would be added again to
    // every birth position in initParticle.
    m_settings.sourcePosition = Point();
    return true;
}

bool ParticleSystem::initWithTotalParticles(int count) {
    if (!Node::init()) return false;
    // Out-of-range counts are clamped and logged rather than refused: -5 becomes 0, which gives an
    // emitter that is always full.
    const int wanted = std::max(0, std::min(count, ParticleDescription::kMaxParticles));
    if (wanted != count) log(LogLevel::Warning, "Particle system: %d particles asked, %d used", count, wanted);
    m_settings = ParticleDescription();
    m_settings.duration = ParticleDescription::kDurationInfinity;
    m_settings.maxParticles = wanted;
    m_totalParticles = unsigned(wanted);
    if (!allocateParticles(m_totalParticles)) return false;
    m_active = true;
    scheduleUpdateWithPriority(kUpdatePriority);
    return true;
}

ParticleSystem::~ParticleSystem() = default;

// Replaces every record with a freshly constructed one; old particles are not carried over. The
// new buffer is complete before it is swapped in, and m_constructRecord builds the subclass's
// record type when one was announced.
bool ParticleSystem::allocateParticles(unsigned count) {
    std::vector<unsigned char> records;
    records.resize(std::size_t(count) * m_recordSize);
    for (unsigned i = 0; i < count; ++i) m_constructRecord(records.data() + std::size_t(i) * m_recordSize);
    m_records.swap(records);
    m_allocated = count;
    return true;
}

void ParticleSystem::setTotalParticles(int count) {
    const int wanted = std::max(0, std::min(count, ParticleDescription::kMaxParticles));
    if (wanted != count) log(LogLevel::Warning, "Particle system: %d particles asked, %d used", count, wanted);
    // Memory only grows. Going from 100 to 50 and then to 80 reallocates nothing, because 100
    // records are still there.
    if (unsigned(wanted) > m_allocated && !allocateParticles(unsigned(wanted))) {
        log(LogLevel::Warning, "Particle system: out of memory");
        return;
    }
    m_totalParticles = unsigned(wanted);
    m_settings.maxParticles = wanted;
    // Live particles are dropped at once: new records are blank, and a smaller capacity could lie
    // below the old count.
    m_particleCount = 0;
    resetSystem();
}

void ParticleSystem::resetCounters() {
    m_elapsed = 0;
    m_emitCounter = 0;
}

void ParticleSystem::stopSystem() {
    m_active = false;
    m_elapsed = m_settings.duration;
    m_emitCounter = 0;
}

void ParticleSystem::resetSystem() {
    m_active = true;
    resetCounters();
    // These still count as live until update removes them. As emit runs before that removal, an
    // emitter that was full has no room for births in the next step.
    for (unsigned i = 0; i < m_particleCount; ++i) particleAt(i).timeToLive = 0;
}

void ParticleSystem::restart() {
    // Zeroed before resetSystem, so the old particles are gone immediately instead of dying in the
    // next update.
    m_particleCount = 0;
    m_updatingIndex = 0;
    m_stepsWithParticles = 0;
    m_random = Random();
    resetSystem();
    // Scheduled again as a new emitter is: the cleanup of a scene leaving the stage unschedules it.
    unscheduleUpdate();
    resumeSchedulerAndActions();
    scheduleUpdateWithPriority(kUpdatePriority);
}

// Does not look at m_active, so a particle can be added by hand to a stopped emitter.
bool ParticleSystem::addParticle() {
    if (isFull()) return false;
    // While initParticle runs, m_particleCount is still the new particle's own index; it is raised
    // only once the record is filled.
    initParticle(particleAt(m_particleCount));
    ++m_particleCount;
    return true;
}

// Must use the same space at birth and in update, which subtracts one result from the other.
// Grouped particles need no such correction, so their answer is the zero point.
Point ParticleSystem::currentEmitterPosition() const {
    switch (m_positionType) {
        case PositionType::Free: return convertToWorldSpace(Point());
        case PositionType::Relative: return getPosition();
        case PositionType::Grouped: break;
    }
    return Point();
}

// Fills a record from the settings, spreading each value by its variance. The order of the random
// draws is part of the result: adding, dropping or moving one changes every later value under the
// same seed.
void ParticleSystem::initParticle(Particle& p) {
    Random& random = m_random;
    const ParticleDescription& s = m_settings;
    p.timeToLive = std::max(0.0f, s.life + s.lifeVariance * random.nextMinus1To1());
    // A particle born dead has no life to spread its changes over; it just disappears.
    const float life = p.timeToLive > 0 ? p.timeToLive : 1.0f;

    p.position.x = s.sourcePosition.x + s.sourcePositionVariance.x * random.nextMinus1To1();
    p.position.y = s.sourcePosition.y + s.sourcePositionVariance.y * random.nextMinus1To1();

    const Color4F start = randomColor(s.startColor, s.startColorVariance, random);
    const Color4F end = randomColor(s.finishColor, s.finishColorVariance, random);
    p.color = start;
    // Rates per second that reach the end colour as life runs out: red from 1 to 0 over 2 seconds
    // gives -0.5.
    p.deltaColor = Color4F{(end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                           (end.a - start.a) / life};

    p.size = std::max(0.0f, s.startSize + s.startSizeVariance * random.nextMinus1To1());
    // The marker value is tested before any variance is applied, and this branch also uses one
    // random draw fewer.
    if (s.finishSize == ParticleDescription::kStartSizeEqualToEndSize) {
        p.deltaSize = 0;
    } else {
        const float endSize = std::max(0.0f, s.finishSize + s.finishSizeVariance * random.nextMinus1To1());
        p.deltaSize = (endSize - p.size) / life;
    }

    const float startSpin = s.rotationStart + s.rotationStartVariance * random.nextMinus1To1();
    const float endSpin = s.rotationEnd + s.rotationEndVariance * random.nextMinus1To1();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) / life;

    p.startPosition = currentEmitterPosition();

    const float angle = degreesToRadians(s.angle + s.angleVariance * random.nextMinus1To1());
    if (s.emitterMode == ParticleDescription::EmitterMode::Gravity) {
        const ParticleDescription::GravityMode& g = s.gravityMode;
        const float speed = g.speed + g.speedVariance * random.nextMinus1To1();
        p.direction = Point(std::cos(angle), std::sin(angle)) * speed;
        p.radialAcceleration = g.radialAcceleration + g.radialAccelerationVariance * random.nextMinus1To1();
        p.tangentialAcceleration =
            g.tangentialAcceleration + g.tangentialAccelerationVariance * random.nextMinus1To1();
        // Negated because atan2 measures counter-clockwise and rotation is clockwise: leaving
        // straight up gives -90. It replaces the start spin, while deltaRotation still applies.
        if (g.rotationIsDirection) p.rotation = -radiansToDegrees(std::atan2(p.direction.y, p.direction.x));
    } else {
        const ParticleDescription::RadiusMode& r = s.radiusMode;
        const float startRadius = r.startRadius + r.startRadiusVariance * random.nextMinus1To1();
        const float endRadius = r.endRadius + r.endRadiusVariance * random.nextMinus1To1();
        p.radius = startRadius;
        // Tests the setting itself, not the varied endRadius, which a random draw could push off
        // the marker. That draw is spent either way.
        p.deltaRadius = r.endRadius == kStartRadiusEqualToEndRadius ? 0 : (endRadius - startRadius) / life;
        p.angle = angle;
        p.radiansPerSecond = degreesToRadians(r.rotatePerSecond + r.rotatePerSecondVariance * random.nextMinus1To1());
    }
}

// Turns elapsed time into whole births and carries the remainder over to the next step.
void ParticleSystem::emit(float dt) {
    if (!m_active) return;
    if (m_settings.emissionRate > 0) {
        const float interval = 1.0f / m_settings.emissionRate;
        // Time spent full is not saved up; otherwise a burst of births would follow as soon as
        // slots came free.
        if (m_particleCount < m_totalParticles) m_emitCounter += dt;
        // At a rate of 10 the interval is 0.1, so a first step of 0.25 adds two particles and
        // leaves about 0.05 in the counter.
        while (m_particleCount < m_totalParticles && m_emitCounter > interval) {
            addParticle();
            m_emitCounter -= interval;
        }
    }
    // The duration runs even while nothing is emitted, so a silent emitter still finishes.
    m_elapsed += dt;
    if (m_settings.duration != ParticleDescription::kDurationInfinity && m_settings.duration < m_elapsed) stopSystem();
}

void ParticleSystem::moveParticle(Particle& p, float dt) {
    if (m_settings.emitterMode == ParticleDescription::EmitterMode::Gravity) {
        Point radial;
        const float distance = p.position.length();
        // At the origin there is no outward direction. radial stays zero there, which also makes
        // the tangential pull zero and avoids dividing by zero.
        if (distance > 0) radial = p.position / distance;
        // The outward direction turned a quarter circle counter-clockwise: (1, 0) becomes (0, 1).
        const Point tangential(-radial.y, radial.x);
        const Point acceleration =
            radial * p.radialAcceleration + tangential * p.tangentialAcceleration + m_settings.gravityMode.gravity;
        // Velocity changes before position, so the new speed already counts in this step. From
        // rest, with an acceleration of -100 and a dt of 0.1, direction becomes -10 and position
        // -1.
        p.direction += acceleration * dt;
        p.position += p.direction * dt;
    } else {
        p.angle += p.radiansPerSecond * dt;
        p.radius += p.deltaRadius * dt;
        // Computed afresh from angle and radius, so the birth position set in initParticle does
        // not carry over. Angle 0 with radius 50 lands at (-50, 0).
        p.position = Point(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
    }
    // Particles are moved only while they have life left, so these sums stop short of the end
    // colour and need no clamping here.
    p.color.r += p.deltaColor.r * dt;
    p.color.g += p.deltaColor.g * dt;
    p.color.b += p.deltaColor.b * dt;
    p.color.a += p.deltaColor.a * dt;
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
}

void ParticleSystem::update(float dt) {
    // Births come first, so a new particle is aged and moved in the very step it appears, and one
    // whose life is no longer than dt dies in it.
    emit(dt);
    const Point emitterNow = currentEmitterPosition();
    const Point offset = drawOffset();
    unsigned index = 0;
    while (index < m_particleCount) {
        Particle& p = particleAt(index);
        p.timeToLive -= dt;
        if (p.timeToLive > 0) {
            moveParticle(p, dt);
            Point drawn = p.position;
            // Takes the emitter's travel since birth back out. Born with the emitter at x 100 and
            // now 5 from there, a particle is drawn at 5 - 30 = -25 once the emitter stands at
            // 130, and so stays at 105.
            if (m_positionType != PositionType::Grouped) drawn -= emitterNow - p.startPosition;
            m_updatingIndex = index;
            updateQuadWithParticle(p, drawn + offset, dt);
            ++index;
            continue;
        }
        // The last particle takes the dead one's slot, so live particles stay packed.
        const unsigned last = m_particleCount - 1;
        if (index != last) {
            // Copies m_recordSize bytes, not sizeof(Particle), so a subclass's extra fields move
            // too.
            std::memcpy(static_cast<void*>(&p), &particleAt(last), m_recordSize);
            particleMoved(last, index);
        }
        // index stays put, because the slot now holds a particle not yet updated. With three live
        // and slot 1 dying, slot 2's record moves to 1 and is handled next.
        --m_particleCount;
    }
    if (m_particleCount > 0) ++m_stepsWithParticles;
    // Checked every step, not only when a particle dies: an emitter that stopped before it
    // emitted anything must go too.
    if (m_particleCount == 0 && !m_active && m_autoRemoveOnFinish && getParent()) {
        unscheduleUpdate();
        // Removal may drop the last reference; the pool keeps the emitter alive to return.
        retain();
        autorelease();
        getParent()->removeChild(this, true);
        // Leaves before postStep, as the emitter is no longer in the scene.
        return;
    }
    postStep();
}

// The hooks below do nothing here, so the class can simulate without drawing.
void ParticleSystem::updateQuadWithParticle(Particle&, const Point&, float) {}

void ParticleSystem::postStep() {}

void ParticleSystem::particleMoved(unsigned, unsigned) {}

void ParticleSystem::addVisualState(VisualHash& hash) const {
    Node::addVisualState(hash);
    hash.add(m_particleCount);
    // Changes the hash on each step that ends with live particles, even when their number stays
    // the same.
    hash.add(m_stepsWithParticles);
}

}  // namespace engine
