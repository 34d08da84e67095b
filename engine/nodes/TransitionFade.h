#pragma once

#include "nodes/TransitionScene.h"

namespace engine {

class LayerColor;

/// Fades the outgoing scene into a colour over the first half of the duration, then the
/// colour away to reveal the incoming scene over the second half.
class TransitionFade : public TransitionScene {
public:
    /// Autoreleased; null when `scene` is null or already running. `seconds` is the whole fade.
    static TransitionFade* create(float seconds, Scene* scene, const Color3B& color = Color3B::black());

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    const char* getDescription() const override { return "TransitionFade"; }
    /// The colour layer drawn over both scenes (not retained beyond the transition).
    LayerColor* getColorLayer() const { return m_colorLayer; }

protected:
    TransitionFade() = default;
    bool initWithDuration(float seconds, Scene* scene, const Color3B& color);

private:
    LayerColor* m_colorLayer = nullptr;  // a child; the child list holds it
    Color3B m_color;
    double m_elapsed = 0.0;
    bool m_swapped = false;
};

}  // namespace engine
