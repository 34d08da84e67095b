#pragma once

#include "actions/Action.h"

namespace engine {

/// Changes the target's x and y scale from their values at the start to fixed ones.
class ScaleTo : public ActionInterval {
public:
    /// Autoreleased. Uniform: both axes to `scale`.
    static ScaleTo* create(float seconds, float scale);
    /// Autoreleased. Each axis to its own scale.
    static ScaleTo* create(float seconds, float scaleX, float scaleY);
    ScaleTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ScaleTo() = default;
    void initWithScale(float seconds, float scaleX, float scaleY);
    float m_toX = 1.0f, m_toY = 1.0f;
    float m_startX = 1.0f, m_startY = 1.0f;
    float m_endX = 1.0f, m_endY = 1.0f;  // where this run ends
};

}  // namespace engine
