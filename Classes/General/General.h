#pragma once

#include <string>

#include "base/Geometry.h"

namespace engine {
class Node;
class Scene;
class SpriteFrame;
class Touch;
}  // namespace engine

/// Screen facts every scene reads, set once at launch, and the small drawing helpers both scenes
/// share.
class General {
public:
    /// The visible window in design units, and its centre.
    static engine::Size windowSize;
    static engine::Point centerPoint;

    /// Tag of every tap mark, so that a screen can sweep its marks away.
    static constexpr int kTapTag = 174;

    /// Draws a tap mark ("tap.png", additive) where `touch` is, in `layer` (z-order 5, tag 174),
    /// fading out over 0.5 s and then removed. Nothing happens when the image is missing.
    static void showTap(engine::Node* layer, engine::Touch* touch);
    /// The same with "tap_frozen.png", fading over 1 s: taps while the tower is frozen.
    static void showFroze(engine::Node* layer, engine::Touch* touch);
    /// Removes one mark at once (cleaned up).
    static void destroyTap(engine::Node* mark);
    /// Removes every mark still on `layer`.
    static void cleanAllTaps(engine::Node* layer);

    /// The atlas frame `name`, or else a frame showing the whole image file `name`, which is made
    /// and registered in the frame cache under that name on first use so that later switches by
    /// name find it. Not retained for the caller; null (logged by the caches) when neither exists.
    static engine::SpriteFrame* frameForPicture(const std::string& name);

    /// Takes down a scene kept for the run: off the stage if it is on it, its nodes removed,
    /// released, and `scene` cleared. The director must not be showing it.
    static void destroySharedScene(engine::Scene*& scene);
};
