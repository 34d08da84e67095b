#pragma once

namespace engine {
class Node;
}
class TouchableSprite;

/// The rewarded-video boost area of a window ("small_window.png", tag 8120) with its three
/// panels: the offer (4812: the "free boost" picture and the watch button), the result (8213:
/// "you got a boost" and the reward's icon) and the error (2222: "something went wrong").
///
/// An area is hidden (no video), offering, waiting (the video was asked for), rewarded or
/// failed. The watch button and the reward icon call the map (the level's windows too): the
/// map decides which window the host's answer goes to.
namespace BoostArea {

enum class State { Hidden, Offering, Waiting, Rewarded, Failed };

constexpr int kTagBoostLabel = 555;
constexpr int kTagErrorLabel = 7679;
constexpr int kTagWatchButton = 4813;
constexpr int kTagRewardIcon = 8214;

/// Adds the area `gap` design units below `window` (window-space origin at its bottom-left corner).
void addTo(engine::Node* window, float gap = 30);
/// Adds the area at the centre of `window`, covering it (the free-boost window).
void addCovering(engine::Node* window);

/// Shows the offer when a rewarded video is available, else hides the whole area.
void setUp(engine::Node* window);
/// Hides the area and every child of its panels.
void hide(engine::Node* window);
/// The watch button was tapped: the area fades away while the video plays.
void startWaiting(engine::Node* window);
/// The host answered: the offer's children fade out.
void fadeOffer(engine::Node* window);
/// The area comes back with "you got a boost" and the reward's icon (an atlas frame), which
/// the player taps to dismiss it.
void showReward(engine::Node* window, const char* iconFrame);
/// The area comes back with "something went wrong".
void showFailure(engine::Node* window);
/// The reward fades away with the area (shop and end-of-level windows).
void dismissReward(engine::Node* window);

State getState(const engine::Node* window);
/// The area's parts, or null when `window` has no area.
engine::Node* getArea(const engine::Node* window);
TouchableSprite* getWatchButton(const engine::Node* window);
TouchableSprite* getRewardIcon(const engine::Node* window);

}  // namespace BoostArea
