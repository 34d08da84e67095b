/*
 * Picks the prize for a watched video from a fixed table.
 */
#include "map/BoostReward.h"

#include "General/GameRandom.h"

namespace BoostReward {
namespace {
constexpr int kPowerupsFromLevels = 40;
constexpr int kCoinRewards = 2;
}  // namespace

// Coin rows must stay first: without power-ups choose() draws from the first kCoinRewards rows
// alone, so a draw of 7 gives 7 % 2 = 1, the 15 coins.
const Reward kRewards[kRewardCount] = {
    {7, -1, "window_coins_free7coins.png", "7 coins"},
    {15, -1, "window_coins_free15coins.png", "15 coins"},
    {0, 0, "magnit_on.png", "magnet"},
    {0, 1, "change_color_on.png", "colour swap"},
    {0, 2, "sneginka_on.png", "freeze"},
    {0, 3, "mix_color_on.png", "colour mix"},
};

bool powerupsAllowed(int unlockedLevels, int lifes, bool endLevelWindowShown) {
    return unlockedLevels >= kPowerupsFromLevels && lifes >= 1 && endLevelWindowShown;
}

int choose(bool powerups) {
    const unsigned d = powerups ? kRewardCount : kCoinRewards;
    return static_cast<int>(GameRandom::gameChoice() % d);
}

}  // namespace BoostReward
