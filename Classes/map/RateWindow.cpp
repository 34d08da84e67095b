/*
 * Keeps one window sprite with three panels on it and a stage that says which panel's buttons
 * count. A tap reaches one of the private pressed methods, which checks the stage and forwards it
 * to the map's handler; the handler then calls back into chooseStar, showFollowUp or markClosing
 * as it decides. The panels are plain containers that stay visible themselves: showing, hiding and
 * fading are done on their children, one by one. onOpening has to run before each showing, since
 * it puts the stage back to Rating.
 */
#include "map/RateWindow.h"

#include "General/General.h"
#include "General/GameSprites.h"
#include "General/LabelTTF.h"
#include "General/Localization.h"
#include "General/TouchableSprite.h"
#include "actions/DelayTime.h"
#include "actions/FadeTo.h"
#include "actions/Sequence.h"
#include "nodes/Sprite.h"

using namespace engine;

namespace {

constexpr float kPanelFade = 0.3f;
constexpr const char* kStarOff = "rate_star_off.png";
constexpr const char* kStarOn = "rate_star_on.png";

// Turns a panel's tag into its place in m_panels: 127 gives 0, 356 gives 1, 746 gives 2. Other
// tags give -1, which getPanel answers with null.
int panelIndex(int tag) {
    switch (tag) {
        case RateWindow::kTagRatingPanel: return 0;
        case RateWindow::kTagContinuePanel: return 1;
        case RateWindow::kTagImprovePanel: return 2;
        default: return -1;
    }
}

Sprite* transparentFrame(const std::string& frame, const Point& at) {
    Sprite* sprite = GameSprites::frame(frame);
    sprite->setOpacity(0);
    sprite->setPosition(at);
    return sprite;
}

LabelTTF* panelText(const char* key, float fontSize, const Point& at) {
    LabelTTF* text = LabelTTF::create(Localization::getString(key).c_str(), "font_36pt.fnt", fontSize, 1);
    text->setOpacity(0);
    text->setPosition(at);
    return text;
}

// A LabelTTF is faded through its child actions, other nodes by an action of their own. Both kinds
// of action are stopped on a label, so an earlier fade in cannot go on against this one.
void fadeOut(Node* node) {
    node->stopAllActions();
    if (auto* text = dynamic_cast<LabelTTF*>(node)) {
        text->stopAllChildActions();
        text->runChildAction(FadeTo::create(kPanelFade, 0));
        return;
    }
    node->runAction(FadeTo::create(kPanelFade, 0));
}

/// Shown transparent now; fades in once the panel before it has faded out.
void fadeInAfterPanel(Node* node) {
    node->stopAllActions();
    node->setVisible(true);
    node->setOpacity(0);
    // The delay equals the length of fadeOut, so the old panel is gone at 0.3 s and the new one is
    // complete at 0.6 s. Changing one without the other would make the panels overlap or leave a
    // gap.
    Action* fade = Sequence::create(DelayTime::create(kPanelFade), FadeTo::create(kPanelFade, 255));
    if (auto* text = dynamic_cast<LabelTTF*>(node)) {
        text->fixBug();
        text->stopAllChildActions();
        text->runChildAction(fade);
        return;
    }
    node->runAction(fade);
}

// Works on the children because fadeInAfterPanel makes single children visible again; a panel
// hidden as a whole would keep them out of sight.
void showChildren(Node* panel, bool visible) {
    for (Node* child : panel->getChildren()) child->setVisible(visible);
}

}  // namespace

// The object comes back autoreleased, and what build adds to the parent is the window's sprite,
// not this object.
RateWindow* RateWindow::create(Node* parent, int z, Ref* target, const Handlers& handlers) {
    auto* window = new RateWindow();
    window->m_target = target;
    window->m_handlers = handlers;
    window->build(parent, z);
    window->autorelease();
    return window;
}

RateWindow::~RateWindow() = default;

// Needs the window's sprite for its width, so buildLowerSprite has to run first. The button calls
// this object, whose pressed method checks the stage before anything reaches the map.
TouchableSprite* RateWindow::addPanelButton(Node* panel, const char* textKey, CallObjectSelector pressed) {
    const float w = getSprite()->getContentSize().width;
    TouchableSprite* button = TouchableSprite::createWithFrame("buy_button_off.png", 0, 50, 50, true, true, 0, true);
    button->setLitTexture("buy_button_on.png");
    button->setIsButton(true);
    button->setOpacity(0);
    // Its caption is a picture per language and fades with the button.
    button->setCascadeOpacityEnabled(true);
    button->setPosition(w / 2 - 3, 43);
    button->setEndedAction(this, pressed, nullptr);
    Sprite* caption = GameSprites::frame(Localization::getString(textKey));
    caption->setPosition(button->getContentSize().width / 2, button->getContentSize().height / 2 - 2);
    button->addChild(caption);
    panel->addChild(button);
    return button;
}

