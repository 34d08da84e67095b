#pragma once

#include "base/Geometry.h"

namespace desktop {

/// How the emulated device frame sits in a window of any size: scaled uniformly to fit and
/// centred, with bars on the two sides that have room to spare. So a resized or fullscreen
/// window keeps the game's show-all letterbox and never stretches the picture. Works in any
/// one unit for the window (pixels of the drawable, or the window's own points).
class FrameFit {
public:
    /// A `frameWidth` × `frameHeight` frame in a `windowWidth` × `windowHeight` window.
    FrameFit(float frameWidth, float frameHeight, float windowWidth, float windowHeight);

    /// Window units per frame pixel, across and down: the same unless the window's aspect
    /// differs from the frame's by less than one window unit (rounding, not a letterbox).
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    /// A rectangle of the frame (pixels, origin at the bottom left) in window units.
    engine::Rect toWindow(const engine::Rect& framePixels) const;
    /// A window point (origin at the top left, as events give it) in frame pixels (same origin);
    /// points over the bars come out beyond the frame's edges.
    engine::Point toFrame(float windowX, float windowY) const;

private:
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    float m_offsetX = 0.0f;
    float m_offsetY = 0.0f;
};

}  // namespace desktop
