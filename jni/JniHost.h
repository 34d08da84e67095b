#pragma once

#include "General/Host.h"

namespace jni_bridge {

/// The game's host on Android: each operation is a static method of the host activity (or of the
/// game activity, for the games service), called through the environment nativeInit stored.
class JniHost : public Host {
public:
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
    std::string getLocalizationStr(const std::string& key) override;
};

}  // namespace jni_bridge
