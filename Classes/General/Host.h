#pragma once

#include <string>

/// Every operation the game asks of the app that hosts it (the Android activity, or the desktop
/// host on Linux). Answers come back later through the game's own static entry points
/// (`MFacebook`, `Map`), the same from every host.
///
/// The game holds one host for the whole process (`Host::set` at start-up). Until a host is set,
/// `Host::get()` is a quiet host that answers "no" to every question, so tests and tools can run
/// game code without one.
class Host {
public:
    virtual ~Host() = default;

    static Host& get();
    /// Not owned; the host outlives the game. Null restores the quiet host.
    static void set(Host* host);

    // Fire-and-forget requests.
    virtual void rateAppImmediately() {}
    virtual void sendMailToSupport() {}
    virtual void fetchAd() {}
    virtual void showProgressDialog() {}
    virtual void hideProgressDialog() {}
    virtual void tryPlayAgainNotification() {}
    virtual void cancelTryPlayAgainNotification() {}
    virtual void canceladd500CoinsNotification() {}
    virtual void logoutFacebook() {}
    virtual void checkRequest() {}
    virtual void sendInvite() {}
    virtual void getScores() {}
    virtual void getMyFBID() {}
    virtual void checkInternetConnection() {}
    virtual void showLeaderboards() {}

    // Questions.
    virtual bool isLoggedIn() { return false; }
    virtual bool isRewardedVideoAvailable() { return false; }
    /// Shows an interstitial; true when one was shown.
    virtual bool showFlurry() { return false; }
    /// Starts a rewarded video; the answer comes back through the reward entry points.
    virtual bool showRewardedVideo() { return false; }

    /// Schedules the free-lives reminder `seconds` from now.
    virtual void add500CoinsNotification(int /*seconds*/) {}
    virtual void updateTopScoreLeaderboard(int /*unlockedLevels*/) {}
    /// `fromButton`: false when the map logs in by itself at creation, true from the button.
    virtual void loginFacebook(bool /*fromButton*/) {}
    virtual void setMyScore(int /*totalScore*/, int /*unlockedLevels*/) {}
    virtual void openURL(const std::string& /*url*/) {}
    virtual void shareMessage(const std::string& /*title*/, const std::string& /*text*/, const std::string& /*imageFile*/) {}
    /// The localised text of `key` (UTF-8); the key itself when the host has none.
    virtual std::string getLocalizationStr(const std::string& key) { return key; }
};
