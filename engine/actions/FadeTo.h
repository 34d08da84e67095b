#pragma once

#include <cstdint>

#include "actions/Action.h"

namespace engine {

/// Changes the target's opacity (0..255) from its value at the start to a fixed one.
class FadeTo : public ActionInterval {
public:
    /// Autoreleased. `seconds` of fading to `opacity`.
    static FadeTo* create(float seconds, std::uint8_t opacity);
    FadeTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    FadeTo() = default;
    void initWithOpacity(float seconds, std::uint8_t opacity);
    std::uint8_t m_from = 255;
    std::uint8_t m_to = 255;
};

}  // namespace engine
