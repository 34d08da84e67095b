/*
 * Plays music and effects through SDL_mixer, on top of one Mixer that owns the device and the
 * decoded sounds. An effect's file name becomes a full path, then a cached chunk, resampled if its
 * pitch is not 1, then a channel whose slot records the id given to the game; later calls by id
 * search those slots. Music uses SDL_mixer's single music stream, and two flags tell a pause by
 * the game from one made because the volume is 0. A Mixer is built only once the device is open,
 * as its destructor closes it.
 */
#include "audio/SdlMixerAudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "audio/SilentAudioEngine.h"
#include "base/Log.h"
#include "resources/FileUtils.h"

namespace engine {
namespace {

constexpr int kOutputFrequency = 44100;
constexpr int kOutputChannels = 2;
// About 23 ms at 44.1 kHz: short enough that a tap sounds with the tap.
constexpr int kOutputChunkFrames = 1024;
// Pitched copies are cached per hundredth of pitch, so the cache stays small while any pitch the
// game asks for is heard within 0.5%.
constexpr int kPitchSteps = 100;

// SDL_mixer volumes run from 0 to MIX_MAX_VOLUME (128), so 0.5 gives 64 and anything below about
// 0.004 rounds to 0.
int mixerVolume(float unit) { return static_cast<int>(std::lround(unit * MIX_MAX_VOLUME)); }

}  // namespace

struct SdlMixerAudioEngine::Mixer {
    // Mix_QuickLoad_RAW does not copy the samples, so the vector must outlive the chunk and must
    // not be resized while the chunk is in use.
    struct PitchedSound {
        Mix_Chunk* chunk = nullptr;
        std::vector<Sint16> samples;  // the chunk plays straight from here
    };
    struct Slot {
        unsigned id = 0;  // 0: no effect of ours
        std::string path;
        bool loop = false;
        float gain = 1.0f;
        unsigned long long startOrder = 0;
    };

    int frequency = 0;
    Uint16 format = 0;
    int outputChannels = 0;
    std::map<std::string, Mix_Chunk*> sounds;
    // Keyed by full path and pitch in hundredths.
    std::map<std::pair<std::string, int>, PitchedSound> pitched;
    std::map<std::string, Mix_Music*> tracks;
    std::vector<Slot> slots;  // one per mixer channel
    // The last startOrder handed out; a larger value means a younger effect.
    unsigned long long started = 0;
    bool pitchFormatLogged = false;

    ~Mixer() {
        // Playback halts before the chunks and tracks it reads are freed, and those are freed
        // before the device closes.
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        // For a pitched chunk this frees only the header; the samples go with their vector.
        for (auto& item : pitched) Mix_FreeChunk(item.second.chunk);
        for (auto& item : sounds) Mix_FreeChunk(item.second);
        for (auto& item : tracks) Mix_FreeMusic(item.second);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // Failures are not cached, so a file that cannot be decoded is tried and logged again on each
    // request.
    Mix_Chunk* sound(const std::string& path) {
        auto it = sounds.find(path);
        if (it != sounds.end()) return it->second;
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        if (!chunk) {
            log(LogLevel::Warning, "Audio: cannot decode %s (%s)", path.c_str(), Mix_GetError());
            return nullptr;
        }
        sounds.emplace(path, chunk);
        return chunk;
    }

    // The sound resampled so that it plays `pitch` times faster (and higher). Linear
    // interpolation: effects are short and bright, and this runs once per (file, pitch).
    Mix_Chunk* soundAt(const std::string& path, float pitch) {
        Mix_Chunk* base = sound(path);
        // Rounds to hundredths: 1.004 becomes 100 and plays the original, 1.26 becomes 126.
        const int steps = static_cast<int>(std::lround(pitch * kPitchSteps));
        if (!base || steps == kPitchSteps) return base;
        // Mix_LoadWAV converts a sound to the device's format, and the loop below reads it as
        // native 16-bit samples, so with another format the unpitched sound is used.
        if (format != AUDIO_S16SYS || outputChannels <= 0) {
            if (!pitchFormatLogged) log(LogLevel::Warning, "Audio: the sound device is not 16-bit; effects play at their own pitch");
            pitchFormatLogged = true;
            return base;
        }
        const auto key = std::make_pair(path, steps);
        auto it = pitched.find(key);
        if (it != pitched.end()) return it->second.chunk;

        const double step = static_cast<double>(steps) / kPitchSteps;
        const std::size_t width = static_cast<std::size_t>(outputChannels);
        const std::size_t frames = base->alen / (sizeof(Sint16) * width);
        // At pitch 2, 1000 frames become 500; at pitch 0.5 they become 2000.
        const std::size_t outFrames = static_cast<std::size_t>(static_cast<double>(frames) / step);
        if (frames < 2 || outFrames == 0) return base;
        const Sint16* in = reinterpret_cast<const Sint16*>(base->abuf);
        // The samples are filled inside the map entry because the chunk will point at them there.
        // If making the chunk fails, the entry is erased again so that no later lookup finds a
        // null chunk.
        PitchedSound& out = pitched[key];
        out.samples.resize(outFrames * width);
        for (std::size_t frame = 0; frame < outFrames; ++frame) {
            const double position = static_cast<double>(frame) * step;
            const std::size_t first = static_cast<std::size_t>(position);
            // The last frame pairs with itself, since first + 1 would lie past the buffer. With 4
            // frames at step 0.5, output frame 7 sits at 3.5 and reads frame 3 twice.
            const std::size_t second = first + 1 < frames ? first + 1 : frames - 1;
            const double weight = position - static_cast<double>(first);
            for (std::size_t c = 0; c < width; ++c) {
                // Position 2.25 takes three quarters of frame 2 and one quarter of frame 3.
                const double value = in[first * width + c] * (1.0 - weight) + in[second * width + c] * weight;
                out.samples[frame * width + c] = static_cast<Sint16>(std::lround(value));
            }
        }
        out.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(out.samples.data()),
                                      static_cast<Uint32>(out.samples.size() * sizeof(Sint16)));
        if (!out.chunk) {
            log(LogLevel::Warning, "Audio: cannot make a pitched copy of %s (%s)", path.c_str(), Mix_GetError());
            pitched.erase(key);
            return base;
        }
        return out.chunk;
    }

