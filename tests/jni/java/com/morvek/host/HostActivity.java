package com.morvek.host;

import java.util.HashMap;
import java.util.Map;
import kelvane.jnitest.Calls;

/**
 * The host activity as the library sees it: the static methods it calls, recorded with their
 * arguments, and the natives it offers. The answers to the library's questions are fields the
 * test sets.
 */
public final class HostActivity {
    public static boolean loggedIn = false;
    public static boolean videoAvailable = false;
    public static boolean interstitialShown = false;
    public static final Map<String, String> texts = new HashMap<>();

    private HostActivity() {}

    public static void rateAppImmediately() { Calls.record("rateAppImmediately"); }
    public static void sendMailToSupport() { Calls.record("sendMailToSupport"); }
    public static void fetchAd() { Calls.record("fetchAd"); }
    public static void showProgressDialog() { Calls.record("showProgressDialog"); }
    public static void hideProgressDialog() { Calls.record("hideProgressDialog"); }
    public static void tryPlayAgainNotification() { Calls.record("tryPlayAgainNotification"); }
    public static void cancelTryPlayAgainNotification() { Calls.record("cancelTryPlayAgainNotification"); }
    public static void canceladd500CoinsNotification() { Calls.record("canceladd500CoinsNotification"); }
    public static void logoutFacebook() { Calls.record("logoutFacebook"); }
    public static void checkRequest() { Calls.record("checkRequest"); }
    public static void sendInvite() { Calls.record("sendInvite"); }
    public static void getScores() { Calls.record("getScores"); }
    public static void getMyFBID() { Calls.record("getMyFBID"); }
    public static void checkInternetConnection() { Calls.record("checkInternetConnection"); }

    public static boolean isLoggedIn() { Calls.record("isLoggedIn"); return loggedIn; }
    public static boolean isRewardedVideoAvailable() { Calls.record("isRewardedVideoAvailable"); return videoAvailable; }
    public static boolean showFlurry() { Calls.record("showFlurry"); return interstitialShown; }
    public static boolean showRewardedVideo() { Calls.record("showRewardedVideo"); return videoAvailable; }

    public static void add500CoinsNotification(int seconds) { Calls.record("add500CoinsNotification(" + seconds + ")"); }
    public static void loginFacebook(boolean fromButton) { Calls.record("loginFacebook(" + fromButton + ")"); }
    public static void setMyScore(int totalScore, int unlockedLevels) {
        Calls.record("setMyScore(" + totalScore + "," + unlockedLevels + ")");
    }
    public static void openURL(String url) { Calls.record("openURL(" + url + ")"); }
    public static void shareMessage(String title, String text, String image) {
        Calls.record("shareMessage(" + title + "|" + text + "|" + image + ")");
    }
    public static String getLocalizationStr(String key) {
        Calls.record("getLocalizationStr(" + key + ")");
        return texts.get(key);  // null for a key the host has no text for
    }

    public static native void nativeSetPaths(String[] resourceFolders, String storeFile);
    public static native void nativeCloseApp();
    public static native void nativeLoginSuccessful();
    public static native void nativeSortFBUsers();
    public static native void nativeReceiveUserScore(String id, int score, int level);
    public static native void nativeInternetStateChanged(boolean connected);
    public static native void nativeReceiveMyFBID(String id);
    public static native void nativeReceiveFriendPhoto(String id, byte[] photo, String name, int score, int level,
                                                       byte[] bigPhoto);
    public static native void nativeRewardSuccessfully();
    public static native void nativeRewardFailed();
    public static native void nativeGoogleLoginSuccsesful();
}
