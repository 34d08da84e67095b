#pragma once

#include <cstdint>
#include <vector>

#include "actions/PercentageTarget.h"
#include "nodes/Node.h"
#include "render/VertexTypes.h"

namespace engine {

class Sprite;

/// Shows part of a sprite as a pie slice: at 100 % the whole picture, at 0 % nothing. The slice
/// starts at twelve o'clock and grows clockwise (anticlockwise when reversed) around the
/// midpoint. The power-up indicators run it from 100 to 0 to show the time left (progress
/// actions drive it through PercentageTarget).
class ProgressTimer : public Node, public PercentageTarget {
public:
    /// Autoreleased; null (with a log line) when `sprite` is null. The sprite is retained and
    /// drawn by the timer, not added as a child. Anchor (0.5, 0.5), content size the sprite's.
    static ProgressTimer* create(Sprite* sprite);
    bool initWithSprite(Sprite* sprite);
    ~ProgressTimer() override;

    /// Percent shown, clamped to 0..100.
    void setPercentage(float percentage) override;
    float getPercentage() const override { return m_percentage; }
    /// Reversed: the slice grows anticlockwise.
    void setReverseDirection(bool reverse);
    bool isReverseDirection() const { return m_reverse; }
    /// The centre of the pie in fractions of the sprite (0..1 each way); (0.5, 0.5) by default.
    void setMidpoint(const Point& midpoint);
    const Point& getMidpoint() const { return m_midpoint; }
    Sprite* getSprite() const { return m_sprite; }

    /// The slice as a triangle fan in the timer's units: the midpoint first, then the rim from
    /// twelve o'clock around to the end of the slice. Empty at 0 %.
    const std::vector<V3F_C4B_T2F>& getFanVertices();

    void draw(Renderer& renderer, const AffineTransform& transform) override;
    const char* getDescription() const override { return "ProgressTimer"; }

protected:
    ProgressTimer() = default;
    void addVisualState(VisualHash& hash) const override;

private:
    void rebuild();

    Sprite* m_sprite = nullptr;  // retained
    float m_percentage = 0.0f;
    bool m_reverse = false;
    Point m_midpoint{0.5f, 0.5f};
    std::vector<V3F_C4B_T2F> m_fan;
    std::vector<std::uint16_t> m_indices;
};

}  // namespace engine
