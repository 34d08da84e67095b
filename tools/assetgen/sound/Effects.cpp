// The short sound effects: glass taps and sparks, coins, power-ups, stars, window whooshes,
// jingles and the button tap. Each recipe draws its sound from decaying partials, filtered noise
// and a few wavetable tones, with a fixed seed per sound.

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
#include <functional>

namespace assetgen::sound {

namespace {

// Synthesises the game's short sounds by name and encodes them as Ogg Vorbis. A request finds its
// recipe in one table, and the recipe creates a buffer and mixes its layers into it by adding. The
// result is then levelled, trimmed unless it loops, and encoded, in that order. A recipe with
// random parts passes one seeded generator through its layers, so the same sound comes out on
// every run, and reordering or resizing a noisy layer changes the ones after it. The list of
// available files is read from the same table.
constexpr int kRate = 44100;         // effects keep their sparkle, so full rate, mono
constexpr float kQuality = 0.3f;     // Vorbis VBR quality (-0.1 .. 1)
constexpr float kPeak = 0.8f;        // default loudest sample of an effect
constexpr double kPi = kTwoPi / 2;

using Samples = std::vector<float>;

// Rounds to the nearest sample and treats negative times as 0: 0.0003 s is 13.23 samples and
// becomes 13.
std::size_t sampleAt(double seconds) { return static_cast<std::size_t>(std::max(0.0, seconds) * kRate + 0.5); }
Samples silence(double seconds) { return Samples(sampleAt(seconds), 0.0f); }
/// Room for a one-shot to ring out; makeEffect trims what stays silent.
Samples oneShot() { return silence(4.0); }

/// A sine partial: linear attack, then exponential decay with time constant `decay` seconds;
/// its frequency slides by the factor `glide` over the first `decay` seconds.
struct Ping {
    // The recipes fill these fields by position, so their order must not change. The glide is a
    // factor: 150 Hz with glide 0.45 ends at 67.5 Hz, and 1 holds the pitch.
    double start = 0, frequency = 1000, amplitude = 1, attack = 0.002, decay = 0.2, glide = 1;
};

void addPing(Samples& out, const Ping& p)
{
    const std::size_t begin = sampleAt(p.start);
    // A start past the end of the buffer adds nothing. It also keeps the unsigned subtraction
    // below from wrapping round.
    if (begin >= out.size())
        return;
    // After 9.2 time constants the partial is down to about 0.0001 of its level (-80 dB), so
    // stopping there is not heard.
    const std::size_t length = std::min(out.size() - begin, sampleAt(p.attack + p.decay * 9.2));
    // At least one sample, since the attack length is a divisor below; the same holds for the
    // glide.
    const std::size_t attack = std::max<std::size_t>(1, sampleAt(p.attack));
    const std::size_t glideLength = std::max<std::size_t>(1, sampleAt(p.decay));
    // The factor per sample which, applied glideLength times, gives exactly `glide`. After that
    // the frequency stays put.
    const double glideStep = std::pow(p.glide, 1.0 / static_cast<double>(glideLength));
    const double decayStep = std::exp(-1.0 / (p.decay * kRate));
    double phase = 0, frequency = p.frequency, envelope = 1;
    for (std::size_t i = 0; i < length; ++i) {
        const double rise = i < attack ? static_cast<double>(i) / static_cast<double>(attack) : 1.0;
        out[begin + i] += static_cast<float>(p.amplitude * rise * envelope * std::sin(phase));
        // The phase is summed up sample by sample instead of computed from the time, so a sliding
        // pitch causes no jump in the wave.
        phase += kTwoPi * frequency / kRate;
        // The decay waits for the attack to finish, so the partial really reaches its full
        // amplitude.
        if (i >= attack)
            envelope *= decayStep;
        if (i < glideLength)
            frequency *= glideStep;
    }
}

/// A bell: harmonic partials, the upper ones dying faster, the second slightly detuned so it
/// shimmers.
void addBell(Samples& out, double start, double frequency, double amplitude, double decay)
{
    // Partials at or above 0.45 of the sample rate (19845 Hz) are left out, as they would come
    // close to half the rate and fold back as false tones. A 4000 Hz bell would lose its top
    // partial, 4000 * 5.43 = 21720 Hz, but keep the one at 16800.
    const double ratios[] = {1.0, 2.005, 3.0, 4.2, 5.43};
    const double levels[] = {1.0, 0.45, 0.22, 0.11, 0.05};
    const double lengths[] = {1.0, 0.6, 0.4, 0.25, 0.15};
    for (int k = 0; k < 5; ++k)
        if (frequency * ratios[k] < kRate * 0.45)
            addPing(out, {start, frequency * ratios[k], amplitude * levels[k], 0.002, decay * lengths[k]});
}

/// A struck glass: the inharmonic modes of a thin glass bar, plus a detuned twin of the lowest
/// mode for a slow beat.
void addGlass(Samples& out, double start, double frequency, double amplitude, double decay)
{
    // For a 1568 Hz glass the twin lies at about 1574.3 Hz, so the pair beats some 6 times a
    // second. The attack is 0.8 ms against the bell's 2 ms, which makes the strike harder.
    const double ratios[] = {1.0, 1.004, 2.32, 4.25, 6.63};
    const double levels[] = {1.0, 0.35, 0.45, 0.25, 0.12};
    const double lengths[] = {1.0, 1.0, 0.55, 0.3, 0.18};
    for (int k = 0; k < 5; ++k)
        if (frequency * ratios[k] < kRate * 0.45)
            addPing(out, {start, frequency * ratios[k], amplitude * levels[k], 0.0008, decay * lengths[k]});
}

enum class Pass { Low, Band, High };

/// Filtered white noise: linear attack, exponential decay, cutoff moving exponentially from
/// `cutoffFrom` to `cutoffTo` over `length` seconds.
struct Burst {
    // `length` cuts the burst off, while `decay` is the time constant of its fading. Both cutoffs
    // must be above zero, because the sweep works with their ratio.
    double start = 0, length = 0.1, amplitude = 1, attack = 0.001, decay = 0.05;
    Pass pass = Pass::Band;
    double cutoffFrom = 2000, cutoffTo = 2000, damping = 0.7;
};

void addNoise(Samples& out, const Burst& b, Random& random)
{
    const std::size_t begin = sampleAt(b.start);
    if (begin >= out.size())
        return;
    const std::size_t length = std::min(out.size() - begin, sampleAt(b.length));
    const std::size_t attack = std::max<std::size_t>(1, sampleAt(b.attack));
    const double decayStep = std::exp(-1.0 / (b.decay * kRate));
    StateVariableFilter filter;
    double envelope = 1;
    for (std::size_t i = 0; i < length; ++i) {
        // The filter is retuned every 16 samples, about 0.36 ms, which saves a power calculation
        // per sample.
        if (i % 16 == 0) {
            const double progress = static_cast<double>(i) / static_cast<double>(std::max<std::size_t>(1, length));
            // The cutoff moves by equal ratios, not equal steps: a sweep from 7000 to 4500 Hz is
            // at about 5612 Hz halfway.
            filter.set(b.cutoffFrom * std::pow(b.cutoffTo / b.cutoffFrom, progress), b.damping, kRate);
        }
        // Noise comes from the caller's generator, so a longer burst also shifts the random values
        // that later layers get.
        filter.step(random.noise());
        const float value = b.pass == Pass::Low ? filter.low() : b.pass == Pass::High ? filter.high() : filter.band();
        const double rise = i < attack ? static_cast<double>(i) / static_cast<double>(attack) : 1.0;
        // The last tenth fades out, so a burst cut before it has died away does not click.
        const double fall = std::min(1.0, 10.0 * static_cast<double>(length - i) / static_cast<double>(length));
        out[begin + i] += static_cast<float>(b.amplitude * rise * fall * envelope * value);
        if (i >= attack)
            envelope *= decayStep;
    }
}

/// Air rushing past: band-passed noise swelling to its loudest at `peakAt` (0..1 of the length)
/// while the band sweeps from `cutoffFrom` to `cutoffTo`.
void addWhoosh(Samples& out, double start, double length, double cutoffFrom, double cutoffTo, double amplitude,
               double peakAt, Random& random)
{
    const std::size_t begin = sampleAt(start);
    // The inner minimum makes the room zero when the start lies past the end; a plain subtraction
    // would wrap to a huge count.
    const std::size_t count = std::min(out.size() - std::min(out.size(), begin), sampleAt(length));
    // Kept away from 0 and 1 because both peak and 1 - peak are divisors below.
    const double peak = std::clamp(peakAt, 0.05, 0.95);
    StateVariableFilter filter;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(count);
        if (i % 16 == 0)
            filter.set(cutoffFrom * std::pow(cutoffTo / cutoffFrom, t), 0.55, kRate);
        filter.step(random.noise());
        // A quarter sine up to the peak and a quarter cosine down from it, both 1 where they meet.
        // Squared in use, the swell also starts and ends smoothly.
        const double shape = t < peak ? std::sin(0.5 * kPi * t / peak) : std::cos(0.5 * kPi * (t - peak) / (1 - peak));
        out[begin + i] += static_cast<float>(amplitude * shape * shape * filter.band());
    }
}

/// A held wavetable note: attack, a gentle sag while held, then a release; optional vibrato.
struct Tone {
    // The release comes on top of `length`, so a note lasts length + release in all.
    double start = 0, length = 0.2, frequency = 440, amplitude = 1, attack = 0.005, release = 0.05;
    double glide = 1;  // frequency factor reached at the end of `length`
    double vibratoDepth = 0, vibratoRate = 5.5;  // depth in semitones
};

void addTone(Samples& out, const Wavetable& wave, const Tone& t)
{
    const std::size_t begin = sampleAt(t.start);
    if (begin >= out.size())
        return;
    const std::size_t held = sampleAt(t.length);
    const std::size_t total = std::min(out.size() - begin, held + sampleAt(t.release));
    const std::size_t attack = std::max<std::size_t>(1, sampleAt(t.attack));
    const std::size_t release = std::max<std::size_t>(1, sampleAt(t.release));
    const double glideStep = std::pow(t.glide, 1.0 / static_cast<double>(std::max<std::size_t>(1, held)));
    // The unsigned phase wraps round on overflow, so it needs no reset however long the note.
    std::uint32_t phase = 0;
    double frequency = t.frequency;
    for (std::size_t i = 0; i < total; ++i) {
        double envelope = i < attack ? static_cast<double>(i) / static_cast<double>(attack) : 1.0;
        // The level sinks evenly to 75% by the end of the held part. The minimum keeps it there
        // during the release, which then takes it down to zero.
        envelope *= 1.0 - 0.25 * static_cast<double>(std::min(i, held)) / static_cast<double>(std::max<std::size_t>(1, held));
        if (i >= held)
            envelope *= 1.0 - static_cast<double>(i - held) / static_cast<double>(release);
        double f = frequency;
        if (t.vibratoDepth > 0) {
            const double time = static_cast<double>(i) / kRate;
            const double fadeIn = std::min(1.0, time / 0.25);
            // Dividing by 12 turns semitones into octaves: a depth of 0.25 moves the pitch by
            // about 1.5% either way. It grows in over the first quarter second, so short notes
            // stay nearly steady.
            f *= std::pow(2.0, fadeIn * t.vibratoDepth / 12.0 * std::sin(kTwoPi * t.vibratoRate * time));
        }
        out[begin + i] += static_cast<float>(t.amplitude * envelope) * wave.at(phase);
        phase += Wavetable::phaseStep(f, kRate);
        // The glide stops with the held part, so the release rings on at the final pitch.
        if (i < held)
            frequency *= glideStep;
    }
}

const Wavetable& softSquare()
{
    // Built at the first call and then shared by reference, so the notes do not rebuild the table.
    static const Wavetable wave({1.0f, 0.0f, 0.30f, 0.0f, 0.14f, 0.0f, 0.07f, 0.0f, 0.035f});
    return wave;
}
const Wavetable& buzz()
{
    static const Wavetable wave({1.0f, 0.55f, 0.42f, 0.3f, 0.22f, 0.16f, 0.11f, 0.07f, 0.05f, 0.03f});
    return wave;
}
const Wavetable& flute()
{
    static const Wavetable wave({1.0f, 0.22f, 0.08f, 0.03f});
    return wave;
}

/// Random twinkles: `count` high pings spread over `spread` seconds from `start`, getting softer.
void addSparkles(Samples& out, Random& random, double start, double spread, int count, double lowHz, double highHz,
                 double amplitude)
{
    for (int i = 0; i < count; ++i) {
        // The power crowds the twinkles towards the start: a draw of 0.5 lands at 0.38 of the
        // spread. `spread` must not be zero, as the next line divides by it.
        const double when = spread * std::pow(random.uniform(), 1.4);
        const double level = amplitude * (1.0 - 0.7 * when / spread) * random.range(0.5, 1.0);
        // Values inside braces are evaluated left to right, so the random draws happen in a fixed
        // order and the sound stays reproducible.
        addPing(out, {start + when, random.range(lowHz, highHz), level, 0.001, random.range(0.02, 0.07), random.range(0.98, 1.04)});
    }
}

/// Folds everything past `loopLength` samples back onto the start, so the sound repeats with
/// no seam, and cuts the buffer to the loop.
void foldIntoLoop(Samples& samples, std::size_t loopLength)
{
    // The modulo lets a tail longer than the loop wrap more than once. Folding in place works
    // because the target index is always below the loop length, and so before the sample being
    // read.
    for (std::size_t i = loopLength; i < samples.size(); ++i)
        samples[i % loopLength] += samples[i];
    samples.resize(loopLength);
}

// ---- the recipes -----------------------------------------------------------------------------

Samples glassTap(double frequency, std::uint32_t seed)
{
    Samples s = oneShot();
    Random random(seed);
    addGlass(s, 0.0, frequency, 0.8, 0.25);
    // In field order: starts at 0, lasts 6 ms, level 0.35, attack 0.3 ms, decay 1.5 ms,
    // high-passed at a steady 3500 Hz. This is the click of the touch on top of the ringing glass.
    addNoise(s, {0.0, 0.006, 0.35, 0.0003, 0.0015, Pass::High, 3500, 3500, 0.8}, random);
    return s;
}

Samples blueSparks()
{
    Samples s = oneShot();
    Random random(0xb10e);
    addGlass(s, 0.0, 2350, 0.45, 0.18);
    addNoise(s, {0.0, 0.3, 0.3, 0.002, 0.07, Pass::Band, 7000, 4500, 0.45}, random);
    addSparkles(s, random, 0.005, 0.38, 24, 3200, 9000, 0.32);
    return s;
}

Samples redSparks()
{
    Samples s = oneShot();
    Random random(0x4ed);
    // A low thump dropping from 150 to 67.5 Hz within 90 ms gives red its weight. Its sparkles are
    // also fewer and lower than the blue ones.
    addPing(s, {0.0, 150, 0.7, 0.002, 0.09, 0.45});
    addNoise(s, {0.0, 0.35, 0.75, 0.001, 0.07, Pass::Low, 3000, 700, 0.9}, random);
    addGlass(s, 0.004, 1150, 0.4, 0.2);
    addSparkles(s, random, 0.01, 0.3, 14, 1400, 4200, 0.35);
    return s;
}

Samples star()
{
    Samples s = oneShot();
    Random random(0x57a4);
    addPing(s, {0.00, 2637, 0.50, 0.004, 0.18, 1.02});
    addPing(s, {0.07, 3520, 0.40, 0.004, 0.16, 1.02});
    addPing(s, {0.14, 4186, 0.30, 0.004, 0.14, 1.02});
    addNoise(s, {0.0, 0.35, 0.06, 0.05, 0.12, Pass::Band, 8000, 9000, 0.5}, random);
    // A level between 0.3 and kPeak set here survives makeEffect, so this sound stays quieter than
    // the common peak.
    normalise(s, 0.45f);
    return s;
}

Samples smallStar()
{
    Samples s = oneShot();
    addBell(s, 0.0, 1568, 0.7, 0.3);
    addPing(s, {0.0, 3136, 0.2, 0.002, 0.15});
    normalise(s, 0.6f);
    return s;
}

Samples smallStarsPop()
{
    Samples s = oneShot();
    Random random(0x5a5);
    const double tings[] = {2093, 2637, 3136};
    for (int i = 0; i < 3; ++i) {
        const double when = 0.09 * i;
        // Three pops 90 ms apart. Each is a chirp rising from 500 to 950 Hz in 30 ms with a click
        // on it, followed 10 ms later by a bell, higher every time.
        addPing(s, {when, 500, 0.5, 0.001, 0.03, 1.9});
        addNoise(s, {when, 0.01, 0.2, 0.0005, 0.003, Pass::High, 3000, 3000, 0.8}, random);
        addBell(s, when + 0.01, tings[i], 0.35, 0.25);
    }
    normalise(s, 0.7f);
    return s;
}

Samples bigStar()
{
    Samples s = oneShot();
    Random random(0xb16);
    addWhoosh(s, 0.0, 0.14, 1000, 6500, 0.15, 0.8, random);
    addBell(s, 0.05, 1047, 0.5, 0.55);
    addBell(s, 0.05, 1568, 0.35, 0.5);
    addBell(s, 0.05, 2093, 0.3, 0.45);
    addSparkles(s, random, 0.06, 0.45, 14, 4000, 9000, 0.2);
    return s;
}

Samples ballPop(double from, double to, double ring, std::uint32_t seed)
{
    Samples s = oneShot();
    Random random(seed);
    // The glide to / from brings the pitch to `to` after 50 ms: 320 to 650 Hz is a factor of about
    // 2.03. `from` must not be zero.
    addPing(s, {0.0, from, 1.0, 0.001, 0.05, to / from});
    addNoise(s, {0.0, 0.006, 0.35, 0.0003, 0.002, Pass::High, 2500, 2500, 0.8}, random);
    // A ring of 0 means none, as ball_pop1 uses it.
    if (ring > 0)
        addPing(s, {0.01, ring, 0.25, 0.002, 0.07});
    normalise(s, 0.7f);
    return s;
}

Samples coinPickup()
{
    Samples s = oneShot();
    addTone(s, softSquare(), {0.0, 0.07, 988, 0.5, 0.002, 0.01});
    // Starts just as the first note's hold ends, so its attack overlaps the 10 ms release and no
    // gap is heard.
    addTone(s, softSquare(), {0.07, 0.12, 1319, 0.5, 0.002, 0.3});
    addPing(s, {0.07, 2638, 0.25, 0.002, 0.12});
    return s;
}

Samples coinUp()
{
    Samples s = oneShot();
    Random random(0xc01);
    const double notes[] = {1047, 1319, 1568, 2093};
    // The notes come 45 ms apart; the first three die quickly and the last rings on, so the run
    // ends on it.
    for (int i = 0; i < 4; ++i)
        addBell(s, 0.045 * i, notes[i], 0.45, i == 3 ? 0.3 : 0.08);
    addWhoosh(s, 0.0, 0.22, 1500, 7000, 0.08, 0.7, random);
    return s;
}

Samples coinLost()
{
    Samples s = oneShot();
    addTone(s, softSquare(), {0.00, 0.10, 784, 0.45, 0.004, 0.02});
    addTone(s, softSquare(), {0.12, 0.10, 659, 0.45, 0.004, 0.02});
    // The last note sags by 6%, from 523 to about 492 Hz, with a slight vibrato.
    addTone(s, softSquare(), {0.24, 0.22, 523, 0.45, 0.004, 0.2, 0.94, 0.25, 6});
    normalise(s, 0.6f);
    return s;
}

Samples colourShuffle()
{
    Samples s = oneShot();
    Random random(0x5f1e);
    const double pentatonic[] = {1047, 1175, 1319, 1568, 1760, 2093, 2349, 2637};
    for (int i = 0; i < 14; ++i)
        addPing(s, {0.045 * i, pentatonic[random.next() % 8], 0.45, 0.002, 0.06});
    addWhoosh(s, 0.0, 0.7, 600, 5000, 0.1, 0.5, random);
    return s;
}

Samples colourSwap()
{
    Samples s = oneShot();
    Random random(0xc5);
    // The tone climbs from 400 to 400 * 3 = 1200 Hz in 0.16 s. The next one takes over at that
    // moment and pitch, and falls to 744 Hz.
    addTone(s, flute(), {0.0, 0.16, 400, 0.6, 0.01, 0.03, 3.0});
    addTone(s, flute(), {0.16, 0.12, 1200, 0.6, 0.005, 0.15, 0.62});
    addSparkles(s, random, 0.12, 0.25, 6, 3000, 7000, 0.25);
    return s;
}

Samples colourSwapArmed()
{
    Samples s = oneShot();
    Random random(0xa53);
    // Three copies less than 1% apart (795.2, 800 and 804.8 Hz) thicken the tone. All double their
    // pitch over 0.35 s with a fast 16 Hz vibrato.
    for (double detune : {1.0, 1.006, 0.994})
        addTone(s, flute(), {0.0, 0.35, 800 * detune, 0.3, 0.05, 0.12, 2.0, 0.3, 16});
    addPing(s, {0.34, 3136, 0.3, 0.002, 0.15});
    addSparkles(s, random, 0.2, 0.3, 5, 4000, 8000, 0.15);
    return s;
}

Samples freeze()
{
    Samples s = oneShot();
    Random random(0xf4ee);
    for (int i = 0; i < 46; ++i) {
        // The power of 1.7 puts most of the crackles early, and the next line makes late ones
        // softer, so the ice seems to set and settle.
        const double when = 0.85 * std::pow(random.uniform(), 1.7);
        const double level = random.range(0.2, 0.6) * (1.0 - 0.6 * when / 0.85);
        addNoise(s, {when, 0.004, level, 0.0002, random.range(0.0006, 0.002), Pass::High, 2200, 2200, 0.6}, random);
    }
    const double cluster[] = {2960, 3520, 4435, 5274};
    for (int i = 0; i < 4; ++i)
        addPing(s, {0.05 * i, cluster[i], 0.16, 0.12, 0.35, 0.99});
    addNoise(s, {0.0, 1.1, 0.12, 0.2, 0.35, Pass::Band, 7000, 2500, 0.5}, random);
    return s;
}

Samples freezeArmed()
{
    Samples s = oneShot();
    Random random(0xf4a);
    // The whoosh is loudest at 0.75 * 0.28 = 0.21 s, between the two bell strikes at 0.18 and 0.24
    // s.
    addWhoosh(s, 0.0, 0.28, 2000, 8000, 0.12, 0.75, random);
    addBell(s, 0.18, 2349, 0.45, 0.35);
    addBell(s, 0.24, 3136, 0.3, 0.32);
    addSparkles(s, random, 0.2, 0.4, 8, 5000, 9500, 0.12);
    return s;
}

Samples magnetHum()
{
    Samples s = silence(3.8);
    Random random(0x3a6);
    const double length = 3.8;
    const std::size_t count = s.size();
    std::uint32_t low = 0, high = 0;
    StateVariableFilter whirr;
    // Set once, because this filter does not sweep.
    whirr.set(850, 0.35, kRate);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Falls from 1 to 0 over the last 0.9 s, from 2.9 s on. It is squared below for a softer
        // ending.
        const double fadeOut = std::min(1.0, (length - t) / 0.9);
        const double swell = std::min(1.0, t / 0.3) * fadeOut * fadeOut;
        // Swings between 0.75 and 1 six times a second.
        const double tremolo = 1.0 - 0.25 * (0.5 + 0.5 * std::sin(kTwoPi * 6.0 * t));
        whirr.step(random.noise());
        const double value = 0.55 * buzz().at(low) + 0.25 * buzz().at(high) + 0.35 * whirr.band() * (0.6 + 0.4 * std::sin(kTwoPi * 2.5 * t));
        // Assigns instead of adding, which is fine here because this loop is the only layer in the
        // buffer.
        s[i] = static_cast<float>(swell * tremolo * value);
        low += Wavetable::phaseStep(110.0, kRate);
        // 220.7 is 0.7 Hz off the octave of 110, so the two tones drift slowly against each other
        // and the hum keeps moving.
        high += Wavetable::phaseStep(220.7, kRate);
    }
    normalise(s, 0.5f);
    return s;
}

