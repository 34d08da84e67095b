#pragma once

#include "base/Geometry.h"

namespace engine {

/// How the design area is fitted into the frame.
enum class ResolutionPolicy {
    /// The whole design area is visible, scaled uniformly; bars fill the rest of the frame.
    ShowAll,
};

/// The host's view: the frame size in pixels and the design resolution fitted into it. It holds
/// no GL state; the host owns the context.
class GLView {
public:
    /// Frame size in pixels (portrait: width < height).
    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return m_frameSize; }

    /// The size the game lays itself out in (design units) and how it fits the frame.
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return m_designSize; }

    /// Pixels per design unit (the same on both axes).
    float getScale() const { return m_scale; }
    /// The part of the frame the design area covers, in pixels from the frame's bottom-left.
    const Rect& getViewport() const { return m_viewport; }
    /// The design area that is visible: all of it under the show-all policy.
    Size getVisibleSize() const { return m_designSize; }
    Point getVisibleOrigin() const { return Point(0, 0); }

    /// A point in view pixels (origin top-left, y down, as touches arrive) in design units
    /// (origin bottom-left, y up). Points in the bars map outside the design area.
    Point convertToDesign(const Point& viewPixels) const;

private:
    void update();

    Size m_frameSize;
    Size m_designSize;
    float m_scale = 1.0f;
    Rect m_viewport;
};

}  // namespace engine