void RateWindow::build(Node* parent, int z) {
    TouchableSprite* window = buildLowerSprite("level_complit_window.png");
    const Size size = window->getContentSize();
    const float w = size.width;
    const float h = size.height;

    m_closeButton = addCornerCloseButton(this, selector(&RateWindow::closePressed));

    // The panels go into m_panels in the order of panelIndex, which the fixed indices 0, 1 and 2
    // below and in the other methods rely on.
    for (int tag : {kTagRatingPanel, kTagContinuePanel, kTagImprovePanel}) {
        Node* panel = Node::create();
        panel->setPosition(0, 0);
        window->addChild(panel, 0, tag);
        m_panels[panelIndex(tag)] = panel;
    }

    Node* rating = m_panels[0];
    m_nextButton = addPanelButton(rating, "NEXT_TEXT", selector(&RateWindow::nextPressed));
    constexpr float kLowerSeparatorY = 158;
    constexpr float kUpperSeparatorY = 257;
    rating->addChild(transparentFrame("separator.png", Point(w / 2, kLowerSeparatorY)));
    rating->addChild(transparentFrame("separator.png", Point(w / 2, kUpperSeparatorY)));
    rating->addChild(transparentFrame("window_rate_game_text_en.png", Point(w / 2, 323)));
    // The stars stand between the separators, clear of the question above them, whatever the
    // window picture's height.
    const float starsY = (kLowerSeparatorY + kUpperSeparatorY) / 2;
    // Halfway between the separators is (158 + 257) / 2 = 207.5. The stars stand 95 apart, at
    // -188, -93, 2, 97 and 192 from the window's middle. Each passes itself as the sender, so that
    // chooseStar can read its number from the tag.
    for (int k = 0; k < kStarCount; ++k) {
        TouchableSprite* star = TouchableSprite::createWithFrame(kStarOff, 0, 10, 10, true, true, 0, true);
        star->setIsButton(true);
        star->setPosition(w / 2 - 188 + 95 * k, starsY);
        star->setEndedAction(this, selector(&RateWindow::starPressed), star);
        rating->addChild(star, 0, kTagFirstStar + k);
        m_stars[k] = star;
    }

    Node* thanks = m_panels[1];
    thanks->addChild(panelText("RATE_CONTINUE", 48, Point(w / 2, h / 2 + 100)), 0, kTagText);
    m_storeButton = addPanelButton(thanks, "NEXT_TEXT", selector(&RateWindow::storePressed));

    Node* improve = m_panels[2];
    m_sendButton = addPanelButton(improve, "SEND_TEXT", selector(&RateWindow::sendPressed));
    // The title takes the window's title band, as on the end-of-level window: lower down it
    // would cover the text's first line.
    improve->addChild(transparentFrame(Localization::getString("HOW_CAN_WE_IMPROVE"), Point(w / 2, h - 77)));
    improve->addChild(panelText("IMPROVE_WINDOW_TEXT", 40, Point(w / 2, h / 2 + 50)), 0, kTagText);

    parent->addChild(window, z);
}

Node* RateWindow::getPanel(int tag) const {
    const int index = panelIndex(tag);
    return index < 0 ? nullptr : m_panels[index];
}

// Hides the two follow-up panels again after an earlier showFollowUp. The rating is left as it
// was; clearRating is the call that resets it.
void RateWindow::onOpening() {
    m_stage = Stage::Rating;
    showChildren(m_panels[0], true);
    showChildren(m_panels[1], false);
    showChildren(m_panels[2], false);
    // The buttons' captions fade through their buttons; a close before faded them themselves.
    for (TouchableSprite* button : {m_nextButton, m_storeButton, m_sendButton})
        for (Node* caption : button->getChildren())
            if (caption->getTag() != TouchableSprite::kLitOverlayTag) caption->setOpacity(255);
}

void RateWindow::clearRating() {
    m_rating = 0;
    showStars();
}

int RateWindow::chooseStar(const Node* star) {
    // Tags 862 to 866 give 1 to 5. A node with another tag leaves the rating unchanged.
    const int n = star->getTag() - (kTagFirstStar - 1);
    if (n < 1 || n > kStarCount) return m_rating;
    // The chosen star tapped again takes the rating back.
    m_rating = n == m_rating ? 0 : n;
    showStars();
    return m_rating;
}

void RateWindow::showStars() {
    // A rating of 3 lights the stars with k 0, 1 and 2; a rating of 0 lights none.
    for (int k = 0; k < kStarCount; ++k) m_stars[k]->setNormalTexture(k < m_rating ? kStarOn : kStarOff);
}

// The stage changes at once, not when the fades end, so a second tap on next or on a star during
// the fade is no longer forwarded. A rating of 4 opens panel 1, a rating of 3 or no star at all
// opens panel 2.
void RateWindow::showFollowUp() {
    for (Node* child : m_panels[0]->getChildren()) fadeOut(child);
    const bool toStore = m_rating >= kStoreRating;
    m_stage = toStore ? Stage::Continue : Stage::Improve;
    for (Node* child : m_panels[toStore ? 1 : 2]->getChildren()) fadeInAfterPanel(child);
}

void RateWindow::forward(CallObjectSelector handler, Ref* sender) {
    // Does nothing without a target or a handler. The target is a plain pointer, so it must live
    // as long as the window can be tapped.
    if (m_target && handler) (m_target->*handler)(sender);
}

void RateWindow::starPressed(Ref* star) {
    if (m_stage == Stage::Rating) forward(m_handlers.star, star);
}

void RateWindow::nextPressed(Ref*) {
    if (m_stage == Stage::Rating) forward(m_handlers.next, getSprite());
}

void RateWindow::storePressed(Ref*) {
    if (m_stage == Stage::Continue) forward(m_handlers.store, getSprite());
}

void RateWindow::sendPressed(Ref*) {
    if (m_stage == Stage::Improve) forward(m_handlers.send, getSprite());
}

void RateWindow::closePressed(Ref*) {
    // Closing is possible from all three panels; once the stage is Closing, further taps are
    // dropped.
    if (m_stage != Stage::Closing) forward(m_handlers.close, getSprite());
}
