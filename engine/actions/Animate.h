#pragma once

#include "actions/Action.h"
#include "actions/Animation.h"

namespace engine {

class Sprite;

/// Plays an Animation on a sprite: frame i of each loop shows from i × delay. The last frame stays
/// at the end, unless the animation asks to restore the sprite's original frame, which is then
/// put back when the action ends or is stopped. On a node that is no sprite it only takes its
/// time (one log line at start).
class Animate : public ActionInterval {
public:
    /// Autoreleased; `animation` is retained. Null (with a log line) when it is null.
    static Animate* create(Animation* animation);
    Animate* clone() const override;
    /// The frames in reverse order, same delay and loops (autoreleased).
    Animate* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    /// The animation played (not retained for the caller).
    Animation* getAnimation() const { return m_animation; }
    ~Animate() override;

protected:
    Animate() = default;
    Animation* m_animation = nullptr;       // retained
    SpriteFrame* m_originalFrame = nullptr;  // retained while running
    Sprite* m_sprite = nullptr;  // the target, when it is a sprite
    long m_shown = -1;  // index of the frame last shown in this run, across loops
};

}  // namespace engine
