#pragma once

#include <functional>

#include "base/Geometry.h"

namespace engine {
class Node;
}

/// What a purchase shows, in either scene: the bought heart or power-up icon flying from the shop
/// to its counter with a spark trail, and a burst of orange sparks over the coins that paid.
/// Flying nodes carry tag 65 and their trails tag 51, so a scene's clean-up finds them.
namespace PurchaseEffects {

constexpr int kTagFlyingNode = 65;
constexpr int kTagParticles = 51;

/// A heart flies from `start` to `target` on `parent` at `z` with a red trail; it fades in over
/// half the flight and shrinks to nothing. Returns the flight's seconds.
float flyHeart(engine::Node* parent, int z, const engine::Point& start, const engine::Point& target);
/// The icon `frame` flies from `start` to `target` with a blue trail, fading in over a third of
/// the flight; `arrived` runs when it lands, before it goes. Returns the flight's seconds.
float flyIcon(engine::Node* parent, int z, const char* frame, const engine::Point& start, const engine::Point& target,
              std::function<void()> arrived);
/// Orange sparks falling over the coins field `coinsField` (its position and size in `parent`).
void coinBurst(engine::Node* parent, int z, const engine::Node* coinsField);

}  // namespace PurchaseEffects
