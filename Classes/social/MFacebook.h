#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class Texture2D;
}

/// The social network as the game sees it: the requests it sends to the host, and the callbacks
/// the host's answers arrive through. The map registers the callbacks when it is built; an
/// answer whose callback was never registered is dropped.
///
/// The callbacks live in one shared instance for the process. The host bridge (the natives, or
/// the desktop host) delivers answers through the static receive… functions, already decoded.
class MFacebook {
public:
    using LoginCallback = std::function<void()>;
    using SortUsersCallback = std::function<void()>;
    /// A friend's (or the player's) score and furthest level (1-based).
    using UserScoreCallback = std::function<void(const std::string& id, int score, int level)>;
    using InternetStateCallback = std::function<void(bool connected)>;
    /// The player's own id; 0 when the host's text was no id.
    using MyIDCallback = std::function<void(std::uint64_t id)>;
    /// A friend's card: photos (not retained; null when the host sent none or they did not
    /// decode), name, score and furthest level.
    using FriendPhotoCallback = std::function<void(const std::string& id, engine::Texture2D* photo,
                                                   const std::string& name, int score, int level,
                                                   engine::Texture2D* bigPhoto)>;

    /// The one instance, made on first use and never destroyed.
    static MFacebook* sharedInstance();

    // --- Registration (the map, at creation) -----------------------------------------------------
    void setLoginSuccessfulCallback(LoginCallback callback) { m_loginSuccessful = std::move(callback); }
    void setSortFBUsersCallback(SortUsersCallback callback) { m_sortFBUsers = std::move(callback); }
    void setReceiveUserScoreCallback(UserScoreCallback callback) { m_receiveUserScore = std::move(callback); }
    void setInternetStateChangedCallback(InternetStateCallback callback) {
        m_internetStateChanged = std::move(callback);
    }
    void setReceiveMyFBIDCallback(MyIDCallback callback) { m_receiveMyFBID = std::move(callback); }
    void setReceiveFriendPhotoCallback(FriendPhotoCallback callback) { m_receiveFriendPhoto = std::move(callback); }
    /// Drops every callback (a map that goes away, tests).
    void clearCallbacks();

    // --- Answers from the host -------------------------------------------------------------------
    static void loginSuccessful();
    static void sortFBUsers();
    static void receiveUserScore(const std::string& id, int score, int level);
    static void internetStateChanged(bool connected);
    /// `idText` is the id as the host sends it: an unsigned 64-bit decimal.
    static void receiveMyFBID(const std::string& idText);
    static void receiveFriendPhoto(const std::string& id, engine::Texture2D* photo, const std::string& name,
                                   int score, int level, engine::Texture2D* bigPhoto);
    /// The decimal id in `text`; 0 (with a log line) when it is not one: empty, signs, spaces,
    /// other characters or more than 64 bits.
    static std::uint64_t parseFacebookID(const std::string& text);

    // --- Requests to the host --------------------------------------------------------------------
    static bool isLogedIn();
    /// `fromButton`: false for the silent login at map creation, true from the connect button.
    static void login(bool fromButton);
    static void logout();
    /// Asks for every friend's score; answers come through receiveUserScore and sortFBUsers.
    static void getScores();
    /// Asks for pending requests (gifts, invitations).
    static void checkRequest();
    /// Reports the player's total score and unlocked levels.
    static void setMyScore(int totalScore, int unlockedLevels);
    static void sendInvite();
    /// Asks for the player's id; it comes back through receiveMyFBID.
    static void getMyFBID();

private:
    MFacebook() = default;
    static MFacebook* m_sharedInstance;

    LoginCallback m_loginSuccessful;
    SortUsersCallback m_sortFBUsers;
    UserScoreCallback m_receiveUserScore;
    InternetStateCallback m_internetStateChanged;
    MyIDCallback m_receiveMyFBID;
    FriendPhotoCallback m_receiveFriendPhoto;
};
