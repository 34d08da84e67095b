/*
 * Answers the game's requests for platform services by logging them and, where the game expects a
 * later reply, queuing a closure in m_answers. deliverAnswers() runs those closures in the order
 * they were queued, and they call back into the game through MFacebook and Map. The login flag,
 * the friends data and the online flag together decide which social requests get a reply. Timed
 * overlays stand in for advertising, so advance() has to be called for a video to come to its end.
 * Texts are loaded once, in the constructor, and looked up by key from then on.
 */
#include "DesktopHost.h"

#include <cctype>
#include <cstdlib>

#include "base/Log.h"
#include "resources/FileUtils.h"
#include "social/FriendPhoto.h"
#include "map/Map.h"
#include "social/MFacebook.h"

using engine::log;

namespace desktop {
namespace {

std::string stringsFile(const std::string& lang) { return "strings/" + lang + ".xml"; }

// Only plain language codes reach a file name.
bool isLanguageCode(const std::string& lang) {
    if (lang.size() < 2 || lang.size() > 3) return false;
    // Capitals are refused too: "ru" passes, "RU" does not, so a caller must lower the case first,
    // as languageFromEnvironment() does.
    for (char c : lang)
        if (c < 'a' || c > 'z') return false;
    return true;
}

}  // namespace

// A code that isLanguageCode() refuses becomes "en" before any path is built from it. The overlay
// made here is held by a plain pointer, and the destructor gives the reference back.
DesktopHost::DesktopHost(const std::string& lang) : m_lang(isLanguageCode(lang) ? lang : "en"), m_overlay(new HostOverlay()) {
    std::string path = engine::FileUtils::getInstance().findFullPath(stringsFile(m_lang));
    // m_lang changes together with the path, so getLanguage() names the texts really loaded. With
    // "de" and no German file, m_strings holds English and m_english stays empty.
    if (path.empty() && m_lang != "en") {
        log(engine::LogLevel::Warning, "Host: no texts for language %s, using en", m_lang.c_str());
        m_lang = "en";
        path = engine::FileUtils::getInstance().findFullPath(stringsFile(m_lang));
    }
    if (path.empty()) {
        log(engine::LogLevel::Warning, "Host: %s is missing; texts show their keys", stringsFile(m_lang).c_str());
        return;
    }
    m_strings.loadFile(path);
    // The second table is needed only beside another language; for "en" it would repeat m_strings.
    // A missing English file is tolerated here, and lookups then end at the key.
    if (m_lang != "en") {
        const std::string english = engine::FileUtils::getInstance().findFullPath(stringsFile("en"));
        if (!english.empty()) m_english.loadFile(english);
    }
}

// The rewarded video's callback holds a raw pointer to this host, so the overlay must not run it
// once the host is gone. m_overlay is not to be used after release().
DesktopHost::~DesktopHost() {
    m_overlay->dismiss();
    m_overlay->release();
}

bool DesktopHost::advance(double dt) { return m_overlay->advance(dt); }

void DesktopHost::drawOverlay(engine::Renderer& renderer) { m_overlay->draw(renderer); }

// The first variable that yields a usable code decides: "ru_RU.UTF-8" is read up to the underscore
// and gives "ru".
std::string DesktopHost::languageFromEnvironment() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // Unset and empty count alike, and the next variable is tried.
        if (!value || !*value) continue;
        std::string code;
        for (const char* c = value; *c && std::isalpha(static_cast<unsigned char>(*c)) && code.size() < 3; ++c)
            code += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
        // "C" ends the search: LC_ALL=C with LANG=ru_RU gives "en". Without this test the single
        // letter would fail isLanguageCode() and LANG would win.
        if (code == "c" || code == "posix") return "en";
        if (!isLanguageCode(code)) continue;
        // A well-formed code without a strings file also ends the search, so a variable of lower
        // precedence is not consulted.
        if (engine::FileUtils::getInstance().findFullPath(stringsFile(code)).empty()) return "en";
        return code;
    }
    return "en";
}

void DesktopHost::rateAppImmediately() {
    log("Host: rateAppImmediately -> store page %s (not opened on the desktop)", m_storePage.c_str());
}

