// The map's shop and info window, driven by taps through the touch dispatcher at the drawn places.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <random>

#include "General/Host.h"
#include "General/TextFormat.h"
#include "General/TouchableSprite.h"
#include "base/Value.h"
#include "game/map/MapTestFixture.h"
#include "map/BoostWindow.h"
#include "map/InfoWindow.h"
#include "map/LivesRefill.h"
#include "map/NoLifesWindow.h"
#include "map/PowerupRow.h"
#include "map/ShopWindow.h"
#include "map/TopBar.h"
#include "nodes/LabelBMFont.h"
#include "nodes/LayerColor.h"

namespace {

/// A host that answers the English texts and says whether a rewarded video could be shown.
class ShopHost : public Host {
public:
    bool isRewardedVideoAvailable() override { return videoAvailable; }
    std::string getLocalizationStr(const std::string& key) override {
        return key == "POWER_AVAILABLE" ? "Unlocks at level %d" : key;
    }
    bool videoAvailable = false;
};

class ShopTest : public MapTestWithHost<ShopHost> {
protected:

    /// Coins and lives as stored before the map is built.
    static void writeCounters(int coins, int lifes) {
        ObjCCalls::setCoinsCount(coins);
        ObjCCalls::setLifesCount(lifes);
    }

    static Map* map() { return Map::sharedInstance(); }
    static ShopWindow* shop() { return map()->getShopWindow(); }

    /// Taps the top bar's lives "+" and lets the shop fly in.
    static void openShopByTap() {
        tap(centreOf(map()->getTopBar()->getLifesButton()));
        stepSeconds(1.0f);
        ASSERT_NE(shop(), nullptr);
        ASSERT_TRUE(shop()->isOpen());
    }

