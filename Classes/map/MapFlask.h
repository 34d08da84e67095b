#pragma once

#include "nodes/Node.h"

namespace engine {
class ParticleSystemQuad;
class Sprite;
}  // namespace engine
class MaskSprite;
class TouchableSprite;

/// The flask gauge on the map's top bar: it comes back from a level as full as the level left
/// it, with its stream of bubbles, and is drained into the score after a win.
class MapFlask {
public:
    /// A full flask's fill (the level's gauge at its end).
    static constexpr float kFullFill = 5.8f;
    static constexpr float kEmptyScale = 0.01f;

    /// Builds the gauge, its mask, the glass and the two glows on `map`.
    void build(engine::Node* map);

    /// The gauge at `fill` with a fresh stream (before each map appearance).
    void rebuildStream(float fill);
    /// The stream's particles live as long as they need to reach the gauge's start from `fill`.
    void setStreamLifeFor(float fill, bool withVariance);
    /// Stops the stream (the drain was cut short).
    void stopStream();
    void setGlowsOpacity(std::uint8_t opacity);
    void fadeGlowsOut();
    /// Gives the glows their normal pictures.
    void resetGlowTextures();

    MaskSprite* getGauge() const { return m_gauge; }
    engine::Sprite* getGlass() const;
    TouchableSprite* getGlowOutside() const { return m_glowOutside; }
    TouchableSprite* getGlowInside() const { return m_glowInside; }
    engine::ParticleSystemQuad* getStream() const { return m_stream; }
    /// The right end of the filled part, in the map's points.
    engine::Point getFillEnd() const;

private:
    MaskSprite* m_gauge = nullptr;
    TouchableSprite* m_glass = nullptr;
    TouchableSprite* m_glowOutside = nullptr;
    TouchableSprite* m_glowInside = nullptr;
    engine::ParticleSystemQuad* m_stream = nullptr;  // a child of the gauge
};
