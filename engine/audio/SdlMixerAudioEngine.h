#pragma once

#include <memory>
#include <string>

#include "audio/AudioEngine.h"

namespace engine {

/// The desktop sound engine on SDL_mixer. Decoded effects are cached per file, and per (file,
/// pitch) once resampled for a pitch; music tracks are cached per file. Needs a sound device:
/// with none (no sound card, or a headless run without SDL_AUDIODRIVER=dummy), create() logs
/// one line and hands back a silent engine instead, so the game runs on.
///
/// A track at music volume 0 (the music switch off, or the first step of a fade-in) cannot be
/// heard, so it is held where it is instead of being decoded for nobody; it goes on from there
/// as soon as the volume rises. To the game it is playing all the while.
class SdlMixerAudioEngine : public AudioEngine {
public:
    /// Opens the sound device (SDL audio + SDL_mixer) and returns the engine owning it, or a
    /// SilentAudioEngine when the device cannot be opened. Only one may be alive at a time.
    static std::unique_ptr<AudioEngine> create();
    /// Stops every sound, frees the decoded sounds and closes the device.
    ~SdlMixerAudioEngine() override;
    SdlMixerAudioEngine(const SdlMixerAudioEngine&) = delete;
    SdlMixerAudioEngine& operator=(const SdlMixerAudioEngine&) = delete;

    void preloadBackgroundMusic(const std::string& file) override;
    bool playBackgroundMusic(const std::string& file, bool loop = true) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
    float getBackgroundMusicVolume() const override { return m_musicVolume; }
    void setBackgroundMusicVolume(float volume) override;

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
    void setEffectsVolume(float volume) override;

private:
    struct Mixer;
    explicit SdlMixerAudioEngine(std::unique_ptr<Mixer> mixer);
    /// Holds the track while the music volume is 0 and lets it go on when it rises.
    void holdSilentMusic();

    std::unique_ptr<Mixer> m_mixer;
    bool m_musicHeld = false;        // paused by holdSilentMusic, not by the game
    bool m_musicPausedByGame = false;
    float m_musicVolume = 1.0f;
    float m_effectsVolume = 1.0f;
};

}  // namespace engine
