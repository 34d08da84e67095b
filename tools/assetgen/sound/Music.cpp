// The looping music: the map theme, five level ambiences and the water-level track. Each is a
// fixed chord progression played three times over: soft pads, a bass, a bell arpeggio and, in
// the last pass, a flute melody, with a stereo echo and a small reverb. Every note is written
// round the loop, so tails that run past the end sound at the start and the loop has no seam.

// assetgen runs in every build, the unoptimised sanitizer build too; the sample loops here would
// take most of a minute there without optimisation. Optimising does not change a single output
// byte: the arithmetic is plain IEEE float and double, with no contraction into fused operations.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("O2")
#endif

#include "sound/OggVorbis.h"
#include "sound/SoundBank.h"
#include "sound/Synth.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace assetgen::sound {

namespace {

constexpr int kRate = 22050;        // music is soft and mostly below 5 kHz
constexpr float kQuality = 0.2f;    // Vorbis VBR quality
constexpr float kPeak = 0.7f;       // music sits under the effects
constexpr int kStepsPerBar = 16;    // sixteenth notes, 4/4
constexpr int kCycles = 3;          // passes over the progression: sparse, flowing, with melody

struct Chord {
    int root;                 // semitones above the track's key
    std::vector<int> tones;   // semitones above the chord's root
};

struct Track {
    const char* name;
    int key;                          // MIDI note of the tonic
    bool minor;                       // scale the melody walks on
    int stepSamples;                  // one sixteenth, in samples (sets the tempo exactly)
    std::vector<Chord> progression;   // one chord per bar
    std::vector<int> arpPattern;      // 16 steps: index into the arpeggio tones, -1 = rest
    double bellDecay;                 // seconds
    bool water;                       // bubbles and a slow wobble on the pads
    std::uint32_t seed;
};

const std::vector<int> kMajor7 = {0, 4, 7, 11}, kMinor7 = {0, 3, 7, 10}, kMajor = {0, 4, 7, 12},
                       kMinor = {0, 3, 7, 12}, kAdd9 = {0, 4, 7, 14}, kSus2 = {0, 2, 7, 12},
                       kSus4 = {0, 5, 7, 12}, kDominant = {0, 4, 7, 10}, kMinor9 = {0, 3, 7, 14};

const std::vector<int> kFlowing = {0, 2, 4, 1, 3, 5, 2, 4, 6, 4, 3, 5, 4, 2, 3, 1};
const std::vector<int> kRolling = {0, -1, 1, 2, 3, -1, 2, 1, 4, -1, 3, 2, 5, -1, 4, 3};
const std::vector<int> kEighths = {0, -1, 2, -1, 4, -1, 3, -1, 5, -1, 4, -1, 2, -1, 3, -1};
const std::vector<int> kSparse = {0, -1, -1, -1, 2, -1, -1, -1, 4, -1, -1, -1, 3, -1, -1, -1};

const std::vector<Track>& tracks()
{
    static const std::vector<Track> list = {
        {"ambience_1.ogg", 62, false, 4352,
         {{0, kMajor7}, {2, kMajor}, {9, kMinor7}, {7, kMajor7}, {0, kMajor7}, {4, kMinor7}, {7, kMajor7}, {9, kSus4}},
         kFlowing, 1.1, false, 0xa101},
        {"ambience_2.ogg", 57, true, 3938,
         {{0, kMinor7}, {8, kMajor7}, {3, kMajor}, {10, kMajor}, {0, kMinor7}, {8, kMajor7}, {5, kMinor7}, {7, kSus4}},
         kRolling, 0.9, false, 0xa102},
        {"ambience_3.ogg", 53, false, 4134,
         {{0, kAdd9}, {4, kMinor7}, {5, kMajor7}, {7, kMajor}, {2, kMinor7}, {5, kMajor7}, {9, kMinor7}, {7, kSus2}},
         kEighths, 1.2, false, 0xa103},
        {"ambience_4.ogg", 52, true, 3759,
         {{0, kMinor7}, {5, kMajor}, {0, kMinor7}, {5, kMajor}, {8, kMajor7}, {10, kMajor}, {7, kMinor7}, {5, kSus2}},
         kFlowing, 1.0, false, 0xa104},
        {"ambience_5.ogg", 58, false, 4594,
         {{0, kMajor7}, {9, kMinor7}, {5, kMajor7}, {7, kMajor}, {0, kAdd9}, {4, kMinor7}, {5, kMajor7}, {7, kSus4}},
         kRolling, 1.3, false, 0xa105},
        {"aqua_levels.ogg", 61, true, 4725,
         {{0, kMinor9}, {8, kMajor7}, {3, kMajor}, {10, kMajor}, {0, kMinor9}, {5, kMinor7}, {8, kMajor7}, {7, kSus4}},
         kEighths, 1.4, true, 0xa9a},
        {"map_music.ogg", 60, false, 3595,
         {{0, kMajor7}, {7, kMajor}, {9, kMinor7}, {5, kAdd9}, {0, kMajor7}, {7, kMajor}, {5, kMajor7}, {7, kSus4}},
         kFlowing, 0.8, false, 0x3a9},
    };
    return list;
}

const Wavetable& sine() { static const Wavetable w({1.0f}); return w; }
const Wavetable& padWave() { static const Wavetable w({1.0f, 0.33f, 0.17f, 0.1f, 0.065f, 0.045f, 0.03f, 0.02f}); return w; }
const Wavetable& bassWave() { static const Wavetable w({1.0f, 0.4f, 0.15f, 0.05f}); return w; }
const Wavetable& fluteWave() { static const Wavetable w({1.0f, 0.22f, 0.08f, 0.03f}); return w; }

/// A stereo loop of `frames` frames; everything added wraps round the end.
class Loop {
public:
    explicit Loop(std::size_t frames) : left(frames, 0.0f), right(frames, 0.0f) {}
    std::size_t frames() const { return left.size(); }

