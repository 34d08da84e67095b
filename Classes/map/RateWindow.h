#pragma once

#include "core/Selectors.h"
#include "map/MapWindow.h"

namespace engine {
class Node;
}  // namespace engine

/// The window that asks the player once for a star rating. Three panels share it, one shown at a
/// time: the five stars with a next button, then either the thanks with the store button (4 or 5
/// stars) or the request for improvements with the send button (0 to 3 stars).
///
/// The window keeps the rating and which panel shows; its buttons call the map's handlers, which
/// decide what follows. A window that is closing, or has moved past the stars, ignores the taps
/// that no longer apply.
class RateWindow : public MapWindow {
public:
    static constexpr int kTagRatingPanel = 127;
    static constexpr int kTagContinuePanel = 356;
    static constexpr int kTagImprovePanel = 746;
    /// Star k (0..4) carries kTagFirstStar + k.
    static constexpr int kTagFirstStar = 862;
    static constexpr int kTagText = 555;
    static constexpr int kStarCount = 5;
    /// From this rating on, the player is sent to the store page.
    static constexpr int kStoreRating = 4;

    enum class Stage { Rating, Continue, Improve, Closing };

    struct Handlers {
        /// Called with the star's sprite.
        engine::CallObjectSelector star;
        /// The next, store and send buttons and the close button: called with the window's sprite.
        engine::CallObjectSelector next;
        engine::CallObjectSelector store;
        engine::CallObjectSelector send;
        engine::CallObjectSelector close;
    };

    /// Builds the window on `parent` at `z`, transparent and hidden. `target` is not retained.
    static RateWindow* create(engine::Node* parent, int z, engine::Ref* target, const Handlers& handlers);
    ~RateWindow() override;

    const char* getName() const override { return "rate"; }
    /// Back to the stars: only the rating panel's children show.
    void onOpening() override;
    void onClosing() override { m_stage = Stage::Closing; }

    /// No star chosen; every star off.
    void clearRating();
    /// The star `star` was tapped: it becomes the rating, or clears it when it already was.
    /// Returns the new rating (0 to 5).
    int chooseStar(const engine::Node* star);
    int getRating() const { return m_rating; }
    /// The stars fade out and the panel for the rating fades in after them.
    void showFollowUp();
    /// The store or send button was taken: nothing in the window answers any more.
    void markClosing() { m_stage = Stage::Closing; }
    Stage getStage() const { return m_stage; }

    engine::Node* getPanel(int tag) const;
    TouchableSprite* getStar(int k) const { return m_stars[k]; }
    TouchableSprite* getNextButton() const { return m_nextButton; }
    TouchableSprite* getStoreButton() const { return m_storeButton; }
    TouchableSprite* getSendButton() const { return m_sendButton; }
    TouchableSprite* getCloseButton() const { return m_closeButton; }

private:
    RateWindow() = default;
    void build(engine::Node* parent, int z);
    TouchableSprite* addPanelButton(engine::Node* panel, const char* textKey, engine::CallObjectSelector pressed);
    void showStars();
    void starPressed(engine::Ref* star);
    void nextPressed(engine::Ref* sender);
    void storePressed(engine::Ref* sender);
    void sendPressed(engine::Ref* sender);
    void closePressed(engine::Ref* sender);
    void forward(engine::CallObjectSelector handler, engine::Ref* sender);

    engine::Ref* m_target = nullptr;
    Handlers m_handlers{};
    engine::Node* m_panels[3] = {};
    TouchableSprite* m_stars[kStarCount] = {};
    TouchableSprite* m_nextButton = nullptr;
    TouchableSprite* m_storeButton = nullptr;
    TouchableSprite* m_sendButton = nullptr;
    TouchableSprite* m_closeButton = nullptr;
    int m_rating = 0;
    Stage m_stage = Stage::Rating;
};
