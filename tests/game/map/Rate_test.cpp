// The rate window, offered once at 41 unlocked levels, driven by taps through the touch
// dispatcher at the drawn places.
#include "General/Host.h"
#include "General/TouchableSprite.h"
#include "game/map/MapTestFixture.h"
#include "map/EndLevelWindow.h"
#include "map/RateWindow.h"
#include "map/SettingsWindow.h"
#include "map/SideMenu.h"

namespace {

class RateHost : public Host {
public:
    void rateAppImmediately() override { ++storePages; }
    void sendMailToSupport() override { ++mails; }
    int storePages = 0;
    int mails = 0;
};

class RateWindowTest : public MapTestWithHost<RateHost> {
protected:

    static RateWindow* rate() { return Map::sharedInstance()->getRateWindow(); }
    static bool rateOpen() { return rate() && rate()->isOpen(); }

    /// Any tap on the path brings the window up while it is due.
    static void tapThePath() {
        tap(engine::Point(320, 200));
        stepSeconds(1.0f);
    }

    /// The map at 41 levels with the rate window opened from the path.
    void openFromThePath() {
        writeProfile(Map::kRatePromptLevels);
        showMap();
        tapThePath();
        ASSERT_TRUE(rateOpen());
    }

    /// Chooses `star` (1-based) and goes on to the panel that follows.
    static void rateAndGoOn(int star) {
        tap(centreOf(rate()->getStar(star - 1)));
        step(2);
        tap(centreOf(rate()->getNextButton()));
        stepSeconds(0.8f);
    }

