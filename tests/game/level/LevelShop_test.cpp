// The level screen's shop, through taps on the touch dispatcher: it pauses the level, sells what
// the map's shop sells, and a purchase that lacks coins gives way to the free-boost offer.
#include "General/Host.h"
#include "General/TouchableSprite.h"
#include "game/level/LevelScreenFixture.h"
#include "game/map/VideoHost.h"
#include "level/LevelShop.h"
#include "map/BoostArea.h"
#include "map/BoostWindow.h"
#include "nodes/SpriteBatchNode.h"
#include "map/InfoWindow.h"
#include "nodes/LabelBMFont.h"
#include "map/ShopWindow.h"
#include "storage/GameData.h"
#include "storage/ObjCCalls.h"

using LB = LevelEditor;

namespace {

class LevelShopTest : public LevelScreenTest {
protected:
    void TearDown() override {
        Host::set(nullptr);
        LevelScreenTest::TearDown();
    }

    LevelEditor* freshLevel() {
        ObjCCalls::setLevelsCount(40);
        return play(block(LB::kX1, 200, kOnPlatform, LB::kBlue) + block(LB::kX1, 440, kOnPlatform, LB::kRed), 40);
    }

    static engine::Point centreOf(const engine::Node* node) {
        return node->convertToWorldSpace(engine::Point(node->getContentSize().width / 2, node->getContentSize().height / 2));
    }

    /// Taps the "+" of the power-up bar and lets the shop fly in.
    static ShopWindow* openShop(LevelEditor* level) {
        tap(centreOf(level->counters().getLivesButton()));
        stepSeconds(1.0f);
        return level->shop().getShopWindow();
    }

