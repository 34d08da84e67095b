#pragma once

#include "base/Geometry.h"

class Map;

/// A simple player for unattended runs, playing through the map the way a finger would: on the
/// map it taps the newest level's ball (dragging the path first when the ball is out of view);
/// in a level, whenever the level says it waits for a tap (play running, no
/// trail flying, the tower calm), it taps one blue block (the highest, as the one
/// least likely to bring a red block down) or else a green one; a running lesson is
/// played as a player would play it (its button, its block, its coin when it asks for them; no
/// tap it would refuse; its texts left to be read); on the end-of-level window it waits for the
/// stars and the count-up and taps next; any other window open on the map (a prompt) it closes
/// with the back key. Every touch goes through the touch
/// dispatcher: down on one frame, up on the next.
class Autoplayer {
public:
    /// Call once per frame, before the director's frame, with the game time the frame starts at.
    /// True when it touched the screen. Each tap in a level is logged as "Autoplay: tap x,y@t",
    /// which --taps replays.
    bool beforeFrame(double time);

private:
    bool playLevel(double time);
    bool playMap();
    bool closeOtherWindow(Map& map);
    void press(const engine::Point& at);
    void tapInLevel(const engine::Point& at, double time);

    bool m_fingerDown = false;
    int m_nextTouchId = 1000;
    // A drag of the path in progress: frames left and the finger's place.
    int m_dragFrames = 0;
    float m_dragStep = 0.0f;
    engine::Point m_dragAt;
    // Frames the map has been still (no window moving, nothing counting).
    int m_settledFrames = 0;
};
