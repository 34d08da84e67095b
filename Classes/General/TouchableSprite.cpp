#include "General/TouchableSprite.h"

#include "actions/CallFunc.h"
#include "actions/EaseOut.h"
#include "actions/FadeTo.h"
#include "actions/Hide.h"
#include "actions/Sequence.h"
#include "actions/Show.h"
#include "core/Director.h"
#include "core/TouchDispatcher.h"
#include "General/General.h"
#include "resources/SpriteFrame.h"
#include "resources/SpriteFrameCache.h"

using namespace engine;

namespace {

/// Below this opacity a sprite with opacity control takes no touches and counts as invisible
/// (a window that has faded most of the way out is closed).
constexpr std::uint8_t kMinTouchableOpacity = 50;
/// The pressed look dissolves instead of switching off.
constexpr float kLitReleaseFadeSeconds = 0.5f;
constexpr float kLitReleaseEaseRate = 1.0f;

TouchDispatcher& dispatcher() { return Director::getInstance().getTouchDispatcher(); }

}  // namespace

TouchableSprite* TouchableSprite::make(SpriteFrame* frame, const char* name, int tag, float extraWidth,
                                       float extraHeight, bool allowOpacityControl, bool swallow, int priority,
                                       bool checkTouchArea) {
    auto* sprite = new TouchableSprite();
    // A missing picture still gives a working (empty) button; the caches have logged the name.
    const bool ok = frame ? sprite->initWithSpriteFrame(frame) : sprite->init();
    if (!ok) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    // By name as well, so that the sprite reports the picture it shows (scene dumps, tests).
    if (frame) sprite->setDisplayFrameWithName(name);
    sprite->m_normalTextureName = name;
    sprite->setTag(tag);
    sprite->m_additionalTouchArea = Size(extraWidth, extraHeight);
    sprite->m_allowOpacityControl = allowOpacityControl;
    sprite->m_swallow = swallow;
    sprite->m_priority = priority;
    sprite->m_checkTouchArea = checkTouchArea;
    return sprite;
}

TouchableSprite* TouchableSprite::createWithFrame(const char* frameName, int tag, float extraWidth,
                                                  float extraHeight, bool allowOpacityControl, bool swallow,
                                                  int priority, bool checkTouchArea) {
    const char* name = frameName ? frameName : "";
    SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(name);
    return make(frame, name, tag, extraWidth, extraHeight, allowOpacityControl, swallow, priority, checkTouchArea);
}

TouchableSprite* TouchableSprite::createWithFile(const char* fileName, int tag, float extraWidth,
                                                 float extraHeight, bool allowOpacityControl, bool swallow,
                                                 int priority, bool checkTouchArea) {
    const char* name = fileName ? fileName : "";
    SpriteFrame* frame = General::frameForPicture(name);
    return make(frame, name, tag, extraWidth, extraHeight, allowOpacityControl, swallow, priority, checkTouchArea);
}

TouchableSprite::~TouchableSprite() {
    clearHandler(m_beganHandler);
    clearHandler(m_endedHandler);
}

// --- Configuration -------------------------------------------------------------------------------

void TouchableSprite::setAdditionalTouchArea(float width, float height) { m_additionalTouchArea = Size(width, height); }
void TouchableSprite::setTouchAnchorPoint(const Point& anchor) { m_touchAnchorPoint = anchor; }
void TouchableSprite::setAllowOpacityControl(bool allow) { m_allowOpacityControl = allow; }
void TouchableSprite::setIsButton(bool isButton) { m_isButton = isButton; }
void TouchableSprite::setPriority(int priority) { m_priority = priority; }
void TouchableSprite::setSwallow(bool swallow) { m_swallow = swallow; }

// --- Textures ------------------------------------------------------------------------------------

void TouchableSprite::setNormalTexture(const char* name) {
    m_normalTextureName = name ? name : "";
    // A frame the cache holds already is shown at once (frameForPicture would only find it again);
    // otherwise the picture may be a whole image file, made into a frame here.
    if (!m_normalFrame.find(m_normalTextureName) && !General::frameForPicture(m_normalTextureName)) return;
    // Sprite::setDisplayFrame leaves the blend function alone, so a button drawn additively stays so.
    m_normalFrame.showOn(*this, m_normalTextureName);
}

