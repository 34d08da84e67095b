// assetgen runs in every build, the unoptimised sanitizer build too; the sample loops here would
// take most of a minute there without optimisation. Optimising does not change a single output
// byte: the arithmetic is plain IEEE float and double, with no contraction into fused operations.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("O2")
#endif

#include "sound/Synth.h"

#include <algorithm>

namespace assetgen::sound {

Wavetable::Wavetable(const std::vector<float>& harmonics)
{
    const std::size_t size = std::size_t{1} << kSizeBits;
    m_table.assign(size + 1, 0.0f);
    for (std::size_t i = 0; i < size; ++i) {
        double value = 0;
        for (std::size_t k = 0; k < harmonics.size(); ++k)
            value += harmonics[k] * std::sin(kTwoPi * static_cast<double>((k + 1) * i) / static_cast<double>(size));
        m_table[i] = static_cast<float>(value);
    }
    float peak = 0;
    for (float v : m_table)
        peak = std::max(peak, std::fabs(v));
    if (peak > 0)
        for (float& v : m_table)
            v /= peak;
    m_table[size] = m_table[0];
}

void normalise(std::vector<float>& samples, float peak)
{
    float* data = samples.data();
    const std::size_t count = samples.size();
    float loudest = 0;
    for (std::size_t i = 0; i < count; ++i)
        loudest = std::max(loudest, std::fabs(data[i]));
    if (loudest <= 0)
        return;
    const float gain = peak / loudest;
    for (std::size_t i = 0; i < count; ++i)
        data[i] *= gain;
}

void mixInto(std::vector<float>& target, const std::vector<float>& source, std::size_t offset, float gain)
{
    for (std::size_t i = 0; i < source.size() && offset + i < target.size(); ++i)
        target[offset + i] += source[i] * gain;
}

}  // namespace assetgen::sound
