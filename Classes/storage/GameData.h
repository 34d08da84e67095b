#pragma once

/// The counters the scenes read all the time, kept in memory and written through to the store
/// on every change: coins, lives, the four power-up stocks and the two sound switches.
class GameData {
public:
    /// Loads the counters; run once when the map builds its graphics. A power-up stock loses the
    /// free unit a lesson lent (its fictive flag stays) and is never below 0; coins and lives
    /// are taken as stored. A switched-off sound switch mutes the engine's volume.
    static void init();

    static int getCoins() { return coinsCount; }
    static int getLifes() { return lifesCount; }
    static int getMagnetPower() { return magnetPowersCount; }
    static int getSwapPower() { return swapPowersCount; }
    static int getFreezPower() { return freezPowersCount; }
    static int getMixPower() { return mixPowersCount; }

    /// Each adds `n` (may be negative) and stores the result.
    static void addCoins(int n);
    /// Lives reaching exactly 0 from above start the refill timer; lives leaving exactly 0 cancel
    /// the host's lives notification.
    static void addLifes(int n);
    static void addMagnetPower(int n);
    static void addSwapPower(int n);
    static void addFreezPower(int n);
    static void addMixPower(int n);
    /// The stock of power-up `kind` (0 magnet, 1 colour swap, 2 freeze, 3 colour mix), and the
    /// same change as the named adders; an unknown kind has no stock.
    static int getPower(int kind);
    static void addPower(int kind, int n);

    static bool isBackgroundMusicPlaying() { return bgMusicPlaying; }
    static bool isEffectsPlaying() { return effectsPlaying; }
    /// Store the switch; the caller sets the engine volume itself.
    static void enableBackgroundMusic(bool enabled);
    static void enableEffects(bool enabled);

    /// What happens when lives run out, set by the map (it owns the refill timer).
    using LifesRunOutHandler = void (*)();
    static void setLifesRunOutHandler(LifesRunOutHandler handler) { s_lifesRunOut = handler; }

private:
    static int lifesCount;
    static int coinsCount;
    static int magnetPowersCount;
    static int swapPowersCount;
    static int freezPowersCount;
    static int mixPowersCount;
    static bool bgMusicPlaying;
    static bool effectsPlaying;
    static LifesRunOutHandler s_lifesRunOut;
};
