// Paging the path's big pictures: only the slices on screen and one more each way have theirs
// loaded, and of those only what is on screen is drawn.
#include <cstdio>

#include "General/GameSprites.h"
#include "General/General.h"
#include "General/Host.h"
#include "General/TouchableSprite.h"
#include "actions/DelayTime.h"
#include "actions/FadeTo.h"
#include "actions/RepeatForever.h"
#include "actions/Sequence.h"
#include "audio/AudioEngine.h"
#include "map/RollMenu.h"
#include "map/RollMenuLayout.h"
#include "map/WaterLayer.h"
#include "nodes/Sprite.h"
#include "nodes/SpriteBatchNode.h"
#include "resources/TextureCache.h"

using engine::Point;
namespace layout = RollMenuLayout;

namespace {

constexpr int kBannerSlice = 15;
// The store page the sister game's banner opens.
const char* const kSisterGameStoreUrl = "market://details?id=com.morvek.kv3";

bool isWaterSlice(int slice) { return slice >= layout::kFirstWaterSlice && slice <= layout::kLastWaterSlice; }

float sliceCentreY(int slice) { return layout::sliceBottom(slice) + layout::sliceHeight(slice) / 2.0f; }

}  // namespace

int RollMenu::currentSlice() const {
    const float y = -getPositionY();
    return y < layout::kFirstSliceHeight ? 0 : int((y - layout::kFirstSliceHeight) / layout::kSliceHeight) + 1;
}

void RollMenu::animateSlices() {
    const int s = currentSlice();
    m_pagedSlice = s;
    // The view is one slice high, so it shows slice s (under its bottom edge) and s + 1; one more
    // slice each way is read ahead of the scroll, four in all. A fifth (s - 2) would read two
    // ahead downwards only and, near the water stretch, take the map past its memory budget
    // (a water slice and its water are 8 MB). While the map fades in or out it shares the memory
    // with the other scene's pictures, so then only the slices on screen keep theirs.
    int first = s - 1, last = s + 2;
    if (!m_onStage) {
        const float bottom = -getPositionY();
        first = layout::sliceAt(std::max(bottom, 0.0f));
        last = layout::highestSliceShowingUnder(bottom + General::windowSize.height);
    }
    // Drop what left the window first, so at most four slices ever have pictures.
    for (int i = 0; i < layout::kSliceCount; ++i)
        if (i < first || i > last) releaseSlicePictures(i);
    // What is painted over a slice (the water, the banner and its overlay) comes only for the
    // slices next to the one in view: each is as big as a slice picture.
    const int nearFirst = m_onStage ? s - 1 : first, nearLast = m_onStage ? s + 1 : last;
    for (int i = std::max(first, 0); i <= std::min(last, layout::kSliceCount - 1); ++i) {
        if (m_slicePictures[i].empty()) loadSlicePictures(i);
        const bool near = i >= nearFirst && i <= nearLast;
        if (near && !hasSliceOverlays(i)) loadSliceOverlays(i);
        if (!near) releaseSlicePictures(i, true);
    }
    showSlicesAround(s);
    showPicturesInView();
}

void RollMenu::loadSlicePictures(int slice) {
    const float cx = General::centerPoint.x;
    if (isWaterSlice(slice)) {
        // The water layer paints the slice; the path carries the semi-transparent water over it.
        const int part = slice - layout::kFirstWaterSlice + 1;
        const float y = part == 1 ? 6618.0f : 7884.0f;
        char name[32];
        std::snprintf(name, sizeof name, "005_%d_map_slice.png", part);
        engine::Sprite* image = GameSprites::file(name);
        image->setPosition(cx, y);
        addSlicePicture(slice, m_waterLayer, image, name, 0);
        return;
    }
    char name[32];
    std::snprintf(name, sizeof name, "%03d_map_slice.png", layout::sliceImage(slice));
    engine::Sprite* image = GameSprites::file(name);
    image->setPosition(cx, sliceCentreY(slice));
    addSlicePicture(slice, m_sliceImages, image, name, 0, slice);
}

void RollMenu::loadSliceOverlays(int slice) {
    const float cx = General::centerPoint.x;
    if (isWaterSlice(slice)) {
        const int part = slice - layout::kFirstWaterSlice + 1;
        char name[32];
        std::snprintf(name, sizeof name, "005_%d_map_water.png", part);
        engine::Sprite* water = GameSprites::file(name);
        water->setPosition(cx, part == 1 ? 6618.0f : 7884.0f);
        addSlicePicture(slice, this, water, name, -1, -1, true);
    } else if (slice == kBannerSlice) {
        // Drawn right over its slice picture, under anything standing on the path.
        engine::Sprite* overlay = GameSprites::file("014_map_overlay.png");
        overlay->setPosition(cx, sliceCentreY(slice));
        addSlicePicture(slice, m_sliceImages, overlay, "014_map_overlay.png", 1, -1, true);
        addBanner(slice);
    }
}

bool RollMenu::hasSliceOverlays(int slice) const {
    if (!isWaterSlice(slice) && slice != kBannerSlice) return true;  // nothing to paint over it
    for (const SlicePicture& picture : m_slicePictures[slice])
        if (picture.overlay) return true;
    return false;
}

