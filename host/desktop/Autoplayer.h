#pragma once

/// A simple player for unattended runs: whenever the level says it waits for a tap (play running,
/// no trail flying, the tower calm), it taps one blue block (the highest, as the one least likely
/// to bring a red block down) or else a green one, level after level. It taps like a finger: down on one frame, up on the next.
class Autoplayer {
public:
    /// Call once per frame, before the director's frame. True when it touched the screen.
    bool beforeFrame();

private:
    bool m_fingerDown = false;
    int m_nextTouchId = 1000;
};
