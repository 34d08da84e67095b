#pragma once

#include <string>
#include <vector>

#include "audio/AudioEngine.h"

namespace engine {

/// Plays nothing and keeps the books a real backend keeps: ids, volumes, paused and playing
/// state, the channel limit, and the same failure (log line, id 0) for a missing file. Used by
/// tests, headless runs, and whenever the sound device cannot open. With no clock to end them,
/// effects that do not loop count as playing until stopped or pushed out by newer effects; a
/// file that exists is taken as playable (only the mixer decodes it).
class SilentAudioEngine : public AudioEngine {
public:
    void preloadBackgroundMusic(const std::string& file) override;
    bool playBackgroundMusic(const std::string& file, bool loop = true) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
    float getBackgroundMusicVolume() const override { return m_musicVolume; }
    void setBackgroundMusicVolume(float volume) override { m_musicVolume = clampUnit(volume); }

    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f) override;
    void stopEffect(unsigned id) override;
    EffectState getEffectState(unsigned id) const override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    void preloadEffect(const std::string& file) override;
    void unloadEffect(const std::string& file) override;
    float getEffectsVolume() const override { return m_effectsVolume; }
    void setEffectsVolume(float volume) override { m_effectsVolume = clampUnit(volume); }

private:
    struct Effect {
        unsigned id;
        std::string path;
        bool loop;
        bool paused;
    };

    std::vector<Effect> m_effects;  // oldest first
    bool m_musicActive = false;
    bool m_musicPaused = false;
    float m_musicVolume = 1.0f;
    float m_effectsVolume = 1.0f;
};

}  // namespace engine
