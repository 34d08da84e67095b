#pragma once

#include "base/Geometry.h"

/// A simple player for unattended runs: whenever the tower in the level scene stands calm, it taps
/// one blue block (the highest, as the one least likely to bring a red block down) or else a
/// green one, level after level. It taps like a finger: down on one frame, up on the next.
class Autoplayer {
public:
    /// Call once per frame, before the director's frame, with the game time the frame starts at.
    /// True when it touched the screen. Each tap is logged as "Autoplay: tap x,y@t", which
    /// --taps replays.
    bool beforeFrame(double time);

private:
    void tapDown(const engine::Point& point, double time);

    bool m_fingerDown = false;
    int m_nextTouchId = 1000;
};
