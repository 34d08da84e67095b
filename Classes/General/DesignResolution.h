#pragma once

#include "base/Geometry.h"

/// The design size the game lays itself out in, chosen from the device's frame. The game is
/// portrait: the design width stays within 640..768 and the height within 960..1136 (both
/// inclusive) whenever the frame's aspect allows it, so that every screen is laid out for a
/// size close to the one the art was drawn for.
class DesignResolution {
public:
    static constexpr float kMinWidth = 640.0f;
    static constexpr float kMaxWidth = 768.0f;
    static constexpr float kMinHeight = 960.0f;
    static constexpr float kMaxHeight = 1136.0f;

    /// The design size (design units) for a frame of `frameWidth` × `frameHeight` pixels.
    /// Single-precision throughout, so a 720 × 1280 frame gives 640 × 1136 on every device.
    /// A frame with a side that is not a positive finite number gives 640 × 1136.
    static engine::Size forFrame(float frameWidth, float frameHeight);
};
