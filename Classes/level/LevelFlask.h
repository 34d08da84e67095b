#pragma once

#include <functional>

#include "base/Geometry.h"
#include "base/Vector.h"
#include "level/HeldAction.h"

namespace engine {
class Node;
class ParticleSystemQuad;
}  // namespace engine
class MaskSprite;
class PhysicSprite;
class TouchableSprite;

/// The flask gauge at the top right: it keeps the level's score from the trails that reach it and
/// shows it as the gauge's fill, lit for good when the blue blocks delivered add up to exactly
/// the full scale (a perfect level).
class LevelFlask {
public:
    /// The gauge's x-scale when the flask is full.
    static constexpr float kFullScale = 5.2f;

    /// The glass, glows and gauge on `layer` (z 0), once.
    void build(engine::Node& layer);
    /// The bubble stream in the gauge starts afresh (each level); made on the first call.
    void restartBubbles();
    /// The gauge's colour back to blue with nothing running on it.
    void restoreColour();
    /// The start state: empty, the scale worked out for `allBlocks`, glows off, not broken.
    void reset(const engine::Vector<PhysicSprite*>& allBlocks);
    /// The points one blue cell is worth, from the blue cells among `allBlocks`, and the gauge
    /// redrawn.
    void calculate(const engine::Vector<PhysicSprite*>& allBlocks);
    /// A trail of `block` has arrived: blue adds its points, red takes some and, with no life
    /// left, breaks the flask.
    void trailArrived(const PhysicSprite& block);
    /// The bubbles' lifetimes follow the gauge's fill once its growth ends.
    void changeParticleLife();

    /// The gauge's end, where trails fly to (design units).
    engine::Point getTarget() const;
    /// The gauge's x-scale, what the map is told.
    float getFill() const;
    bool isFull() const;
    int getPoints() const { return m_points; }
    bool isBroken() const { return m_broken; }
    /// The glass, for the buttons placed against it.
    const TouchableSprite* getGlass() const { return m_glass; }
    /// The nodes a pause stops.
    void forEachPausedNode(const std::function<void(engine::Node*)>& visit) const;

private:
    /// Points per blue cell for the gauge's full scale, from the blue cells of `allBlocks`.
    void computePointScale(const engine::Vector<PhysicSprite*>& allBlocks);
    /// Moves the gauge to the points; with `pulse`, the glows light up briefly (they stay lit when
    /// the gauge is full).
    void redraw(bool redArrival, bool pulse = true);

    int m_points = 0;
    float m_pointScale = 0.0f;
    bool m_broken = false;
    MaskSprite* m_fill = nullptr;
    TouchableSprite* m_glass = nullptr;
    TouchableSprite* m_glowInside = nullptr;
    TouchableSprite* m_glowOutside = nullptr;
    // A glow's flash after a delivery (and at each level's start), made once per glow.
    HeldAction m_glowInsidePulse;
    HeldAction m_glowOutsidePulse;
    engine::ParticleSystemQuad* m_bubbles = nullptr;  // a child of m_fill
    float m_bubblesLife = 0.0f;
    float m_bubblesLifeVar = 0.0f;
};
