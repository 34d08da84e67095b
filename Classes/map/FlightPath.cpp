#include "map/FlightPath.h"

#include <algorithm>
#include <cmath>

#include "General/GameRandom.h"

using engine::Point;

FlightPath FlightPath::make(const Point& start, const Point& end, float screenWidth,
                            const std::function<std::uint32_t()>& draw) {
    FlightPath path;
    path.start = start;
    path.end = end;
    // 1. Which way is "towards": up for a heart flying to the top bar, down for an icon flying to
    //    the power-up row below the shop.
    const float dy = std::fabs(end.y - start.y);
    const float towards = end.y >= start.y ? 1.0f : -1.0f;
    // 2. The first control point either leads the way or swings back first; the second is two
    //    thirds of the way.
    if (draw() % 2 == 1)
        path.control1.y = start.y + towards * dy / 3;
    else
        path.control1.y = start.y - towards * float(50 + draw() % 50);
    path.control2.y = start.y + towards * 2 * dy / 3;
    // 3. The two control points swing to opposite sides.
    const float side = draw() % 2 == 0 ? 1.0f : -1.0f;
    path.control1.x = start.x + side * float(200 + draw() % 100);
    path.control2.x = start.x - side * float(200 + draw() % 100);
    // 4. Both are pulled back onto the screen together.
    const float right = std::max(path.control1.x, path.control2.x);
    const float left = std::min(path.control1.x, path.control2.x);
    if (right > screenWidth) {
        const float shift = right - screenWidth + float(draw() % 100);
        path.control1.x -= shift;
        path.control2.x -= shift;
    } else if (left < 0) {
        const float shift = -left + float(draw() % 100);
        path.control1.x += shift;
        path.control2.x += shift;
    }
    // 5. The duration follows the length of the control polygon.
    path.seconds =
        (start.distance(path.control1) + path.control1.distance(path.control2) + path.control2.distance(end)) / kSpeed;
    return path;
}

FlightPath FlightPath::make(const Point& start, const Point& end, float screenWidth) {
    return make(start, end, screenWidth, [] { return GameRandom::gameChoice(); });
}