Samples magnetArmed()
{
    Samples s = oneShot();
    Random random(0x3a9);
    // Rises from 200 to 1200 Hz in 0.25 s, where the ping of 1200 Hz at 0.24 s picks it up.
    addTone(s, buzz(), {0.0, 0.25, 200, 0.4, 0.004, 0.25, 6.0});
    for (int i = 0; i < 12; ++i)
        addNoise(s, {random.range(0.0, 0.3), 0.01, random.range(0.2, 0.5), 0.0003, 0.003, Pass::High, 4000, 4000, 0.7}, random);
    addPing(s, {0.24, 1200, 0.35, 0.002, 0.2});
    return s;
}

Samples gameOver()
{
    Samples s = oneShot();
    const double notes[] = {659, 587, 523, 494};
    // Stops before the fourth note, which is held longer below, over a bass two octaves lower (494
    // / 4 = 123.5 Hz).
    for (int i = 0; i < 3; ++i)
        addTone(s, flute(), {0.25 * i, 0.2, notes[i], 0.45, 0.02, 0.08});
    addTone(s, flute(), {0.75, 0.8, notes[3], 0.5, 0.02, 0.5, 0.985, 0.25, 5});
    addTone(s, softSquare(), {0.75, 0.8, 123.5, 0.2, 0.1, 0.5});
    normalise(s, 0.65f);
    return s;
}

