/*
 * Tracks what would be playing without making a sound. Music is two flags; effects are a list in
 * starting order, where an entry means playing or paused and a missing one means stopped. File
 * names are still resolved through FileUtils, and an empty path makes a play call fail.
 */
#include "audio/SilentAudioEngine.h"

#include <algorithm>

#include "base/Log.h"
#include "resources/FileUtils.h"

namespace engine {

void SilentAudioEngine::preloadBackgroundMusic(const std::string& file) {
    FileUtils::getInstance().fullPathForFilename(file);
}

bool SilentAudioEngine::playBackgroundMusic(const std::string& file, bool /*loop*/) {
    if (FileUtils::getInstance().fullPathForFilename(file).empty()) return false;
    m_musicActive = true;
    m_musicPaused = false;
    return true;
}

void SilentAudioEngine::stopBackgroundMusic() {
    m_musicActive = false;
    m_musicPaused = false;
}

// With no track active this leaves the flag false, so pausing before playing has no effect.
void SilentAudioEngine::pauseBackgroundMusic() { m_musicPaused = m_musicActive; }

void SilentAudioEngine::resumeBackgroundMusic() { m_musicPaused = false; }

bool SilentAudioEngine::isBackgroundMusicPlaying() const { return m_musicActive && !m_musicPaused; }

unsigned SilentAudioEngine::playEffect(const std::string& file, bool loop, float /*pitch*/, float /*pan*/,
                                       float /*gain*/) {
    const std::string path = FileUtils::getInstance().fullPathForFilename(file);
    if (path.empty()) return 0;
    if (m_effects.size() >= static_cast<std::size_t>(kMaxEffects)) {
        // New effects go to the back, so the first that does not loop is the oldest such effect.
        // Given a loop with id 1 and one-shots 2 and 3, id 2 gives way.
        auto oldestOneShot = std::find_if(m_effects.begin(), m_effects.end(), [](const Effect& e) { return !e.loop; });
        if (oldestOneShot == m_effects.end()) {
            log(LogLevel::Warning, "Audio: no free channel for %s", file.c_str());
            return 0;
        }
        m_effects.erase(oldestOneShot);
    }
    const unsigned id = nextEffectId();
    // Each effect starts unpaused, even after pauseAllEffects().
    m_effects.push_back({id, path, loop, false});
    return id;
}

void SilentAudioEngine::stopEffect(unsigned id) {
    // An id not in the list, 0 included, matches nothing and leaves the list unchanged.
    m_effects.erase(std::remove_if(m_effects.begin(), m_effects.end(), [id](const Effect& e) { return e.id == id; }),
                    m_effects.end());
}

EffectState SilentAudioEngine::getEffectState(unsigned id) const {
    for (const Effect& effect : m_effects) {
        if (effect.id == id) return effect.paused ? EffectState::Paused : EffectState::Playing;
    }
    return EffectState::Stopped;
}

void SilentAudioEngine::pauseAllEffects() {
    for (Effect& effect : m_effects) effect.paused = true;
}

void SilentAudioEngine::resumeAllEffects() {
    for (Effect& effect : m_effects) effect.paused = false;
}

void SilentAudioEngine::stopAllEffects() { m_effects.clear(); }

void SilentAudioEngine::preloadEffect(const std::string& file) { FileUtils::getInstance().fullPathForFilename(file); }

void SilentAudioEngine::unloadEffect(const std::string& file) {
    const std::string path = FileUtils::getInstance().findFullPath(file);
    // Stored paths are never empty, so a file that is not found has no effects to remove.
    if (path.empty()) return;
    m_effects.erase(std::remove_if(m_effects.begin(), m_effects.end(),
                                   [&path](const Effect& e) { return e.path == path; }),
                    m_effects.end());
}

}  // namespace engine
