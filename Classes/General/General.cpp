#include "General/General.h"

#include "actions/CallFunc.h"
#include "actions/FadeOut.h"
#include "actions/FadeTo.h"
#include "actions/Sequence.h"
#include "core/Touch.h"
#include "nodes/Scene.h"
#include "nodes/Sprite.h"
#include "resources/SpriteFrame.h"
#include "resources/SpriteFrameCache.h"
#include "resources/TextureCache.h"

using namespace engine;

Size General::windowSize;
Point General::centerPoint;

namespace {

constexpr int kTapZOrder = 5;
constexpr float kTapFadeSeconds = 0.5f;
constexpr float kFrozenTapFadeSeconds = 1.0f;

void showMark(Node* layer, Touch* touch, const char* imageFile, FiniteTimeAction* fade) {
    if (!layer || !touch) return;
    Sprite* mark = Sprite::create(imageFile);
    if (!mark) return;  // the texture cache has named the missing image
    mark->setBlendFunc(BlendFunc::additive());
    mark->setPosition(layer->convertToNodeSpace(touch->getLocation()));
    layer->addChild(mark, kTapZOrder, General::kTapTag);
    // The call runs on the mark itself, so it can never outlive it: removing the mark stops it.
    mark->runAction(Sequence::create(fade, CallFunc::create([mark] { General::destroyTap(mark); })));
}

}  // namespace

void General::showTap(Node* layer, Touch* touch) {
    showMark(layer, touch, "tap.png", FadeOut::create(kTapFadeSeconds));
}

void General::showFroze(Node* layer, Touch* touch) {
    showMark(layer, touch, "tap_frozen.png", FadeTo::create(kFrozenTapFadeSeconds, 0));
}

void General::destroyTap(Node* mark) {
    if (!mark) return;
    mark->setOpacity(0);
    mark->stopAllActions();
    mark->removeFromParentAndCleanup(true);
}

void General::cleanAllTaps(Node* layer) {
    if (!layer) return;
    while (Node* mark = layer->getChildByTag(kTapTag)) destroyTap(mark);
}

SpriteFrame* General::frameForPicture(const std::string& name) {
    SpriteFrameCache& frames = SpriteFrameCache::getInstance();
    if (SpriteFrame* frame = frames.findSpriteFrame(name)) return frame;
    Texture2D* texture = TextureCache::getInstance().addImage(name);
    if (!texture) return nullptr;  // the texture cache has named the file
    SpriteFrame* frame = SpriteFrame::create(texture, Rect(Point(0, 0), texture->getContentSize()));
    if (frame) frames.addSpriteFrame(frame, name);
    return frame;
}

void General::destroySharedScene(engine::Scene*& scene) {
    if (!scene) return;
    engine::Scene* doomed = scene;
    scene = nullptr;
    // Off the stage first, so its buttons leave the touch dispatcher and its actions stop.
    if (doomed->isRunning()) {
        doomed->onExit();
        doomed->cleanup();
    }
    doomed->removeAllChildrenWithCleanup(true);
    doomed->release();
}