Samples jingle(bool perfect)
{
    Samples s = oneShot();
    Random random(perfect ? 0x9e4f : 0xc0de);
    const double run[] = {523, 659, 784, 1047, 1319, 1568};
    const int steps = perfect ? 6 : 4;
    const double stepTime = perfect ? 0.09 : 0.12;
    for (int i = 0; i < steps; ++i)
        addBell(s, stepTime * i, run[i], 0.45, 0.25);
    // The chord falls on the step after the run: 4 * 0.12 = 0.48 s for the plain jingle, 6 * 0.09
    // = 0.54 s for the perfect one. Sparkles and whoosh are timed from here too.
    const double landing = stepTime * steps;
    const double chord[] = {1047, 1319, 1568, 2093};
    for (int i = 0; i < (perfect ? 4 : 3); ++i)
        addBell(s, landing, chord[i], 0.32, perfect ? 0.5 : 0.4);
    addSparkles(s, random, landing, perfect ? 0.9 : 0.5, perfect ? 22 : 10, 3500, 9000, 0.16);
    if (perfect)
        addWhoosh(s, landing - 0.15, 0.3, 1200, 7000, 0.08, 0.6, random);
    return s;
}

Samples welcome()
{
    Samples s = oneShot();
    for (double note : {523.0, 659.0, 784.0})
        addTone(s, flute(), {0.0, 0.9, note, 0.14, 0.35, 0.6});
    addBell(s, 0.05, 784, 0.45, 0.4);
    addBell(s, 0.23, 1047, 0.45, 0.45);
    return s;
}

