/*
 * Keeps the process-wide engine in a function-local static and supplies the clamps and effect ids
 * for the backends. getInstance() creates a silent engine whenever it finds none installed.
 */
#include "audio/AudioEngine.h"

#include <climits>

#include "audio/SilentAudioEngine.h"

namespace engine {
namespace {
std::unique_ptr<AudioEngine>& installed() {
    static std::unique_ptr<AudioEngine> engine;
    return engine;
}
}  // namespace

AudioEngine* AudioEngine::getInstance() {
    std::unique_ptr<AudioEngine>& engine = installed();
    if (!engine) engine = std::make_unique<SilentAudioEngine>();
    return engine.get();
}

void AudioEngine::setInstance(std::unique_ptr<AudioEngine> engine) { installed() = std::move(engine); }

float AudioEngine::clampUnit(float value) {
    // The negated test also catches NaN, which fails every ordered comparison.
    if (!(value > 0.0f)) return 0.0f;
    return value < 1.0f ? value : 1.0f;
}

float AudioEngine::clampPitch(float pitch) {
    if (!(pitch > 0.0f)) return 1.0f;
    if (pitch < kMinPitch) return kMinPitch;
    return pitch > kMaxPitch ? kMaxPitch : pitch;
}

float AudioEngine::clampPan(float pan) {
    // Only NaN differs from itself.
    if (!(pan == pan)) return 0.0f;
    if (pan < -1.0f) return -1.0f;
    return pan > 1.0f ? 1.0f : pan;
}

unsigned AudioEngine::nextEffectId() {
    // Restarting at 1 keeps 0 free to mean failure.
    m_lastEffectId = m_lastEffectId >= static_cast<unsigned>(INT_MAX) ? 1 : m_lastEffectId + 1;
    return m_lastEffectId;
}

}  // namespace engine
