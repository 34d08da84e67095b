#pragma once

#include <cstdint>
#include <functional>

#include "base/Geometry.h"

/// The curve a bought heart or power-up icon flies along from the shop to its counter: a cubic
/// Bézier whose control points swing out to one side at random, kept on screen, and the flight's
/// duration from its length.
struct FlightPath {
    engine::Point start;
    engine::Point control1;
    engine::Point control2;
    engine::Point end;
    /// Seconds: the length of the control polygon at 1500 design units a second.
    float seconds = 0;

    /// Design units a second along the control polygon.
    static constexpr float kSpeed = 1500.0f;

    /// `draw` gives a fresh non-negative random integer each call. The screen is `screenWidth`
    /// design units wide; the path first heads away from `end` (half the time) or straight
    /// towards it.
    static FlightPath make(const engine::Point& start, const engine::Point& end, float screenWidth,
                           const std::function<std::uint32_t()>& draw);
    /// The same with the game's own random source.
    static FlightPath make(const engine::Point& start, const engine::Point& end, float screenWidth);
};
