#pragma once

namespace engine {

/// A GL blend function as source and destination factors (GL enum values, so no GL header is
/// needed to state one).
struct BlendFunc {
    unsigned source;
    unsigned destination;

    static constexpr unsigned kZero = 0;                  // GL_ZERO
    static constexpr unsigned kOne = 1;                   // GL_ONE
    static constexpr unsigned kSourceAlpha = 0x0302;      // GL_SRC_ALPHA
    static constexpr unsigned kOneMinusSourceColor = 0x0301;  // GL_ONE_MINUS_SRC_COLOR
    static constexpr unsigned kOneMinusSourceAlpha = 0x0303;  // GL_ONE_MINUS_SRC_ALPHA
    static constexpr unsigned kDestinationColor = 0x0306;    // GL_DST_COLOR

    /// For textures with premultiplied alpha (every image the engine loads).
    static constexpr BlendFunc premultiplied() { return {kOne, kOneMinusSourceAlpha}; }
    /// For straight alpha (colour layers, particles that ask for it).
    static constexpr BlendFunc straightAlpha() { return {kSourceAlpha, kOneMinusSourceAlpha}; }
    /// Adds light (glows, sparks).
    static constexpr BlendFunc additive() { return {kSourceAlpha, kOne}; }
    /// Adds the light of a premultiplied picture as it is (its colour already carries its alpha).
    static constexpr BlendFunc additivePremultiplied() { return {kOne, kOne}; }
    /// Opaque copy: the renderer turns GL blending off for (one, zero).
    static constexpr BlendFunc disabled() { return {kOne, kZero}; }
    constexpr bool isDisabled() const { return source == kOne && destination == kZero; }

    constexpr bool operator==(const BlendFunc& o) const { return source == o.source && destination == o.destination; }
    constexpr bool operator!=(const BlendFunc& o) const { return !(*this == o); }
};

}  // namespace engine
