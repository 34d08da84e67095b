#include "game/level/LevelTestFixture.h"

#include <cstring>

#include "General/GameRandom.h"

using engine::Point;
using LB = LevelEditor;

namespace {

// A hash of every body's position, angle and velocities, bit for bit.
std::uint64_t hashBodies(const LevelEditor& level) {
    std::uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](float value) {
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        hash = (hash ^ bits) * 1099511628211ull;
    };
    for (const PhysicSprite* block : level.getAllBlocks()) {
        const b2Body* body = block->getPhysicBody();
        mix(body->GetPosition().x);
        mix(body->GetPosition().y);
        mix(body->GetAngle());
        mix(body->GetLinearVelocity().x);
        mix(body->GetLinearVelocity().y);
        mix(body->GetAngularVelocity());
    }
    return hash;
}

}  // namespace

/// The world after a fixed tap script on a small tower (seeded game choices), as a hash.
class DeterminismTest : public LevelTest {
protected:
    std::uint64_t playScript() {
        const std::string tower = block(LB::kX3, 320, 217, LB::kRed) + block(LB::kX1, 260, 277, LB::kBlue) +
                                  block(LB::kX1, 380, 277, LB::kBlue) + block(LB::kX2, 320, 337, LB::kGreen) +
                                  block(LB::kCircle, 320, 397, LB::kMetal);
        GameRandom::seed(99);
        LevelEditor* level = play(tower);
        stepSeconds(0.5f);
        tap(where(blockAt(level, 1)));
        stepSeconds(0.3f);
        tap(where(blockAt(level, 3)));
        stepSeconds(2.0f);
        return hashBodies(*level);
    }
};

TEST_F(DeterminismTest, AReplayWithTheSameTapsEndsInTheSameWorld) {
    const std::uint64_t first = playScript();
    EXPECT_EQ(playScript(), first);
}

TEST_F(DeterminismTest, TheTapScriptEndsInThePinnedWorld) {
    // Any change to how the level plays (physics, step, taps, materials, randomness) moves this
    // hash; when such a change is meant, the new value is pinned here with the change. The same
    // value holds in Debug and Release builds.
    constexpr std::uint64_t kPinned = 0x3a1e70c55c7c8326ull;
    const std::uint64_t hash = playScript();
    EXPECT_EQ(hash, kPinned) << std::hex << "the world now hashes to 0x" << hash;
}

TEST_F(LevelTest, FallenMetalLeavesPlaySoTheLevelCanStillBeWon) {
    // A metal block pushed off the side hides and stops; left in play with its last speed it
    // would hold up the calm test for ever.
    LevelEditor* level = play(block(LB::kX1, 20, 400, LB::kMetal) + block(LB::kX1, 320, 217, LB::kRed));
    PhysicSprite* metal = blockAt(level, 0);
    stepSeconds(5.0f);
    EXPECT_FALSE(metal->isVisible());
    EXPECT_EQ(level->getBlocks().size(), 1u);
    stepSeconds(2.0f);
    EXPECT_TRUE(level->isLevelFinished());
    EXPECT_EQ(level->getStarsCount(), 3);
}
