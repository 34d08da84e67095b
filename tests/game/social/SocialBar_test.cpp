/*
 * Runs the social bar on a real map screen: the connection indicators, the connect button and
 * window, friends on the path, sharing, and the prompt at ten levels. A recording host takes the
 * outgoing requests, and the tests play the host's answers by calling MFacebook or Map directly.
 * Results show after fades, so tests step time before reading opacities, where 50 or more counts
 * as an open window. A profile has to be written before the map is shown.
 */
#include "social/SocialBar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "General/Host.h"
#include "General/TouchableSprite.h"
#include "game/map/MapTestFixture.h"
#include "map/EndLevelWindow.h"
#include "nodes/TextLabel.h"
#include "social/FacebookController.h"
#include "social/MFacebook.h"

namespace {

// Records requests without acting on them: login and logout leave the flag alone, so a test
// changes it by hand when the state should follow.
class SocialHost : public Host {
public:
    bool isLoggedIn() override { return loggedIn; }
    void loginFacebook(bool fromButton) override { calls.push_back(fromButton ? "login(button)" : "login(map)"); }
    void logoutFacebook() override { calls.push_back("logout"); }
    void checkInternetConnection() override { calls.push_back("checkInternetConnection"); }
    void showLeaderboards() override { calls.push_back("showLeaderboards"); }
    void updateTopScoreLeaderboard(int levels) override { calls.push_back("top(" + std::to_string(levels) + ")"); }
    void shareMessage(const std::string& title, const std::string& text, const std::string& image) override {
        calls.push_back("share " + title + "|" + text + "|" + image);
    }
    void openURL(const std::string& url) override { calls.push_back("open " + url); }
    bool loggedIn = false;
    std::vector<std::string> calls;
};

// Installs the host after the map fixture is set up but before a test shows the map, since
// entering the map already sends a request.
class SocialBarTest : public MapTest {
protected:
    void SetUp() override {
        MapTest::SetUp();
        Host::set(&host);
    }
    // Callbacks and host go first, so that tearing down the map can no longer reach a host that is
    // about to be destroyed with the fixture.
    void TearDown() override {
        MFacebook::sharedInstance()->clearCallbacks();
        Host::set(nullptr);
        MapTest::TearDown();
    }
    // Looks for one exact entry and ignores its position, for places where other requests may be
    // in the list too.
    bool asked(const std::string& call) const {
        for (const std::string& c : host.calls)
            if (c == call) return true;
        return false;
    }
    // The bar belongs to the shared map, so the map must have been shown before this is called.
    static SocialBar& bar() { return Map::sharedInstance()->getSocialBar(); }
    static int opacity(int indicator) { return bar().getIndicator(indicator)->getOpacity(); }
    // Shared body of the two tests at the end; the flag picks the back key or the window's close
    // button as the way to close the prompt.
    void expectTheNewLevelOpensAfterThePrompt(bool backKey);

