#pragma once

#include "nodes/Layer.h"

namespace engine {

/// A layer filled with one colour.
class LayerColor : public Layer {
public:
    /// Autoreleased; the size defaults to the design area.
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color, float width, float height);

    void draw(Renderer& renderer, const AffineTransform& transform) override;
    const char* getDescription() const override { return "LayerColor"; }

protected:
    LayerColor() = default;
    bool drawnBounds(const AffineTransform& toScene, Rect* bounds) const override;
};

}  // namespace engine
