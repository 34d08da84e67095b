#pragma once

#include <vector>

namespace engine {
class Node;
}
class MapWindow;

/// How every window of both scenes opens and closes, and the map's windows in the order they
/// give way to one another.
///
/// Opening: the window flies in from three times its size while fading in, and its children
/// fade in after it (children tagged 375 keep their opacity; the panels of the rate window and
/// of the boost area fade their own children). Closing: it grows back to three times its size
/// while everything fades out; it stays in the scene graph. Opening a window that is still
/// closing starts it again from three times its size and opacity 0.
class WindowStack {
public:
    // Tags with a meaning for the mechanics.
    static constexpr int kTagKeepOpacity = 375;
    static constexpr int kTagRatePanels[3] = {127, 356, 746};
    static constexpr int kTagBoostArea = 8120;
    static constexpr int kTagBoostPanels[3] = {4812, 8213, 2222};
    static constexpr int kTagWatchVideo = 9000;

    /// The common mechanics on any window sprite (the level screen's windows use them too).
    static void openWindow(engine::Node* window);
    static void closeWindow(engine::Node* window);

    /// Registers `window` (not retained; it unregisters before it goes). Windows close in the
    /// order they were added.
    void add(MapWindow* window);
    void remove(MapWindow* window);
    const std::vector<MapWindow*>& getWindows() const { return m_windows; }

    /// Opens `window` with its own steps.
    void open(MapWindow* window);
    /// Closes `window` with its own steps (no sound, no follow-ups).
    void close(MapWindow* window);
    /// Closes each window that is not `except` and not transparent, with its follow-ups.
    void closeOthers(const MapWindow* except);
    /// The window shown through `sprite`, or null.
    MapWindow* find(const engine::Node* sprite) const;
    /// True when some window is open (opacity 50 or more).
    bool isAnyOpen() const;

private:
    std::vector<MapWindow*> m_windows;
};