    SocialHost host;
};

TEST_F(SocialBarTest, AFailedCheckLeavesOffShowingAndALaterSuccessShowsOnForThreeSeconds) {
    writeProfile(5);
    showMap();
    EXPECT_TRUE(asked("checkInternetConnection"));  // entering the map checks
    // Long enough for the spinner and its sign to fade in fully.
    stepSeconds(0.3f);
    EXPECT_EQ(opacity(SocialBar::kSpinner), 255);
    EXPECT_EQ(opacity(SocialBar::kSign), 255);

    MFacebook::internetStateChanged(false);
    // The result is held back while the check is still showing. At 1.9 s nothing may have changed;
    // 0.4 s later, at 2.3 s, the swap to the off picture must be complete.
    stepSeconds(1.9f);
    EXPECT_EQ(opacity(SocialBar::kSpinner), 255);  // the check shows for 2 s
    EXPECT_EQ(opacity(SocialBar::kOff), 0);
    stepSeconds(0.4f);
    EXPECT_EQ(opacity(SocialBar::kSpinner), 0);
    EXPECT_EQ(opacity(SocialBar::kOff), 255);
    stepSeconds(10.0f);
    EXPECT_EQ(opacity(SocialBar::kOff), 255);  // and stays
    EXPECT_TRUE(logged("disconnected"));

    // The network comes back: the host's receiver asks again.
    Map::checkInternetConnection();
    // A new check hides the old result at once, with no frame stepped in between.
    EXPECT_EQ(opacity(SocialBar::kOff), 0);
    MFacebook::internetStateChanged(true);
    stepSeconds(2.3f);
    EXPECT_EQ(opacity(SocialBar::kOn), 255);
    EXPECT_EQ(opacity(SocialBar::kSign), 0);
    // The state is read together with the picture: the spinner's sign is gone and the bar counts
    // as connected.
    EXPECT_EQ(bar().getConnectionState(), SocialBar::kConnected);
    // The on picture stays for three seconds; the further 0.3 s covers its fade.
    stepSeconds(3.3f);
    EXPECT_EQ(opacity(SocialBar::kOn), 0);
    EXPECT_TRUE(logged("connected"));
}

TEST_F(SocialBarTest, TheBarsConnectButtonLogsInAndTheWindowsButtonAlsoClosesTheWindow) {
    writeProfile(5);
    showMap();
    TouchableSprite* connect = bar().getConnectButton();
    ASSERT_NE(connect, nullptr);
    EXPECT_EQ(connect->getTag(), SocialBar::kConnectButtonTag);
    EXPECT_EQ(connect->getParent(), Map::sharedInstance());
    // Entering the map has already sent requests, which would spoil the exact comparison after the
    // tap.
    host.calls.clear();
    tap(centreOf(connect));
    step(2);
    EXPECT_EQ(host.calls, std::vector<std::string>{"login(button)"});

    Map::sharedInstance()->showFbConnectWindow(nullptr);
    stepSeconds(1.0f);
    TouchableSprite* window = bar().getConnectWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_GE(window->getOpacity(), 50);
    // Opening the window sets the stored mark, the same one that keeps the prompt at ten levels
    // from coming twice.
    EXPECT_TRUE(ObjCCalls::isFbConnectWindowShown());
    host.calls.clear();
    // The window's button shares its tag with the one on the bar, so it is looked up among the
    // window's children.
    tap(centreOf(window->getChildByTag(SocialBar::kConnectButtonTag)));
    stepSeconds(1.0f);
    EXPECT_EQ(host.calls, std::vector<std::string>{"login(button)"});
    // One tap does both: the login request went out and the window faded below the threshold for
    // open.
    EXPECT_LT(window->getOpacity(), 50);

    // Logged in, the button fades out; logging out from the settings brings it back.
    host.loggedIn = true;
    // The fake host has been switched by hand; this call is the answer that tells the game about
    // it.
    MFacebook::loginSuccessful();
    stepSeconds(0.6f);
    EXPECT_EQ(connect->getOpacity(), 0);
    // Set before the logout is pressed, because the host's logout merely records the call and
    // would otherwise still report a login.
    host.loggedIn = false;
    Map::sharedInstance()->logoutFacebookPressed(nullptr);
    EXPECT_TRUE(asked("logout"));
    stepSeconds(0.6f);
    EXPECT_EQ(connect->getOpacity(), 255);
    ASSERT_NE(FacebookController::sharedController()->getTableView(), nullptr);
    // After logging out the list is not empty: the player's own entry is back, and with it the
    // strip.
    EXPECT_EQ(FacebookController::sharedController()->getUsers().size(), 1u);
}

TEST_F(SocialBarTest, TheBarDrawsEachOfItsPicturesOnceWithTheCheckShowing) {
    writeProfile(5);
    showMap();
    stepSeconds(0.3f);  // the check's spinner and sign are shown
    // Stops the test if the check is not showing, since the spinner and the sign are part of the
    // count below.
    ASSERT_EQ(opacity(SocialBar::kSpinner), 255);
    engine::RecordingRenderer renderer;
    drawFrame(renderer);
    // The calls that draw only along the bottom of the screen: the plate, the player's card in
    // the friends strip (drawn clipped, so in calls of its own), then the overlays, the check's
    // icons, the connect button with its "f", and the button's text.
    std::vector<std::string> pictures;
    std::vector<unsigned> quads;
    for (const auto* draw : renderer.getDrawCalls()) {
        if (draw->kind != engine::RecordingRenderer::Command::Kind::Batch) continue;
        // Keeps a call if its vertices lie within the bottom 100 points, with half a point of
        // tolerance. One higher vertex rules the call out, which leaves out the map and the path.
        const bool alongTheBottom = std::all_of(draw->vertices.begin(), draw->vertices.end(),
                                                [](const engine::V3F_C4B_T2F& v) { return v.vertices.y <= 100.5f; });
        if (!alongTheBottom) continue;
        pictures.push_back(pictureOf(*draw));
        // A quad has four vertices.
        quads.push_back(draw->vertexCount / 4);
    }
    // The order is the drawing order. A picture listed again means a separate call, so an extra
    // entry shows that batching was broken or something was drawn twice.
    EXPECT_EQ(pictures, (std::vector<std::string>{"kv4_nakladki.png", "kv4_nakladki.png", "", "facebook_score_font.png",
                                                  "kv4_nakladki.png", "font_30pt.png"}));
    // Guards the fixed indexes below.
    ASSERT_EQ(quads.size(), 6u);
    EXPECT_EQ(quads[1], 2u) << "the card's plate and photo";
    EXPECT_EQ(quads[4], 6u) << "two overlays, spinner, sign, button, f";
}

TEST_F(SocialBarTest, ThreeFriendsFromTheHostStandBesideTheirLevelsOnThePath) {
    writeProfile(14);
    showMap();
    // The answers are sent as the host would send them: login, the player's id, the friends, then
    // the request to sort.
    host.loggedIn = true;
    MFacebook::loginSuccessful();
    MFacebook::receiveMyFBID("1001");
    MFacebook::receiveFriendPhoto("2002", nullptr, "Ann", 850, 12, nullptr);
    MFacebook::receiveFriendPhoto("2003", nullptr, "Boris", 400, 12, nullptr);
    MFacebook::receiveFriendPhoto("2004", nullptr, "Chloe", 1200, 3, nullptr);
    MFacebook::receiveFriendPhoto("12ab", nullptr, "Nobody", 5, 5, nullptr);  // no usable id: dropped
    MFacebook::sortFBUsers();
    step(1);
    const auto& users = FacebookController::sharedController()->getUsers();
    std::vector<std::uint64_t> order;
    for (FacebookUser* u : users) order.push_back(u->getUserID());
    // Chloe's 1200 comes next, then Ann's 850 and Boris's 400; the entry with the bad id is
    // missing.
    EXPECT_EQ(order, (std::vector<std::uint64_t>{1001, 2004, 2002, 2003}));  // 13 levels of 100 = 1300 first
    // Indexes start at 0, so 11 is level 12.
    const engine::Point p12 = path()->getPointForLevel(11);
    EXPECT_EQ(users.at(1)->getParent(), path());
    std::vector<float> atTwelve;
    for (std::uint64_t id : {2002, 2003}) {
        const engine::Point at = FacebookController::getUserObjectForID(id)->getPosition();
        EXPECT_EQ(at.y, p12.y + 20);
        atTwelve.push_back(at.x - p12.x);
    }
    // Ann and Boris may take their places in either order, so the offsets are sorted. The player
    // is not at level 12, so they start at the first place: 110, then 130.
    std::sort(atTwelve.begin(), atTwelve.end());
    EXPECT_EQ(atTwelve, (std::vector<float>{110, 130}));
    const engine::Point p3 = path()->getPointForLevel(2);
    EXPECT_EQ(FacebookController::getUserObjectForID(2004)->getPosition(), engine::Point(p3.x + 110, p3.y + 20));
    // Four people are listed, and the arrow needs three.
    EXPECT_NE(FacebookController::sharedController()->getArrow(), nullptr);
    EXPECT_TRUE(logged("Map: friend photo for no usable id; ignored"));
}

TEST_F(SocialBarTest, ShareLeaderboardAndMakerWaitForTheSideMenuAndAskTheHost) {
    char text[SocialBar::kShareTextSize];
    // The caller supplies the buffer and its size, and the level number goes into the text.
    SocialBar::formatShareText(37, text, sizeof text);
    EXPECT_STREQ(text, "I'm on level 37 in Kelvane!");

    writeProfile(37);
    Map* map = showMap();
    // The pressed sprite's scale tells whether the side menu has finished opening. At half size
    // the three handlers must do nothing; a new sprite has scale 1 and passes.
    engine::Sprite* opening = engine::Sprite::create();
    opening->setScale(0.5f);
    engine::Sprite* open = engine::Sprite::create();
    host.calls.clear();
    map->facebookPressed(opening);
    map->gamecenterPressed(opening);
    map->morvekPressed(opening);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(bar().getMakerWindow(), nullptr);

    map->facebookPressed(open);
    map->gamecenterPressed(open);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"share Kelvane|I'm on level 37 in Kelvane!|app-icon.png",
                                                    "showLeaderboards"}));
    // The games service signs in later: the score goes up and the leaderboard opens again, once.
    host.calls.clear();
    Map::googleLoginSuccsesful();
    Map::googleLoginSuccsesful();
    // The first sign-in sends the score and opens the leaderboard, the second sends the score
    // alone: three entries, not four.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"top(37)", "showLeaderboards", "top(37)"}));

    map->morvekPressed(open);
    stepSeconds(1.0f);
    TouchableSprite* maker = bar().getMakerWindow();
    ASSERT_NE(maker, nullptr);
    EXPECT_GE(maker->getOpacity(), 50);
    host.calls.clear();
    // The maker's logo, tapped where it is drawn, opens the maker's site.
    for (engine::Node* child : maker->getChildren()) {
        // The logo has no tag to ask for, so it is found by its picture. Children of other types
        // give null from the cast and are skipped.
        auto* button = dynamic_cast<TouchableSprite*>(child);
        if (button && button->getNormalTextureName() == "morvek_logo.png") tap(centreOf(button));
    }
    step(2);
    ASSERT_EQ(host.calls.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix and leaves the address itself open.
    EXPECT_EQ(host.calls[0].rfind("open https://", 0), 0u);
}

