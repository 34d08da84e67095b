#include "FrameFit.h"

#include <algorithm>

namespace desktop {
namespace {
// A window whose size was rounded to whole pixels rarely has the frame's aspect exactly; bars
// thinner than this (window units, both sides together) are that rounding, and the picture
// then fills the window.
constexpr float kRoundingSlack = 2.0f;
}  // namespace

FrameFit::FrameFit(float frameWidth, float frameHeight, float windowWidth, float windowHeight) {
    if (frameWidth <= 0 || frameHeight <= 0 || windowWidth <= 0 || windowHeight <= 0) return;
    const float scale = std::min(windowWidth / frameWidth, windowHeight / frameHeight);
    const float spareX = windowWidth - frameWidth * scale;
    const float spareY = windowHeight - frameHeight * scale;
    if (spareX < kRoundingSlack && spareY < kRoundingSlack) {
        m_scaleX = windowWidth / frameWidth;
        m_scaleY = windowHeight / frameHeight;
        return;
    }
    m_scaleX = m_scaleY = scale;
    m_offsetX = spareX / 2;
    m_offsetY = spareY / 2;
}

engine::Rect FrameFit::toWindow(const engine::Rect& framePixels) const {
    return engine::Rect(m_offsetX + framePixels.origin.x * m_scaleX, m_offsetY + framePixels.origin.y * m_scaleY,
                        framePixels.size.width * m_scaleX, framePixels.size.height * m_scaleY);
}

engine::Point FrameFit::toFrame(float windowX, float windowY) const {
    return engine::Point((windowX - m_offsetX) / m_scaleX, (windowY - m_offsetY) / m_scaleY);
}

}  // namespace desktop
