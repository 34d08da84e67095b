/*
 * Builds the scrolling path of levels and keeps it in step with the stored stars. A zero-based
 * level index ties everything together: it is the position in m_balls, m_glows and m_numberLabels
 * and the base of the star tags. The nodes of a level lie either on this layer or on the linked
 * water layer, and ballBatchFor, glowBatchFor and layerFor make that choice. build creates the
 * batches and the water layer before the first level, because buildLevel needs both. On entering
 * and leaving the stage, m_onStage is switched and animateSlices is run to bring the slice
 * pictures into line.
 */
#include "map/RollMenu.h"

#include <algorithm>
#include <cstdio>

#include "General/General.h"
#include "General/GameSprites.h"
#include "General/Localization.h"
#include "General/TouchableSprite.h"
#include "actions/Animation.h"
#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/MoveTo.h"
#include "actions/Sequence.h"
#include "base/Log.h"
#include "core/Director.h"
#include "core/TouchDispatcher.h"
#include "map/RollMenuLayout.h"
#include "map/WaterLayer.h"
#include "nodes/LabelBMFont.h"
#include "nodes/Sprite.h"
#include "nodes/SpriteBatchNode.h"
#include "resources/SpriteFrameCache.h"
#include "resources/TextureCache.h"
#include "storage/ObjCCalls.h"

using engine::Point;
namespace layout = RollMenuLayout;

RollMenu* RollMenu::s_sharedInstance = nullptr;

namespace {

constexpr float kNumberBelowBall = 25.0f;

// The level number counts from 1, as the player sees it; addMarkers subtracts 1 to get the index.
// dx and dy shift the picture from the level's place within its slice.
struct Marker {
    const char* frame;
    int levelNumber;
    float dx, dy;
};
const Marker kMarkers[] = {{"bonus_change_color_lunka.png", 39, 30, 14},
                           {"bonus_magnit_lunka.png", 31, 32, 15},
                           {"bonus_mix_color_lunka.png", 23, 30, 13},
                           {"bonus_sneginka_lunka.png", 15, 30, 14}};

// Frames are numbered from 0, so 14 frames are 000 to 013. A frame missing from the cache is
// skipped and the animation becomes shorter. The result is retained here, and the destructor
// releases it.
engine::Animation* frameAnimation(const char* pattern, int frames, float delay) {
    engine::Vector<engine::SpriteFrame*> list;
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    for (int i = 0; i < frames; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, pattern, i);
        if (engine::SpriteFrame* frame = cache.getSpriteFrameByName(name)) list.pushBack(frame);
    }
    engine::Animation* animation = engine::Animation::create(list, delay);
    animation->retain();
    return animation;
}

}  // namespace

// --- Looks by stored stars ---------------------------------------------------------------------

const char* RollMenu::ballFrameForStars(int storedStars) {
    // A negative value gives blue, 0 to 2 grey, 3 and more red. glowTintForStars splits at the
    // same values, and the two must change together or ball and glow would disagree.
    if (storedStars < 0) return "ball_blue_crop.png";
    return storedStars >= 3 ? "ball_red_crop.png" : "ball_grey_crop.png";
}

engine::Color3B RollMenu::glowTintForStars(int storedStars) {
    if (storedStars < 0) return engine::Color3B{0, 40, 255};
    return storedStars >= 3 ? engine::Color3B{200, 60, 25} : engine::Color3B{100, 100, 100};
}

// --- Building -------------------------------------------------------------------------------------

