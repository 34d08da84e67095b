/*
 * Runs the game's saved counters and settings against a store file and checks both what the game
 * reads back and what is on disk. Writes go through the ObjCCalls setters and the GameData adders;
 * a second UserDefault opened on the same path then shows what has reached the file.
 * GameData::init() loads the counts from the store, so tests that change the store directly or
 * reopen it call init() before they read GameData. The fixture also installs a recording host and
 * a handler for lives running out, which turn calls made by the game into counts.
 */
#include "game/GameTestFixture.h"

#include "General/Host.h"
#include "storage/GameData.h"
#include "storage/ObjCCalls.h"

namespace {

// A host that records what the game asked of it.
class RecordingHost : public Host {
public:
    // The request is counted even when the answer is no, so a test can tell asking from showing.
    bool showFlurry() override {
        ++interstitialsAsked;
        return interstitialShown;
    }
    void canceladd500CoinsNotification() override { ++notificationsCancelled; }
    int interstitialsAsked = 0;
    int notificationsCancelled = 0;
    bool interstitialShown = false;
};

// Kept at namespace scope so that the handler can raise it without capturing the fixture.
int g_refillTimerStarts = 0;

class StorageTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Host::set(&host);
        g_refillTimerStarts = 0;
        GameData::setLifesRunOutHandler([] { ++g_refillTimerStarts; });
    }
    void TearDown() override {
        // The handler and the host pointer are cleared before the fixture goes, because host is
        // its member and the pointer would dangle.
        GameData::setLifesRunOutHandler(nullptr);
        Host::set(nullptr);
        GameTest::TearDown();
    }
    /// Closes the store and opens it again from its file, as a restart would.
    void restart() {
        // The path is copied while the old instance still exists, then handed to the new one, so
        // both use the same file.
        const std::string path = engine::UserDefault::getStorePath();
        engine::UserDefault::destroyInstance();
        engine::UserDefault::setStorePath(path);
        GameData::init();
    }
    RecordingHost host;
};

}  // namespace

TEST_F(StorageTest, AFreshInstallStartsWithTheDefaults) {
    EXPECT_EQ(GameData::getCoins(), 20);
    EXPECT_EQ(GameData::getLifes(), 25);
    EXPECT_EQ(GameData::getMagnetPower() + GameData::getSwapPower() + GameData::getFreezPower() + GameData::getMixPower(), 0);
    EXPECT_EQ(ObjCCalls::getLevelsCount(), 1);
    // Without a result a level has -1 stars, which keeps it apart from a real count, while a
    // missing score reads as 0.
    EXPECT_EQ(ObjCCalls::getLevelStars(0), -1);
    EXPECT_EQ(ObjCCalls::getLevelScore(326), 0);
    EXPECT_TRUE(GameData::isBackgroundMusicPlaying());
    EXPECT_TRUE(GameData::isEffectsPlaying());
    EXPECT_TRUE(ObjCCalls::isNotificated());
    EXPECT_TRUE(ObjCCalls::isRedBlock());
}

TEST_F(StorageTest, EverySetterIsOnDiskWhenItReturns) {
    ObjCCalls::setScoreForLevel(500, 7);
    ObjCCalls::setStarsForLevel(2, 7);
    ObjCCalls::setTutorialCompleted(4, true);
    // Here the index comes first and the value second, the reverse of the score and star setters:
    // this stores 3 under catchedCoins12.
    ObjCCalls::setCatchedCoins(12, 3);
    GameData::addCoins(15);
    GameData::addMixPower(2);
    // A second store on the same file sees everything: nothing waits in memory.
    engine::UserDefault reader(engine::UserDefault::getStorePath());
    EXPECT_EQ(reader.getIntegerForKey("scoreValue7", -1), 500) << "value first, level second";
    EXPECT_EQ(reader.getIntegerForKey("scoreValue500", -1), -1);
    EXPECT_EQ(reader.getIntegerForKey("starsCount7", -1), 2);
    EXPECT_TRUE(reader.getBoolForKey("tutorialCompleted4", false));
    EXPECT_EQ(reader.getIntegerForKey("catchedCoins12", 0), 3);
    // The 20 coins of a fresh install plus the 15 added.
    EXPECT_EQ(reader.getIntegerForKey("coinsCount", 0), 35);
    EXPECT_EQ(reader.getIntegerForKey("bonusCount3", 0), 2);
}

