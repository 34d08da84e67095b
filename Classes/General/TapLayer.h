#pragma once

#include <functional>

#include "nodes/Layer.h"

/// Leaves a short-lived mark wherever the player touches the level screen, without ever taking
/// the touch from the game: it registers as a targeted handler with priority 1 that claims
/// nothing.
///
/// The level layer owns the freezing state and is the one screen whose marks are swept when a
/// TapLayer leaves the stage. It tells this class about both through setLevelHooks, so the UI kit
/// does not depend on the level scene.
class TapLayer : public engine::Layer {
public:
    /// The level layer's shared instance (null while there is none).
    using LevelLayerQuery = std::function<engine::Node*()>;
    /// Whether the level's freeze power-up is active.
    using FreezingQuery = std::function<bool()>;

    /// Installed by the level layer. Until then no layer counts as the level (every mark is a
    /// plain tap) and a TapLayer sweeps the marks of the layer it decorates.
    static void setLevelHooks(LevelLayerQuery levelLayer, FreezingQuery isFrezingActive);

    /// Autoreleased. `decorated` (not retained) is the layer the marks are drawn in, normally
    /// this layer's parent.
    static TapLayer* create(engine::Node* decorated);

    void onEnter() override;
    void onExit() override;
    /// Draws the mark; never claims the touch.
    bool touchBegan(engine::Touch* touch) override;
    const char* getDescription() const override { return "TapLayer"; }

    /// Priority of the mark handler: before the game's buttons (10), so every touch is seen.
    static constexpr int kTouchPriority = 1;

protected:
    explicit TapLayer(engine::Node* decorated) : m_decorated(decorated) {}

private:
    engine::Node* m_decorated;  // not retained: it holds this layer
};