    static std::string text(engine::LabelBMFont* label) { return label->getString(); }

};

TEST_F(ShopTest, FiveLivesForExactlyTwentyFiveCoinsAtNoLives) {
    writeProfile(3);
    writeCounters(25, 0);
    ObjCCalls::setTimeAddLifes(3);
    ObjCCalls::setAddLifesDeadline(int(kNow + 400));
    showMap();
    // No lives: a ball opens the no-lives window, its buy button opens the shop.
    tap(path()->getOutPointForLevel(1));
    stepSeconds(1.0f);
    ASSERT_NE(map()->getNoLifesWindow(), nullptr);
    ASSERT_TRUE(map()->getNoLifesWindow()->isOpen());
    tap(centreOf(map()->getNoLifesWindow()->getBuyButton()));
    stepSeconds(1.0f);
    ASSERT_NE(shop(), nullptr);
    ASSERT_TRUE(shop()->isOpen());
    EXPECT_FALSE(map()->getNoLifesWindow()->isOpen());

    tap(centreOf(shop()->getLifesZone(0)));
    step(2);
    // The store has the purchase at once; the counters show it as the heart lands.
    EXPECT_EQ(GameData::getCoins(), 0);
    EXPECT_EQ(GameData::getLifes(), 5);
    EXPECT_EQ(ObjCCalls::getCoinsCount(), 0);
    EXPECT_EQ(ObjCCalls::getLifesCount(), 5);
    EXPECT_EQ(ObjCCalls::getTimeAddLifes(), 0);
    EXPECT_EQ(LivesRefill::kWaitSeconds[LivesRefill::currentStep()], 60);
    EXPECT_FALSE(map()->getLivesRefill()->isTickScheduled());
    EXPECT_NE(map()->getChildByTag(65), nullptr) << "the heart flies";
    stepSeconds(0.5f);
    EXPECT_EQ(map()->getTopBar()->getTimerLabel()->getOpacity(), 0);
    stepSeconds(3.0f);
    EXPECT_EQ(text(map()->getTopBar()->getCoinsLabel()), "0");
    EXPECT_EQ(text(map()->getTopBar()->getLifesLabel()), "5");
    EXPECT_EQ(map()->getChildByTag(65), nullptr) << "the heart is gone after landing";
}

TEST_F(ShopTest, TooFewCoinsBuyNothingAndAVideoTakesOver) {
    writeProfile(5);
    writeCounters(24, 3);
    showMap();
    openShopByTap();
    tap(centreOf(shop()->getLifesZone(0)));
    stepSeconds(1.0f);
    EXPECT_EQ(GameData::getCoins(), 24);
    EXPECT_EQ(GameData::getLifes(), 3);
    EXPECT_TRUE(shop()->isOpen()) << "no video: the tap does nothing";

    host.videoAvailable = true;
    tap(centreOf(shop()->getLifesZone(1)));  // 45 coins
    stepSeconds(0.1f);
    EXPECT_TRUE(shop()->isOpen()) << "the shop waits a quarter second";
    stepSeconds(1.0f);
    EXPECT_FALSE(shop()->isOpen());
    EXPECT_EQ(GameData::getCoins(), 24);
    EXPECT_EQ(GameData::getLifes(), 3);
    ASSERT_NE(map()->getBoostWindow(), nullptr);
    EXPECT_TRUE(map()->getBoostWindow()->isOpen()) << "the free-boost window took its place";
}

TEST_F(ShopTest, ALockedPowerupNamesItsLevelAndAnUnlockedOneIsBought) {
    writeProfile(20);
    writeCounters(20, 5);
    ObjCCalls::setTutorialCompleted(2, true);  // the freeze lesson is done; the others are not
    showMap();
    openShopByTap();
    EXPECT_NE(shop()->getSprite()->getChildByTag(ShopWindow::kTagLockedBase + 0), nullptr);
    EXPECT_EQ(shop()->getSprite()->getChildByTag(ShopWindow::kTagLockedBase + 2), nullptr);

    tap(centreOf(shop()->getPowerupZone(1)));
    stepSeconds(0.6f);
    EXPECT_EQ(text(shop()->getMessageLabel()), "Unlocks at level 39");
    EXPECT_EQ(shop()->getMessageLabel()->getOpacity(), 255);
    tap(centreOf(shop()->getPowerupZone(3)));
    stepSeconds(0.1f);
    EXPECT_EQ(text(shop()->getMessageLabel()), "Unlocks at level 39") << "the old text fades out first";
    stepSeconds(0.6f);
    EXPECT_EQ(text(shop()->getMessageLabel()), "Unlocks at level 23");
    EXPECT_EQ(GameData::getCoins(), 20) << "no coins for a locked power-up";

    PowerupRow* row = map()->getPowerupRow();
    EXPECT_EQ(row->getOffIcon(2)->getOpacity(), 255) << "none in stock: the dark icon";
    tap(centreOf(shop()->getPowerupZone(2)));
    step(1);
    EXPECT_EQ(GameData::getCoins(), 10);
    EXPECT_EQ(GameData::getFreezPower(), 1);
    EXPECT_EQ(ObjCCalls::getPowerupsCount(2), 1);
    stepSeconds(3.0f);
    EXPECT_EQ(text(row->getCountLabel(2)), "1");
    EXPECT_EQ(row->getOnIcon(2)->getOpacity(), 255) << "the freeze icon lights at once when its icon lands";
    EXPECT_EQ(row->getOffIcon(2)->getOpacity(), 0);
}

TEST_F(ShopTest, TheInfoWindowOpensOverTheShopAndLeavesItAsItWas) {
    writeProfile(5);
    showMap();
    openShopByTap();
    EXPECT_EQ(map()->getDimLayer()->getOpacity(), 200);
    TouchableSprite* info = map()->getPowerupRow()->getInfoButton();
    EXPECT_EQ(info->getOpacity(), 255);
    tap(centreOf(info));
    stepSeconds(1.0f);
    ASSERT_NE(map()->getInfoWindow(), nullptr);
    EXPECT_TRUE(map()->getInfoWindow()->isOpen());
    EXPECT_TRUE(shop()->isOpen());
    tap(centreOf(map()->getInfoWindow()->getCloseButton()));
    stepSeconds(1.0f);
    EXPECT_FALSE(map()->getInfoWindow()->isOpen());
    EXPECT_TRUE(shop()->isOpen());
    EXPECT_EQ(map()->getDimLayer()->getOpacity(), 200);

    tap(centreOf(shop()->getCloseButton()));
    stepSeconds(1.0f);
    EXPECT_FALSE(shop()->isOpen());
    EXPECT_EQ(map()->getDimLayer()->getOpacity(), 0);
    EXPECT_EQ(info->getOpacity(), 0) << "the row goes with the shop";
    // Taps just outside the close button and the zones do nothing.
    openShopByTap();
    const engine::Rect zone = shop()->getLifesZone(0)->getBoundingBox();
    tap(shop()->getSprite()->convertToWorldSpace(engine::Point(zone.getMaxX() + 4, zone.getMidY() + 60)));
    step(2);
    EXPECT_EQ(GameData::getCoins(), 20);
}

TEST(TextFormatTest, OnlyTheFirstNumberIsFilledIn) {
    const struct {
        const char* pattern;
        const char* expected;
    } cases[] = {{"Unlocks at level %d", "Unlocks at level 15"},
                 {"%d%% off %s", "15% off %s"},
                 {"no number", "no number"},
                 {"%d and %d", "15 and %d"},
                 {"", ""}};
    for (const auto& c : cases) EXPECT_EQ(TextFormat::withNumber(c.pattern, 15), c.expected) << c.pattern;
}

// A purchase is one store transaction: a process killed at any moment leaves the coins paid and
// the goods given, or neither.
TEST_F(ShopTest, AKilledPurchaseNeverTakesCoinsWithoutGivingLives) {
    writeProfile(5);
    constexpr int kStartCoins = 1000000;
    writeCounters(kStartCoins, 5);
    showMap();
    openShopByTap();
    std::mt19937 random(20261224);
    int packsBought = 0;
    for (int round = 0; round < 20; ++round) {
        // The buyer says when its first purchase is stored, so a busy machine that is slow to run
        // it still sees it killed in the middle of buying, never before it started.
        int started[2];
        ASSERT_EQ(pipe(started), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(started[0]);
            map()->buyLifes(engine::Integer::create(0));
            const char ready = 1;
            if (write(started[1], &ready, 1) != 1) _exit(1);
            for (;;) map()->buyLifes(engine::Integer::create(0));
        }
        close(started[1]);
        char ready = 0;
        ASSERT_EQ(read(started[0], &ready, 1), 1) << "round " << round << ": the buyer never bought";
        close(started[0]);
        usleep(random() % 20000);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        engine::UserDefault::destroyInstance();  // read what the file holds now
        const int paid = kStartCoins - ObjCCalls::getCoinsCount();
        const int given = ObjCCalls::getLifesCount() - 5;
        ASSERT_EQ(paid % 25, 0) << "round " << round;
        ASSERT_EQ(paid / 25 * 5, given) << "round " << round;
        packsBought = paid / 25;
    }
    EXPECT_GT(packsBought, 0) << "the children bought something before they were killed";
}

}  // namespace
