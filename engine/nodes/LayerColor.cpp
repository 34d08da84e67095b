#include "nodes/LayerColor.h"

#include "core/Director.h"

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

void LayerColor::draw(Renderer&, const AffineTransform&) {
    // Filled by the GL renderer: the content rectangle in the displayed colour and opacity.
}

}  // namespace engine