    // Tracks stay cached until the Mixer is destroyed; unloadEffect() touches only effects.
    Mix_Music* track(const std::string& path) {
        auto it = tracks.find(path);
        if (it != tracks.end()) return it->second;
        Mix_Music* music = Mix_LoadMUS(path.c_str());
        if (!music) {
            log(LogLevel::Warning, "Audio: cannot decode %s (%s)", path.c_str(), Mix_GetError());
            return nullptr;
        }
        tracks.emplace(path, music);
        return music;
    }

    // A slot keeps its id after its effect runs out, until the channel is reused or stopped. A
    // match therefore does not prove that the effect still sounds, and getEffectState() asks the
    // channel as well.
    int channelOf(unsigned id) const {
        // Empty slots carry id 0 too, so without this test 0 would match one of them.
        if (id == 0) return -1;
        for (std::size_t channel = 0; channel < slots.size(); ++channel) {
            if (slots[channel].id == id) return static_cast<int>(channel);
        }
        return -1;
    }

    // A silent channel, or else the one holding the oldest effect that does not loop (looping
    // effects are the game's counters, which it stops itself by id).
    int freeChannel() {
        int oldest = -1;
        for (std::size_t channel = 0; channel < slots.size(); ++channel) {
            const int index = static_cast<int>(channel);
            // Mix_Playing also counts a paused channel, so paused effects keep their place here.
            if (!Mix_Playing(index)) return index;
            const Slot& slot = slots[channel];
            // With one-shots of order 5 and 3 and a loop of order 1, the one-shot of order 3 is
            // chosen.
            if (slot.id != 0 && !slot.loop && (oldest < 0 || slot.startOrder < slots[oldest].startOrder)) {
                oldest = index;
            }
        }
        if (oldest >= 0) {
            Mix_HaltChannel(oldest);
            slots[oldest] = Slot();
        }
        return oldest;
    }