    /// True when every child of the panel shows (visible, fully opaque), false when none does.
    static ::testing::AssertionResult panelShows(int tag, bool shows) {
        for (engine::Node* child : rate()->getPanel(tag)->getChildren()) {
            const bool showing = child->engine::Node::isVisible() && child->getOpacity() == 255;
            const bool hidden = !child->engine::Node::isVisible() || child->getOpacity() == 0;
            if (shows ? !showing : !hidden)
                return ::testing::AssertionFailure() << "panel " << tag << " child " << child->getDescription()
                                                     << " visible " << child->engine::Node::isVisible() << " opacity "
                                                     << int(child->getOpacity());
        }
        return ::testing::AssertionSuccess();
    }

};

TEST_F(RateWindowTest, TheStarsChooseWhichPanelFollowsNext) {
    struct Case {
        std::vector<int> starsTapped;  // 1-based
        int rating;
        int panel;
    };
    const Case cases[] = {
        {{3}, 3, RateWindow::kTagImprovePanel},
        {{4}, 4, RateWindow::kTagContinuePanel},
        {{5}, 5, RateWindow::kTagContinuePanel},
        {{4, 4}, 0, RateWindow::kTagImprovePanel},  // the chosen star again clears the rating
        {{5, 2}, 2, RateWindow::kTagImprovePanel},
        {{}, 0, RateWindow::kTagImprovePanel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rating " << c.rating);
        TearDown();
        SetUp();
        openFromThePath();
        EXPECT_TRUE(panelShows(RateWindow::kTagRatingPanel, true));
        EXPECT_TRUE(panelShows(RateWindow::kTagContinuePanel, false));
        EXPECT_TRUE(panelShows(RateWindow::kTagImprovePanel, false));
        for (int star : c.starsTapped) {
            tap(centreOf(rate()->getStar(star - 1)));
            step(2);
        }
        EXPECT_EQ(rate()->getRating(), c.rating);
        for (int k = 0; k < RateWindow::kStarCount; ++k)
            EXPECT_EQ(rate()->getStar(k)->getNormalTextureName(), k < c.rating ? "rate_star_on.png" : "rate_star_off.png")
                << "star " << k + 1;

        tap(centreOf(rate()->getNextButton()));
        stepSeconds(0.8f);
        EXPECT_TRUE(panelShows(RateWindow::kTagRatingPanel, false));
        const int other = c.panel == RateWindow::kTagImprovePanel ? RateWindow::kTagContinuePanel : RateWindow::kTagImprovePanel;
        EXPECT_TRUE(panelShows(c.panel, true));
        EXPECT_TRUE(panelShows(other, false));
        // The stars are gone: a tap where they were changes nothing.
        tap(centreOf(rate()->getStar(0)));
        step(2);
        EXPECT_EQ(rate()->getRating(), c.rating);
        EXPECT_TRUE(rateOpen());
    }
}

TEST_F(RateWindowTest, TheStoreButtonAsksTheHostAndCloses) {
    openFromThePath();
    rateAndGoOn(5);
    tap(centreOf(rate()->getStoreButton()));
    step(2);
    EXPECT_EQ(host.storePages, 1);
    EXPECT_EQ(host.mails, 0);
    // A second tap while it goes asks for nothing more.
    tap(centreOf(rate()->getStoreButton()));
    stepSeconds(1.0f);
    EXPECT_EQ(host.storePages, 1);
    EXPECT_TRUE(rate()->isTransparent());
}

TEST_F(RateWindowTest, TheSendButtonAsksForTheMailAndClosesAFifthOfASecondLater) {
    openFromThePath();
    rateAndGoOn(2);
    // The store button sits at the same place but is not shown: the send button takes the tap.
    tap(centreOf(rate()->getSendButton()));
    step(1);
    EXPECT_EQ(host.mails, 1);
    EXPECT_EQ(host.storePages, 0);
    tap(centreOf(rate()->getSendButton()));
    step(1);
    EXPECT_EQ(host.mails, 1);
    // The close starts 0.2 s after the tap.
    stepSeconds(0.1f);
    EXPECT_EQ(rate()->getSprite()->getOpacity(), 255);
    EXPECT_EQ(rate()->getSprite()->getNumberOfRunningActions(), 0u);
    stepSeconds(0.15f);
    EXPECT_GT(rate()->getSprite()->getNumberOfRunningActions(), 0u);
    stepSeconds(0.6f);
    EXPECT_TRUE(rate()->isTransparent());
}

TEST_F(RateWindowTest, OfferedOnceInTheGamesLifeEvenWhenClosedBeforeRating) {
    // Not due below or above 41, nor once shown.
    struct Case {
        int unlocked;
        bool shownBefore;
        bool due;
    };
    for (const Case& c : {Case{40, false, false}, Case{41, false, true}, Case{42, false, false}, Case{41, true, false}}) {
        ObjCCalls::setRateWindowShown(c.shownBefore);
        EXPECT_EQ(Map::isRatePromptDue(c.unlocked), c.due) << c.unlocked << " " << c.shownBefore;
    }
    ObjCCalls::setRateWindowShown(false);

    openFromThePath();
    EXPECT_TRUE(ObjCCalls::isRateWindowShown());
    tap(centreOf(rate()->getCloseButton()));
    stepSeconds(1.0f);
    EXPECT_TRUE(rate()->isTransparent());
    EXPECT_EQ(host.storePages + host.mails, 0);

    // Neither the path, nor another window's close, nor a new run of the game brings it back.
    tapThePath();
    EXPECT_FALSE(rateOpen());
    SideMenu* menu = Map::sharedInstance()->getSideMenu();
    tap(centreOf(menu->getToggle()));
    stepSeconds(0.5f);
    tap(centreOf(menu->getButton(SideMenu::kSettings)));
    stepSeconds(1.0f);
    ASSERT_TRUE(Map::sharedInstance()->getSettingsWindow()->isOpen());
    tap(centreOf(Map::sharedInstance()->getSettingsWindow()->getCloseButton()));
    stepSeconds(1.0f);
    EXPECT_FALSE(rateOpen());
    engine::Director::getInstance().end();
    Map::destroyScene();
    showMap();
    tapThePath();
    EXPECT_EQ(rate(), nullptr);
}

TEST_F(RateWindowTest, NextAfterTheFortiethLevelShowsItInsteadOfTheNextLevel) {
    writeProfile(40);
    showMap();
    played(39);
    winLevel(3, 50);
    stepSeconds(2.0f);
    ASSERT_EQ(Map::getUnlockedLevelsCount(), 41);
    EndLevelWindow* end = Map::sharedInstance()->getEndLevelWindow();
    ASSERT_NE(end, nullptr);
    tap(centreOf(end->getNextButton()));
    stepSeconds(1.2f);
    EXPECT_TRUE(rateOpen());
    EXPECT_FALSE(Map::sharedInstance()->isLevelLoading());
    EXPECT_FALSE(Map::sharedInstance()->isNextLevelPending());
    EXPECT_TRUE(end->isTransparent());
    // The map leaving the stage takes the window with it.
    engine::Director::getInstance().replaceScene(engine::Scene::create());
    step(2);
    EXPECT_EQ(rate(), nullptr);
}

}  // namespace
