#pragma once

#include <string>
#include <vector>

#include "base/Vector.h"
#include "nodes/Layer.h"

namespace engine {
class Animation;
class LabelBMFont;
class Node;
class Sprite;
class SpriteBatchNode;
}  // namespace engine
class TouchableSprite;
class WaterLayer;

/// The level path: the tall, scrolling layer on which the levels sit as balls along a painted
/// road. It builds the path once for every unlocked level (their numbers kept in one group per
/// slice), keeps only the pictures of the four slices around the view loaded, turns taps on
/// a ball into open-level requests, and after a level plays the result: the ball takes its new
/// colour, its small stars pop out and a blue ball jumps onto the newly unlocked level.
///
/// The water stretch (levels 64 to 87) lives on a second layer drawn behind this one, which
/// always stands where this layer stands.
class RollMenu : public engine::Layer {
public:
    /// What the path asks of the map it lies on.
    class Owner {
    public:
        virtual ~Owner() = default;
        virtual int unlockedLevels() const = 0;
        /// Level `index` is now unlocked: the count becomes `count`.
        virtual void unlockLevels(int count) = 0;
        /// The player tapped the ball of unlocked level `index` at world point `from`.
        virtual void openLevelFromPath(int index, const engine::Point& from) = 0;
        /// The player tapped a ball with no lives left.
        virtual void showNoLifesFromPath() = 0;
        /// Any visible map window closes: the player touched the path.
        virtual void closeVisibleWindows() = 0;
        /// The result of level `index` is on the path: old and new best stars.
        virtual void resultShown(int oldStars, int bestStars) = 0;
        /// The blue ball has landed on the newly unlocked level.
        virtual void blueBallLanded() = 0;
        /// A tap on the path, hit or not: true when a prompt window took it instead.
        virtual bool showPromptFromPath() { return false; }
    };

    static constexpr int kTagBursts = 50;
    static constexpr int kTagBubbles = 64;
    static constexpr float kDragThreshold = 5.0f;
    static constexpr int kTouchPriority = 5;

    /// Builds the path for `owner`'s unlocked levels and adds it (z -2) and its water layer
    /// (z -3) to `parent`. The shared instance until it is destroyed.
    static RollMenu* create(engine::Node* parent, Owner* owner);
    static RollMenu* sharedInstance() { return s_sharedInstance; }
    /// A level's ball and glow by its stored stars (-1: never completed).
    static const char* ballFrameForStars(int storedStars);
    /// The glow and ball batches of the levels on `parent` (the path or its water layer), both
    /// shifted like everything near the right edge on wide screens.
    static bool addLevelBatches(engine::Node* parent, engine::SpriteBatchNode*& glows, engine::SpriteBatchNode*& balls);
    static engine::Color3B glowTintForStars(int storedStars);
    ~RollMenu() override;

    // --- The named operations ---------------------------------------------------------------
    /// Starts the result of level `index` won with `stars`, after `delay` seconds; unlocks the
    /// next level when `index` was the newest (and not the last).
    void levelComplete(int index, int stars, float delay);
    /// Scrolls level `index` into view; returns its ball centre in world points (where it will
    /// be once an animated scroll ends).
    engine::Point centreLevel(int index, bool animated);
    /// The lower-left point of the level's ball, in ball-batch points.
    engine::Point getPointForLevel(int index) const;
    /// The ball centre in world points: where a level window flies out from.
    engine::Point getOutPointForLevel(int index) const;
    bool isBlueBallAnimated() const { return m_blueBallAnimating; }
    /// True once the star animation of the last result has started.
    bool isAnimated() const { return !m_starsPending; }
    /// Runs the pending result now, with short delays.
    void forceStartAnimation();
    void enableTouch();
    void disableTouch();
    /// Scrolls by `delta` points (up when positive) within the scroll range: the mouse wheel.
    void scrollBy(float delta) { moveBy(delta); }
    void pelloryBannerPressed(engine::Ref* sender);

    // --- What tests and benchmarks look at ---------------------------------------------------
    /// Slices whose pictures are loaded now (at most four); a water slice's pictures are on both
    /// layers, the banner's slice also has the banner.
    int getLoadedSliceCount() const;
    bool isSliceLoaded(int slice) const;
    /// Number labels made after the build, and the two at the water's edges: nodes of their own
    /// (the others belong to their slice's group).
    int getLiveNumberLabelCount() const { return m_liveLabelCount; }
    int getNumberLabelCount() const { return m_labelCount; }
    engine::Sprite* getBall(int index) const;
    engine::Sprite* getGlow(int index) const;
    /// Small star `k` of level `index`, or null.
    engine::Sprite* getStar(int index, int k) const;
    engine::Node* getNumberLabel(int index) const;
    bool isDragging() const { return m_dragging; }
    float getTargetY() const { return m_targetY; }
    WaterLayer* getWaterLayer() const { return m_waterLayer; }

