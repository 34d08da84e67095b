/*
 * Puts a small panel on a window that offers a rewarded video and later shows, in the same place,
 * the reward or a failure message. addTo or addCovering builds it once with three overlaid
 * sub-panels; setUp then decides whether there is an offer, startWaiting and fadeOffer clear it
 * away, and showReward or showFailure brings the area back with the answer. Nothing is kept here
 * per window: the functions find the nodes by tag, the state is stored on the area node itself,
 * and a window without an area is left alone.
 */
#include "map/BoostArea.h"

#include "General/GameSprites.h"
#include "General/Host.h"
#include "General/LabelTTF.h"
#include "General/Localization.h"
#include "General/TouchableSprite.h"
#include "actions/DelayTime.h"
#include "actions/FadeTo.h"
#include "actions/Hide.h"
#include "actions/Sequence.h"
#include "actions/Show.h"
#include "base/Value.h"
#include "map/Map.h"
#include "map/WindowStack.h"
#include "nodes/LabelBMFont.h"
#include "nodes/Sprite.h"

using namespace engine;

namespace BoostArea {
namespace {

// One length serves both the offer's fade-out and the delay before an answer fades in, which is
// what keeps the two from overlapping.
constexpr float kFade = 0.3f;
// The indices must match the order in which build fills its panels: 0 the offer, 1 the result, 2
// the error.
const int kOffer = WindowStack::kTagBoostPanels[0];
const int kResult = WindowStack::kTagBoostPanels[1];
const int kError = WindowStack::kTagBoostPanels[2];

/// What the area's buttons call: the map, which knows the windows (none in a level opened on
/// its own, where the taps do nothing). Lives for the whole run.
class Buttons : public Ref {
public:
    // The instance is never released here, so the target pointer given to the buttons stays valid
    // however many windows come and go.
    static Buttons* shared() {
        static Buttons* buttons = new Buttons();
        return buttons;
    }
    void watchPressed(Ref*) {
        if (Map* map = Map::sharedInstance()) map->watchFreeBoostVideo(nullptr);
    }
    void rewardPressed(Ref*) {
        if (Map* map = Map::sharedInstance()) map->hideBoostGetWindow(nullptr);
    }
};

Node* panel(const Node* window, int tag) {
    Node* area = getArea(window);
    return area ? area->getChildByTag(tag) : nullptr;
}

// Works on the children and leaves the panel node itself visible, so that fadeInLater can bring
// back a single child without touching the panel.
void setPanelChildrenVisible(Node* area, int panelTag, bool visible) {
    if (Node* p = area->getChildByTag(panelTag))
        for (Node* child : p->getChildren()) child->setVisible(visible);
}

void setState(Node* area, State state) { area->setUserObject(Integer::create(static_cast<int>(state))); }

// With kFade at 0.3 the node stays as it is for 0.3 s and is fully opaque at 0.6 s.
FiniteTimeAction* fadeInAfterFade() { return Sequence::create(DelayTime::create(kFade), FadeTo::create(kFade, 255)); }

/// Transparent and shown, fading in once the offer has faded out.
void fadeInLater(Node* node) {
    node->stopAllActions();
    node->setOpacity(0);
    node->setVisible(true);
    // A LabelTTF is faded through its child actions, so an earlier fade has to be stopped there as
    // well; stopAllActions above does not stand in for that.
    if (auto* text = dynamic_cast<LabelTTF*>(node)) {
        text->stopAllChildActions();
        text->runChildAction(fadeInAfterFade());
        return;
    }
    node->runAction(fadeInAfterFade());
}

/// The area comes back for the answer: transparent, shown after the offer's fade, fading in.
void bringAreaBack(Node* area) {
    // The stop matters when the answer comes quickly: startWaiting's sequence ends in Hide, so an
    // answer after 0.1 s would otherwise see the area hidden again at 0.3 s.
    area->stopAllActions();
    area->setOpacity(0);
    area->setVisible(true);
    area->runAction(Sequence::create(DelayTime::create(kFade), Show::create(), FadeTo::create(kFade, 255)));
}

// Creates everything transparent and in the Hidden state. The panels take the area's size, so
// their children are placed by the area's own width and height.
void build(Node* window, Sprite* area) {
    const Size size = area->getContentSize();
    const float aw = size.width, ah = size.height;
    Node* panels[3] = {};
    for (int i = 0; i < 3; ++i) {
        panels[i] = Node::create();
        panels[i]->setContentSize(size);
        area->addChild(panels[i], 0, WindowStack::kTagBoostPanels[i]);
    }

    // The localized string is used as a sprite frame name, so each language's entry must name an
    // existing frame. The watch button's picture is chosen the same way.
    Sprite* title = GameSprites::frame(Localization::getString("FREE_BOOST"));
    title->setOpacity(0);
    title->setPosition(aw / 2, ah / 2 + 47);
    panels[0]->addChild(title);
    TouchableSprite* watch =
        TouchableSprite::createWithFrame(Localization::getString("WATCH_VIDEO_TEXT").c_str(), 0, 0, 20, true, true, 0, true);
    watch->setOpacity(0);
    watch->setIsButton(true);
    watch->setPosition(aw / 2, ah / 2 - 24);
    watch->setEndedAction(Buttons::shared(), selector(&Buttons::watchPressed), nullptr);
    panels[0]->addChild(watch, 3, kTagWatchButton);

    LabelTTF* boost = LabelTTF::create(Localization::getString("YOU_GOT_BOOST").c_str(), "font_36pt.fnt", 48, 1);
    boost->setOpacity(0);
    boost->setPosition(aw / 2, 189);
    panels[1]->addChild(boost, 0, kTagBoostLabel);

    LabelBMFont* error = LabelBMFont::create(Localization::getString("SOMETHING_WRONG"), "font_36pt.fnt");
    error->setOpacity(0);
    error->setPosition(aw / 2, ah / 2);
    panels[2]->addChild(error, 0, kTagErrorLabel);

    setState(area, State::Hidden);
    window->addChild(area, 0, WindowStack::kTagBoostArea);
}

}  // namespace

// Hangs the area below the window: with a gap of 10 and a height of 200 its centre lies at y =
// -110, which puts its top edge at -10.
void addTo(Node* window, float gap) {
    Sprite* area = GameSprites::file("small_window.png");
    area->setOpacity(0);
    area->setPosition(window->getContentSize().width / 2 + 7, -gap - area->getContentSize().height / 2);
    build(window, area);
}

// Centres the area on the window instead. Both variants use the same tag, so a window should be
// given only one of them.
void addCovering(Node* window) {
    Sprite* area = GameSprites::file("small_window.png");
    area->setOpacity(0);
    area->setPosition(window->getContentSize().width / 2, window->getContentSize().height / 2);
    build(window, area);
}

Node* getArea(const Node* window) { return window ? window->getChildByTag(WindowStack::kTagBoostArea) : nullptr; }

TouchableSprite* getWatchButton(const Node* window) {
    Node* offer = panel(window, kOffer);
    return offer ? dynamic_cast<TouchableSprite*>(offer->getChildByTag(kTagWatchButton)) : nullptr;
}

TouchableSprite* getRewardIcon(const Node* window) {
    Node* result = panel(window, kResult);
    return result ? dynamic_cast<TouchableSprite*>(result->getChildByTag(kTagRewardIcon)) : nullptr;
}

// A missing area and an area without a stored state both read as Hidden, so callers need no check
// of their own.
State getState(const Node* window) {
    Node* area = getArea(window);
    auto* state = area ? dynamic_cast<Integer*>(area->getUserObject()) : nullptr;
    return state ? static_cast<State>(state->getValue()) : State::Hidden;
}

// Asks the host anew on each call, so the offer follows the video's availability at that moment.
// Answers from an earlier video are hidden, not removed. Only visibility changes; opacities stay
// where build or the last fade left them.
void setUp(Node* window) {
    Node* area = getArea(window);
    if (!area) return;
    const bool offer = Host::get().isRewardedVideoAvailable();
    area->setVisible(offer);
    setPanelChildrenVisible(area, kOffer, offer);
    setPanelChildrenVisible(area, kResult, false);
    setPanelChildrenVisible(area, kError, false);
    setState(area, offer ? State::Offering : State::Hidden);
}

void hide(Node* window) {
    Node* area = getArea(window);
    if (!area) return;
    area->setVisible(false);
    for (int tag : WindowStack::kTagBoostPanels) setPanelChildrenVisible(area, tag, false);
    setState(area, State::Hidden);
}

// Fades the area's own opacity and hides it afterwards; the offer's children are faded separately
// by fadeOffer, which does not change the state.
void startWaiting(Node* window) {
    Node* area = getArea(window);
    if (!area) return;
    area->stopAllActions();
    area->runAction(Sequence::create(FadeTo::create(kFade, 0), Hide::create()));
    setState(area, State::Waiting);
}

// The children end transparent but still visible. Neither showReward nor showFailure hides the
// offer, so it has to be faded out before the area returns.
void fadeOffer(Node* window) {
    if (Node* offer = panel(window, kOffer))
        for (Node* child : offer->getChildren()) child->runAction(FadeTo::create(kFade, 0));
}

// The label is the one made in build and is reused, while the icon is made anew because its frame
// depends on the reward.
void showReward(Node* window, const char* iconFrame) {
    Node* area = getArea(window);
    Node* result = panel(window, kResult);
    if (!area || !result) return;
    bringAreaBack(area);
    // One reward at a time: an icon left from an earlier video goes.
    while (Node* old = result->getChildByTag(kTagRewardIcon)) old->removeFromParentAndCleanup(true);
    const Size size = area->getContentSize();
    TouchableSprite* icon = TouchableSprite::createWithFrame(iconFrame, 0, 50, 50, true, true, 0, true);
    icon->setIsButton(true);
    icon->setPosition(size.width / 2, size.height / 2 - 18);
    icon->setEndedAction(Buttons::shared(), selector(&Buttons::rewardPressed), nullptr);
    result->addChild(icon, 1, kTagRewardIcon);
    // Also sets the new icon to opacity 0 at once, so it does not appear before the area does.
    fadeInLater(icon);
    if (Node* label = result->getChildByTag(kTagBoostLabel)) fadeInLater(label);
    setPanelChildrenVisible(area, kError, false);
    setState(area, State::Rewarded);
}

// Hides the result's children just as showReward hides the error's, so the two answers are not
// shown together.
void showFailure(Node* window) {
    Node* area = getArea(window);
    if (!area) return;
    bringAreaBack(area);
    setPanelChildrenVisible(area, kResult, false);
    if (Node* error = panel(window, kError))
        if (Node* label = error->getChildByTag(kTagErrorLabel)) fadeInLater(label);
    setState(area, State::Failed);
}

// The state becomes Hidden at once, while the fade still runs. The icon stays in the panel,
// transparent, until the next showReward removes it.
void dismissReward(Node* window) {
    Node* area = getArea(window);
    Node* result = panel(window, kResult);
    if (!area || !result) return;
    area->stopAllActions();
    area->runAction(FadeTo::create(kFade, 0));
    for (Node* child : result->getChildren()) {
        // A dismissal within the first 0.6 s meets a fade-in that is still pending or running;
        // left in place, it would work against the fade-out.
        child->stopAllActions();
        if (auto* text = dynamic_cast<LabelTTF*>(child)) {
            text->stopAllChildActions();
            text->runChildAction(FadeTo::create(kFade, 0));
        } else {
            child->runAction(FadeTo::create(kFade, 0));
        }
    }
    setState(area, State::Hidden);
}

}  // namespace BoostArea