TEST_F(StorageTest, ALessonsFreeUnitDoesNotSurviveARestart) {
    ObjCCalls::setPowerupsCount(2, 1);
    ObjCCalls::setFictivePower(2, true);
    ObjCCalls::setFictivePower(0, true);  // magnet: stored 0 with the flag set
    restart();
    // One freeze unit was stored with its flag set, so loading takes it off: 1 - 1 = 0. Adding 3
    // then stores 3, not 4.
    EXPECT_EQ(GameData::getFreezPower(), 0);
    EXPECT_EQ(GameData::getMagnetPower(), 0) << "never below zero";
    GameData::addFreezPower(3);
    EXPECT_EQ(ObjCCalls::getPowerupsCount(2), 3);
    EXPECT_TRUE(ObjCCalls::isFictivePower(2)) << "the flag stays until a unit is spent";
}

TEST_F(StorageTest, InterstitialsWaitThreeChancesThenAskUntilOneIsShown) {
    // The first three calls just raise the counter. From the fourth on the host is asked, and a
    // refusal leaves the counter raised to 4, so the next call asks again; a shown interstitial
    // sets it back to 0.
    const int stored[] = {1, 2, 3};
    for (int expected : stored) {
        ObjCCalls::showFlurry();
        EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("flurryCounter", -1), expected);
    }
    EXPECT_EQ(host.interstitialsAsked, 0);
    ObjCCalls::showFlurry();
    EXPECT_EQ(host.interstitialsAsked, 1);
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("flurryCounter", -1), 4);
    host.interstitialShown = true;
    ObjCCalls::showFlurry();
    EXPECT_EQ(host.interstitialsAsked, 2);
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("flurryCounter", -1), 0);
}

TEST_F(StorageTest, LivesRunningOutAndComingBackTellTheTimerAndTheHost) {
    const struct { int from; int add; int timerStarts; int cancels; } cases[] = {
        {1, -1, 1, 0},  // the last life starts the refill timer
        {0, 5, 0, 1},   // lives back from zero cancel the reminder
        {2, 3, 0, 0},   // anything else does neither
        {-1, 1, 0, 0},  // a negative count triggers nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " + " << c.add);
        ObjCCalls::setLifesCount(c.from);
        // setLifesCount changes the store, and init() brings that count into GameData before
        // addLifes works on it.
        GameData::init();
        // Both counts are cleared after init(), so what is checked below comes from addLifes
        // alone.
        g_refillTimerStarts = 0;
        host.notificationsCancelled = 0;
        GameData::addLifes(c.add);
        EXPECT_EQ(GameData::getLifes(), c.from + c.add);
        EXPECT_EQ(ObjCCalls::getLifesCount(), c.from + c.add);
        EXPECT_EQ(g_refillTimerStarts, c.timerStarts);
        EXPECT_EQ(host.notificationsCancelled, c.cancels);
    }
}

TEST_F(StorageTest, ATransactionPutsEveryChangeItGroupsOnDiskInOneCommit) {
    const std::string path = engine::UserDefault::getStorePath();
    // Opens the file anew for each question, so changes held in memory don't show; -1 means the
    // key is not in the file.
    auto onDisk = [&](const char* key) { return engine::UserDefault(path).getIntegerForKey(key, -1); };
    {
        ObjCCalls::Transaction booking;
        ObjCCalls::setStarsForLevel(3, 0);
        ObjCCalls::setScoreForLevel(120, 0);
        {
            ObjCCalls::Transaction nested;  // a helper that groups its own changes
            GameData::addCoins(5);
            // The inner commit succeeds, but its coins stay off the disk until the outer
            // transaction ends, as the loop below checks.
            EXPECT_TRUE(nested.commit());
        }
        ObjCCalls::setLevelsCount(2);
        // Until the booking ends the file holds none of it, so a kill here loses the whole
        // result rather than leaving level 2 open and level 1 without stars.
        for (const char* key : {"starsCount0", "scoreValue0", "coinsCount", "levelsCount"}) {
            EXPECT_EQ(onDisk(key), -1) << key;
        }
        EXPECT_EQ(ObjCCalls::getLevelsCount(), 2) << "the game reads its own changes at once";
        EXPECT_TRUE(booking.commit());
        EXPECT_TRUE(booking.commit()) << "a second commit repeats the first's result";
    }
    EXPECT_EQ(onDisk("starsCount0"), 3);
    EXPECT_EQ(onDisk("scoreValue0"), 120);
    EXPECT_EQ(onDisk("coinsCount"), 25);
    EXPECT_EQ(onDisk("levelsCount"), 2);

    {
        ObjCCalls::Transaction purchase;  // ended by its scope, without commit()
        GameData::addCoins(-10);
        GameData::addSwapPower(1);
        EXPECT_EQ(onDisk("coinsCount"), 25);
    }
    // Leaving the scope wrote the purchase: 25 - 10 = 15 coins, together with the swap unit.
    EXPECT_EQ(onDisk("coinsCount"), 15);
    EXPECT_EQ(onDisk("bonusCount1"), 1);
    ObjCCalls::setLastLevel(4);  // write-through again once no transaction is open
    EXPECT_EQ(onDisk("lastLevel"), 4);
}