TEST_F(SocialBarTest, TheConnectPromptComesOnceAtTenLevelsWithTheFirstCompleted) {
    struct Case {
        int unlocked;
        int firstLevelStars;
        bool shownBefore;
        bool due;
    };
    // The prompt needs exactly 10 unlocked levels, a first level with 0 or more stars, and no
    // earlier showing. -1 stands for a level not completed, while 0 stars still counts; 9 and 11
    // unlocked both fail.
    const Case cases[] = {{10, 3, false, true}, {10, -1, false, false}, {10, 0, false, true},
                          {10, 2, true, false}, {9, 3, false, false},   {11, 3, false, false}};
    for (const Case& c : cases) {
        // The stars go to index 0, the first level.
        ObjCCalls::setStarsForLevel(c.firstLevelStars, 0);
        ObjCCalls::setFbConnectWindowShown(c.shownBefore);
        EXPECT_EQ(SocialBar::isConnectPromptDue(c.unlocked), c.due) << c.unlocked << " " << c.firstLevelStars;
    }
    // Next on the end-of-level window shows the connect window instead of the next level.
    ObjCCalls::setFbConnectWindowShown(false);
    writeProfile(10);
    showMap();
    // The argument is an index, so this is the fourth level, an old one: winning it leaves the
    // unlocked count at 10.
    played(3);
    winLevel(3, 50);
    stepSeconds(2.0f);
    EndLevelWindow* end = Map::sharedInstance()->getEndLevelWindow();
    ASSERT_NE(end, nullptr);
    tap(centreOf(end->getNextButton()));
    stepSeconds(1.2f);
    ASSERT_NE(bar().getConnectWindow(), nullptr);
    EXPECT_GE(bar().getConnectWindow()->getOpacity(), 50);
    // Next was taken over by the window, so no level may have started behind it.
    EXPECT_FALSE(Map::sharedInstance()->isLevelLoading());
    EXPECT_TRUE(ObjCCalls::isFbConnectWindowShown());
}

