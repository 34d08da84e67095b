#pragma once

#include "actions/ScaleTo.h"

namespace engine {

/// Multiplies the target's x and y scale, as they are at the start, by fixed factors.
class ScaleBy : public ScaleTo {
public:
    /// Autoreleased. Both axes times `factor`.
    static ScaleBy* create(float seconds, float factor);
    /// Autoreleased. Each axis times its own factor.
    static ScaleBy* create(float seconds, float factorX, float factorY);
    ScaleBy* clone() const override;
    /// A scale by the inverse factors (autoreleased); null when a factor is 0.
    ScaleBy* reverse() const override;
    void startWithTarget(Node* target) override;

protected:
    ScaleBy() = default;
};

}  // namespace engine
