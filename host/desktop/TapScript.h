#pragma once

#include <vector>

#include "Options.h"
#include "base/Geometry.h"

namespace engine {
class TouchDispatcher;
}

namespace desktop {

/// Plays scripted taps into the touch dispatcher: a tap at time t goes down in the first frame
/// that starts at or after t and comes up at the start of the frame after that, at the same
/// point (design units). Each tap has its own touch id, apart from the mouse's and the fingers'.
class TapScript {
public:
    /// The first id scripted taps use.
    static constexpr int kFirstTouchId = 1000;

    explicit TapScript(std::vector<ScriptedTap> taps);

    /// Call at the start of every frame, before the director's step, with the game time the
    /// frame starts at (seconds). True when a tap went down or up.
    bool beforeFrame(double time, engine::TouchDispatcher& dispatcher);
    /// True once every tap has gone down and up.
    bool isFinished() const { return m_next >= m_taps.size() && m_down.empty(); }

private:
    std::vector<ScriptedTap> m_taps;  // in time order
    std::size_t m_next = 0;
    std::vector<int> m_down;              // ids down since the previous frame
    std::vector<engine::Point> m_downAt;  // design units, as given
};

}  // namespace desktop