    /// Adds a mono sound at frame `at` with the pan -1 (left) .. 1 (right), equal power.
    void add(std::size_t at, const std::vector<float>& mono, float gain, float pan)
    {
        const double angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0) * kTwoPi / 8.0;
        addWithGains(at, mono, static_cast<float>(gain * std::cos(angle)), static_cast<float>(gain * std::sin(angle)));
    }
    /// Adds a sound to one side only at full gain (for pads rendered per side).
    void addSide(std::size_t at, const std::vector<float>& mono, bool rightSide, float gain)
    {
        addWithGains(at, mono, rightSide ? 0.0f : gain, rightSide ? gain : 0.0f);
    }

    std::vector<float> left, right;

private:
    void addWithGains(std::size_t at, const std::vector<float>& mono, float leftGain, float rightGain)
    {
        // Raw pointers: this is the inner loop of every note, and it must stay quick in the
        // unoptimised sanitizer build too.
        const std::size_t n = frames();
        float* leftOut = left.data();
        float* rightOut = right.data();
        const float* in = mono.data();
        std::size_t done = 0;
        std::size_t position = at % n;
        while (done < mono.size()) {
            const std::size_t run = std::min(mono.size() - done, n - position);
            for (std::size_t i = 0; i < run; ++i) {
                const float value = in[done + i];
                leftOut[position + i] += value * leftGain;
                rightOut[position + i] += value * rightGain;
            }
            done += run;
            position = 0;
        }
    }
};

