#include "DesktopHost.h"

#include <cctype>
#include <cstdlib>

#include "base/Log.h"
#include "resources/FileUtils.h"
#include "social/MFacebook.h"

using engine::log;

namespace desktop {
namespace {

std::string stringsFile(const std::string& lang) { return "strings/" + lang + ".xml"; }

// Only plain language codes reach a file name.
bool isLanguageCode(const std::string& lang) {
    if (lang.size() < 2 || lang.size() > 3) return false;
    for (char c : lang)
        if (c < 'a' || c > 'z') return false;
    return true;
}

}  // namespace

DesktopHost::DesktopHost(const std::string& lang) : m_lang(isLanguageCode(lang) ? lang : "en") {
    std::string path = engine::FileUtils::getInstance().findFullPath(stringsFile(m_lang));
    if (path.empty() && m_lang != "en") {
        log("Host: no texts for language %s, using en", m_lang.c_str());
        m_lang = "en";
        path = engine::FileUtils::getInstance().findFullPath(stringsFile(m_lang));
    }
    if (path.empty()) {
        log("Host: %s is missing; texts show their keys", stringsFile(m_lang).c_str());
        return;
    }
    m_strings.loadFile(path);
    if (m_lang != "en") {
        const std::string english = engine::FileUtils::getInstance().findFullPath(stringsFile("en"));
        if (!english.empty()) m_english.loadFile(english);
    }
}

std::string DesktopHost::languageFromEnvironment() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value) continue;
        std::string code;
        for (const char* c = value; *c && std::isalpha(static_cast<unsigned char>(*c)) && code.size() < 3; ++c)
            code += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
        if (code == "c" || code == "posix") return "en";
        if (!isLanguageCode(code)) continue;
        if (engine::FileUtils::getInstance().findFullPath(stringsFile(code)).empty()) return "en";
        return code;
    }
    return "en";
}

void DesktopHost::rateAppImmediately() { log("Host: rateAppImmediately (no store page on the desktop)"); }
void DesktopHost::sendMailToSupport() { log("Host: sendMailToSupport (no mail on the desktop)"); }
void DesktopHost::fetchAd() { log("Host: fetchAd (no advertising on the desktop)"); }
void DesktopHost::showProgressDialog() { log("Host: showProgressDialog"); }
void DesktopHost::hideProgressDialog() { log("Host: hideProgressDialog"); }
void DesktopHost::tryPlayAgainNotification() { log("Host: tryPlayAgainNotification (no reminders on the desktop)"); }
void DesktopHost::cancelTryPlayAgainNotification() { log("Host: cancelTryPlayAgainNotification"); }
void DesktopHost::canceladd500CoinsNotification() { log("Host: canceladd500CoinsNotification"); }
void DesktopHost::logoutFacebook() { log("Host: logoutFacebook (was not logged in)"); }
void DesktopHost::checkRequest() { log("Host: checkRequest (no social network on the desktop)"); }
void DesktopHost::sendInvite() { log("Host: sendInvite (no social network on the desktop)"); }
void DesktopHost::getScores() { log("Host: getScores (no social network on the desktop)"); }
void DesktopHost::getMyFBID() { log("Host: getMyFBID (no social network on the desktop)"); }
void DesktopHost::checkInternetConnection() {
    log("Host: checkInternetConnection -> not connected (no network services on the desktop)");
    m_answers.push_back([] { MFacebook::internetStateChanged(false); });
}

bool DesktopHost::deliverAnswers() {
    if (m_answers.empty()) return false;
    // An answer may ask again; what it asks waits for the next frame.
    std::vector<std::function<void()>> answers;
    answers.swap(m_answers);
    for (const auto& answer : answers) answer();
    return true;
}
void DesktopHost::showLeaderboards() { log("Host: showLeaderboards (no leaderboard on the desktop)"); }

bool DesktopHost::isLoggedIn() {
    log("Host: isLoggedIn -> no");
    return false;
}

bool DesktopHost::isRewardedVideoAvailable() {
    log("Host: isRewardedVideoAvailable -> no");
    return false;
}

bool DesktopHost::showFlurry() {
    log("Host: showFlurry -> no interstitial shown");
    return false;
}

bool DesktopHost::showRewardedVideo() {
    log("Host: showRewardedVideo -> no video available");
    return false;
}

void DesktopHost::add500CoinsNotification(int seconds) {
    log("Host: add500CoinsNotification in %d s (no reminders on the desktop)", seconds);
}

void DesktopHost::updateTopScoreLeaderboard(int unlockedLevels) {
    log("Host: updateTopScoreLeaderboard %d (no leaderboard on the desktop)", unlockedLevels);
}

void DesktopHost::loginFacebook(bool fromButton) {
    log("Host: loginFacebook from %s (no social network on the desktop; stays logged out)",
        fromButton ? "the button" : "the map");
}

void DesktopHost::setMyScore(int totalScore, int unlockedLevels) {
    log("Host: setMyScore %d, %d unlocked levels (no social network on the desktop)", totalScore, unlockedLevels);
}

void DesktopHost::openURL(const std::string& url) { log("Host: openURL %s (not opened on the desktop)", url.c_str()); }

void DesktopHost::shareMessage(const std::string& title, const std::string& text, const std::string& imageFile) {
    log("Host: shareMessage \"%s\" \"%s\" with %s (no sharing on the desktop)", title.c_str(), text.c_str(),
        imageFile.empty() ? "no image" : imageFile.c_str());
}

std::string DesktopHost::getLocalizationStr(const std::string& key) {
    if (const std::string* text = m_strings.find(key)) return *text;
    // A text not yet translated shows in English rather than as its key.
    const std::string* english = m_english.find(key);
    if (m_missingKeysLogged.insert(key).second) {
        if (english)
            log("Host: no %s text for key %s, showing the English one", m_lang.c_str(), key.c_str());
        else
            log("Host: no %s text for key %s", m_lang.c_str(), key.c_str());
    }
    return english ? *english : key;
}

}  // namespace desktop
