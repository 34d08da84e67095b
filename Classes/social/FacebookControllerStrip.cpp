// The friends strip: a horizontal table of cards along the bottom of the map, one per person in
// list order, and an invite cell at the end while the player is logged in.
#include <cstdio>

#include "General/GameSprites.h"
#include "General/General.h"
#include "General/LabelTTF.h"
#include "General/TouchableSprite.h"
#include "actions/DelayTime.h"
#include "actions/EaseSineOut.h"
#include "actions/FadeTo.h"
#include "actions/Hide.h"
#include "actions/Sequence.h"
#include "base/Log.h"
#include "nodes/LabelBMFont.h"
#include "nodes/Sprite.h"
#include "nodes/TextLabel.h"
#include "resources/Texture2D.h"
#include "social/FacebookController.h"
#include "social/MFacebook.h"

namespace {

constexpr float kStripX = 80.0f;
constexpr float kStripY = 19.0f;
constexpr float kStripSideMargins = 120.0f;  // the strip leaves this much of the width
constexpr float kCardPhotoWidth = 53.0f;
constexpr float kIconFadeSeconds = 0.3f;
constexpr int kCardTextZ = 1;

// Scales the picture to 53 wide whatever its own size, with the height in proportion: a photo 200
// wide gets scale 0.265. A person without a big photo gets the stock avatar, and a picture of zero
// width keeps its scale, which avoids a division by zero.
engine::Sprite* makeCardPhoto(engine::Texture2D* bigPhoto) {
    engine::Sprite* photo = bigPhoto ? engine::Sprite::createWithTexture(bigPhoto)
                                     : GameSprites::frame("window_unlock_avatar.png");
    const float width = photo->getContentSize().width;
    if (width > 0) photo->setScale(kCardPhotoWidth / width);
    photo->setPosition(engine::Point(36, 31));
    photo->setTag(FacebookController::kCardPhotoTag);
    return photo;
}

// Fades the children of the cells one by one, and only in the cells now in view. Each child gets
// an action of its own, and its earlier actions are stopped first so that two fades do not pull
// its opacity in different directions.
void fadeCellChildren(engine::TableView* table, std::uint8_t opacity) {
    for (engine::TableViewCell* cell : table->getCellsInView()) {
        for (engine::Node* child : cell->getChildren()) {
            child->stopAllActions();
            auto* fade = engine::EaseSineOut::create(engine::FadeTo::create(kIconFadeSeconds, opacity));
            if (auto* label = dynamic_cast<LabelTTF*>(child))
                label->runChildAction(fade);
            else
                child->runAction(fade);
        }
    }
}

}  // namespace

// Without a map this returns with m_tableView still null, which lets addFBUser try again later.
// The reference taken here is given back by removeStripAndArrow.
void FacebookController::makeTableView() {
    if (!m_map) return;
    // A window 640 wide gives a strip of 520, while three cells of 186 need 558, so from three
    // cells on the row is wider than the strip there.
    const engine::Size size(General::windowSize.width - kStripSideMargins, kCellHeight);
    m_tableView = engine::TableView::create(this, size);
    m_tableView->retain();
    m_tableView->setDirection(engine::ScrollView::Direction::Horizontal);
    m_tableView->setDelegate(this);
    m_tableView->setPosition(engine::Point(kStripX, kStripY));
    m_map->addChild(m_tableView);
    m_tableView->reloadData();
}

// Does nothing before the strip exists, so the list can be changed at any time without asking
// first.
void FacebookController::reloadTable() {
    if (m_tableView) m_tableView->reloadData();
}

engine::Size FacebookController::cellSizeForTable(engine::TableView*) { return engine::Size(kCellWidth, kCellHeight); }

// Cells are the people first and then perhaps the invite cell: two people and a logged in player
// make three cells, with the invite at index 2.
unsigned FacebookController::numberOfCellsInTableView(engine::TableView*) {
    return unsigned(m_users.size()) + (MFacebook::isLogedIn() ? 1u : 0u);
}

