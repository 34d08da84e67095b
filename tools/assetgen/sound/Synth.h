#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

// Small building blocks for the synthesised sounds. Everything is plain arithmetic on float
// buffers, and the only randomness is a seeded generator, so every sound is reproducible.
namespace assetgen::sound {

constexpr double kTwoPi = 6.283185307179586;

/// Frequency in Hz of a MIDI note number (69 = A4 = 440 Hz).
inline double noteFrequency(double midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69.0) / 12.0); }

/// A small fixed-seed generator (xorshift32): the same seed gives the same sequence everywhere.
class Random {
public:
    explicit Random(std::uint32_t seed) : m_state(seed ? seed : 0x9e3779b9u) {}
    std::uint32_t next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    /// Uniform in [0, 1).
    double uniform() { return (next() >> 8) * (1.0 / 16777216.0); }
    /// Uniform in [low, high).
    double range(double low, double high) { return low + (high - low) * uniform(); }
    /// Uniform in [-1, 1): white noise.
    float noise() { return static_cast<float>(range(-1.0, 1.0)); }

private:
    std::uint32_t m_state;
};

/// One cycle of a waveform, read with a 32-bit phase accumulator and linear interpolation.
/// Built from harmonic amplitudes, so a table is as bright as its list of harmonics.
class Wavetable {
public:
    /// `harmonics[k]` is the amplitude of harmonic k + 1.
    explicit Wavetable(const std::vector<float>& harmonics);
    /// The sample at `phase` (a full cycle is 2^32).
    float at(std::uint32_t phase) const
    {
        const std::uint32_t index = phase >> kFractionBits;
        const float fraction = static_cast<float>(phase & kFractionMask) * (1.0f / (1u << kFractionBits));
        const float a = m_table[index];
        const float b = m_table[index + 1];
        return a + (b - a) * fraction;
    }
    /// The phase step per sample for `frequency` Hz at `sampleRate`.
    static std::uint32_t phaseStep(double frequency, int sampleRate)
    {
        return static_cast<std::uint32_t>(std::llround(frequency / sampleRate * 4294967296.0) & 0xffffffffu);
    }

private:
    static constexpr int kSizeBits = 11;
    static constexpr int kFractionBits = 32 - kSizeBits;
    static constexpr std::uint32_t kFractionMask = (1u << kFractionBits) - 1u;
    std::vector<float> m_table;  // one cycle plus a guard sample
};

/// Time-varying state-variable filter (Chamberlin): low, band and high pass from one step.
class StateVariableFilter {
public:
    /// `cutoff` in Hz, `damping` 0.1 (sharp peak) .. 1.4 (gentle).
    void set(double cutoff, double damping, int sampleRate)
    {
        const double limited = std::fmin(cutoff, sampleRate * 0.16);
        m_f = static_cast<float>(2.0 * std::sin(kTwoPi * 0.5 * limited / sampleRate));
        m_q = static_cast<float>(damping);
    }
    void step(float input)
    {
        m_low += m_f * m_band;
        m_high = input - m_low - m_q * m_band;
        m_band += m_f * m_high;
    }
    float low() const { return m_low; }
    float band() const { return m_band; }
    float high() const { return m_high; }

private:
    float m_f = 0.1f, m_q = 1.0f;
    float m_low = 0, m_band = 0, m_high = 0;
};

/// Scales `samples` so that the loudest one has magnitude `peak` (silence stays silence).
void normalise(std::vector<float>& samples, float peak);

/// Adds `source` into `target` at `offset` samples, times `gain`, clipped to the target's end.
void mixInto(std::vector<float>& target, const std::vector<float>& source, std::size_t offset, float gain);

}  // namespace assetgen::sound
