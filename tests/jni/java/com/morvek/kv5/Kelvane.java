package com.morvek.kv5;

import kelvane.jnitest.Calls;

/** The game's own activity: the games service's leaderboard. */
public final class Kelvane {
    private Kelvane() {}

    public static void showLeaderboards() { Calls.record("K.showLeaderboards"); }
    public static void updateTopScoreLeaderboard(int unlockedLevels) {
        Calls.record("K.updateTopScoreLeaderboard(" + unlockedLevels + ")");
    }

    public static native void nativeGoogleLoginSuccsesful();
}