// A cell used before may come back for another index and in the other role, so a new cell gets the
// parts of both the card and the invite button. fillCell then shows the ones that fit the index,
// and the costly building is done only when no cell is free.
engine::TableViewCell* FacebookController::tableCellAtIndex(engine::TableView* table, unsigned index) {
    engine::TableViewCell* cell = table->dequeueCell();
    if (!cell) {
        cell = engine::TableViewCell::create();
        TouchableSprite* invite =
            TouchableSprite::createWithFrame("invite_button_off.png", kInviteButtonTag, 0, 0, false, true, 0, true);
        invite->setLitTexture("invite_button_on.png");
        invite->setIsButton(true);
        invite->setEndedAction(this, selector(&FacebookController::inviteFriendPressed), nullptr);
        const engine::Size inviteSize = invite->getContentSize();
        invite->setPosition(engine::Point(inviteSize.width / 2, inviteSize.height / 2 - 5));
        cell->addChild(invite);

        engine::Sprite* plate = GameSprites::frame("facebook_plashka_avatar.png");
        plate->setAnchorPoint(engine::Point(0, 0));
        plate->setPosition(engine::Point(0, -5));
        plate->setTag(kCardPlateTag);
        cell->addChild(plate);
        const engine::Size plateSize = plate->getContentSize();

        engine::TextLabel* name = engine::TextLabel::create("", "RotondaC", 20);
        name->setColor(engine::Color3B{0, 0, 0});
        name->setAnchorPoint(engine::Point(0, 0));
        name->setPosition(engine::Point(plateSize.width + 8, plateSize.height / 2));
        name->setTag(kCardNameTag);
        // The texts over the photo's depth: the photo (put in later, beside them) then draws in
        // the plate's call.
        cell->addChild(name, kCardTextZ);

        engine::LabelBMFont* score = engine::LabelBMFont::create("", "facebook_score_font.fnt",
                                                                 engine::LabelBMFont::kAutomaticWidth,
                                                                 engine::TextAlignment::Left);
        score->setAnchorPoint(engine::Point(0, 0.5f));
        score->setPosition(engine::Point(plateSize.width + 5, plateSize.height / 2 - 20));
        score->setTag(kCardScoreTag);
        cell->addChild(score, kCardTextZ);
    }
    fillCell(cell, index);
    return cell;
}

// Gives a new or reused cell the content for its index. It has to set everything that can differ
// between people or roles, or a reused cell would go on showing its former owner.
void FacebookController::fillCell(engine::TableViewCell* cell, unsigned index) {
    const bool isInviteCell = index >= m_users.size();
    FacebookUser* user = isInviteCell ? nullptr : m_users.at(index);
    // Done before the role matters, so a card that turns into the invite cell loses its photo too.
    if (engine::Node* old = cell->getChildByTag(kCardPhotoTag)) old->removeFromParentAndCleanup(true);
    if (user) cell->addChild(makeCardPhoto(user->getBigPhotoTexture()));
    // The button, plate, name and score are used without a null check, so tableCellAtIndex must
    // give every new cell all four under these tags.
    cell->getChildByTag(kInviteButtonTag)->setVisible(isInviteCell);
    cell->getChildByTag(kCardPlateTag)->setVisible(!isInviteCell);
    auto* name = static_cast<engine::TextLabel*>(cell->getChildByTag(kCardNameTag));
    auto* score = static_cast<engine::LabelBMFont*>(cell->getChildByTag(kCardScoreTag));
    name->setVisible(!isInviteCell);
    score->setVisible(!isInviteCell);
    // The invite cell keeps whatever texts it had; they are hidden, and are written anew when the
    // cell next serves as a card.
    if (!user) return;
    char text[160];
    // The place shown counts from 1, so index 0 with the name Ann reads "1. Ann". A text too long
    // for the buffer is cut to 159 characters.
    std::snprintf(text, sizeof text, "%d. %s", int(index) + 1, user->getName() ? user->getName() : "");
    name->setString(text);
    // Room enough for any 32-bit score: the longest, -2147483648, takes 11 characters and the
    // terminator.
    char number[16];
    std::snprintf(number, sizeof number, "%d", user->getScore());
    score->setString(number);
}

void FacebookController::tableCellTouched(engine::TableView*, engine::TableViewCell* cell) {
    engine::log("cell touched at index: %i", int(cell->getIdx()));
}

void FacebookController::inviteFriendPressed(engine::Ref*) { MFacebook::sendInvite(); }

void FacebookController::hideIcons() {
    FacebookController* self = m_fbController;
    if (!self || !self->m_tableView) return;
    self->m_tableView->stopAllActions();
    // The table waits as long as the children take to fade and only then hides; hiding it at once
    // would cut the fade off.
    self->m_tableView->runAction(
        engine::Sequence::create(engine::DelayTime::create(kIconFadeSeconds), engine::Hide::create()));
    fadeCellChildren(self->m_tableView, 0);
}

void FacebookController::showIcons() {
    FacebookController* self = m_fbController;
    if (!self || !self->m_tableView) return;
    self->m_tableView->setVisible(true);
    fadeCellChildren(self->m_tableView, 255);
}