void RollMenu::addSlicePicture(int slice, engine::Node* parent, engine::Node* picture, const char* file, int z, int tag,
                               bool overlay) {
    parent->addChild(picture, z, tag);
    m_slicePictures[slice].push_back(SlicePicture{picture, file, overlay});
}

void RollMenu::addBanner(int slice) {
    const float cx = General::centerPoint.x;
    m_bannerButton = TouchableSprite::createWithFile("014_map_text.png", 0, -500, -950, true, false, 10, true);
    m_bannerButton->setTouchAnchorPoint(Point(0.7f, 0.43f));
    m_bannerButton->setPosition(cx, sliceCentreY(slice));
    m_bannerButton->setEndedAction(this, engine::selector(&RollMenu::pelloryBannerPressed), nullptr);
    addSlicePicture(slice, this, m_bannerButton, "014_map_text.png", 1, -1, true);
    if (isRunning()) startBannerBlinking();
}

void RollMenu::startBannerBlinking() {
    if (!m_bannerButton) return;
    using namespace engine;
    m_bannerButton->stopAllActions();
    m_bannerButton->setOpacity(255);
    m_bannerButton->runAction(RepeatForever::create(
        Sequence::create(FadeTo::create(0.5f, 0), DelayTime::create(0.5f), FadeTo::create(0.3f, 255), DelayTime::create(1.0f))));
}

void RollMenu::releaseSlicePictures(int slice, bool overlaysOnly) {
    std::vector<SlicePicture> leaving, staying;
    for (const SlicePicture& picture : m_slicePictures[slice]) (overlaysOnly && !picture.overlay ? staying : leaving).push_back(picture);
    m_slicePictures[slice].swap(staying);
    for (const SlicePicture& picture : leaving) {
        if (picture.node == m_bannerButton) m_bannerButton = nullptr;
        picture.node->removeFromParent();
        bool shared = false;
        for (const std::vector<SlicePicture>& pictures : m_slicePictures)
            for (const SlicePicture& other : pictures) shared = shared || other.file == picture.file;
        if (!shared) engine::TextureCache::getInstance().removeTextureForKey(picture.file);
    }
}

void RollMenu::releaseSlicePictures() {
    for (int i = 0; i < layout::kSliceCount; ++i) releaseSlicePictures(i);
    m_pagedSlice = -100;
}

void RollMenu::showSlicesAround(int s) {
    auto near = [s](int slice) { return slice >= s - 2 && slice <= s + 2; };
    for (int i = 0; i < int(m_numberGroups.size()); ++i)
        if (m_numberGroups[i]) m_numberGroups[i]->setVisible(near(i));
    // Balls, glows, stars and numbers far away are left out of what is drawn. Only what was
    // hidden here is shown again: a sprite hidden by its own animation keeps waiting for its show
    // step.
    for (engine::Node* node : m_culled) node->setVisible(true);
    m_culled.clear();
    auto cull = [this, &near](engine::Node* node) {
        // A glow's corner lies 40 below its ball's; the slice of the ball is what counts.
        if (!node->engine::Node::isVisible() || near(layout::sliceAt(std::max(node->getPositionY() + 40, 0.0f)))) return;
        node->setVisible(false);
        m_culled.pushBack(node);
    };
    for (engine::SpriteBatchNode* batch : {m_ballBatch, m_glowBatch, m_waterLayer->getBallBatch(), m_waterLayer->getGlowBatch()})
        for (engine::Node* sprite : batch->getChildren()) cull(sprite);
    for (engine::Node* label : m_numberLabels)
        if (label) cull(label);
}

void RollMenu::showPicturesInView() {
    // The window shows path heights from -y to -y + H.
    const float bottom = -convertToWorldSpace(Point(0, 0)).y;
    const float top = bottom + General::windowSize.height;
    auto inView = [bottom, top](const engine::Node* node) {
        const engine::Rect box = node->getBoundingBox();
        return box.getMaxY() > bottom && box.getMinY() < top;
    };
    for (const std::vector<SlicePicture>& pictures : m_slicePictures)
        for (const SlicePicture& picture : pictures) picture.node->setVisible(inView(picture.node));
    for (engine::Node* marker : m_markers) marker->setVisible(inView(marker));
}

int RollMenu::getLoadedSliceCount() const {
    int loaded = 0;
    for (const std::vector<SlicePicture>& pictures : m_slicePictures) loaded += !pictures.empty();
    return loaded;
}

bool RollMenu::isSliceLoaded(int slice) const {
    return slice >= 0 && slice < int(m_slicePictures.size()) && !m_slicePictures[slice].empty();
}

void RollMenu::update(float) {
    if (currentSlice() != m_pagedSlice)
        animateSlices();
    else
        showPicturesInView();
}

void RollMenu::pelloryBannerPressed(engine::Ref*) {
    if (m_dragging) return;
    engine::AudioEngine::getInstance()->playEffect("glass_tap1.ogg");
    Host::get().openURL(kSisterGameStoreUrl);
}
