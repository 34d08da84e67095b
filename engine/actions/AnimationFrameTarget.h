#pragma once

namespace engine {

class SpriteFrame;

/// What Animate needs from the node it runs on: a node that shows one sprite frame at a time
/// (the sprite) implements this. Animate on any other node does nothing but wait.
class AnimationFrameTarget {
public:
    /// Shows `frame` (not null; the node retains it as it likes).
    virtual void setAnimationFrame(SpriteFrame* frame) = 0;
    /// The frame shown now, or null; not retained for the caller.
    virtual SpriteFrame* getAnimationFrame() const = 0;

protected:
    ~AnimationFrameTarget() = default;
};

}  // namespace engine