void TouchableSprite::setLitTexture(const char* frameName) {
    m_allowChangeTexture = true;
    // The same pressed look again (a switch put back at every level's start): the overlay at rest
    // is what a new one would be, so it stays.
    if (m_litOverlay && frameName && m_litTextureName == frameName && litOverlayAtRest() &&
        m_litOverlay->isFrameDisplayed(m_litFrame.find(m_litTextureName)))
        return;
    m_litTextureName = frameName ? frameName : "";
    removeLitOverlay();
    // Lit like normal: pressing shows no change, and no overlay fades over it on release.
    if (m_litTextureName == m_normalTextureName) return;
    SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(m_litTextureName);
    Sprite* overlay = frame ? Sprite::createWithSpriteFrame(frame) : nullptr;
    if (!overlay) return;
    overlay->stopAllActions();
    overlay->setOpacity(0);
    overlay->setVisible(false);
    overlay->ignoreAnchorPointForPosition(true);
    addChild(overlay, 0, kLitOverlayTag);
    m_litOverlay = overlay;
}

void TouchableSprite::setLitFileTexture(const char* fileName) {
    const std::string name = fileName ? fileName : "";
    General::frameForPicture(name);
    setLitTexture(name.c_str());
}

void TouchableSprite::showFrame(const std::string& name) {
    // Quiet lookup: a missing picture was logged when it was set, not on every touch.
    if (SpriteFrameCache::getInstance().findSpriteFrame(name)) setDisplayFrameWithName(name);
}

void TouchableSprite::returnToNormal() {
    showFrame(m_normalTextureName);
    if (!m_litOverlay) return;
    m_litOverlay->setOpacity(255);
    m_litOverlay->stopAllActions();
    m_litOverlay->runAction(Sequence::create(
        Show::create(), EaseOut::create(FadeTo::create(kLitReleaseFadeSeconds, 0), kLitReleaseEaseRate),
        Hide::create()));
}

void TouchableSprite::hideLitOverlay() {
    if (!m_litOverlay) return;
    m_litOverlay->stopAllActions();
    m_litOverlay->setOpacity(0);
    m_litOverlay->setVisible(false);
}

bool TouchableSprite::litOverlayAtRest() const {
    // As setLitTexture leaves a new one: hidden, clear, still, untouched and the newest child.
    const Sprite& overlay = *m_litOverlay;
    return !overlay.isVisible() && overlay.getOpacity() == 0 && overlay.getNumberOfRunningActions() == 0 &&
           getChildrenCount() == 1 && overlay.getTag() == kLitOverlayTag && overlay.getLocalZOrder() == 0 &&
           overlay.getPosition() == Point() && overlay.getRotation() == 0.0f && overlay.getScaleX() == 1.0f &&
           overlay.getScaleY() == 1.0f && overlay.getColor() == Color3B::white() && overlay.getChildrenCount() == 0 &&
           m_litTextureName != m_normalTextureName;
}

void TouchableSprite::removeLitOverlay() {
    if (!m_litOverlay) return;
    Sprite* overlay = m_litOverlay;
    m_litOverlay = nullptr;
    overlay->removeFromParentAndCleanup(true);
}

// --- Handlers ------------------------------------------------------------------------------------

void TouchableSprite::clearHandler(Handler& slot) {
    if (slot.sender && slot.sender != this) slot.sender->release();
    slot = Handler();
}

void TouchableSprite::setHandler(Handler& slot, Ref* target, CallObjectSelector selector, Ref* sender) {
    // The sprite never retains itself: a sender that is the button is simply the button.
    if (sender && sender != this) sender->retain();
    clearHandler(slot);
    slot = Handler{target, selector, sender};
}

void TouchableSprite::setBeganAction(Ref* target, CallObjectSelector handler, Ref* sender) {
    setHandler(m_beganHandler, target, handler, sender);
}

void TouchableSprite::setEndedAction(Ref* target, CallObjectSelector handler, Ref* sender) {
    setHandler(m_endedHandler, target, handler, sender);
}