void DesktopHost::sendMailToSupport() {
    log("Host: sendMailToSupport -> mail to %s (not opened on the desktop)", m_supportMail.c_str());
}
void DesktopHost::fetchAd() { log("Host: fetchAd (no advertising on the desktop)"); }
void DesktopHost::showProgressDialog() { log("Host: showProgressDialog"); }
void DesktopHost::hideProgressDialog() { log("Host: hideProgressDialog"); }
void DesktopHost::tryPlayAgainNotification() { log("Host: tryPlayAgainNotification (no reminders on the desktop)"); }
void DesktopHost::cancelTryPlayAgainNotification() { log("Host: cancelTryPlayAgainNotification"); }
void DesktopHost::canceladd500CoinsNotification() { log("Host: canceladd500CoinsNotification"); }
// Answers already queued stay queued and are still delivered. The friends data is kept, so a later
// login can succeed.
void DesktopHost::logoutFacebook() {
    log(m_loggedIn ? "Host: logoutFacebook" : "Host: logoutFacebook (was not logged in)");
    m_loggedIn = false;
}
void DesktopHost::checkRequest() { log("Host: checkRequest (no requests on the desktop)"); }
void DesktopHost::sendInvite() { log("Host: sendInvite (the invitation is logged, not sent)"); }

void DesktopHost::getScores() {
    if (!m_loggedIn) {
        log("Host: getScores (not logged in)");
        return;
    }
    // m_friends is sure to hold a value here: loginFacebook() sets m_loggedIn only after checking
    // it, and nothing empties it afterwards.
    log("Host: getScores -> %zu friends", m_friends->friends.size());
    queueScores();
}

void DesktopHost::getMyFBID() {
    // The login test must come first, because m_friends may be empty while logged out. An id of 0
    // means that no player is named.
    if (!m_loggedIn || m_friends->myID == 0) {
        log("Host: getMyFBID (%s)", m_loggedIn ? "the friends file names no player" : "not logged in");
        return;
    }
    const std::string id = std::to_string(m_friends->myID);
    log("Host: getMyFBID -> %s", id.c_str());
    m_answers.push_back([id] { MFacebook::receiveMyFBID(id); });
}

void DesktopHost::checkInternetConnection() {
    log(m_online ? "Host: checkInternetConnection -> connected" : "Host: checkInternetConnection -> not connected (offline)");
    // Copied so that the answer tells the state at the time of asking, even if setOnline() is
    // called before delivery.
    const bool online = m_online;
    m_answers.push_back([online] { MFacebook::internetStateChanged(online); });
}

void DesktopHost::queueFriendsCards() {
    // Each closure owns a copy of the friend, photo bytes included, so replacing the friends data
    // before delivery does no harm.
    for (const FriendsFile::Friend& person : m_friends->friends) {
        // Decoded when delivered, as a phone's bridge decodes the bytes it is handed.
        m_answers.push_back([person] {
            engine::Texture2D* photo =
                person.photo.empty() ? nullptr : FriendPhoto::decode(person.photo.data(), person.photo.size(), "photo");
            engine::Texture2D* big = person.bigPhoto.empty() ? nullptr
                                                             : FriendPhoto::decode(person.bigPhoto.data(),
                                                                                   person.bigPhoto.size(), "big photo");
            MFacebook::receiveFriendPhoto(std::to_string(person.id), photo, person.name, person.score, person.level,
                                          big);
        });
    }
    // Queued last so that the sort sees every card: three friends make four answers.
    m_answers.push_back([] { MFacebook::sortFBUsers(); });
}

// Follows the same pattern as queueFriendsCards(), with numbers alone and no photo to decode.
void DesktopHost::queueScores() {
    for (const FriendsFile::Friend& person : m_friends->friends) {
        const std::string id = std::to_string(person.id);
        const int score = person.score, level = person.level;
        m_answers.push_back([id, score, level] { MFacebook::receiveUserScore(id, score, level); });
    }
    m_answers.push_back([] { MFacebook::sortFBUsers(); });
}

bool DesktopHost::deliverAnswers() {
    if (m_answers.empty()) return false;
    // An answer may ask again; what it asks waits for the next frame.
    std::vector<std::function<void()>> answers;
    // The swap leaves m_answers empty before the first call, so an answer that queues another
    // cannot invalidate the loop's iterators.
    answers.swap(m_answers);
    for (const auto& answer : answers) answer();
    return true;
}
void DesktopHost::showLeaderboards() { log("Host: showLeaderboards (the leaderboard is logged, not shown)"); }

bool DesktopHost::isLoggedIn() {
    log(m_loggedIn ? "Host: isLoggedIn -> yes" : "Host: isLoggedIn -> no");
    return m_loggedIn;
}

// Tells only the configured outcome. After a yes, showRewardedVideo() can still return false
// because an overlay is up.
bool DesktopHost::isRewardedVideoAvailable() {
    const bool available = m_videoAnswer != VideoAnswer::None;
    log(available ? "Host: isRewardedVideoAvailable -> yes" : "Host: isRewardedVideoAvailable -> no");
    return available;
}

