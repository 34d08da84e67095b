// Every button of the level screen, pressed the way a player presses it: a tap through the touch
// dispatcher at the middle of the picture as drawn, and one just outside its touch rectangle.

#include <functional>
#include <string>
#include <vector>

#include "game/level/LevelScreenFixture.h"
#include "General/TouchableSprite.h"
#include "map/InfoWindow.h"
#include "map/ShopWindow.h"
#include "storage/GameData.h"
#include "storage/ObjCCalls.h"

using engine::Point;
using LB = LevelEditor;

namespace {

void collectButtons(engine::Node* node, std::vector<TouchableSprite*>& found) {
    if (auto* button = dynamic_cast<TouchableSprite*>(node)) found.push_back(button);
    for (engine::Node* child : node->getChildren()) collectButtons(child, found);
}

/// The level screen's button showing `frame`; null when there is none (or more than one).
TouchableSprite* buttonShowing(LevelEditor* level, const std::string& frame) {
    std::vector<TouchableSprite*> all;
    collectButtons(level, all);
    TouchableSprite* match = nullptr;
    for (TouchableSprite* button : all) {
        if (button->getNormalTextureName() != frame) continue;
        if (match) return nullptr;
        match = button;
    }
    return match;
}

bool ancestorsVisible(const engine::Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

/// Whether a tap at `p` would land on `button` as its touch callback tests it.
bool takes(TouchableSprite* button, const Point& p) {
    if (button->getScale() == 0.0f || !button->isVisible() || !ancestorsVisible(button)) return false;
    return button->rect().containsPoint(button->convertToNodeSpaceAR(p));
}

/// The pictures of the screen's buttons that act (the flask's glass and glows are touchable too,
/// but only keep taps from the play under them).
const char* const kActingButtons[] = {
    "pause_button_off.png",          "small_resume_button_off.png", "small_menu_button_off.png",
    "small_music-on_button_off.png", "small_fx-on_button_off.png",  "lives_button_off.png",
    "bonus_plus_button_off.png",     "bonus_info_button_off.png",   "magnit_on.png",
    "change_color_on.png",           "sneginka_on.png",             "mix_color_on.png",
    "coin_000.png"};

/// A point 3 units beyond one side of `button`'s touch rectangle, on screen, that no other acting
/// button would take (but the one showing `under`, which lies under this one).
Point justOutside(LevelEditor* level, TouchableSprite* button, const char* under = "") {
    std::vector<TouchableSprite*> all;
    for (const char* frame : kActingButtons)
        if (TouchableSprite* other = buttonShowing(level, frame); other && std::string(frame) != under) all.push_back(other);
    const engine::Rect r = button->rect();
    const Point middle(r.getMidX(), r.getMidY());
    const Point sides[4] = {Point(r.getMaxX() + 3, middle.y), Point(r.getMinX() - 3, middle.y), Point(middle.x, r.getMaxY() + 3),
                            Point(middle.x, r.getMinY() - 3)};
    for (const Point& side : sides) {
        const Point p = button->convertToWorldSpaceAR(side);
        if (p.x < 0 || p.y < 0 || p.x > 640 || p.y > 1136) continue;
        bool free = true;
        for (TouchableSprite* other : all) free = free && !takes(other, p);
        if (free) return p;
    }
    ADD_FAILURE() << "no free place beside " << button->getNormalTextureName();
    return Point(-100, -100);
}

Point drawnCentre(TouchableSprite* button) {
    const engine::Size size = button->getContentSize();
    return button->convertToWorldSpace(Point(size.width / 2, size.height / 2));
}

}  // namespace

class LevelButtonsTest : public LevelScreenTest {
protected:
    void SetUp() override {
        LevelScreenTest::SetUp();
        ObjCCalls::setLevelsCount(40);  // every power-up works
        for (auto add : {&GameData::addMagnetPower, &GameData::addSwapPower, &GameData::addFreezPower, &GameData::addMixPower})
            add(1);
    }

    /// A level with a blue block and a red one, ready for taps (level 12: coins fly from level 4).
    LevelEditor* freshLevel() {
        return play(block(LB::kX1, 200, kOnPlatform, LB::kBlue) + block(LB::kX1, 440, kOnPlatform, LB::kRed), 12);
    }