void TouchableSprite::queue(const Handler& handler) {
    if (!handler.target || !handler.selector) return;
    // Outside the touch callback: a handler may open windows, remove this sprite or change scene.
    if (CallFunc* call = CallFunc::create(handler.target, handler.selector, handler.sender)) runAction(call);
}

// --- Hit testing ---------------------------------------------------------------------------------

Rect TouchableSprite::rect() const {
    const Size& content = getContentSize();
    const float ew = m_additionalTouchArea.width;
    const float eh = m_additionalTouchArea.height;
    return Rect(-content.width / 2 - ew * m_touchAnchorPoint.x, -content.height / 2 - eh * m_touchAnchorPoint.y,
                content.width + ew, content.height + eh);
}

bool TouchableSprite::containsTouchLocation(Touch* touch) const {
    return touch && rect().containsPoint(convertToNodeSpaceAR(touch->getLocation()));
}

// --- Visibility ------------------------------------------------------------------------------------

bool TouchableSprite::isVisible() const {
    if (!Sprite::isVisible()) return false;
    return !m_allowOpacityControl || getOpacity() >= kMinTouchableOpacity;
}

void TouchableSprite::setVisible(bool visible) { Sprite::setVisible(visible); }

void TouchableSprite::setTag(int tag) {
    m_touchTag = tag;
    Sprite::setTag(tag);
}

void TouchableSprite::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    if (!Sprite::isVisible()) return;
    sortAllChildren();
    const AffineTransform transform = transformInParent().concat(parentTransform);
    std::size_t i = 0;
    for (; i < m_children.size() && m_children.at(i)->getLocalZOrder() < 0; ++i)
        m_children.at(i)->visit(renderer, transform);
    draw(renderer, transform);
    for (; i < m_children.size(); ++i) m_children.at(i)->visit(renderer, transform);
}

// --- Touches -------------------------------------------------------------------------------------

bool TouchableSprite::passesGate(bool checkOwnVisibility) const {
    for (const Node* ancestor = getParent(); ancestor; ancestor = ancestor->getParent()) {
        if (!ancestor->isVisible()) return false;
    }
    if (m_allowOpacityControl && getOpacity() < kMinTouchableOpacity) return false;
    if (checkOwnVisibility && m_allowOpacityControl && !isVisible()) return false;
    return true;
}

bool TouchableSprite::touchBegan(Touch* touch) {
    if (!passesGate(true)) return false;
    if (m_checkTouchArea && !containsTouchLocation(touch)) return false;
    m_released = false;
    if (m_allowChangeTexture && !m_litTextureName.empty()) showFrame(m_litTextureName);
    queue(m_beganHandler);
    return true;
}

void TouchableSprite::touchMoved(Touch* touch) {
    if (!passesGate(false)) return;
    // Dragged off a button: the press is abandoned; the lit look stays until the finger lifts.
    if (m_checkTouchArea && m_isButton && !containsTouchLocation(touch)) m_released = true;
}

void TouchableSprite::touchEnded(Touch*) {
    if (!passesGate(true)) return;
    if (m_allowChangeTexture) returnToNormal();
    if (m_released) return;
    m_released = true;
    if (m_allowChangeTexture) returnToNormal();
    // Where the finger lifts is not tested: only a button can be abandoned, by dragging off it.
    queue(m_endedHandler);
}

void TouchableSprite::touchCancelled(Touch*) {
    if (!passesGate(false)) return;
    returnToNormal();
    m_released = true;
}

// --- Stage ---------------------------------------------------------------------------------------

void TouchableSprite::releasePendingPress() {
    if (!m_released) {
        m_released = true;
        returnToNormal();
    }
    hideLitOverlay();
}

void TouchableSprite::onEnter() {
    if (!dispatcher().isRegistered(this)) dispatcher().addTargetedDelegate(this, this, m_priority, m_swallow);
    releasePendingPress();
    Sprite::onEnter();
}

void TouchableSprite::onExit() {
    if (dispatcher().isRegistered(this)) dispatcher().removeDelegate(this);
    releasePendingPress();
    Sprite::onExit();
}
