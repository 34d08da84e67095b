#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "General/Host.h"
#include "FriendsFile.h"
#include "HostOverlay.h"
#include "StringTable.h"

namespace engine {
class Renderer;
}

namespace desktop {

/// The host services on a Linux desktop. Texts come from Resources/strings/<lang>.xml. Every
/// request is logged as "Host: <operation> ..." with the answer given. Advertising stands in
/// visibly: a rewarded video is a 3 s overlay ("video playing") that then succeeds, or fails, or
/// there is none (setVideoAnswer); an interstitial is a 1 s overlay. There is no leaderboard,
/// notification, store page or mail: those are logged. Shares and invites are logged, not sent. The social
/// network is a friends file when one is given (setFriends), else there is none and the player
/// stays logged out. The connection check succeeds unless the host is set offline. Answers that
/// a phone's host sends back later arrive the same way here: queued, and delivered at the start
/// of the next frame.
class DesktopHost : public Host {
public:
    /// Loads the texts of `lang` ("en", "ru", ...), falling back to English when that language
    /// has no strings file.
    explicit DesktopHost(const std::string& lang);
    ~DesktopHost() override;
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    /// Delivers the answers queued since the last call, through the game's own entry points.
    /// Returns true when there were any (the frame must then be drawn).
    bool deliverAnswers();

    /// The social network's stand-in: logging in logs in as its player, with its friends.
    void setFriends(FriendsFile friends) { m_friends = std::move(friends); }
    /// Offline: the connection check fails, and so does logging in.
    void setOnline(bool online) { m_online = online; }

    /// How rewarded videos go: watched to the end (the default), failing, or never available.
    enum class VideoAnswer { Succeeds, Fails, None };
    void setVideoAnswer(VideoAnswer answer) { m_videoAnswer = answer; }
    static constexpr double kVideoSeconds = 3.0;
    static constexpr double kInterstitialSeconds = 1.0;

    /// Game time passes for the overlays; true when the picture changed.
    bool advance(double dt);
    /// Draws the overlay that shows, over the game's frame.
    void drawOverlay(engine::Renderer& renderer);
    const HostOverlay& getOverlay() const { return *m_overlay; }
    /// What rateAppImmediately and sendMailToSupport name in their log lines (nothing is opened).
    static constexpr const char* kDefaultStorePage = "market://details?id=com.morvek.kv5";
    static constexpr const char* kDefaultSupportMail = "support@morvek.com";
    void setStorePage(std::string address) { m_storePage = std::move(address); }
    void setSupportMail(std::string address) { m_supportMail = std::move(address); }
    const std::string& getStorePage() const { return m_storePage; }
    const std::string& getSupportMail() const { return m_supportMail; }

    /// The language whose texts were loaded.
    const std::string& getLanguage() const { return m_lang; }

    /// "ru" when the locale variables (LC_ALL, LC_MESSAGES, LANG, in that order of precedence)
    /// name Russian, "en" otherwise, or for any other language with no strings file.
    static std::string languageFromEnvironment();

    void rateAppImmediately() override;
    void sendMailToSupport() override;
    void fetchAd() override;
    void showProgressDialog() override;
    void hideProgressDialog() override;
    void tryPlayAgainNotification() override;
    void cancelTryPlayAgainNotification() override;
    void canceladd500CoinsNotification() override;
    void logoutFacebook() override;
    void checkRequest() override;
    void sendInvite() override;
    void getScores() override;
    void getMyFBID() override;
    void checkInternetConnection() override;
    void showLeaderboards() override;
    bool isLoggedIn() override;
    bool isRewardedVideoAvailable() override;
    bool showFlurry() override;
    bool showRewardedVideo() override;
    void add500CoinsNotification(int seconds) override;
    void updateTopScoreLeaderboard(int unlockedLevels) override;
    void loginFacebook(bool fromButton) override;
    void setMyScore(int totalScore, int unlockedLevels) override;
    void openURL(const std::string& url) override;
    void shareMessage(const std::string& title, const std::string& text, const std::string& imageFile) override;
    /// The text of `key`; the key itself (logged once per key) when the language has none.
    std::string getLocalizationStr(const std::string& key) override;

private:
    std::string m_lang;
    StringTable m_strings;
    StringTable m_english;  // what a key missing from another language falls back to
    std::set<std::string> m_missingKeysLogged;
    std::vector<std::function<void()>> m_answers;
    std::optional<FriendsFile> m_friends;
    bool m_online = true;
    std::string m_storePage = kDefaultStorePage;
    std::string m_supportMail = kDefaultSupportMail;
    bool m_loggedIn = false;
    VideoAnswer m_videoAnswer = VideoAnswer::Succeeds;
    HostOverlay* m_overlay;  // retained

    void queueFriendsCards();
    void queueScores();
};

}  // namespace desktop