Samples tap(double frequency, double decay, std::uint32_t seed)
{
    Samples s = oneShot();
    Random random(seed);
    addPing(s, {0.0, frequency, 0.8, 0.0008, decay, 0.8});
    // An overtone that dies in about a third of the time, so it colours the knock without ringing.
    addPing(s, {0.0, frequency * 2.5, 0.25, 0.0005, decay * 0.35});
    addNoise(s, {0.0, 0.004, 0.3, 0.0002, 0.001, Pass::Band, 4000, 4000, 0.7}, random);
    normalise(s, 0.6f);
    return s;
}

Samples wrong()
{
    Samples s = oneShot();
    addTone(s, buzz(), {0.0, 0.11, 165, 0.5, 0.005, 0.03});
    // The first buzz ends at 0.14 s including its release, so 20 ms of silence separate the two.
    addTone(s, buzz(), {0.16, 0.14, 156, 0.5, 0.005, 0.06});
    normalise(s, 0.6f);
    return s;
}

Samples whoosh(double length, double from, double to, double peakAt, std::uint32_t seed)
{
    Samples s = oneShot();
    Random random(seed);
    addWhoosh(s, 0.0, length, from, to, 0.9, peakAt, random);
    // A faint tone follows the noise with the same ratio: for fly_in1 it goes from 240 to 1800 Hz
    // while the band goes from 400 to 3000. Hold and release add up to `length`.
    addTone(s, flute(), {0.0, length * 0.8, from * 0.6, 0.06, length * 0.3, length * 0.2, to / from});
    normalise(s, 0.55f);
    return s;
}