TEST_F(SocialBarTest, AtTenLevelsAnyTapOnThePathOpensTheConnectWindowOnce) {
    writeProfile(10);
    showMap();
    // A point away from the prompt, so the second tap at the same place cannot land on the window.
    const engine::Point belowTheWindow(320, 200);
    tap(belowTheWindow);
    stepSeconds(1.0f);
    TouchableSprite* window = bar().getConnectWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_GE(window->getOpacity(), 50);
    // The tap is used up by the prompt and must not open a level as well.
    EXPECT_FALSE(Map::sharedInstance()->isLevelLoading());
    // Its close button closes it, and the path then takes taps again without the prompt.
    for (engine::Node* child : window->getChildren()) {
        // The close button is found by its picture; other children are passed over.
        auto* button = dynamic_cast<TouchableSprite*>(child);
        if (button && button->getNormalTextureName() == "close_button_off.png") tap(centreOf(button));
    }
    stepSeconds(1.0f);
    EXPECT_LT(window->getOpacity(), 50);
    // The same tap as before, but the stored mark is now set, so the window must stay closed.
    tap(belowTheWindow);
    stepSeconds(1.0f);
    EXPECT_LT(window->getOpacity(), 50);
    // The closed window, three times its size, lies over the middle of the path: neither it nor
    // its connect button may take the tap on a level's ball.
    tap(path()->getOutPointForLevel(8));
    // Index 8 is level 9, which is unlocked and must open on the first tap at its ball.
    EXPECT_TRUE(Map::sharedInstance()->isLevelLoading());
    EXPECT_FALSE(asked("login(button)"));
}

