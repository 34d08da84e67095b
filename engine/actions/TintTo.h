#pragma once

#include "actions/Action.h"
#include "base/Color.h"

namespace engine {

/// Changes the target's colour from its value at the start to a fixed one, channel by channel.
class TintTo : public ActionInterval {
public:
    /// Autoreleased.
    static TintTo* create(float seconds, const Color3B& color);
    /// Autoreleased; channels 0..255.
    static TintTo* create(float seconds, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        return create(seconds, Color3B{r, g, b});
    }
    TintTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    TintTo() = default;
    Color3B m_to;
    Color3B m_from;
};

}  // namespace engine