Samples counterTick()
{
    Samples s = oneShot();
    Random random(0xc1);
    addPing(s, {0.0, 2000, 0.6, 0.0005, 0.008});
    addNoise(s, {0.0, 0.003, 0.4, 0.0002, 0.001, Pass::Band, 5000, 5000, 0.7}, random);
    normalise(s, 0.5f);
    return s;
}

// Twelve ticks a second, pitches alternating, as one half-second loop with no seam.
Samples counterLoop()
{
    // 44100 divides by 12 without remainder, so the ticks are evenly spaced and the loop is
    // exactly 22050 samples. The even number of ticks keeps the two pitches alternating across the
    // seam.
    constexpr std::size_t kTickSamples = kRate / 12;  // 3675
    constexpr int kTicks = 6;
    // The extra 80 ms give the last tick room to ring out (about 74 ms), before that tail is
    // folded onto the start.
    Samples s(kTickSamples * kTicks + sampleAt(0.08), 0.0f);
    Random random(0xc2);
    for (int i = 0; i < kTicks; ++i) {
        const double when = static_cast<double>(kTickSamples * i) / kRate;
        addPing(s, {when, i % 2 ? 2300.0 : 1900.0, 0.6, 0.0005, 0.008});
        addNoise(s, {when, 0.003, 0.4, 0.0002, 0.001, Pass::Band, 5000, 5000, 0.7}, random);
    }
    foldIntoLoop(s, kTickSamples * kTicks);
    // Comes after folding, because adding the tail to the start can change the loudest sample.
    normalise(s, 0.5f);
    return s;
}