RollMenu* RollMenu::create(engine::Node* parent, Owner* owner) {
    auto* menu = new RollMenu(owner);
    // build itself adds the menu to `parent` as its last step, so the caller must not add it
    // again. Its failures all come before the parent has received anything, which is why deleting
    // the menu is enough here.
    if (!menu->init() || !menu->build(parent)) {
        delete menu;
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

RollMenu::~RollMenu() {
    // Cleared only if it still points here, so destroying an old menu does not wipe out the
    // pointer to a newer one.
    if (s_sharedInstance == this) s_sharedInstance = nullptr;
    for (engine::Animation* a : {m_jumpAnimation, m_waterBallAnimation, m_bubblesAnimation})
        if (a) a->release();
    setLinkedNode(nullptr);
}

bool RollMenu::build(engine::Node* parent) {
    s_sharedInstance = this;
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(kTouchPriority);
    setSwallowsTouches(false);
    const float W = General::windowSize.width;
    const float cx = General::centerPoint.x;
    // The path is laid out for a width of 640 and centred on wider screens: a width of 768 moves
    // it right by 64. Children of the batches get this shift from the batch, while nodes added
    // straight to a layer must include it themselves.
    const Point batchOrigin((W - 640) / 2, 0);

    if (!addLevelBatches(this, m_glowBatch, m_ballBatch)) return false;
    m_sliceImages = engine::Node::create();
    addChild(m_sliceImages, 0);
    m_slicePictures.resize(layout::kSliceCount);

    m_waterLayer = WaterLayer::create();
    if (!m_waterLayer) return false;
    parent->addChild(m_waterLayer, -3);
    setLinkedNode(m_waterLayer);

    // The groups start as null and numberGroupFor makes each when its slice gets its first number.
    m_numberGroups.assign(layout::kSliceCount, nullptr);
    // At least one level is built even when the owner reports none, and never more than the path
    // has places for. Levels that are still locked get no ball, so getBall returns null for them.
    const int unlocked = std::clamp(m_owner->unlockedLevels(), 1, layout::kLevelCount);
    for (int j = 0; j < unlocked; ++j) buildLevel(j, true);

    addMarkers();
    engine::log("MAXIMUM SCROLL HEIGHT: %f", double(layout::kMaxScroll));

    const std::string continueFrame = Localization::getString("CONTINUE_TEXT");
    // The caption is left out when the language's picture is not loaded.
    if (engine::SpriteFrameCache::getInstance().findSpriteFrame(continueFrame)) {
        engine::Sprite* more = engine::Sprite::createWithSpriteFrameName(continueFrame);
        const float lower = General::windowSize.height == 960 ? 110.0f : 0.0f;
        // The batch already stands at batchOrigin, so the shift is taken off again: for a width of
        // 768 and a centre of 384, x is 384 - 64 = 320.
        more->setPosition(cx - batchOrigin.x, layout::kMaxScroll + 768 - lower);
        m_ballBatch->addChild(more, 2);
    }

    // At these delays per frame the three animations last about 0.46 s, 1 s and 0.89 s.
    m_jumpAnimation = frameAnimation("blue_jump_%03d.png", 14, 0.033f);
    m_waterBallAnimation = frameAnimation("ball_water_%03d.png", 20, 0.05f);
    m_bubblesAnimation = frameAnimation("bubbles_%03d.png", 27, 0.033f);
    // At z -2 the path draws over the water layer, which was added at -3.
    parent->addChild(this, -2);
    return true;
}

// All four markers are placed, whatever the number of unlocked levels. They are children of the
// layer and not of a batch, so the centring shift is added here.
void RollMenu::addMarkers() {
    const float W = General::windowSize.width;
    for (const Marker& marker : kMarkers) {
        const int index = marker.levelNumber - 1;
        const int slice = layout::sliceOfLevel(index);
        const Point place = layout::placePoint(slice, layout::placeOfLevel(index));
        engine::Sprite* sprite = GameSprites::frame(marker.frame);
        sprite->setPosition(place.x + marker.dx + (W - 640) / 2, layout::sliceBottom(slice) + place.y + marker.dy);
        addChild(sprite, 0);
        m_markers.push_back(sprite);
    }
}

// Has to agree with ballBatchFor and glowBatchFor, so that a level's number scrolls and draws with
// its ball. The cast is there because this query is const but callers add children to the result.
engine::Node* RollMenu::layerFor(int index) const {
    return layout::isWaterLevel(index) ? static_cast<engine::Node*>(m_waterLayer) : const_cast<RollMenu*>(this);
}

// Hands the two batches back through the reference parameters. When either cannot be created it
// returns false before adding anything to `parent`. The glows need a batch of their own because a
// batch draws all its sprites with one blend function, here the additive one.
bool RollMenu::addLevelBatches(engine::Node* parent, engine::SpriteBatchNode*& glows, engine::SpriteBatchNode*& balls) {
    const Point origin((General::windowSize.width - 640) / 2, 0);
    glows = engine::SpriteBatchNode::create("kv4_map_parts.png", 29);
    balls = engine::SpriteBatchNode::create("kv4_map_parts.png", 29);
    if (!glows || !balls) return false;
    glows->setBlendFunc(engine::BlendFunc::additive());
    glows->setPosition(origin);
    balls->setPosition(origin);
    parent->addChild(glows, 2);
    parent->addChild(balls, 2);
    return true;
}

engine::SpriteBatchNode* RollMenu::ballBatchFor(int index) const {
    return layout::isWaterLevel(index) ? m_waterLayer->getBallBatch() : m_ballBatch;
}

engine::SpriteBatchNode* RollMenu::glowBatchFor(int index) const {
    return layout::isWaterLevel(index) ? m_waterLayer->getGlowBatch() : m_glowBatch;
}

// `slice` must lie within 0 to kSliceCount - 1; it is not checked. The layer is chosen by the
// range of water slices, not by level.
engine::Node* RollMenu::numberGroupFor(int slice) {
    if (m_numberGroups[slice]) return m_numberGroups[slice];
    engine::Node* group = engine::Node::create();
    const bool water = slice >= layout::kFirstWaterSlice && slice <= layout::kLastWaterSlice;
    (water ? static_cast<engine::Node*>(m_waterLayer) : this)->addChild(group, 2);
    m_numberGroups[slice] = group;
    return group;
}

engine::LabelBMFont* RollMenu::makeNumberLabel(int index) const {
    char text[16];
    std::snprintf(text, sizeof text, "%d", index + 1);
    return engine::LabelBMFont::create(text, "font_30pt.fnt", engine::LabelBMFont::kAutomaticWidth,
                                       engine::TextAlignment::Center);
}

void RollMenu::addLiveNumberLabel(int index, std::uint8_t opacity) {
    const float W = General::windowSize.width;
    engine::LabelBMFont* label = makeNumberLabel(index);
    label->setPosition(layout::ballCentre(index, W).x, layout::ballPoint(index).y - kNumberBelowBall);
    label->setOpacity(opacity);
    layerFor(index)->addChild(label, 2);
    // The list grows to reach the index and the gaps hold null: adding level 5 to an empty list
    // gives six entries, the first five null. getNumberLabel thus returns null for a level whose
    // number lies in a slice group.
    if (int(m_numberLabels.size()) <= index) m_numberLabels.resize(index + 1, nullptr);
    m_numberLabels[index] = label;
    ++m_liveLabelCount;
}

engine::Sprite* RollMenu::makeStar(int index, int k, bool on, const Point& at, std::uint8_t opacity) {
    engine::Sprite* star = GameSprites::frame(on ? "star_small_on.png" : "star_small_off.png");
    star->ignoreAnchorPointForPosition(true);
    star->setPosition(at);
    star->setOpacity(opacity);
    // The tag holds level and star: star 2 of level 12 is 122. removeStars and getStar compute the
    // same tag. At z 1 the stars lie under the balls, which have z 2 in the same batch.
    ballBatchFor(index)->addChild(star, 1, 10 * index + k);
    return star;
}

// Clears the three tags of a level so that new stars can take them; with two stars on one tag, a
// search by tag would find just one. Stars that are not there are skipped.
void RollMenu::removeStars(int index) {
    engine::SpriteBatchNode* batch = ballBatchFor(index);
    for (int k = 0; k < 3; ++k) {
        if (engine::Node* star = batch->getChildByTag(10 * index + k)) {
            star->stopAllActions();
            batch->removeChild(star, true);
        }
    }
}

// Levels must be built in ascending order without gaps, because ball and glow are appended and
// later found by index.
void RollMenu::buildLevel(int j, bool drawNumberIntoSlice) {
    // Values outside -1 to 3 are pulled in, so 5 counts as 3 stars and -4 as -1.
    const int stored = std::clamp(ObjCCalls::getLevelStars(j), -1, 3);
    const Point b = layout::ballPoint(j);

    engine::Sprite* glow = GameSprites::frame("map_white_glow.png");
    glow->ignoreAnchorPointForPosition(true);
    glow->setPosition(b + Point(-70, -40));
    glow->setColor(glowTintForStars(stored));
    glowBatchFor(j)->addChild(glow, 1);
    engine::Sprite* ball = GameSprites::frame(ballFrameForStars(stored));
    ball->ignoreAnchorPointForPosition(true);
    ball->setPosition(b);
    ballBatchFor(j)->addChild(ball, 2);
    m_balls.push_back(ball);
    m_glows.push_back(glow);
    for (int k = 0; k < 3; ++k) {
        // With a negative value the three stars wait unlit and transparent at the ball's own
        // position. Otherwise they stand at their offsets, and 2 stored stars give lit, lit,
        // unlit.
        if (stored < 0)
            makeStar(j, k, false, b, 0);
        else
            makeStar(j, k, k < stored, b + layout::kStarOffsets[k], 255);
    }

    ++m_labelCount;
    // Three cases get a label of their own, reachable through getNumberLabel: the first water
    // level, the first level after the water, and a level built with drawNumberIntoSlice false.
    // The others go into their slice's group.
    const bool live = j == layout::kFirstWaterLevel || j == layout::kLastWaterLevel + 1 || !drawNumberIntoSlice;
    if (live) {
        addLiveNumberLabel(j, 255);
        return;
    }
    // The numbers of a slice stay together in one group: all of them are letters of the one font
    // picture, so the groups near the view draw in a single call, and a group is left out as a
    // whole when its slice is far away.
    engine::LabelBMFont* label = makeNumberLabel(j);
    label->setPosition(layout::ballCentre(j, General::windowSize.width).x, layout::ballPoint(j).y - kNumberBelowBall);
    numberGroupFor(layout::sliceOfLevel(j))->addChild(label, 0);
}

// --- Queries ---------------------------------------------------------------------------------------

Point RollMenu::getPointForLevel(int index) const { return layout::ballPoint(std::clamp(index, 0, layout::kLevelCount - 1)); }

Point RollMenu::getOutPointForLevel(int index) const {
    // The result is a world position, so it holds only for the present scroll position.
    const Point centre = layout::ballCentre(std::clamp(index, 0, layout::kLevelCount - 1), General::windowSize.width);
    return convertToWorldSpace(centre);
}

engine::Sprite* RollMenu::getBall(int index) const {
    return index >= 0 && index < int(m_balls.size()) ? m_balls[index] : nullptr;
}

engine::Sprite* RollMenu::getGlow(int index) const {
    return index >= 0 && index < int(m_glows.size()) ? m_glows[index] : nullptr;
}

engine::Sprite* RollMenu::getStar(int index, int k) const {
    // Checked against the length of the path, not the number of levels built; a level without
    // stars gives null from the search by tag.
    if (index < 0 || index >= layout::kLevelCount) return nullptr;
    return static_cast<engine::Sprite*>(ballBatchFor(index)->getChildByTag(10 * index + k));
}

engine::Node* RollMenu::getNumberLabel(int index) const {
    return index >= 0 && index < int(m_numberLabels.size()) ? m_numberLabels[index] : nullptr;
}

// --- Scrolling into view -------------------------------------------------------------------------

Point RollMenu::centreLevel(int index, bool animated) {
    index = std::clamp(index, 0, layout::kLevelCount - 1);
    const float p = layout::ballPoint(index).y + 20;
    // Puts the point 20 above the ball's position at height 300 in the parent. A ball at y 1000
    // gives p = 1020 and target = -720, and 1020 - 720 is 300 again.
    float target = 300 - p;
    if (target > layout::kTopLimit) target = layout::kTopLimit;
    if (target < -(layout::kMaxScroll + 100)) target = -layout::kMaxScroll;
    stopAllActions();
    if (animated) {
        runAction(engine::MoveTo::create(0.5f, Point(getPositionX(), target)));
    } else {
        setPosition(getPositionX(), target);
        // A jump changes at once which slices are near the view, so they are brought up to date
        // here.
        animateSlices();
    }
    m_targetY = target;
    // The returned point is where the ball will stand once the scroll has ended, not where it is
    // while the move runs. It adds the menu's world position at the target to the ball's place
    // within the menu. Without a parent, the menu's own coordinates are used.
    const Point centre = layout::ballCentre(index, General::windowSize.width);
    const Point offset = getParent() ? getParent()->convertToWorldSpace(Point(getPositionX(), target)) : Point(getPositionX(), target);
    return centre + offset;
}

// --- Stage -------------------------------------------------------------------------------------------

void RollMenu::onEnter() {
    Layer::onEnter();
    m_onStage = false;  // until the transition that shows the map has ended
    animateSlices();
    using namespace engine;
    // Waits a second after entry before dropping the textures that nothing uses any more.
    runAction(Sequence::create(DelayTime::create(1.0f), CallFunc::create([] {
        TextureCache::getInstance().removeUnusedTextures();
        Director::getInstance().releaseIdleTextureCopies();
    })));
    // The scroll goal starts at the present position, so entering the stage does not call for a
    // move.
    m_targetY = getPositionY();
    enableTouch();
    scheduleUpdate();
    startBannerBlinking();
}

void RollMenu::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    m_onStage = true;
    animateSlices();
}

// The mirror image of onEnterTransitionDidFinish: the flag goes down before animateSlices runs, so
// the slices are already treated as off stage while the transition plays.
void RollMenu::onExitTransitionDidStart() {
    m_onStage = false;
    animateSlices();
    Layer::onExitTransitionDidStart();
}

void RollMenu::onExit() {
    disableTouch();
    unscheduleUpdate();
    Layer::onExit();
    m_onStage = false;
    // Nothing of the path shows while another scene runs: its big pictures make way for that
    // scene's and are read again when the path comes back (during the transition's first half).
    releaseSlicePictures();
    m_blueBallAnimating = false;
    // A search by tag returns one child at a time, so each loop repeats until no burst or bubbles
    // are left on that layer.
    for (engine::Node* layer : {static_cast<engine::Node*>(this), static_cast<engine::Node*>(m_waterLayer)}) {
        while (engine::Node* burst = layer->getChildByTag(kTagBursts)) layer->removeChild(burst, true);
        while (engine::Node* bubbles = layer->getChildByTag(kTagBubbles)) layer->removeChild(bubbles, true);
    }
    // Results still being played are finished before their indices are reset, since finishResult
    // needs the index. It is called even when there is no such level, so it has to accept -1.
    finishResult(m_completedIndex);
    finishResult(m_unlockedIndex);
    m_completedIndex = -1;
    m_unlockedIndex = -1;
    m_starsPending = false;
}

void RollMenu::enableTouch() { setTouchEnabled(true); }

void RollMenu::disableTouch() { setTouchEnabled(false); }
