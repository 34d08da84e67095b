#include "TapScript.h"

#include <algorithm>

#include "core/TouchDispatcher.h"

namespace desktop {

// A time within this of a frame's start counts as reached, so "@2" is met at frame 120 of 1/60
// even when the sum of the steps comes out a hair short.
constexpr double kTimeTolerance = 1e-6;

TapScript::TapScript(std::vector<ScriptedTap> taps) : m_taps(std::move(taps)) {
    std::stable_sort(m_taps.begin(), m_taps.end(),
                     [](const ScriptedTap& a, const ScriptedTap& b) { return a.time < b.time; });
}

bool TapScript::beforeFrame(double time, engine::TouchDispatcher& dispatcher) {
    using Phase = engine::TouchDispatcher::Phase;
    bool delivered = false;
    if (!m_down.empty()) {
        delivered = true;
        dispatcher.dispatch(Phase::Ended, m_down, m_downAt);
        m_down.clear();
        m_downAt.clear();
    }
    // Taps due together go down together, as fingers landing in the same frame would.
    while (m_next < m_taps.size() && m_taps[m_next].time <= time + kTimeTolerance) {
        const ScriptedTap& tap = m_taps[m_next];
        m_down.push_back(kFirstTouchId + static_cast<int>(m_next));
        m_downAt.push_back(engine::Point(tap.x, tap.y));
        ++m_next;
    }
    if (m_down.empty()) return delivered;
    dispatcher.dispatch(Phase::Began, m_down, m_downAt);
    return true;
}

}  // namespace desktop