/// Drops the inaudible end of a one-shot (below -54 dB) and fades its last 20 ms, so every
/// effect ends in silence and carries no dead air.
void trimTail(Samples& samples)
{
    std::size_t end = samples.size();
    // If nothing reaches the threshold, end becomes 0 and the result is empty.
    while (end > 0 && std::fabs(samples[end - 1]) < 0.002f)
        --end;
    const std::size_t fade = std::min(end, sampleAt(0.02));
    // Half the fade, 10 ms, goes past the last audible sample and half before it, so less of the
    // audible end is softened. It never goes past the buffer.
    end = std::min(samples.size(), end + fade / 2);
    samples.resize(end);
    // Counts back from the end: the very last sample is multiplied by 0, and the factor rises
    // along a cosine towards 1.
    for (std::size_t i = 0; i < fade && i < end; ++i)
        samples[end - 1 - i] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / static_cast<double>(fade)));
}

struct Recipe {
    // Serves as both file name and lookup key. makeEffect takes the first match, so names must be
    // unique.
    const char* name;
    bool loops;
    std::function<Samples()> render;
};

const std::vector<Recipe>& recipes()
{
    // Built once at the first call. Plain functions stand as they are; those with parameters are
    // wrapped in a lambda that fixes pitches and seed.
    static const std::vector<Recipe> list = {
        {"ball_pop1.ogg", false, [] { return ballPop(320, 650, 0, 0xba1); }},
        {"ball_pop2.ogg", false, [] { return ballPop(420, 900, 1300, 0xba2); }},
        {"big_star2.ogg", false, bigStar},
        {"blue_sparks.ogg", false, blueSparks},
        {"coin_lost.ogg", false, coinLost},
        {"coin_pickup1.ogg", false, coinPickup},
        {"coin_up.ogg", false, coinUp},
        {"colorshuffle_n.ogg", false, colourShuffle},
        {"colorswap.ogg", false, colourSwap},
        {"colorswap_n.ogg", false, colourSwapArmed},
        {"completed1.ogg", false, [] { return jingle(false); }},
        {"counter1.ogg", false, counterTick},
        {"counter2.ogg", true, counterLoop},
        {"fly_in1.ogg", false, [] { return whoosh(0.45, 400, 3000, 0.6, 0xf11); }},
        {"fly_in2.ogg", false, [] { return whoosh(0.6, 300, 4200, 0.7, 0xf12); }},
        {"fly_out1.ogg", false, [] { return whoosh(0.42, 3000, 400, 0.3, 0xf13); }},
        {"freeze1.ogg", false, freeze},
        {"freeze_n.ogg", false, freezeArmed},
        {"gameover_n.ogg", false, gameOver},
        {"glass_tap1.ogg", false, [] { return glassTap(1568, 0x61a); }},
        {"glass_tap2.ogg", false, [] { return glassTap(1865, 0x61b); }},
        {"glass_tap3.ogg", false, [] { return glassTap(2217, 0x61c); }},
        {"magnet.ogg", false, magnetHum},
        {"magnet_n.ogg", false, magnetArmed},
        {"perfect1.ogg", false, [] { return jingle(true); }},
        {"red_sparks.ogg", false, redSparks},
        {"small_star.ogg", false, smallStar},
        {"small_stars_pop.ogg", false, smallStarsPop},
        {"star.ogg", false, star},
        {"tap1.ogg", false, [] { return tap(1200, 0.025, 0x7a1); }},
        {"tap2.ogg", false, [] { return tap(880, 0.035, 0x7a2); }},
        {"welcome_n.ogg", false, welcome},
        {"wrong.ogg", false, wrong},
    };
    return list;
}

}  // namespace

