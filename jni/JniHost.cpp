/*
 * Implements the game's host operations as calls to static Java methods, with the class, name and
 * signature chosen here. Plain commands and yes-or-no questions go through two small helpers;
 * operations with arguments pass them as JNI types. Text is first turned into Java strings whose
 * references are released when the operation ends. Nothing here reports failure: a command that
 * can't be made is skipped, a question answers false and a lookup returns its key.
 */
#include "JniHost.h"

#include "JniEnvironment.h"

namespace jni_bridge {
namespace {

constexpr const char* kVoid = "()V";
constexpr const char* kBoolean = "()Z";

// The name is looked up at run time, so a misspelt or renamed Java method shows up only as a log
// line, not as a build error.
void activity(const char* name) { callStaticVoid(HostClass::HostActivity, name, kVoid); }
bool activityAsks(const char* name) { return callStaticBoolean(HostClass::HostActivity, name, kBoolean); }

// A local reference that goes away with the call it was made for.
class LocalString {
public:
    // Stays null before nativeInit has stored an environment, or when the VM has no memory for the
    // string; callers test ok() before use.
    explicit LocalString(const std::string& utf8) : m_text(mEnv ? toJavaString(mEnv, utf8) : nullptr) {}
    ~LocalString() {
        if (m_text) mEnv->DeleteLocalRef(m_text);
    }
    // A copy would delete the same reference twice.
    LocalString(const LocalString&) = delete;
    LocalString& operator=(const LocalString&) = delete;
    jstring get() const { return m_text; }
    bool ok() const { return m_text != nullptr; }

private:
    jstring m_text;
};

}  // namespace

void JniHost::rateAppImmediately() { activity("rateAppImmediately"); }
void JniHost::sendMailToSupport() { activity("sendMailToSupport"); }
void JniHost::fetchAd() { activity("fetchAd"); }
void JniHost::showProgressDialog() { activity("showProgressDialog"); }
void JniHost::hideProgressDialog() { activity("hideProgressDialog"); }
void JniHost::tryPlayAgainNotification() { activity("tryPlayAgainNotification"); }
void JniHost::cancelTryPlayAgainNotification() { activity("cancelTryPlayAgainNotification"); }
void JniHost::canceladd500CoinsNotification() { activity("canceladd500CoinsNotification"); }
void JniHost::logoutFacebook() { activity("logoutFacebook"); }
void JniHost::checkRequest() { activity("checkRequest"); }
void JniHost::sendInvite() { activity("sendInvite"); }
void JniHost::getScores() { activity("getScores"); }
void JniHost::getMyFBID() { activity("getMyFBID"); }
void JniHost::checkInternetConnection() { activity("checkInternetConnection"); }
void JniHost::showLeaderboards() { callStaticVoid(HostClass::GameActivity, "showLeaderboards", kVoid); }

// False can mean either that the host said no or that it could not be asked.
bool JniHost::isLoggedIn() { return activityAsks("isLoggedIn"); }
bool JniHost::isRewardedVideoAvailable() { return activityAsks("isRewardedVideoAvailable"); }
bool JniHost::showFlurry() { return activityAsks("showFlurry"); }
bool JniHost::showRewardedVideo() { return activityAsks("showRewardedVideo"); }

void JniHost::add500CoinsNotification(int seconds) {
    callStaticVoid(HostClass::HostActivity, "add500CoinsNotification", "(I)V", static_cast<jint>(seconds));
}

void JniHost::updateTopScoreLeaderboard(int unlockedLevels) {
    callStaticVoid(HostClass::GameActivity, "updateTopScoreLeaderboard", "(I)V", static_cast<jint>(unlockedLevels));
}

void JniHost::loginFacebook(bool fromButton) {
    // The Z in the signature stands for a Java boolean, hence the cast to jboolean.
    callStaticVoid(HostClass::HostActivity, "loginFacebook", "(Z)V", static_cast<jboolean>(fromButton));
}

void JniHost::setMyScore(int totalScore, int unlockedLevels) {
    callStaticVoid(HostClass::HostActivity, "setMyScore", "(II)V", static_cast<jint>(totalScore),
                   static_cast<jint>(unlockedLevels));
}

void JniHost::openURL(const std::string& url) {
    LocalString text(url);
    // text lives until the function returns, so its reference outlasts the call.
    if (text.ok()) callStaticVoid(HostClass::HostActivity, "openURL", "(Ljava/lang/String;)V", text.get());
}

void JniHost::shareMessage(const std::string& title, const std::string& text, const std::string& imageFile) {
    LocalString javaTitle(title), javaText(text), javaImage(imageFile);
    // One failed conversion drops the whole share, so Java never gets a null for one of the three
    // texts.
    if (!javaTitle.ok() || !javaText.ok() || !javaImage.ok()) return;
    callStaticVoid(HostClass::HostActivity, "shareMessage",
                   "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", javaTitle.get(), javaText.get(),
                   javaImage.get());
}

std::string JniHost::getLocalizationStr(const std::string& key) {
    LocalString javaKey(key);
    if (!javaKey.ok()) return key;
    // The key doubles as the fallback, so a missing translation shows the key itself.
    return callStaticString(HostClass::HostActivity, "getLocalizationStr", "(Ljava/lang/String;)Ljava/lang/String;",
                            key.c_str(), javaKey.get());
}

}  // namespace jni_bridge
