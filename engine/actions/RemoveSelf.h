#pragma once

#include "actions/Action.h"

namespace engine {

/// Removes the target from its parent. With cleanup (the default) its actions stop for good,
/// including the sequence this belongs to, so nothing after it runs.
class RemoveSelf : public ActionInstant {
public:
    /// Autoreleased.
    static RemoveSelf* create(bool cleanup = true);
    RemoveSelf* clone() const override;
    void update(float t) override;

protected:
    RemoveSelf() = default;
    bool m_cleanup = true;
};

}  // namespace engine
