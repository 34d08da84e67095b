/*
 * Animates windows flying in and out, and keeps the ordered list of the map's windows. open() and
 * close() run the shared animation on a window's sprite and then the window's own hook;
 * closeOthers() does the same down the list and adds each window's follow-up. The animation calls
 * only start actions and return, so a sprite is still at the beginning of its flight when the
 * hooks run.
 */
#include "map/WindowStack.h"

#include <algorithm>

#include "General/LabelTTF.h"
#include "General/TouchableSprite.h"
#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/EaseSineIn.h"
#include "actions/EaseSineOut.h"
#include "actions/FadeTo.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "actions/Spawn.h"
#include "audio/AudioEngine.h"
#include "map/MapWindow.h"
#include "nodes/LabelBMFont.h"

using namespace engine;

namespace {

constexpr float kFlyScale = 3.0f;
constexpr float kWait = 0.15f;
constexpr float kFade = 0.3f;

bool hasTag(const Node* node, const int (&tags)[3]) {
    return node && std::find(std::begin(tags), std::end(tags), node->getTag()) != std::end(tags);
}

// Ends 0.15 + 0.3 = 0.45 s after the start, together with the fade of the window itself.
FiniteTimeAction* delayedFade(std::uint8_t opacity) {
    return Sequence::create(DelayTime::create(kWait), EaseSineOut::create(FadeTo::create(kFade, opacity)));
}

void playFlySound() { AudioEngine::getInstance()->playEffect("fly_in1.ogg"); }

/// Transparent now, fading in after the window starts to.
void fadeInLater(Node* node) {
    if (auto* text = dynamic_cast<LabelTTF*>(node)) {
        text->setOpacity(0);
        text->fixBug();
        text->runChildAction(delayedFade(255));
        return;
    }
    node->setOpacity(0);
    node->runAction(delayedFade(255));
}

void fadeOutLater(Node* node) {
    // A fade-in still pending would otherwise run on beside the fade-out.
    node->stopAllActions();
    if (auto* text = dynamic_cast<LabelTTF*>(node)) {
        text->stopAllChildActions();
        text->runChildAction(delayedFade(0));
        return;
    }
    node->runAction(delayedFade(0));
}

void blendForPremultipliedText(Node* node) {
    if (auto* label = dynamic_cast<LabelBMFont*>(node)) label->setBlendFunc(BlendFunc::premultiplied());
    if (auto* text = dynamic_cast<LabelTTF*>(node)) text->fixBug();
}

}  // namespace

// hasTag() takes these arrays by reference, which before C++17 requires a definition outside the
// class besides the values given inside it.
constexpr int WindowStack::kTagRatePanels[3];
constexpr int WindowStack::kTagBoostPanels[3];

void WindowStack::openWindow(Node* window) {
    if (!window) return;
    window->setVisible(true);
    window->setScale(kFlyScale);
    window->setOpacity(0);
    window->stopAllActions();
    // Waits 0.15 s, shrinks from 3 to 0.9 in 0.3 s and swells to 1 in the last 0.15 s: 0.6 s in
    // all.
    window->runAction(Sequence::create(
        DelayTime::create(kWait), CallFunc::create(&playFlySound),
        Spawn::create(EaseSineOut::create(FadeTo::create(kFade, 255)), EaseSineOut::create(ScaleTo::create(kFade, 0.9f))),
        EaseSineIn::create(ScaleTo::create(0.15f, 1.0f))));

    for (Node* child : window->getChildren()) {
        if (child->getTag() != kTagKeepOpacity) {
            // A rate panel gets no fade of its own; its children are faded one by one instead.
            if (hasTag(child, kTagRatePanels)) {
                for (Node* panelChild : child->getChildren()) fadeInLater(panelChild);
            } else {
                fadeInLater(child);
            }
        }
        blendForPremultipliedText(child);
        if (dynamic_cast<LabelTTF*>(child)) continue;  // its lines are its own
        for (Node* grandchild : child->getChildren()) {
            blendForPremultipliedText(grandchild);
            if (hasTag(child, kTagRatePanels)) continue;  // done with the panel above
            if (!hasTag(grandchild, kTagBoostPanels)) {
                if (grandchild->getTag() == kTagKeepOpacity) {
                    // A direct child with this tag is left as it is, but a grandchild is made
                    // transparent, and no fade is started for it here.
                    grandchild->setOpacity(0);
                } else {
                    fadeInLater(grandchild);
                }
            } else {
                // The boost panel keeps its own opacity while its children fade in.
                for (Node* inner : grandchild->getChildren())
                    if (inner->getTag() != kTagKeepOpacity) fadeInLater(inner);
            }
        }
    }
}

void WindowStack::closeWindow(Node* window) {
    if (!window) return;
    // Stops an opening under way, so that the fade and the growth start from the opacity and scale
    // reached so far.
    window->stopAllActions();
    window->runAction(Sequence::create(
        DelayTime::create(kWait), CallFunc::create(&playFlySound),
        Spawn::create(EaseSineOut::create(FadeTo::create(kFade, 0)), EaseSineOut::create(ScaleTo::create(kFade, kFlyScale)))));
    for (Node* child : window->getChildren()) {
        // Unlike opening, closing passes over no tag: children marked to keep their opacity fade
        // out too.
        fadeOutLater(child);
        if (dynamic_cast<LabelTTF*>(child)) continue;
        const bool ratePanel = hasTag(child, kTagRatePanels);
        for (Node* grandchild : child->getChildren()) {
            fadeOutLater(grandchild);
            if (ratePanel || hasTag(grandchild, kTagBoostPanels))
                for (Node* inner : grandchild->getChildren()) fadeOutLater(inner);
        }
    }
}

// Null and a window already listed are ignored, so a second add neither closes a window twice nor
// changes its place in the order.
void WindowStack::add(MapWindow* window) {
    if (window && std::find(m_windows.begin(), m_windows.end(), window) == m_windows.end()) m_windows.push_back(window);
}

// The remaining windows keep their order, and a window that is not listed changes nothing.
void WindowStack::remove(MapWindow* window) { m_windows.erase(std::remove(m_windows.begin(), m_windows.end(), window), m_windows.end()); }

void WindowStack::open(MapWindow* window) {
    if (!window || !window->getSprite()) return;
    openWindow(window->getSprite());
    // Runs after the shared part, when the sprite is already visible at scale 3 and opacity 0 with
    // its actions started, so the window's own steps can build on that state.
    window->onOpening();
}

void WindowStack::close(MapWindow* window) {
    if (!window || !window->getSprite()) return;
    closeWindow(window->getSprite());
    window->onClosing();
}

void WindowStack::closeOthers(const MapWindow* except) {
    // A copy: a follow-up may open or drop a window.
    const std::vector<MapWindow*> windows = m_windows;
    for (MapWindow* window : windows) {
        // Tested at each turn rather than before the loop, so a window that an earlier follow-up
        // has changed is judged by its present state.
        if (window == except || window->isTransparent()) continue;
        close(window);
        window->afterClosedByPlayer();
    }
}

MapWindow* WindowStack::find(const Node* sprite) const {
    for (MapWindow* window : m_windows)
        if (window->getSprite() == sprite) return window;
    return nullptr;
}

// An empty list gives false.
bool WindowStack::isAnyOpen() const {
    return std::any_of(m_windows.begin(), m_windows.end(), [](const MapWindow* w) { return w->isOpen(); });
}