    // --- Touch and stage ------------------------------------------------------------------------
    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void update(float dt) override;
    const char* getDescription() const override { return "RollMenu"; }

private:
    explicit RollMenu(Owner* owner) : m_owner(owner) {}
    bool build(engine::Node* parent);
    void buildLevel(int index, bool drawNumberIntoSlice);
    void addMarkers();
    void addBanner();
    /// The layer (path or water) and batches that draw level `index`.
    engine::Node* layerFor(int index) const;
    engine::SpriteBatchNode* ballBatchFor(int index) const;
    engine::SpriteBatchNode* glowBatchFor(int index) const;
    engine::Node* numberGroupFor(int slice);
    engine::LabelBMFont* makeNumberLabel(int index) const;
    void addLiveNumberLabel(int index, std::uint8_t opacity);
    engine::Sprite* makeStar(int index, int k, bool on, const engine::Point& at, std::uint8_t opacity);
    void removeStars(int index);

    // Paging (RollMenuPaging.cpp)
    struct SlicePicture {
        engine::Node* node;  // a child of the path, its slice-picture node or the water layer
        std::string file;
        bool overlay;  // painted over the slice: the water, the banner and its overlay
    };
    void animateSlices();
    void loadSlicePictures(int slice);
    void loadSliceOverlays(int slice);
    bool hasSliceOverlays(int slice) const;
    void addSlicePicture(int slice, engine::Node* parent, engine::Node* picture, const char* file, int z, int tag = -1,
                         bool overlay = false);
    void addBanner(int slice);
    void startBannerBlinking();
    /// Removes the pictures of `slice` (only what is painted over it with `overlaysOnly`) and
    /// lets their textures go (unless another slice still shows the same file).
    void releaseSlicePictures(int slice, bool overlaysOnly = false);
    void releaseSlicePictures();
    /// Only what lies within the five slices around the view is drawn.
    void showSlicesAround(int slice);
    /// Of the loaded pictures, only those on screen are drawn.
    void showPicturesInView();
    int currentSlice() const;

    // Touch
    void moveBy(float delta);
    void fling(float distance, float speed);
    void tapAt(const engine::Point& world);

    // Result animation
    void knockBallUp();
    void stopBlueBallAnimation();
    void replaceOldStars();
    void putPendingBallInPlace();
    void runBlueBallJump(float firstWait, float showWait);
    void finishResult(int index);
    engine::Point starBurstPoint(int index, int k) const;
    void addBurst(int index, const char* file, const engine::Point& at);

    static RollMenu* s_sharedInstance;

    Owner* m_owner;
    WaterLayer* m_waterLayer = nullptr;  // a child of the map; retained while linked
    engine::Node* m_sliceImages = nullptr;
    engine::SpriteBatchNode* m_ballBatch = nullptr;
    engine::SpriteBatchNode* m_glowBatch = nullptr;
    TouchableSprite* m_bannerButton = nullptr;  // only while its slice is loaded
    std::vector<std::vector<SlicePicture>> m_slicePictures;  // by slice
    std::vector<engine::Node*> m_markers;
    engine::Vector<engine::Node*> m_culled;  // batch sprites hidden because they lie far from the view
    std::vector<engine::Sprite*> m_balls;  // by level index; children of the batches
    std::vector<engine::Sprite*> m_glows;
    std::vector<engine::Node*> m_numberLabels;  // live labels by level index, null when drawn
    engine::Vector<engine::Node*> m_pendingLabels;
    std::vector<engine::Node*> m_numberGroups;  // by slice, null when it has no numbers
    int m_labelCount = 0;
    int m_liveLabelCount = 0;
    int m_pagedSlice = -100;
    bool m_onStage = false;  // entered and no transition under way: the whole window of four pages
    engine::Animation* m_jumpAnimation = nullptr;  // retained
    engine::Animation* m_waterBallAnimation = nullptr;
    engine::Animation* m_bubblesAnimation = nullptr;

    bool m_dragging = false;
    bool m_movedThisTouch = false;
    bool m_windowsClosedThisTouch = false;
    float m_touchStartY = 0.0f;
    double m_touchStartTime = 0.0;
    float m_lastDeltaY = 0.0f;
    float m_targetY = 0.0f;

    bool m_blueBallAnimating = false;
    bool m_starsPending = true;
    int m_completedIndex = -1;
    int m_unlockedIndex = -1;
    int m_animatedIndex = -1;
    int m_bestStars = 0;
    engine::Sprite* m_pendingBall = nullptr;
};
