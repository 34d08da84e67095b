/*
 * Checks how a desktop host's list of friends is read from text and how it reaches the game
 * through the MFacebook callbacks. The first test parses lines written in place and then tries a
 * path with no file behind it. The second loads friends.txt, hands it to a DesktopHost and records
 * each callback as a string in `got`, so that one comparison covers both the contents and the
 * order. The records are compared after deliverAnswers, which stands between a request and its
 * check.
 */
#include "FriendsFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DesktopHost.h"
#include "base/AutoreleasePool.h"
#include "host/HostTestSupport.h"
#include "resources/Texture2D.h"
#include "social/MFacebook.h"

using desktop::DesktopHost;
using desktop::FriendsFile;
using host_test::LogCapture;
using host_test::TempDir;

namespace {

const std::string kFriends = std::string(KELVANE_TEST_DATA) + "/friends";

TEST(FriendsFileTest, ReadsThePlayerAndFriendsWithPhotosAndSkipsBadLinesByNumber) {
    LogCapture log;
    FriendsFile file;
    file.parse("# a comment\n"
               "me | 1001\n"
               "\n"
               "friend | 2002 | Ann Lee | 850 | 12 | ann.png | ann.png\n"
               "friend | 2003 | Boris | 400 | 12 | - |\n"
               "friend | 12ab | Bad id | 1 | 1 | - | -\n"              // line 6
               "friend | 2005 | Bad score | -3 | 1 | - | -\n"         // line 7
               "friend | 2006 | Too few | 1 | 1\n"                    // line 8
               "friends | 2007 | Typo | 1 | 1 | - | -\n"              // line 9
               "friend | 2008 | No photo file | 1 | 2 | missing.png | -\n",
               kFriends);
    EXPECT_EQ(file.myID, 1001u);
    ASSERT_EQ(file.friends.size(), 3u);
    EXPECT_EQ(file.friends[0].name, "Ann Lee");
    EXPECT_EQ(file.friends[0].score, 850);
    EXPECT_EQ(file.friends[0].level, 12);
    EXPECT_FALSE(file.friends[0].photo.empty());
    EXPECT_EQ(file.friends[0].photo, file.friends[0].bigPhoto);
    // Both ways of giving no photo are covered here: a "-" and a field left empty at the line's
    // end.
    EXPECT_TRUE(file.friends[1].photo.empty());
    EXPECT_TRUE(file.friends[1].bigPhoto.empty());
    EXPECT_EQ(file.friends[2].id, 2008u);
    EXPECT_TRUE(file.friends[2].photo.empty());
    for (const char* line : {"line 6", "line 7", "line 8", "line 9", "line 10"})
        EXPECT_EQ(log.countWith(std::string("Host: friends file ") + line), 1u) << line;

    FriendsFile missing;
    EXPECT_FALSE(missing.load(kFriends + "/no-such-file.txt"));
}

TEST(FriendsFileTest, LoggingInDeliversTheCardsWithDecodedPhotosThenScoresAndTheId) {
    FriendsFile file;
    ASSERT_TRUE(file.load(kFriends + "/friends.txt"));
    DesktopHost host("en");
    host.setFriends(file);
    Host::set(&host);
    std::vector<std::string> got;
    MFacebook* facebook = MFacebook::sharedInstance();
    facebook->setLoginSuccessfulCallback([&] { got.push_back("login"); });
    facebook->setReceiveFriendPhotoCallback([&](const std::string& id, engine::Texture2D* photo, const std::string& name,
                                                int score, int level, engine::Texture2D* big) {
        // " photo" is recorded only for a texture 68 pixels wide, so the word also proves the
        // decoded size; " big" only tells that the pointer is not null.
        got.push_back("card " + id + " " + name + " " + std::to_string(score) + " " + std::to_string(level) +
                      (photo && photo->getPixelsWide() == 68 ? " photo" : "") + (big ? " big" : ""));
    });
    facebook->setReceiveUserScoreCallback([&](const std::string& id, int score, int level) {
        got.push_back("score " + id + " " + std::to_string(score) + " " + std::to_string(level));
    });
    facebook->setSortFBUsersCallback([&] { got.push_back("sort"); });
    facebook->setReceiveMyFBIDCallback([&](std::uint64_t id) { got.push_back("me " + std::to_string(id)); });

    EXPECT_FALSE(host.isLoggedIn());
    host.loginFacebook(false);
    EXPECT_TRUE(host.isLoggedIn());
    host.deliverAnswers();
    EXPECT_EQ(got, (std::vector<std::string>{"login", "card 2002 Ann 850 6 photo big",
                                             "card 2003 Boris 400 6 photo big", "card 2004 Chloe 1200 3 photo",
                                             "sort"}));
    got.clear();
    host.getMyFBID();
    host.getScores();
    host.deliverAnswers();
    EXPECT_EQ(got, (std::vector<std::string>{"me 1001", "score 2002 850 6", "score 2003 400 6",
                                             "score 2004 1200 3", "sort"}));
    host.logoutFacebook();
    EXPECT_FALSE(host.isLoggedIn());

    // Offline, nobody logs in.
    got.clear();
    // The host was logged out just above, so a false isLoggedIn after this comes from the offline
    // login and not from an earlier state.
    host.setOnline(false);
    host.loginFacebook(true);
    host.deliverAnswers();
    EXPECT_FALSE(host.isLoggedIn());
    EXPECT_TRUE(got.empty());

    // `host` and `got` are locals, while the MFacebook instance is shared: both links are cut
    // before the locals go, or a later callback would write through a dead reference.
    Host::set(nullptr);
    facebook->clearCallbacks();
    engine::AutoreleasePool::shared().drain();
}

}  // namespace