/// A note's samples (mono): a wavetable with an attack, a hold and a linear release, with
/// optional vibrato (semitones) and tremolo.
std::vector<float> renderTone(const Wavetable& wave, double frequency, double attack, double hold, double release,
                              double vibrato = 0, double vibratoRate = 5.0, double detuneCents = 0)
{
    const std::size_t attackFrames = std::max<std::size_t>(1, static_cast<std::size_t>(attack * kRate));
    const std::size_t holdFrames = static_cast<std::size_t>(hold * kRate);
    const std::size_t releaseFrames = std::max<std::size_t>(1, static_cast<std::size_t>(release * kRate));
    std::vector<float> out(holdFrames + releaseFrames);
    const double base = frequency * std::pow(2.0, detuneCents / 1200.0);
    std::uint32_t step = Wavetable::phaseStep(base, kRate);
    std::uint32_t phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Vibrato eases in over 0.3 s; the step is updated every 32 frames, which is plenty
        // for a 5 Hz wobble.
        if (vibrato > 0 && i % 32 == 0) {
            const double time = static_cast<double>(i) / kRate;
            const double depth = vibrato * std::min(1.0, time / 0.3);
            step = Wavetable::phaseStep(base * std::pow(2.0, depth / 12.0 * std::sin(kTwoPi * vibratoRate * time)), kRate);
        }
        float envelope = i < attackFrames ? static_cast<float>(i) / static_cast<float>(attackFrames) : 1.0f;
        if (i >= holdFrames)
            envelope *= 1.0f - static_cast<float>(i - holdFrames) / static_cast<float>(releaseFrames);
        out[i] = envelope * wave.at(phase);
        phase += step;
    }
    return out;
}

/// A soft electric-bell note: four sine partials with their own exponential decays, each
/// rendered until it is 30 dB down.
std::vector<float> renderBell(double frequency, double decay)
{
    const double ratios[] = {1.0, 2.0, 3.01, 4.98};
    const double levels[] = {1.0, 0.35, 0.12, 0.05};
    const double decays[] = {decay, decay * 0.4, decay * 0.2, decay * 0.1};
    const std::size_t frames = static_cast<std::size_t>(decay * 3.5 * kRate);
    std::vector<float> out(frames, 0.0f);
    const std::size_t attack = kRate / 400;
    for (int k = 0; k < 4; ++k) {
        if (frequency * ratios[k] > kRate * 0.45)
            continue;
        const std::size_t length = std::min(frames, static_cast<std::size_t>(decays[k] * 3.5 * kRate));
        const std::uint32_t step = Wavetable::phaseStep(frequency * ratios[k], kRate);
        const float fall = static_cast<float>(std::exp(-1.0 / (decays[k] * kRate)));
        std::uint32_t phase = 0;
        float envelope = static_cast<float>(levels[k]);
        for (std::size_t i = 0; i < length; ++i) {
            const float rise = i < attack ? static_cast<float>(i) / attack : 1.0f;
            // The last 10 % fade to zero so the cut is silent.
            const float tail = i * 10 > length * 9 ? static_cast<float>(length - i) * 10.0f / static_cast<float>(length) : 1.0f;
            out[i] += rise * tail * envelope * sine().at(phase);
            phase += step;
            envelope *= fall;
        }
    }
    return out;
}

/// Renders each distinct note once: the same arpeggio tones come back bar after bar.
class NoteCache {
public:
    template <typename Render>
    const std::vector<float>& get(int note, int length, Render render)
    {
        auto found = m_notes.find({note, length});
        if (found == m_notes.end())
            found = m_notes.emplace(std::make_pair(note, length), render()).first;
        return found->second;
    }

private:
    std::map<std::pair<int, int>, std::vector<float>> m_notes;
};

/// A bubble: a sine whose pitch rises quickly as it fades.
std::vector<float> renderBubble(double frequency, double length)
{
    const std::size_t frames = static_cast<std::size_t>(length * kRate);
    std::vector<float> out(frames);
    double phase = 0, f = frequency;
    const double rise = std::pow(2.2, 1.0 / static_cast<double>(frames));
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(frames);
        out[i] = static_cast<float>(std::sin(phase) * std::min(1.0, t * 40) * (1 - t) * (1 - t));
        phase += kTwoPi * f / kRate;
        f *= rise;
    }
    return out;
}

/// The pitch of `semitone` (above the key) in the octave starting at `low` (MIDI).
int placeInOctave(int key, int semitone, int low)
{
    int note = key + semitone;
    while (note < low)
        note += 12;
    while (note >= low + 12)
        note -= 12;
    return note;
}