// Winning level 9 unlocks level 10, and next shows the prompt instead of the new level; once the
// prompt is closed (by its close button or by the back key) the new level's ball opens it.
void SocialBarTest::expectTheNewLevelOpensAfterThePrompt(bool backKey) {
    // The mark is stored outside the map, so it is cleared in case an earlier showing left it set;
    // otherwise the prompt would not come.
    ObjCCalls::setFbConnectWindowShown(false);
    // Starts one level short: winning raises the count from 9 to 10, the one value at which the
    // prompt is due.
    writeProfile(9);
    showMap();
    // Index 8, which is level 9, the newest one open to the player.
    played(8);
    winLevel(3, 50);
    stepSeconds(4.0f);
    tap(centreOf(Map::sharedInstance()->getEndLevelWindow()->getNextButton()));
    stepSeconds(1.2f);
    TouchableSprite* window = Map::sharedInstance()->getSocialBar().getConnectWindow();
    ASSERT_NE(window, nullptr);
    // Stops here if the prompt did not open, since closing it and tapping the ball would then
    // prove nothing.
    ASSERT_GE(window->getOpacity(), 50);
    if (backKey) {
        // True means the map used the key itself, here to close the window.
        EXPECT_TRUE(Map::sharedInstance()->backPressed());
    } else {
        for (engine::Node* child : window->getChildren()) {
            auto* button = dynamic_cast<TouchableSprite*>(child);
            if (button && button->getNormalTextureName() == "close_button_off.png") tap(centreOf(button));
        }
    }
    stepSeconds(4.0f);
    // Stricter than the threshold of 50 used elsewhere: after 4 s the window must be fully faded
    // out.
    EXPECT_EQ(window->getOpacity(), 0);
    // Index 9 is level 10, unlocked by the win but held back by the prompt.
    tap(path()->getOutPointForLevel(9));
    EXPECT_TRUE(Map::sharedInstance()->isLevelLoading());
    // The closed window's connect button must not have caught the tap meant for the ball.
    EXPECT_FALSE(asked("login(button)"));
}

TEST_F(SocialBarTest, AfterTheConnectPromptClosedByItsButtonTheNewLevelOpensFromItsBall) {
    // A failed ASSERT in the helper returns from the helper alone, so nothing may follow this call
    // that relies on its success.
    expectTheNewLevelOpensAfterThePrompt(false);
}

TEST_F(SocialBarTest, AfterTheConnectPromptClosedByTheBackKeyTheNewLevelOpensFromItsBall) {
    expectTheNewLevelOpensAfterThePrompt(true);
}

}  // namespace
