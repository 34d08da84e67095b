#include "General/DesignResolution.h"

#include <cmath>

namespace {

float clampTo(float v, float low, float high) { return v < low ? low : (v > high ? high : v); }

bool within(float v, float low, float high) { return v >= low && v <= high; }

}  // namespace

engine::Size DesignResolution::forFrame(float fw, float fh) {
    // A broken frame size would divide by zero below; fall back to the size the art targets.
    if (!(fw > 0.0f) || !(fh > 0.0f) || !std::isfinite(fw) || !std::isfinite(fh)) {
        return engine::Size(kMinWidth, kMaxHeight);
    }
    // Keep the frame's aspect at a height in range; most phones land here.
    const float h = clampTo(fh, kMinHeight, kMaxHeight);
    const float w = std::floor(fw * (h / fh));
    if (within(w, kMinWidth, kMaxWidth)) return engine::Size(w, h);

    // Too narrow or too wide: pin the width to the nearer bound and let the height follow.
    const float w1 = w > kMaxWidth ? kMaxWidth : kMinWidth;
    const float h1 = fh * (w1 / fw);
    if (within(h1, kMinHeight, kMaxHeight)) return engine::Size(w1, h1);

    const float w2 = clampTo(fw, kMinWidth, kMaxWidth);
    const float h2 = fh * (w2 / fw);
    if (within(h2, kMinHeight, kMaxHeight)) return engine::Size(w2, h2);

    // No aspect-keeping size fits: show-all letterboxes whatever is left over.
    return engine::Size(w1, h);
}
