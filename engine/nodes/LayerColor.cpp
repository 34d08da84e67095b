#include "nodes/LayerColor.h"

#include "core/Director.h"
#include "render/Renderer.h"

namespace engine {

LayerColor* LayerColor::create(const Color4B& color) {
    const Size size = Director::getInstance().getWinSize();
    return create(color, size.width, size.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new LayerColor();
    if (!layer->initWithColor(color, width, height)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    setColor(Color3B{color.r, color.g, color.b});
    setOpacity(color.a);
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& transform) {
    const std::uint8_t opacity = getDisplayedOpacity();
    // A fade layer waits at opacity 0 for most of its life; a blended full-screen quad that
    // changes nothing is the most expensive thing a software GPU can be asked to draw.
    if (opacity == 0) return;
    const Color3B& color = getDisplayedColor();
    const Size& size = getContentSize();
    renderer.drawSolidRect(Rect(0, 0, size.width, size.height), Color4B{color.r, color.g, color.b, opacity},
                           transform, BlendFunc::straightAlpha());
}

bool LayerColor::drawnBounds(const AffineTransform& toScene, Rect* bounds) const {
    const Size& size = getContentSize();
    *bounds = getDisplayedOpacity() == 0 ? Rect() : toScene.applyToRect(Rect(0, 0, size.width, size.height));
    return true;
}

}  // namespace engine
