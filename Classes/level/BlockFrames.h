#pragma once

#include <string>

namespace engine {
class SpriteFrame;
}

/// The block atlas's pictures by material and type. A level shows a picture per block, and a
/// big tower has over a hundred: each is looked up by name once and kept for as long as the
/// frame cache has not changed, instead of formatting and hashing its name for every block.
class BlockFrames {
public:
    struct Picture {
        engine::SpriteFrame* frame;  // not retained; null when the atlas has no such frame
        const std::string& name;     // kept for the whole run; "red_x2.png", ice its last growth frame "ice_x2_014.png"
    };

    /// The picture of a block of `material` (LevelEditor::kBlue … kMetal) and `type` (kX1 …
    /// kCircle; anything else counts as kX1). A missing frame is logged each time it is asked
    /// for, as the frame cache logs it.
    static Picture of(int material, int type);
};
