#pragma once

#include "resources/UserDefault.h"

/// The one place that knows the keys of the stored progress. Every getter reads the store with
/// the item's default; every setter writes and flushes before it returns, unless a
/// `ObjCCalls::Transaction` is open: then the setters' changes reach the file together, in one
/// commit, when the transaction ends.
///
/// Level keys use the 0-based level index, except the caught-coins key, which uses the 1-based
/// level number.
class ObjCCalls {
public:
    /// One commit for several setters (a level result, a purchase, a gift), so that a kill
    /// keeps all of them or none:
    ///
    ///     { ObjCCalls::Transaction booking;
    ///       ObjCCalls::setStarsForLevel(3, 0); ObjCCalls::setLevelsCount(2);
    ///     }  // committed here, or at booking.commit(), which says whether it reached the disk
    ///
    /// Nested transactions commit with the outermost one. GameData's operations go through
    /// these setters, so they join an open transaction too. Keep it inside one function: the
    /// store's path must not change while it is open.
    class Transaction {
    public:
        Transaction();
        bool commit() { return m_transaction.commit(); }

    private:
        engine::UserDefault::Transaction m_transaction;
    };

    static int getLevelsCount();
    static void setLevelsCount(long count);
    static int getLastLevel();
    static void setLastLevel(int levelIndex);
    static int getLevelScore(int levelIndex);
    /// Value first, then level.
    static void setScoreForLevel(int score, int levelIndex);
    /// −1: never completed.
    static int getLevelStars(int levelIndex);
    static void setStarsForLevel(int stars, int levelIndex);
    static int getCoinsCount();
    static void setCoinsCount(int coins);
    static int getLifesCount();
    static void setLifesCount(int lifes);
    static int getPowerupsCount(int kind);
    static void setPowerupsCount(int kind, int count);
    static bool isFictivePower(int kind);
    static void setFictivePower(int kind, bool fictive);
    static bool isTutorialCompleted(int lesson);
    static void setTutorialCompleted(int lesson, bool completed);
    static int getCatchedCoins(int levelNumber);
    static void setCatchedCoins(int levelNumber, int count);
    /// The one-time warning about removing a red block is still pending.
    static bool isRedBlock();
    static void setRedBlock(bool pending);
    static int getTimeAddLifes();
    static void setTimeAddLifes(int step);
    /// The moment (seconds since the epoch) the next free lives arrive; `fallback` when unset.
    static int getAddLifesDeadline(int fallback);
    static void setAddLifesDeadline(int seconds);
    static bool isMusicPlaying();
    static void setMusicEnabled(bool enabled);
    static bool isEffectsPlaying();
    static void setEffectsEnabled(bool enabled);
    static bool isNotificated();
    static void setNotificated(bool enabled);
    static bool isFbConnectWindowShown();
    static void setFbConnectWindowShown(bool shown);
    static bool isRateWindowShown();
    static void setRateWindowShown(bool shown);

    /// Paces interstitials: none on the first three chances after one was shown, then one is asked
    /// of the host at every chance until the host reports one shown.
    static void showFlurry();
    /// The host has a rewarded video to show.
    static bool isRewardedVideoAvailable();
    /// Asks the host for the boost's video; the answer comes back through
    /// Map::completeRewardedVideoBoost.
    static void showRewardedVideoForBoost();
};
