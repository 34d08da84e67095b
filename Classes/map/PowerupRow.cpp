/*
 * Builds its nodes once and afterwards changes only opacity and text, so nothing moves when the
 * stock changes. The node arrays, the table kSlots and the stock in GameData share one index, the
 * power-up kind. build creates the nodes and ends with refresh, which leaves them transparent with
 * their counts written; show and hide then start fades from whatever opacity the nodes have, and
 * printPower rewrites a single count.
 */
#include "map/PowerupRow.h"

#include <cstdio>

#include "General/General.h"
#include "General/GameSprites.h"
#include "General/TouchableSprite.h"
#include "actions/FadeTo.h"
#include "nodes/LabelBMFont.h"
#include "storage/GameData.h"
#include "storage/ObjCCalls.h"

using namespace engine;

namespace {
struct Slot {
    const char* stem;
    float x;  // from the screen's centre
};
// The order is the power-up index that GameData::getPower takes, so moving an entry would pair an
// icon with another power-up's stock. With the screen's centre at x 320 the icons stand at 161,
// 268, 377 and 487.
const Slot kSlots[PowerupRow::kKinds] = {{"magnit", -159}, {"change_color", -52}, {"sneginka", 57}, {"mix_color", 167}};
constexpr float kRowY = 52;
constexpr float kInfoButtonX = 268;
constexpr float kLitSeconds = 0.25f;
constexpr int kFreezeKind = 2;

// Running actions are stopped first, so an older fade cannot keep pulling the opacity towards its
// own goal: the last call wins.
void fadeTo(Node* node, std::uint8_t opacity, float seconds) {
    node->stopAllActions();
    node->runAction(FadeTo::create(seconds, opacity));
}
}  // namespace

PowerupRow* PowerupRow::create(Ref* infoTarget, CallObjectSelector infoHandler) {
    auto* row = new PowerupRow();
    if (!row->init() || !row->build(infoTarget, infoHandler)) {
        delete row;
        return nullptr;
    }
    row->autorelease();
    return row;
}

bool PowerupRow::build(Ref* infoTarget, CallObjectSelector infoHandler) {
    const float cx = General::centerPoint.x;
    for (int kind = 0; kind < kKinds; ++kind) {
        char name[32];
        std::snprintf(name, sizeof name, "%s_on.png", kSlots[kind].stem);
        TouchableSprite* on = TouchableSprite::createWithFrame(name, 0, 0, 0, true, true, 0, true);
        // The icons only show the stock: their touch area is cut to nothing.
        on->setAdditionalTouchArea(-on->getContentSize().width, -on->getContentSize().height);
        on->setPosition(cx + kSlots[kind].x, kRowY);
        addChild(on, 1, kTagOnIcon + kind);
        m_on[kind] = on;

        std::snprintf(name, sizeof name, "%s_off.png", kSlots[kind].stem);
        m_off[kind] = GameSprites::frame(name);
        m_off[kind]->setPosition(on->getPosition());
        addChild(m_off[kind], 1, kTagOffIcon + kind);

        m_badges[kind] = GameSprites::frame("badge.png");
        m_badges[kind]->setPosition(on->getPositionX() + 35, on->getPositionY() - 25);
        addChild(m_badges[kind], 2, kTagBadge + kind);

        m_counts[kind] = LabelBMFont::create("0", "font_30pt.fnt", LabelBMFont::kAutomaticWidth, TextAlignment::Center);
        m_counts[kind]->setPosition(m_badges[kind]->getPositionX() + 3, m_badges[kind]->getPositionY());
        addChild(m_counts[kind], 3);
    }
    m_infoButton = TouchableSprite::createWithFrame("bonus_info_button_off.png", 0, -30, -30, true, true, 0, true);
    m_infoButton->setLitTexture("bonus_info_button_on.png");
    m_infoButton->setIsButton(true);
    m_infoButton->setPosition(cx + kInfoButtonX, kRowY);
    m_infoButton->setEndedAction(infoTarget, infoHandler, nullptr);
    addChild(m_infoButton, 2);
    // Has to come last, because refresh visits every node of the row, the info button included.
    refresh();
    return true;
}

template <typename Visit>
void PowerupRow::forEachNode(Visit visit) {
    for (int kind = 0; kind < kKinds; ++kind) {
        visit(m_on[kind]);
        visit(m_off[kind]);
        visit(m_badges[kind]);
        visit(m_counts[kind]);
    }
    visit(m_infoButton);
}

void PowerupRow::refresh() {
    forEachNode([](Node* node) {
        node->stopAllActions();
        node->setOpacity(0);
    });
    // Passing false keeps printPower from lighting an icon, which would undo the zero opacity set
    // above.
    for (int kind = 0; kind < kKinds; ++kind) printPower(kind, false);
}

void PowerupRow::show() {
    for (int kind = 0; kind < kKinds; ++kind) {
        const bool inStock = GameData::getPower(kind) > 0;
        fadeTo(m_on[kind], inStock ? 255 : 0, kShowSeconds);
        fadeTo(m_off[kind], inStock ? 0 : 255, kShowSeconds);
        // A power-up whose tutorial is not completed still shows its icon, but neither badge nor
        // count.
        const std::uint8_t count = ObjCCalls::isTutorialCompleted(kind) ? 255 : 0;
        fadeTo(m_badges[kind], count, kShowSeconds);
        fadeTo(m_counts[kind], count, kShowSeconds);
    }
    fadeTo(m_infoButton, 255, kShowSeconds);
}

void PowerupRow::hide() {
    forEachNode([](Node* node) { fadeTo(node, 0, kShowSeconds); });
}

// An index outside 0 to 3 is ignored. While the shop is not shown only the text changes, so the
// row stays transparent.
void PowerupRow::printPower(int kind, bool shopShown) {
    if (kind < 0 || kind >= kKinds) return;
    if (GameData::getPower(kind) > 0 && shopShown) {
        m_on[kind]->stopAllActions();
        // Setting the opacity directly holds only because the icon's actions were stopped above; a
        // fade still running would overwrite it at its next step.
        if (kind == kFreezeKind)
            m_on[kind]->setOpacity(255);
        else
            m_on[kind]->runAction(FadeTo::create(kLitSeconds, 255));
        fadeTo(m_off[kind], 0, kLitSeconds);
    }
    char text[16];
    std::snprintf(text, sizeof text, "%d", GameData::getPower(kind));
    m_counts[kind]->setString(text);
}