    VideoHost m_videoHost;
};

TEST_F(LevelShopTest, APowerupBoughtInALevelIsUsedAtOnce) {
    ObjCCalls::setTutorialCompleted(LB::kFreezePower, true);
    LevelEditor* level = freshLevel();
    ShopWindow* shop = openShop(level);
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(shop->isOpen());
    EXPECT_TRUE(level->isPaused());
    const int coins = GameData::getCoins();
    tap(centreOf(shop->getPowerupZone(LB::kFreezePower)));
    step(2);
    EXPECT_EQ(GameData::getCoins(), coins - 10);
    EXPECT_EQ(GameData::getFreezPower(), 1);
    stepSeconds(2.5f);  // the icon lands on the bar
    tap(centreOf(shop->getCloseButton()));
    stepSeconds(1.0f);
    EXPECT_FALSE(shop->isOpen());
    EXPECT_FALSE(level->isPaused());
    // The freeze button takes the tap and arms.
    TouchableSprite* freeze = dynamic_cast<TouchableSprite*>(level->getHudBatch()->getChildByTag(LB::kTagPowerButton + LB::kFreezePower));
    ASSERT_NE(freeze, nullptr);
    EXPECT_EQ(freeze->getOpacity(), 255);
    tap(centreOf(freeze));
    step(2);
    EXPECT_TRUE(level->powerups().isFreezeArmed());
}

TEST_F(LevelShopTest, TooFewCoinsCloseTheShopAndTheBoostFollowsWithTheLevelStillPaused) {
    Host::set(&m_videoHost);
    LevelEditor* level = freshLevel();
    ShopWindow* shop = openShop(level);
    ASSERT_NE(shop, nullptr);
    tap(centreOf(shop->getLifesZone(3)));  // 350 coins
    stepSeconds(0.6f);
    EXPECT_TRUE(shop->isTransparent() || !shop->isOpen());
    EXPECT_TRUE(level->isPaused());
    EXPECT_EQ(level->shop().getBoostWindow(), nullptr) << "the offer waits a second";
    stepSeconds(0.6f);
    ASSERT_NE(level->shop().getBoostWindow(), nullptr);
    EXPECT_FALSE(level->shop().getBoostWindow()->isTransparent());
    EXPECT_TRUE(level->isPaused());
    stepSeconds(0.5f);
    EXPECT_TRUE(level->shop().getBoostWindow()->isOpen());
    EXPECT_EQ(BoostArea::getState(level->shop().getBoostWindow()->getSprite()), BoostArea::State::Offering);
    EXPECT_TRUE(level->isPaused());
}

// The back key while the shop gives way (still closing, or in the second before the offer)
// leaves the shop: the level plays on and no offer opens over it later.
TEST_F(LevelShopTest, TheBackKeyBeforeTheBoostOpensResumesTheLevelAndDropsTheOffer) {
    Host::set(&m_videoHost);
    for (const float backAfter : {0.1f, 0.6f}) {
        SCOPED_TRACE(backAfter);
        LevelEditor* level = freshLevel();
        ShopWindow* shop = openShop(level);
        ASSERT_NE(shop, nullptr);
        tap(centreOf(shop->getLifesZone(3)));  // 350 coins
        stepSeconds(backAfter);
        ASSERT_TRUE(level->isPaused());
        level->backPressed();
        stepSeconds(2.0f);
        EXPECT_FALSE(level->isPaused());
        EXPECT_FALSE(shop->isOpen());
        BoostWindow* boost = level->shop().getBoostWindow();
        EXPECT_TRUE(boost == nullptr || boost->isTransparent()) << "no offer over the running level";
    }
}

TEST_F(LevelShopTest, TheCoinsButtonOffersAVideoAndTheRewardIconClosesTheWindowAndResumes) {
    Host::set(&m_videoHost);
    LevelEditor* level = openFromMap(41, block(LB::kX1, 200, kOnPlatform, LB::kBlue) + block(LB::kX1, 440, kOnPlatform, LB::kRed));
    ASSERT_NE(level, nullptr);
    tap(centreOf(level->counters().getCoinsButton()));
    stepSeconds(1.0f);
    BoostWindow* boost = level->shop().getBoostWindow();
    ASSERT_NE(boost, nullptr);
    ASSERT_TRUE(boost->isOpen());
    EXPECT_TRUE(level->isPaused());
    tap(centreOf(BoostArea::getWatchButton(boost->getSprite())));
    stepSeconds(0.5f);
    EXPECT_EQ(m_videoHost.videosAsked, 1);

    const int coins = GameData::getCoins();
    Map::completeRewardedVideoBoost(true);
    const int got = GameData::getCoins() - coins;
    EXPECT_TRUE(got == 7 || got == 15) << got;
    EXPECT_EQ(level->counters().getCoinsLabel()->getString(), std::to_string(coins + got)) << "the level's counter shows it";
    stepSeconds(0.7f);
    TouchableSprite* icon = BoostArea::getRewardIcon(boost->getSprite());
    ASSERT_NE(icon, nullptr);
    tap(centreOf(icon));
    stepSeconds(1.0f);
    EXPECT_TRUE(boost->isTransparent());
    EXPECT_FALSE(level->isPaused());

    // Without a video the button builds nothing and leaves the play going.
    m_videoHost.videoAvailable = false;
    tap(centreOf(level->counters().getCoinsButton()));
    stepSeconds(1.0f);
    EXPECT_TRUE(boost->isTransparent());
    EXPECT_FALSE(level->isPaused());
}

TEST_F(LevelShopTest, TheInfoWindowOverTheShopKeepsTheLevelPausedUntilTheShopCloses) {
    LevelEditor* level = freshLevel();
    ShopWindow* shop = openShop(level);
    ASSERT_NE(shop, nullptr);
    level->infoPowersPressed(nullptr);  // the info button sits under the open shop; opened as its button does
    stepSeconds(1.0f);
    InfoWindow* info = level->shop().getInfoWindow();
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->isOpen());
    tap(centreOf(info->getCloseButton()));
    stepSeconds(1.0f);
    EXPECT_FALSE(info->isOpen());
    EXPECT_TRUE(shop->isOpen());
    EXPECT_TRUE(level->isPaused());
    tap(centreOf(shop->getCloseButton()));
    stepSeconds(1.0f);
    EXPECT_FALSE(level->isPaused());
}

}  // namespace