bool DesktopHost::showFlurry() {
    if (!m_overlay->show("advertisement", kInterstitialSeconds, [] { log("Host: the interstitial ended"); })) {
        log("Host: showFlurry -> no interstitial shown (an overlay is up)");
        return false;
    }
    log("Host: showFlurry -> an interstitial shows for %.0f s", kInterstitialSeconds);
    return true;
}

// False has two meanings for the queue: with no video a failure is queued, while with an overlay
// already up nothing is. On true, the result is queued when the overlay ends.
bool DesktopHost::showRewardedVideo() {
    if (m_videoAnswer == VideoAnswer::None) {
        // Asked all the same: the game hears that it failed rather than waiting for ever.
        log("Host: showRewardedVideo -> no video available");
        m_answers.push_back([] { Map::completeRewardedVideoBoost(false); });
        return false;
    }
    // Fixed at the start, so a later setVideoAnswer() does not alter the video that is playing.
    const bool succeeds = m_videoAnswer == VideoAnswer::Succeeds;
    // The answer goes in through the game's entry point, as the phone's reward natives send it.
    auto answer = [this, succeeds] {
        log(succeeds ? "Host: the rewarded video was watched to the end" : "Host: the rewarded video failed");
        // Queued rather than called directly, so the game hears the result from deliverAnswers()
        // and not in the middle of the overlay's own work.
        m_answers.push_back([succeeds] { Map::completeRewardedVideoBoost(succeeds); });
    };
    if (!m_overlay->show("video playing", kVideoSeconds, answer)) {
        log("Host: showRewardedVideo -> not now (an overlay is up)");
        return false;
    }
    log("Host: showRewardedVideo -> playing for %.0f s, then it %s", kVideoSeconds, succeeds ? "succeeds" : "fails");
    return true;
}

void DesktopHost::add500CoinsNotification(int seconds) {
    log("Host: add500CoinsNotification in %d s (no reminders on the desktop)", seconds);
}

void DesktopHost::updateTopScoreLeaderboard(int unlockedLevels) {
    log("Host: updateTopScoreLeaderboard %d (no leaderboard on the desktop)", unlockedLevels);
}

// Each early return queues nothing, so the game gets no callback from a refused or repeated login.
void DesktopHost::loginFacebook(bool fromButton) {
    const char* from = fromButton ? "the button" : "the map";
    if (!m_friends) {
        log("Host: loginFacebook from %s (no friends file; stays logged out)", from);
        return;
    }
    if (!m_online) {
        log("Host: loginFacebook from %s (offline; stays logged out)", from);
        return;
    }
    if (m_loggedIn) {
        log("Host: loginFacebook from %s (already logged in)", from);
        return;
    }
    // Set at once, so isLoggedIn() says yes even before loginSuccessful() has been delivered.
    m_loggedIn = true;
    log("Host: loginFacebook from %s -> logged in, %zu friends", from, m_friends->friends.size());
    // Goes ahead of the cards so that the game learns of the login before it receives friends. Two
    // friends give four answers: login, two cards, sort.
    m_answers.push_back([] { MFacebook::loginSuccessful(); });
    queueFriendsCards();
}

void DesktopHost::setMyScore(int totalScore, int unlockedLevels) {
    log("Host: setMyScore %d, %d unlocked levels%s", totalScore, unlockedLevels, m_loggedIn ? "" : " (not logged in)");
}

void DesktopHost::openURL(const std::string& url) { log("Host: openURL %s (not opened on the desktop)", url.c_str()); }

void DesktopHost::shareMessage(const std::string& title, const std::string& text, const std::string& imageFile) {
    log("Host: shareMessage \"%s\" \"%s\" with %s (logged, not shared)", title.c_str(), text.c_str(),
        imageFile.empty() ? "no image" : imageFile.c_str());
}

std::string DesktopHost::getLocalizationStr(const std::string& key) {
    if (const std::string* text = m_strings.find(key)) return *text;
    // A text not yet translated shows in English rather than as its key.
    const std::string* english = m_english.find(key);
    // insert() reports true only for a key not seen before, which keeps a text asked for every
    // frame from filling the log.
    if (m_missingKeysLogged.insert(key).second) {
        if (english)
            log(engine::LogLevel::Warning, "Host: no %s text for key %s, showing the English one", m_lang.c_str(), key.c_str());
        else
            log(engine::LogLevel::Warning, "Host: no %s text for key %s", m_lang.c_str(), key.c_str());
    }
    return english ? *english : key;
}

}  // namespace desktop
