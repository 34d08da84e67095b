#pragma once

/// What a watched rewarded video gives: 7 or 15 coins, or (late in the game, watched from the
/// end-of-level window with a life left) one of the four power-ups.
namespace BoostReward {

struct Reward {
    int coins;             // 0 for a power-up
    int powerupKind;       // -1 for coins
    const char* iconFrame; // shown in the boost area
    const char* name;      // for the log
};

constexpr int kRewardCount = 6;
/// By r: 7 coins, 15 coins, magnet, colour swap, freeze, colour mix.
extern const Reward kRewards[kRewardCount];

/// Power-ups are among the rewards only with more than 39 levels unlocked, a life left and the
/// end-of-level window fully shown.
bool powerupsAllowed(int unlockedLevels, int lifes, bool endLevelWindowShown);
/// r: a draw from the game's random stream, modulo 6 when power-ups are allowed, else 2.
int choose(bool powerupsAllowed);

}  // namespace BoostReward