/// Runs `process(channel, frame)` round the loop: first over the last `warmUp` frames to fill
/// the effect's memory, then over the whole loop, so the effect's tail crosses the seam.
template <typename Process>
void processRound(std::vector<float>& channel, std::size_t warmUp, Process process)
{
    const std::size_t n = channel.size();
    float* samples = channel.data();
    warmUp = std::min(warmUp, n);
    for (std::size_t i = n - warmUp; i < n; ++i)
        process(samples[i]);
    std::vector<float> wet(n, 0.0f);
    float* out = wet.data();
    for (std::size_t i = 0; i < n; ++i)
        out[i] = process(samples[i]);
    channel.swap(wet);
}

/// A small room: four damped combs into two all-passes (the classic Schroeder design).
class Reverb {
public:
    explicit Reverb(int spread)
    {
        const int lengths[kLines] = {1116, 1188, 1277, 1356, 556, 441};  // at 44.1 kHz
        std::size_t total = 0;
        for (int i = 0; i < kLines; ++i) {
            m_length[i] = static_cast<std::size_t>((lengths[i] + spread) * kRate / 44100);
            total += m_length[i];
        }
        m_memory.assign(total, 0.0f);
        std::size_t offset = 0;
        for (int i = 0; i < kLines; ++i) {
            m_offset[i] = offset;
            offset += m_length[i];
        }
    }
    float operator()(float input)
    {
        float* memory = m_memory.data();
        float sum = 0;
        for (int i = 0; i < 4; ++i) {
            float* cell = memory + m_offset[i] + m_index[i];
            const float out = *cell;
            m_damp[i] = out * 0.6f + m_damp[i] * 0.4f;
            *cell = input * 0.015f + m_damp[i] * 0.82f;
            if (++m_index[i] == m_length[i])
                m_index[i] = 0;
            sum += out;
        }
        for (int i = 4; i < kLines; ++i) {
            float* cell = memory + m_offset[i] + m_index[i];
            const float buffered = *cell;
            *cell = sum + buffered * 0.5f;
            sum = buffered - sum;
            if (++m_index[i] == m_length[i])
                m_index[i] = 0;
        }
        return sum;
    }

private:
    static constexpr int kLines = 6;  // four combs, then two all-passes
    std::vector<float> m_memory;
    std::size_t m_offset[kLines] = {}, m_length[kLines] = {}, m_index[kLines] = {};
    float m_damp[4] = {};
};