    /// A flying bonus coin's touchable, released by a blue block's coin chance (bounded).
    TouchableSprite* releaseCoin(LevelEditor* level) {
        for (int i = 0; i < 500 && level->getLiveCoins() == 0; ++i) level->createRandomCoin(Point(320, 400));
        for (engine::Node* child : level->getChildren())
            if (child->getTag() == LB::kTagCoin && child->getChildrenCount() > 0)
                for (engine::Node* part : child->getChildren())
                    if (auto* touch = dynamic_cast<TouchableSprite*>(part)) return touch;
        return nullptr;
    }
};

TEST_F(LevelButtonsTest, EveryButtonActsOnATapOnItsPictureAndNotOnOneBesideIt) {
    using Check = std::function<bool(LevelEditor*)>;
    const Check paused = [](LevelEditor* l) { return l->isPaused(); };
    const Check resumed = [](LevelEditor* l) { return !l->isPaused(); };
    const Check shopShown = [](LevelEditor* l) {
        return l->isPaused() && l->shop().getShopWindow() != nullptr;
    };
    const Check infoShown = [](LevelEditor* l) {
        return l->isPaused() && l->shop().getInfoWindow() != nullptr;
    };
    const struct Row {
        const char* frame;  // the picture the button shows
        bool menuOpen;      // the pause menu is opened first
        Check acted;
        const char* under = "";  // a button this one covers, which may take the tap beside it
    } rows[] = {
        {"pause_button_off.png", false, paused},
        // Resume covers the pause button; beside resume the pause button's own edge is hit, which
        // leaves the level paused.
        {"small_resume_button_off.png", true, resumed, "pause_button_off.png"},
        {"small_menu_button_off.png", true, [](LevelEditor* l) { return l->getActionByTag(LB::kTagLeaveToMap) != nullptr; }},
        {"small_music-on_button_off.png", true, [](LevelEditor*) { return !GameData::isBackgroundMusicPlaying(); }},
        {"small_fx-on_button_off.png", true, [](LevelEditor*) { return !GameData::isEffectsPlaying(); }},
        {"lives_button_off.png", false, shopShown},
        {"bonus_plus_button_off.png", false, shopShown},
        {"bonus_info_button_off.png", false, infoShown},
        {"magnit_on.png", false, [](LevelEditor* l) { return l->powerups().isMagnetActive(); }},
        {"change_color_on.png", false, [](LevelEditor* l) { return l->powerups().isSwapArmed(); }},
        {"sneginka_on.png", false, [](LevelEditor* l) { return l->powerups().isFreezeArmed(); }},
        {"mix_color_on.png", false, [](LevelEditor* l) { return l->powerups().isMixActive(); }},
    };
    for (const Row& row : rows) {
        for (bool onPicture : {false, true}) {
            SCOPED_TRACE(testing::Message() << row.frame << (onPicture ? " on its picture" : " just outside"));
            logLines.clear();
            LevelEditor* level = freshLevel();
            if (row.menuOpen) {
                tapPause(level);
                stepSeconds(0.4f);  // unfolded
                ASSERT_TRUE(level->isPaused());
            }
            TouchableSprite* button = buttonShowing(level, row.frame);
            ASSERT_NE(button, nullptr);
            tap(onPicture ? drawnCentre(button) : justOutside(level, button, row.under));
            step(2);
            EXPECT_EQ(row.acted(level), onPicture);
            // Back to a running level with the switches on for the next row.
            GameData::enableBackgroundMusic(true);
            GameData::enableEffects(true);
            if (level->isPaused()) level->resumePressed(nullptr);
            stepSeconds(1.6f);
        }
    }
}

TEST_F(LevelButtonsTest, AFlyingCoinIsCaughtByATapOnItAndNotBesideIt) {
    for (bool onCoin : {false, true}) {
        SCOPED_TRACE(onCoin ? "on the coin" : "just outside");
        LevelEditor* level = freshLevel();
        TouchableSprite* coin = releaseCoin(level);
        ASSERT_NE(coin, nullptr);
        const int coins = GameData::getCoins();
        tap(onCoin ? drawnCentre(coin) : justOutside(level, coin));
        step(2);
        EXPECT_EQ(GameData::getCoins(), coins + (onCoin ? 3 : 0));
        EXPECT_EQ(level->getLiveCoins(), onCoin ? 0 : 1);
        stepSeconds(3.0f);  // an uncaught coin flies off
    }
}