// Lists names and loop flags in table order without rendering any sound.
std::vector<SoundFile> effectFiles()
{
    std::vector<SoundFile> files;
    for (const Recipe& recipe : recipes())
        files.push_back({recipe.name, recipe.loops});
    return files;
}

bool makeEffect(const std::string& name, std::string& oggBytes)
{
    for (const Recipe& recipe : recipes()) {
        if (name != recipe.name)
            continue;
        Samples samples = recipe.render();
        // Recipes that do not set their own level are brought to the common peak; a sound that
        // already clips is tamed the same way.
        float loudest = 0;
        for (float v : samples)
            loudest = std::max(loudest, std::fabs(v));
        // Peaks from 0.3 to 0.8 count as intended and are left alone, such as the 0.45 of star.
        if (loudest > kPeak || loudest < 0.3f)
            normalise(samples, kPeak);
        // Trimming follows levelling because its threshold is a fixed sample value. Loops are left
        // out, as a changed length or a fade would open a gap at the seam.
        if (!recipe.loops)
            trimTail(samples);
        // The 1 is the channel count, mono. The encoder's result is passed straight to the caller.
        return encodeOggVorbis(name, samples, 1, kRate, kQuality, oggBytes);
    }
    // Reached when no recipe has the name; oggBytes is left as it was.
    std::fprintf(stderr, "assetgen: %s: no such sound effect\n", name.c_str());
    return false;
}

}  // namespace assetgen::sound