    // Resetting the slot drops its id and path, so later lookups by either no longer find the
    // effect.
    void stopChannel(int channel) {
        Mix_HaltChannel(channel);
        slots[channel] = Slot();
    }
};

std::unique_ptr<AudioEngine> SdlMixerAudioEngine::create() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log(LogLevel::Error, "Audio: cannot open the sound device (%s); playing silently", SDL_GetError());
        return std::make_unique<SilentAudioEngine>();
    }
    // A missing decoder is only logged; the device is opened all the same.
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) log(LogLevel::Warning, "Audio: no Ogg Vorbis decoder (%s)", Mix_GetError());
    if (Mix_OpenAudio(kOutputFrequency, AUDIO_S16SYS, kOutputChannels, kOutputChunkFrames) != 0) {
        log(LogLevel::Error, "Audio: cannot open the sound device (%s); playing silently", Mix_GetError());
        // Undoes the initialisation by hand, as there is no Mixer yet whose destructor would do
        // it.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return std::make_unique<SilentAudioEngine>();
    }
    auto mixer = std::make_unique<Mixer>();
    // The device may differ from what was requested, so the resampler goes by the values read back
    // here.
    Mix_QuerySpec(&mixer->frequency, &mixer->format, &mixer->outputChannels);
    // Sized by the number of channels SDL_mixer reports, so a slot's index is also its channel
    // number.
    mixer->slots.resize(static_cast<std::size_t>(Mix_AllocateChannels(kMaxEffects)));
    Mix_VolumeMusic(MIX_MAX_VOLUME);
    return std::unique_ptr<AudioEngine>(new SdlMixerAudioEngine(std::move(mixer)));
}

SdlMixerAudioEngine::SdlMixerAudioEngine(std::unique_ptr<Mixer> mixer) : m_mixer(std::move(mixer)) {}

// Defaulted here, where Mixer is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
SdlMixerAudioEngine::~SdlMixerAudioEngine() = default;

void SdlMixerAudioEngine::preloadBackgroundMusic(const std::string& file) {
    const std::string path = FileUtils::getInstance().fullPathForFilename(file);
    if (!path.empty()) m_mixer->track(path);
}

bool SdlMixerAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    const std::string path = FileUtils::getInstance().fullPathForFilename(file);
    Mix_Music* music = path.empty() ? nullptr : m_mixer->track(path);
    if (!music) return false;
    // Cleared before holdSilentMusic() runs below, which would not pause a new track still marked
    // as held.
    m_musicHeld = false;
    m_musicPausedByGame = false;
    if (Mix_PlayMusic(music, loop ? -1 : 0) != 0) {
        log(LogLevel::Warning, "Audio: cannot play %s (%s)", file.c_str(), Mix_GetError());
        return false;
    }
    Mix_VolumeMusic(mixerVolume(m_musicVolume));
    holdSilentMusic();
    return true;
}

void SdlMixerAudioEngine::stopBackgroundMusic() {
    Mix_HaltMusic();
    m_musicHeld = false;
    m_musicPausedByGame = false;
}

void SdlMixerAudioEngine::pauseBackgroundMusic() {
    // Mix_PlayingMusic counts a paused track as playing, so this turns away only calls made when
    // no track is started or the last one has ended.
    if (!Mix_PlayingMusic()) return;
    m_musicPausedByGame = true;
    Mix_PauseMusic();
}

void SdlMixerAudioEngine::resumeBackgroundMusic() {
    if (!Mix_PlayingMusic()) return;
    m_musicPausedByGame = false;
    // A held track stays paused while the volume is 0; holdSilentMusic() resumes it when the
    // volume rises.
    if (!m_musicHeld) Mix_ResumeMusic();
}

bool SdlMixerAudioEngine::isBackgroundMusicPlaying() const {
    // Mix_PausedMusic alone would report a track held at volume 0 as paused, so m_musicHeld
    // overrides it.
    return Mix_PlayingMusic() && !m_musicPausedByGame && (m_musicHeld || !Mix_PausedMusic());
}

void SdlMixerAudioEngine::setBackgroundMusicVolume(float volume) {
    m_musicVolume = clampUnit(volume);
    Mix_VolumeMusic(mixerVolume(m_musicVolume));
    holdSilentMusic();
}

void SdlMixerAudioEngine::holdSilentMusic() {
    if (!Mix_PlayingMusic()) {
        m_musicHeld = false;
        return;
    }
    // Tests the rounded mixer volume rather than the float, so 0.003, which mixes as 0, counts as
    // silent too.
    const bool silent = mixerVolume(m_musicVolume) == 0;
    // A track the game has already paused is not marked as held, so a later rise in volume leaves
    // it paused.
    if (silent && !m_musicHeld && !Mix_PausedMusic()) {
        Mix_PauseMusic();
        m_musicHeld = true;
    } else if (!silent && m_musicHeld) {
        m_musicHeld = false;
        // If the game paused the track during the hold, only the hold ends here and
        // resumeBackgroundMusic() has to start it again.
        if (!m_musicPausedByGame) Mix_ResumeMusic();
    }
}

