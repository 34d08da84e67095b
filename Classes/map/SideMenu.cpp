/*
 * Adds a toggle, four buttons and a background to a given parent, then switches them between a
 * folded and an open layout. toggle() asks isUnfolded() which way to go, and the only record of
 * that is the opacity of the background, so whatever moves the menu must also drive that opacity.
 * Both directions run as timed actions on the nodes, while putFolded() cuts them short and sets
 * the end state of a fold directly.
 */
#include "map/SideMenu.h"

#include "General/GameSprites.h"
#include "General/TouchableSprite.h"
#include "actions/DelayTime.h"
#include "actions/FadeTo.h"
#include "actions/MoveBy.h"
#include "actions/MoveTo.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "actions/Spawn.h"
#include "level/LevelEditor.h"
#include "nodes/Sprite.h"

using namespace engine;

namespace {

constexpr int kMenuZ = 11;
constexpr float kMoveSeconds = 0.15f;
constexpr float kBackgroundDelay = 0.075f;
constexpr float kFoldedScale = 0.4f;
const Point kTogglePoint(41, 107);

struct ButtonLook {
    const char* normal;
    const char* lit;
    Point foldedOffset;  // from the toggle
    // Relative moves played one after the other: the first overshoots, the second pulls back. The
    // second button is folded at (41 + 47, 107 + 25) = (88, 132), flies to (171, 191) and settles
    // at (161, 186).
    Point firstMove;
    Point settle;
};

// Indexed by SideMenu::Button.
const ButtonLook kLooks[SideMenu::kButtonCount] = {
    {"small_info_button_off.png", "small_info_button_on.png", Point(-1, 53), Point(-6, 103), Point(0, -10)},
    {"small_facebook_button_off.png", "small_facebook_button_on.png", Point(47, 25), Point(83, 59), Point(-10, -5)},
    {"small_setup_button_off.png", "small_setup_button_on.png", Point(26, 44), Point(51, 90), Point(-10, -5)},
    {"small_gc_button_off.png", "small_gc_button_on.png", Point(55, -2), Point(99, 16), Point(-10, 0)},
};

}  // namespace

SideMenu::SideMenu(Node* parent, Ref* target, const Handlers& handlers) {
    m_background = GameSprites::frame("small_map_button_background.png");
    m_background->setAnchorPoint(Point(0.2f, 0));
    m_background->setPosition(0, kTogglePoint.y - 9);
    m_background->setOpacity(0);
    parent->addChild(m_background, kMenuZ);

    for (int i = 0; i < kButtonCount; ++i) {
        const ButtonLook& look = kLooks[i];
        TouchableSprite* button = TouchableSprite::createWithFrame(look.normal, 0, -40, -40, true, true, 0, true);
        button->setLitTexture(look.lit);
        button->setIsButton(true);
        button->setEndedAction(target, handlers.buttons[i], button);
        m_foldedPoints[i] = Point(kTogglePoint.x + look.foldedOffset.x, kTogglePoint.y + look.foldedOffset.y);
        parent->addChild(button, kMenuZ);
        m_buttons[i] = button;
    }

    // Added last, so that it covers the folded buttons.
    m_toggle = TouchableSprite::createWithFrame("small_open_button_off.png", 0, -1, -1, true, true, 0, true);
    m_toggle->setIsButton(true);
    m_toggle->setTouchAnchorPoint(Point(15, 15));
    m_toggle->setPosition(kTogglePoint);
    m_toggle->setEndedAction(target, handlers.toggle, nullptr);
    parent->addChild(m_toggle, kMenuZ);
    // Sets the buttons' positions and small scale and the toggle's lit picture, which the code
    // above leaves out.
    putFolded();
}

bool SideMenu::isUnfolded() const { return m_background->getOpacity() != 0; }

bool SideMenu::isStillOpening(const Ref* sender) {
    // A null sender, or one that is not a node, fails the cast and counts as not opening. The
    // scale is also below 1 during a fold and while folded, but it has reached 1 by the settling
    // move.
    auto* button = dynamic_cast<const Node*>(sender);
    return button && button->getScaleX() < 1.0f;
}

void SideMenu::showToggleFrames(bool open) {
    m_toggle->setNormalTexture(open ? "small_close_button_off.png" : "small_open_button_off.png");
    m_toggle->setLitTexture(open ? "small_close_button_on.png" : "small_open_button_on.png");
}

void SideMenu::putFolded() {
    showToggleFrames(false);
    // Stopped first, or a fade still running would go on changing the opacity after it is set to
    // 0.
    m_background->stopAllActions();
    m_background->setOpacity(0);
    for (int i = 0; i < kButtonCount; ++i) {
        m_buttons[i]->stopAllActions();
        m_buttons[i]->setScale(kFoldedScale);
        m_buttons[i]->setPosition(m_foldedPoints[i]);
    }
}

void SideMenu::toggle() {
    if (isUnfolded())
        fold();
    else
        unfold();
    LevelEditor::playTapSound();
}

void SideMenu::fold() {
    showToggleFrames(false);
    for (int i = 0; i < kButtonCount; ++i) {
        m_buttons[i]->stopAllActions();
        // The buttons wait 0.15 s while the background fades, then shrink back. MoveTo aims at the
        // stored point, so a fold that interrupts the unfolding still ends in the right place.
        m_buttons[i]->runAction(Sequence::create(DelayTime::create(kMoveSeconds),
                                                 Spawn::create(MoveTo::create(kMoveSeconds, m_foldedPoints[i]),
                                                               ScaleTo::create(kMoveSeconds, kFoldedScale))));
    }
    m_background->stopAllActions();
    m_background->runAction(FadeTo::create(kMoveSeconds, 0));
}

void SideMenu::unfold() {
    showToggleFrames(true);
    for (int i = 0; i < kButtonCount; ++i) {
        TouchableSprite* button = m_buttons[i];
        // MoveBy adds to wherever the button stands when it starts, so each one must begin at its
        // folded point; after a half-finished fold it would otherwise end off its place.
        button->setPosition(m_foldedPoints[i]);
        button->stopAllActions();
        button->runAction(Sequence::create(Spawn::create(MoveBy::create(kMoveSeconds, kLooks[i].firstMove),
                                                         ScaleTo::create(kMoveSeconds, 1.0f)),
                                           MoveBy::create(kMoveSeconds, kLooks[i].settle)));
    }
    // The background starts 0.075 s after the buttons and is done at 0.225 s, before they finish
    // settling at 0.3 s.
    m_background->runAction(Sequence::create(DelayTime::create(kBackgroundDelay),
                                             Spawn::create(ScaleTo::create(kMoveSeconds, 1.0f), FadeTo::create(kMoveSeconds, 255))));
}
