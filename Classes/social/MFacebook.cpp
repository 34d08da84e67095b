/*
 * Passes the game's requests on to the host, and the host's answers back to whichever callbacks
 * are registered. Apart from isLogedIn, a request returns no result; answers come in separately
 * through static functions that read the callbacks from the shared instance. A callback therefore
 * has to be registered before the request whose answer it is to catch.
 */
#include "social/MFacebook.h"

#include <limits>

#include "General/Host.h"
#include "base/Log.h"

MFacebook* MFacebook::m_sharedInstance = nullptr;

MFacebook* MFacebook::sharedInstance() {
    if (!m_sharedInstance) m_sharedInstance = new MFacebook();
    return m_sharedInstance;
}

// Assigning a fresh object empties all the callbacks at once, and the instance stays at the same
// address, so pointers from sharedInstance remain valid.
void MFacebook::clearCallbacks() { *this = MFacebook(); }

// --- Answers from the host -------------------------------------------------------------------------
// A callback is copied before it runs, so one that registers a replacement (or clears them all)
// does not destroy itself mid-call.

void MFacebook::loginSuccessful() {
    // The test also guards the call, since calling an empty std::function throws.
    if (LoginCallback callback = sharedInstance()->m_loginSuccessful) callback();
}

void MFacebook::sortFBUsers() {
    if (SortUsersCallback callback = sharedInstance()->m_sortFBUsers) callback();
}

void MFacebook::receiveUserScore(const std::string& id, int score, int level) {
    if (UserScoreCallback callback = sharedInstance()->m_receiveUserScore) callback(id, score, level);
}

void MFacebook::internetStateChanged(bool connected) {
    if (InternetStateCallback callback = sharedInstance()->m_internetStateChanged) callback(connected);
}

void MFacebook::receiveMyFBID(const std::string& idText) {
    // Parsed (and a bad id logged) whether or not anyone listens yet.
    const std::uint64_t id = parseFacebookID(idText);
    if (MyIDCallback callback = sharedInstance()->m_receiveMyFBID) callback(id);
}

void MFacebook::receiveFriendPhoto(const std::string& id, engine::Texture2D* photo, const std::string& name,
                                   int score, int level, engine::Texture2D* bigPhoto) {
    if (FriendPhotoCallback callback = sharedInstance()->m_receiveFriendPhoto)
        callback(id, photo, name, score, level, bigPhoto);
}

std::uint64_t MFacebook::parseFacebookID(const std::string& text) {
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t id = 0;
    bool valid = !text.empty();
    for (char c : text) {
        // A character below '0' gives a negative difference that wraps to a huge unsigned value,
        // so one comparison with 9 refuses both sides.
        const unsigned digit = unsigned(c - '0');
        // Tests for overflow before multiplying: after 1844674407370955161 a digit 5 gives exactly
        // the 64-bit maximum and passes, while a 6 lowers the bound to 1844674407370955160 and is
        // refused.
        if (digit > 9 || id > (kMax - digit) / 10) {
            valid = false;
            break;
        }
        id = id * 10 + digit;
    }
    if (valid) return id;
    engine::log("Social id from the host is not a number: \"%.40s\"", text.c_str());
    return 0;
}

// --- Requests to the host --------------------------------------------------------------------------

bool MFacebook::isLogedIn() { return Host::get().isLoggedIn(); }
void MFacebook::login(bool fromButton) { Host::get().loginFacebook(fromButton); }
void MFacebook::logout() { Host::get().logoutFacebook(); }
void MFacebook::getScores() { Host::get().getScores(); }
void MFacebook::checkRequest() { Host::get().checkRequest(); }
void MFacebook::setMyScore(int totalScore, int unlockedLevels) { Host::get().setMyScore(totalScore, unlockedLevels); }
void MFacebook::sendInvite() { Host::get().sendInvite(); }
void MFacebook::getMyFBID() { Host::get().getMyFBID(); }