unsigned SdlMixerAudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    const std::string path = FileUtils::getInstance().fullPathForFilename(file);
    Mix_Chunk* chunk = path.empty() ? nullptr : m_mixer->soundAt(path, clampPitch(pitch));
    if (!chunk) return 0;
    // Asked for only once the chunk is at hand: freeChannel() may end an older effect, which a
    // missing or undecodable file must not cause.
    const int channel = m_mixer->freeChannel();
    if (channel < 0) {
        log(LogLevel::Warning, "Audio: no free channel for %s", file.c_str());
        return 0;
    }
    // Volume and panning go on before the sound starts, so no buffer is mixed with the settings
    // of the channel's previous effect.
    Mixer::Slot slot;
    slot.path = path;
    slot.loop = loop;
    slot.gain = clampUnit(gain);
    slot.startOrder = ++m_mixer->started;
    Mix_Volume(channel, mixerVolume(slot.gain * m_effectsVolume));
    // Both sides at full level in the centre; towards an edge the far side fades out.
    const float side = clampPan(pan);
    const float left = side > 0.0f ? 1.0f - side : 1.0f;
    const float right = side < 0.0f ? 1.0f + side : 1.0f;
    // A pan of 0.5 gives left 0.5 and right 1, set as 128 and 255.
    Mix_SetPanning(channel, static_cast<Uint8>(std::lround(255 * left)), static_cast<Uint8>(std::lround(255 * right)));
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        log(LogLevel::Warning, "Audio: cannot play %s (%s)", file.c_str(), Mix_GetError());
        return 0;
    }
    // The id is taken and the slot stored only after the sound has started, so a failed start uses
    // up no id.
    slot.id = nextEffectId();
    m_mixer->slots[channel] = slot;
    return slot.id;
}

void SdlMixerAudioEngine::stopEffect(unsigned id) {
    const int channel = m_mixer->channelOf(id);
    if (channel >= 0) m_mixer->stopChannel(channel);
}

EffectState SdlMixerAudioEngine::getEffectState(unsigned id) const {
    const int channel = m_mixer->channelOf(id);
    if (channel < 0 || !Mix_Playing(channel)) return EffectState::Stopped;
    return Mix_Paused(channel) ? EffectState::Paused : EffectState::Playing;
}

// Channel -1 addresses all channels. Mix_PlayChannel starts its channel unpaused, so effects
// played afterwards are heard.
void SdlMixerAudioEngine::pauseAllEffects() { Mix_Pause(-1); }

void SdlMixerAudioEngine::resumeAllEffects() { Mix_Resume(-1); }

void SdlMixerAudioEngine::stopAllEffects() {
    for (std::size_t channel = 0; channel < m_mixer->slots.size(); ++channel) {
        m_mixer->stopChannel(static_cast<int>(channel));
    }
}

void SdlMixerAudioEngine::preloadEffect(const std::string& file) {
    const std::string path = FileUtils::getInstance().fullPathForFilename(file);
    if (!path.empty()) m_mixer->sound(path);
}

void SdlMixerAudioEngine::unloadEffect(const std::string& file) {
    const std::string path = FileUtils::getInstance().findFullPath(file);
    if (path.empty()) return;
    // Channels stop before the chunks are freed, as they play straight from them. The slot holds
    // the plain path, so effects at any pitch match.
    for (std::size_t channel = 0; channel < m_mixer->slots.size(); ++channel) {
        if (m_mixer->slots[channel].path == path) m_mixer->stopChannel(static_cast<int>(channel));
    }
    for (auto it = m_mixer->pitched.begin(); it != m_mixer->pitched.end();) {
        // The path is the first half of the key, so this finds the copies at every pitch.
        if (it->first.first == path) {
            Mix_FreeChunk(it->second.chunk);
            it = m_mixer->pitched.erase(it);
        } else {
            ++it;
        }
    }
    auto sound = m_mixer->sounds.find(path);
    if (sound != m_mixer->sounds.end()) {
        Mix_FreeChunk(sound->second);
        m_mixer->sounds.erase(sound);
    }
}

void SdlMixerAudioEngine::setEffectsVolume(float volume) {
    m_effectsVolume = clampUnit(volume);
    for (std::size_t channel = 0; channel < m_mixer->slots.size(); ++channel) {
        const Mixer::Slot& slot = m_mixer->slots[channel];
        // The slot keeps the effect's own gain so that the product can be worked out afresh: gain
        // 0.5 at effects volume 0.5 gives 0.25, or mixer volume 32.
        if (slot.id != 0) Mix_Volume(static_cast<int>(channel), mixerVolume(slot.gain * m_effectsVolume));
    }
}

}  // namespace engine
