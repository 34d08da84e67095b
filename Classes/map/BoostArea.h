#pragma once

namespace engine {
class Node;
}

/// The rewarded-video boost area under a window ("small_window.png", tag 8120) with its three
/// panels: the offer (4812), the result (8213) and the error (2222). The panels' contents come
/// with the boost itself; the area is here so every window that carries it opens and closes
/// the same way.
namespace BoostArea {

/// Adds the area `gap` design units below `window` (window-space origin at its bottom-left corner).
void addTo(engine::Node* window, float gap = 30);
/// Shows the offer when a rewarded video is available, else hides the whole area.
void setUp(engine::Node* window);
/// Hides the area and every child of its panels.
void hide(engine::Node* window);

}  // namespace BoostArea
