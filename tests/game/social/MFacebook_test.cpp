/*
 * Checks the layer between the game and the host's social service. Requests travel outwards from
 * static functions to the installed Host, while answers come back through other static functions
 * and are passed to callbacks held by one shared instance. Ids arrive as text and are parsed
 * strictly. Both the host pointer and the callbacks outlive a test, so the fixture clears them.
 */
#include "social/MFacebook.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "General/Host.h"

namespace {

// Turns the requests into text in one list, so order and arguments are checked together. The login
// flag is read without leaving an entry.
class SocialHost : public Host {
public:
    bool isLoggedIn() override { return loggedIn; }
    void loginFacebook(bool fromButton) override { calls.push_back(fromButton ? "login(button)" : "login(silent)"); }
    void logoutFacebook() override { calls.push_back("logout"); }
    void getScores() override { calls.push_back("getScores"); }
    void checkRequest() override { calls.push_back("checkRequest"); }
    void setMyScore(int total, int levels) override {
        calls.push_back("setMyScore(" + std::to_string(total) + "," + std::to_string(levels) + ")");
    }
    void sendInvite() override { calls.push_back("sendInvite"); }
    void getMyFBID() override { calls.push_back("getMyFBID"); }
    bool loggedIn = false;
    std::vector<std::string> calls;
};

class MFacebookTest : public ::testing::Test {
protected:
    void SetUp() override { Host::set(&host); }
    // The shared instance outlives the test, and the registered lambdas capture the test's locals
    // by reference. Left in place, they would refer to a dead list when a later test sends an
    // answer.
    void TearDown() override {
        Host::set(nullptr);
        MFacebook::sharedInstance()->clearCallbacks();
    }
    SocialHost host;
};

TEST_F(MFacebookTest, RequestsGoToTheHost) {
    EXPECT_FALSE(MFacebook::isLogedIn());
    // The second query must see the new value, so the state is read from the host each time and
    // not remembered.
    host.loggedIn = true;
    EXPECT_TRUE(MFacebook::isLogedIn());
    MFacebook::login(false);
    MFacebook::login(true);
    MFacebook::getScores();
    MFacebook::checkRequest();
    MFacebook::setMyScore(12345, 27);
    MFacebook::sendInvite();
    MFacebook::getMyFBID();
    MFacebook::logout();
    // One entry per request, in call order; the bool of login decides between the silent and the
    // button form.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"login(silent)", "login(button)", "getScores", "checkRequest",
                                                    "setMyScore(12345,27)", "sendInvite", "getMyFBID", "logout"}));
}

TEST_F(MFacebookTest, AnswersReachOnlyRegisteredCallbacks) {
    std::vector<std::string> got;
    // Nothing registered yet: every answer is dropped quietly.
    MFacebook::loginSuccessful();
    // Besides not crashing, these answers must not be kept for later: the final list holds nothing
    // from before the callbacks were registered.
    MFacebook::sortFBUsers();
    MFacebook::receiveUserScore("7", 1, 2);
    MFacebook::internetStateChanged(true);
    MFacebook::receiveMyFBID("42");
    MFacebook::receiveFriendPhoto("7", nullptr, "Ann", 1, 2, nullptr);

    MFacebook* facebook = MFacebook::sharedInstance();
    EXPECT_EQ(facebook, MFacebook::sharedInstance());
    facebook->setLoginSuccessfulCallback([&] { got.push_back("login"); });
    facebook->setSortFBUsersCallback([&] { got.push_back("sort"); });
    // A score keeps its id as the text that came in, whereas the player's own id below reaches its
    // callback already parsed to a number.
    facebook->setReceiveUserScoreCallback([&](const std::string& id, int score, int level) {
        got.push_back("score " + id + " " + std::to_string(score) + " " + std::to_string(level));
    });
    facebook->setInternetStateChangedCallback([&](bool on) { got.push_back(on ? "online" : "offline"); });
    facebook->setReceiveMyFBIDCallback([&](std::uint64_t id) { got.push_back("id " + std::to_string(id)); });
    facebook->setReceiveFriendPhotoCallback(
        [&](const std::string& id, engine::Texture2D* photo, const std::string& name, int score, int level,
            engine::Texture2D* big) {
            // Both textures are sent as null, so the suffix must be absent; a picture appearing
            // from nowhere would change the text.
            got.push_back("photo " + id + " " + name + " " + std::to_string(score) + " " + std::to_string(level) +
                          (photo || big ? " with pictures" : ""));
        });
    MFacebook::loginSuccessful();
    MFacebook::sortFBUsers();
    MFacebook::receiveUserScore("7", 300, 12);
    MFacebook::internetStateChanged(false);
    // The largest unsigned 64-bit value, which a signed parse on the way would not carry through.
    MFacebook::receiveMyFBID("18446744073709551615");
    MFacebook::receiveFriendPhoto("7", nullptr, "Ann", 300, 12, nullptr);
    EXPECT_EQ(got, (std::vector<std::string>{"login", "sort", "score 7 300 12", "offline",
                                             "id 18446744073709551615", "photo 7 Ann 300 12"}));
}

// The whole text must be digits and fit 64 bits. Failure gives 0, the same as the text "0", so
// callers can treat 0 as no usable id.
TEST_F(MFacebookTest, IdsThatAreNotUnsigned64BitDecimalsBecomeZero) {
    struct Case {
        const char* text;
        std::uint64_t id;
    };
    // Signs, leading spaces and trailing letters are listed because the C library's strtoull
    // accepts them, so a parser built on it needs extra checks.
    const Case cases[] = {
        {"100004567890123", 100004567890123ull},
        {"0", 0},
        {"18446744073709551615", 18446744073709551615ull},
        {"18446744073709551616", 0},  // one past 64 bits
        {"", 0},
        {"-5", 0},
        {"+5", 0},
        {" 5", 0},
        {"12ab", 0},
    };
    // The quotes make a leading space visible in a failure message.
    for (const Case& c : cases) EXPECT_EQ(MFacebook::parseFacebookID(c.text), c.id) << '"' << c.text << '"';
}

}  // namespace
