#pragma once

namespace engine {

/// GL blend factors by value, so that headers and particle files can name them without GL headers.
namespace blend {
constexpr unsigned ZERO = 0;
constexpr unsigned ONE = 1;
constexpr unsigned SRC_COLOR = 0x0300;
constexpr unsigned ONE_MINUS_SRC_COLOR = 0x0301;
constexpr unsigned SRC_ALPHA = 0x0302;
constexpr unsigned ONE_MINUS_SRC_ALPHA = 0x0303;
constexpr unsigned DST_ALPHA = 0x0304;
constexpr unsigned ONE_MINUS_DST_ALPHA = 0x0305;
constexpr unsigned DST_COLOR = 0x0306;
constexpr unsigned ONE_MINUS_DST_COLOR = 0x0307;
}  // namespace blend

/// A source and destination blend factor pair. (ONE, ZERO) means "no blending": the renderer
/// disables GL blending for it instead of blending with an identity function.
struct BlendFunc {
    unsigned src = blend::ONE;
    unsigned dst = blend::ONE_MINUS_SRC_ALPHA;

    constexpr bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    constexpr bool operator!=(const BlendFunc& o) const { return !(*this == o); }
    constexpr bool isDisabled() const { return src == blend::ONE && dst == blend::ZERO; }

    /// Images are decoded with premultiplied alpha, so this is what sprites use.
    static constexpr BlendFunc alphaPremultiplied() { return {blend::ONE, blend::ONE_MINUS_SRC_ALPHA}; }
    /// Straight alpha: coloured layers, whose colour is not multiplied by their opacity.
    static constexpr BlendFunc alphaNonPremultiplied() { return {blend::SRC_ALPHA, blend::ONE_MINUS_SRC_ALPHA}; }
    static constexpr BlendFunc additive() { return {blend::SRC_ALPHA, blend::ONE}; }
    static constexpr BlendFunc disabled() { return {blend::ONE, blend::ZERO}; }
};

}  // namespace engine