/// Renders one track as interleaved stereo.
std::vector<float> renderTrack(const Track& track)
{
    const std::size_t barFrames = static_cast<std::size_t>(track.stepSamples) * kStepsPerBar;
    const std::size_t bars = track.progression.size();
    const std::size_t cycleFrames = barFrames * bars;
    Loop loop(cycleFrames * kCycles);
    Random random(track.seed);
    const double barSeconds = static_cast<double>(barFrames) / kRate;
    const double stepSeconds = static_cast<double>(track.stepSamples) / kRate;

    // Pads: the same chords every pass, so each bar is rendered once and laid down per pass.
    for (std::size_t bar = 0; bar < bars; ++bar) {
        const Chord& chord = track.progression[bar];
        std::vector<float> left, right;
        for (int tone : chord.tones) {
            const int note = placeInOctave(track.key, chord.root + tone, track.key - 5);
            const double f = noteFrequency(note);
            const double wobble = track.water ? 0.12 : 0.0;
            std::vector<float> a = renderTone(padWave(), f, 0.9, barSeconds, 1.6, wobble, 0.4, -6);
            std::vector<float> b = renderTone(padWave(), f, 0.9, barSeconds, 1.6, wobble, 0.45, +6);
            if (left.size() < a.size()) {
                left.resize(a.size(), 0.0f);
                right.resize(a.size(), 0.0f);
            }
            for (std::size_t i = 0; i < a.size(); ++i) {
                left[i] += a[i];
                right[i] += b[i];
            }
        }
        for (int cycle = 0; cycle < kCycles; ++cycle) {
            const std::size_t at = static_cast<std::size_t>(cycle) * cycleFrames + bar * barFrames;
            loop.addSide(at, left, false, 0.055f);
            loop.addSide(at, right, true, 0.055f);
        }
    }

    // Bass, arpeggio and melody change from pass to pass.
    std::vector<int> scale = track.minor ? std::vector<int>{0, 2, 3, 5, 7, 8, 10} : std::vector<int>{0, 2, 4, 5, 7, 9, 11};
    int previousMelody = track.key + 19;
    NoteCache bassNotes, bellNotes, melodyNotes;
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        const std::vector<int>& pattern = cycle == 0 ? kSparse : track.arpPattern;
        for (std::size_t bar = 0; bar < bars; ++bar) {
            const Chord& chord = track.progression[bar];
            const std::size_t barStart = static_cast<std::size_t>(cycle) * cycleFrames + bar * barFrames;

            const int bass = placeInOctave(track.key, chord.root, track.key - 24);
            loop.add(barStart, bassNotes.get(bass, 11, [&] { return renderTone(bassWave(), noteFrequency(bass), 0.02, stepSeconds * 11, 0.4); }),
                     0.32f, 0.0f);
            const int fifth = cycle == 0 ? bass : placeInOctave(track.key, chord.root + 7, track.key - 24);
            loop.add(barStart + 12 * static_cast<std::size_t>(track.stepSamples),
                     bassNotes.get(fifth, 3, [&] { return renderTone(bassWave(), noteFrequency(fifth), 0.02, stepSeconds * 3, 0.3); }),
                     0.26f, 0.0f);

            // Arpeggio tones: the chord over two octaves from the octave above the key.
            std::vector<int> arp;
            for (int octave = 0; octave < 2; ++octave)
                for (int tone : chord.tones)
                    arp.push_back(placeInOctave(track.key, chord.root + tone, track.key + 7) + 12 * octave);
            std::sort(arp.begin(), arp.end());
            for (int step = 0; step < kStepsPerBar; ++step) {
                const int index = pattern[static_cast<std::size_t>(step)];
                if (index < 0)
                    continue;
                const int note = arp[static_cast<std::size_t>(index) % arp.size()];
                const float accent = step % 4 == 0 ? 1.0f : 0.75f;
                const float level = 0.16f * accent * static_cast<float>(random.range(0.85, 1.0));
                const float pan = (step % 2 ? 0.35f : -0.35f) * static_cast<float>(random.range(0.6, 1.0));
                loop.add(barStart + static_cast<std::size_t>(step * track.stepSamples),
                         bellNotes.get(note, 0, [&] { return renderBell(noteFrequency(note), track.bellDecay); }), level, pan);
            }

            // Melody on the last pass: chord tones on the strong beats, scale steps between,
            // following a slow arch; the pass ends on a long chord tone.
            if (cycle == kCycles - 1) {
                static const std::vector<std::pair<int, int>> rhythms[] = {
                    {{0, 6}, {6, 2}, {8, 8}}, {{0, 4}, {4, 4}, {8, 4}, {12, 4}}, {{0, 6}, {6, 2}, {8, 4}, {12, 4}}, {{0, 16}}};
                const auto& rhythm = bar + 1 == bars ? rhythms[3] : rhythms[bar % 3];
                for (const auto& [start, length] : rhythm) {
                    const double arch = std::sin(kTwoPi * (static_cast<double>(bar) + start / 16.0) / static_cast<double>(bars));
                    const int target = track.key + 16 + static_cast<int>(std::lround(5.0 * arch));
                    int best = previousMelody, bestDistance = 1000;
                    for (int note = track.key + 9; note <= track.key + 28; ++note) {
                        const int degree = ((note - track.key) % 12 + 12) % 12;
                        const int fromRoot = ((note - track.key - chord.root) % 12 + 12) % 12;
                        const bool inChord = std::find(chord.tones.begin(), chord.tones.end(), fromRoot) != chord.tones.end() ||
                                             std::find(chord.tones.begin(), chord.tones.end(), fromRoot + 12) != chord.tones.end();
                        const bool inScale = std::find(scale.begin(), scale.end(), degree) != scale.end();
                        const bool strong = start % 8 == 0;
                        if (!(strong ? inChord : inScale))
                            continue;
                        const int distance = std::abs(note - target) + (note == previousMelody ? 2 : 0);
                        if (distance < bestDistance) {
                            bestDistance = distance;
                            best = note;
                        }
                    }
                    previousMelody = best;
                    const double seconds = stepSeconds * length;
                    loop.add(barStart + static_cast<std::size_t>(start * track.stepSamples),
                             melodyNotes.get(best, length, [&] {
                                 return renderTone(fluteWave(), noteFrequency(best), 0.05, seconds * 0.85, 0.25 + seconds * 0.15, 0.12, 5.0);
                             }),
                             0.13f, 0.1f);
                }
            }

            if (track.water) {
                const int bubbles = 2 + static_cast<int>(random.next() % 3);
                for (int i = 0; i < bubbles; ++i) {
                    // One draw per statement: the order of a call's arguments is up to the compiler.
                    const std::size_t at = barStart + static_cast<std::size_t>(random.range(0.0, static_cast<double>(barFrames)));
                    const double pitch = random.range(500, 1300);
                    const double length = random.range(0.04, 0.09);
                    const float pan = static_cast<float>(random.range(-0.8, 0.8));
                    loop.add(at, renderBubble(pitch, length), 0.07f, pan);
                }
            }
        }
    }

    // Ping-pong echo at three sixteenths, then a touch of reverb, both round the loop.
    const std::size_t delay = static_cast<std::size_t>(track.stepSamples) * 3;
    const std::size_t warmUp = static_cast<std::size_t>(6 * kRate);
    std::vector<float> echoLeft = loop.left, echoRight = loop.right;
    {
        // Left echoes come back on the right and the other way round.
        std::vector<float> lineLeft(delay, 0.0f), lineRight(delay, 0.0f);
        float* delayedLeft = lineLeft.data();
        float* delayedRight = lineRight.data();
        const float* dryLeft = loop.left.data();
        const float* dryRight = loop.right.data();
        float* wetLeft = echoLeft.data();
        float* wetRight = echoRight.data();
        std::size_t index = 0;
        const std::size_t n = loop.frames();
        for (int pass = 0; pass < 2; ++pass) {
            const std::size_t begin = pass == 0 ? n - std::min(n, warmUp) : 0;
            for (std::size_t i = begin; i < n; ++i) {
                const float fromLeft = delayedLeft[index], fromRight = delayedRight[index];
                delayedLeft[index] = dryLeft[i] * 0.5f + fromRight * 0.38f;
                delayedRight[index] = dryRight[i] * 0.5f + fromLeft * 0.38f;
                if (++index == delay)
                    index = 0;
                if (pass == 1) {
                    wetLeft[i] = dryLeft[i] + fromRight * 0.45f;
                    wetRight[i] = dryRight[i] + fromLeft * 0.45f;
                }
            }
        }
    }
    std::vector<float> roomLeft = echoLeft, roomRight = echoRight;
    processRound(roomLeft, warmUp, Reverb(0));
    processRound(roomRight, warmUp, Reverb(23));

    std::vector<float> interleaved(loop.frames() * 2);
    for (std::size_t i = 0; i < loop.frames(); ++i) {
        interleaved[2 * i] = echoLeft[i] + roomLeft[i] * 0.7f;
        interleaved[2 * i + 1] = echoRight[i] + roomRight[i] * 0.7f;
    }
    normalise(interleaved, kPeak);
    return interleaved;
}

}  // namespace

std::vector<SoundFile> musicFiles()
{
    std::vector<SoundFile> files;
    for (const Track& track : tracks())
        files.push_back({track.name, true});
    std::sort(files.begin(), files.end(), [](const SoundFile& a, const SoundFile& b) { return a.name < b.name; });
    return files;
}

bool makeMusic(const std::string& name, std::string& oggBytes)
{
    for (const Track& track : tracks())
        if (name == track.name)
            return encodeOggVorbis(name, renderTrack(track), 2, kRate, kQuality, oggBytes);
    std::fprintf(stderr, "assetgen: %s: no such music track\n", name.c_str());
    return false;
}

}  // namespace assetgen::sound
