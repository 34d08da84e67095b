#pragma once

#include <memory>
#include <string>

namespace engine {

/// What the game can see of one effect it started.
enum class EffectState { Stopped, Playing, Paused };

/// The sound engine: one music track and up to kMaxEffects effects at once, each played by
/// file name (looked up with FileUtils) and stopped by the id it returned. Volumes run from 0 to
/// 1 and are clamped into that range (NaN counts as 0). The host installs the backend; until it
/// does, a silent one with the same behaviour stands in.
class AudioEngine {
public:
    /// Effects that can sound at once. When all are taken, a new effect ends the oldest effect
    /// that does not loop; when every one of them loops, the new effect fails.
    static constexpr int kMaxEffects = 32;
    /// Pitch is clamped to one octave either way; NaN or a pitch <= 0 means 1.
    static constexpr float kMinPitch = 0.5f;
    static constexpr float kMaxPitch = 2.0f;

    virtual ~AudioEngine() = default;

    /// The process-wide engine (not owned by the caller). Never null: silent until the host sets one.
    static AudioEngine* getInstance();
    /// Installs the process-wide engine and takes ownership of it; the previous one is destroyed.
    /// Null puts a silent engine back.
    static void setInstance(std::unique_ptr<AudioEngine> engine);

    /// Loads a music file ahead of use so that playing it later does not stall a frame.
    virtual void preloadBackgroundMusic(const std::string& file) = 0;
    /// Starts `file` from its beginning, replacing the current track. False (one log line) when
    /// the file is missing or cannot be decoded; the current track then keeps playing.
    virtual bool playBackgroundMusic(const std::string& file, bool loop = true) = 0;
    virtual void stopBackgroundMusic() = 0;
    /// Pause keeps the track's position; resume continues a paused track and does nothing else.
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    /// True while a track is playing and not paused.
    virtual bool isBackgroundMusicPlaying() const = 0;
    /// Music volume, 0 (silent) to 1 (full); it survives changes of track.
    virtual float getBackgroundMusicVolume() const = 0;
    virtual void setBackgroundMusicVolume(float volume) = 0;

    /// Plays `file` once or looping. `pitch` scales the playback rate (clamped to kMinPitch ..
    /// kMaxPitch), `pan` runs from -1 (left) through 0 (centre) to 1 (right), `gain` from 0 to 1
    /// and is multiplied by the effects volume. Returns the effect's id: unique, above 0 and at
    /// most INT_MAX, so the game can keep it in an int with -1 for none. Returns 0 (one log line)
    /// when the file is missing or cannot be decoded, or when every channel holds a looping effect.
    virtual unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                                float gain = 1.0f) = 0;
    /// Stops the effect with this id; ids of effects already ended (and 0) are ignored.
    virtual void stopEffect(unsigned id) = 0;
    /// Stopped for ids that ended, were stopped or were never handed out.
    virtual EffectState getEffectState(unsigned id) const = 0;
    /// Pauses every effect sounding now; effects started afterwards play.
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;
    /// Decodes an effect ahead of use.
    virtual void preloadEffect(const std::string& file) = 0;
    /// Stops every effect of `file` and forgets its decoded sound.
    virtual void unloadEffect(const std::string& file) = 0;
    /// Effects volume, 0 to 1; a change also applies to the effects already sounding.
    virtual float getEffectsVolume() const = 0;
    virtual void setEffectsVolume(float volume) = 0;

protected:
    /// Clamps into 0..1; NaN gives 0 (silence is the safe reading of a broken number).
    static float clampUnit(float value);
    static float clampPitch(float pitch);
    static float clampPan(float pan);
    /// The next effect id: 1, 2, ... wrapping back to 1 after INT_MAX.
    unsigned nextEffectId();

private:
    unsigned m_lastEffectId = 0;
};

}  // namespace engine
