#pragma once

#include "base/Ref.h"
#include "base/Vector.h"
#include "resources/SpriteFrame.h"

namespace engine {

/// A frame-by-frame animation: sprite frames (retained) shown in turn, each for the same delay,
/// the whole run repeated `loops` times. Shared freely: Animate only reads it.
class Animation : public Ref {
public:
    /// Autoreleased. `delayPerFrame` seconds per frame (< 0 counts as 0); `loops` ≥ 1 (0 counts as 1).
    static Animation* create(const Vector<SpriteFrame*>& frames, float delayPerFrame, unsigned loops = 1);
    /// Autoreleased; no frames yet.
    static Animation* create();

    /// Appends `frame` (retained); null is ignored with a log line.
    void addSpriteFrame(SpriteFrame* frame);
    /// The frames in playing order.
    const Vector<SpriteFrame*>& getFrames() const { return m_frames; }
    /// Seconds each frame shows.
    float getDelayPerFrame() const { return m_delayPerFrame; }
    /// Seconds each frame shows; < 0 counts as 0.
    void setDelayPerFrame(float seconds);
    /// Times the frames play through; at least 1.
    unsigned getLoops() const { return m_loops; }
    /// 0 counts as 1.
    void setLoops(unsigned loops) { m_loops = loops == 0 ? 1 : loops; }
    /// When set, the node shows the frame it had before once the animation ends or is stopped.
    bool getRestoreOriginalFrame() const { return m_restoreOriginalFrame; }
    /// See getRestoreOriginalFrame().
    void setRestoreOriginalFrame(bool restore) { m_restoreOriginalFrame = restore; }
    /// Seconds of one run through the frames, times the loops.
    float getDuration() const;

private:
    Animation() = default;
    Vector<SpriteFrame*> m_frames;
    float m_delayPerFrame = 0.0f;
    unsigned m_loops = 1;
    bool m_restoreOriginalFrame = false;
};

}  // namespace engine
