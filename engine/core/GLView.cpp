/*
 * Fits the design area into the frame with one uniform scale, centres it, and maps touch pixels
 * back to design units. Both setters end in update(), so they can be called in either order.
 */
#include "core/GLView.h"

#include <algorithm>

namespace engine {

void GLView::setFrameSize(float width, float height) {
    m_frameSize = Size(width, height);
    update();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy) {
    m_designSize = Size(width, height);
    update();
}

void GLView::update() {
    // Until both sizes are positive, a scale of 1 keeps convertToDesign from dividing by zero.
    if (m_designSize.width <= 0 || m_designSize.height <= 0 || m_frameSize.width <= 0 || m_frameSize.height <= 0) {
        m_scale = 1.0f;
        m_viewport = Rect(Point(0, 0), m_frameSize);
        return;
    }
    // The tighter axis wins: a 320x480 design in a 1080x1920 frame gets min(3.375, 4) = 3.375,
    // leaving 150-pixel bars above and below.
    m_scale = std::min(m_frameSize.width / m_designSize.width, m_frameSize.height / m_designSize.height);
    const float viewWidth = m_designSize.width * m_scale;
    const float viewHeight = m_designSize.height * m_scale;
    m_viewport = Rect((m_frameSize.width - viewWidth) / 2, (m_frameSize.height - viewHeight) / 2, viewWidth, viewHeight);
}

Point GLView::convertToDesign(const Point& viewPixels) const {
    const float fromBottom = m_frameSize.height - viewPixels.y;
    return Point((viewPixels.x - m_viewport.origin.x) / m_scale, (fromBottom - m_viewport.origin.y) / m_scale);
}

}  // namespace engine
