/*
 * Drives the four power-ups through the level's button handlers and checks refusals, stock, sounds
 * and effects. Magnet and mix spend a unit on the press and then run for a fixed time, while swap
 * and freeze only arm, and spend when a suitable block is tapped. Three small helpers turn a
 * power's kind into its stock, its handler and its state, so that tables and loops can treat the
 * powers alike. Sounds add up over a test, so forgetSounds comes before the step whose sounds are
 * counted.
 */
#include <box2d/box2d.h>

#include "game/level/ExtrasTestSupport.h"
#include "nodes/ProgressTimer.h"
#include "nodes/SpriteBatchNode.h"
#include "storage/GameData.h"
#include "storage/ObjCCalls.h"

using engine::Point;
using LB = LevelEditor;

namespace {

// Anything that is not one of the three named kinds counts as the mix, here and in the two helpers
// below, so a new kind needs a case in all three.
int stock(int kind) {
    switch (kind) {
        case LB::kMagnetPower: return GameData::getMagnetPower();
        case LB::kSwapPower: return GameData::getSwapPower();
        case LB::kFreezePower: return GameData::getFreezPower();
        default: return GameData::getMixPower();
    }
}

// Calls the handler directly, without a tap on the button, so the press reaches the power's own
// checks even when the button is hidden or disabled.
void press(LevelEditor* level, int kind) {
    switch (kind) {
        case LB::kMagnetPower: level->magnetPressed(nullptr); break;
        case LB::kSwapPower: level->changeMaterialPressed(nullptr); break;
        case LB::kFreezePower: level->freezingPressed(nullptr); break;
        default: level->mixColorPressed(nullptr); break;
    }
}

// Engaged means running for the magnet and the mix, but only armed for swap and freeze.
bool engaged(LevelEditor* level, int kind) {
    switch (kind) {
        case LB::kMagnetPower: return level->powerups().isMagnetActive();
        case LB::kSwapPower: return level->powerups().isSwapArmed();
        case LB::kFreezePower: return level->powerups().isFreezeArmed();
        default: return level->powerups().isMixActive();
    }
}

}  // namespace

class PowerupTest : public ExtrasTest {
protected:
    void SetUp() override {
        ExtrasTest::SetUp();
        ObjCCalls::setLevelsCount(40);  // every power works from 39 unlocked levels on
        // These calls add to the stock. A fresh player has none, so the tests can count down from
        // exactly 3.
        GameData::addMagnetPower(3);
        GameData::addSwapPower(3);
        GameData::addFreezPower(3);
        GameData::addMixPower(3);
    }

    // Block 0 is blue and block 1 is red, both standing on the platform. With both colours there
    // the mix has what it needs, so a refusal in this level comes from another rule.
    LevelEditor* playBlueAndRed() {
        return play(block(LB::kX1, 200, 217, LB::kBlue) + block(LB::kX1, 440, 217, LB::kRed));
    }
};

// Each threshold is tested one level below and right at it: the magnet is refused at 30 unlocked
// levels and works at 31. The lesson rows differ from power to power: swap in lesson 6 is let
// through at step 10, mix in lesson 4 is still refused at step 11, and freeze in lesson 5 already
// works at step 3.
TEST_F(PowerupTest, ThePressGateRefusesInItsOrderAndSpendsNothing) {
    const struct {
        int kind;
        int unlocked;
        int lesson;
        int lessonStep;
        bool noLives;
        bool refused;
    } cases[] = {
        // The unlocked-level thresholds, on both sides.
        {LB::kMagnetPower, 30, 0, 0, false, true},  {LB::kMagnetPower, 31, 0, 0, false, false},
        {LB::kSwapPower, 38, 0, 0, false, true},    {LB::kSwapPower, 39, 0, 0, false, false},
        {LB::kFreezePower, 14, 0, 0, false, true},  {LB::kFreezePower, 15, 0, 0, false, false},
        {LB::kMixPower, 22, 0, 0, false, true},     {LB::kMixPower, 23, 0, 0, false, false},
        // Lessons: the first one's opening steps, the power's own lesson until its step 10.
        {LB::kMagnetPower, 40, 1, 2, false, true},  {LB::kFreezePower, 40, 1, 3, false, false},
        {LB::kSwapPower, 40, 6, 9, false, true},    {LB::kSwapPower, 40, 6, 10, false, false},
        {LB::kMixPower, 40, 4, 11, false, true},    {LB::kFreezePower, 40, 5, 3, false, false},
        // No lives left.
        {LB::kMixPower, 40, 0, 0, true, true},      {LB::kSwapPower, 40, 0, 0, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " unlocked " << c.unlocked << " lesson " << c.lesson
                                        << "/" << c.lessonStep << (c.noLives ? " no lives" : ""));
        // Adding the difference sets the lives to exactly 5 whatever the last case left: from 0 it
        // adds 5, from 7 it takes 2.
        GameData::addLifes(5 - GameData::getLifes());
        LevelEditor* level = playBlueAndRed();
        // Set after the level is opened, so the gate has to read the unlocked count, the lesson
        // and the lives at the moment of the press.
        ObjCCalls::setLevelsCount(c.unlocked);
        level->setLessonState(c.lesson, c.lessonStep);
        if (c.noLives) GameData::addLifes(-GameData::getLifes());
        // Read anew in each case, because units spent by earlier cases are not given back.
        const int before = stock(c.kind);
        forgetSounds();
        press(level, c.kind);
        EXPECT_EQ(timesPlayed("wrong.ogg"), c.refused ? 1 : 0);
        EXPECT_EQ(engaged(level, c.kind), !c.refused);
        // An accepted magnet press takes the stock from 3 to 2, while an accepted swap press
        // leaves it at 3 and just arms.
        const bool spendsOnPress = c.kind == LB::kMagnetPower || c.kind == LB::kMixPower;
        EXPECT_EQ(stock(c.kind), before - (!c.refused && spendsOnPress ? 1 : 0));
        level->setLessonState(0, 0);
        GameData::addLifes(5 - GameData::getLifes());
        stepSeconds(1.6f);  // a mix lets the play go again
    }
}

TEST_F(PowerupTest, MagnetAndMixNeedBlocksAndAPlayThatIsNotHalted) {
    // A level without blocks: there is nothing to pull or shuffle, so both presses sound the
    // refusal and keep their unit.
    LevelEditor* level = play("");
    for (int kind : {LB::kMagnetPower, LB::kMixPower}) {
        forgetSounds();
        press(level, kind);
        EXPECT_EQ(timesPlayed("wrong.ogg"), 1) << "kind " << kind;
        EXPECT_EQ(stock(kind), 3);
    }
    level = playBlueAndRed();
    press(level, LB::kMixPower);
    ASSERT_TRUE(level->isPlayHalted());
    forgetSounds();
    press(level, LB::kMagnetPower);
    press(level, LB::kMixPower);
    EXPECT_EQ(timesPlayed("wrong.ogg"), 2) << "a running mix halts the play: every press is refused";
    EXPECT_FALSE(level->powerups().isMagnetActive());
    // Only the first mix was paid for: 3 - 1 = 2, and the refused second press took nothing.
    EXPECT_EQ(GameData::getMixPower(), 2);
}

TEST_F(PowerupTest, AnEmptyStockOpensTheShopOnlyOnceThePowerIsTaught) {
    LevelEditor* level = playBlueAndRed();
    // Takes the stock from 3 to 0. With the power not yet taught, the press then does nothing at
    // all, without even the refusal sound; once it is marked as taught, the same press opens the
    // shop and pauses the level.
    GameData::addFreezPower(-3);
    forgetSounds();
    level->freezingPressed(nullptr);
    EXPECT_TRUE(m_audio->played.empty());
    EXPECT_EQ(level->shop().getShopWindow(), nullptr);
    EXPECT_FALSE(level->powerups().isFreezeArmed());
    ObjCCalls::setTutorialCompleted(LB::kFreezePower, true);
    level->freezingPressed(nullptr);
    EXPECT_EQ(timesPlayed("wrong.ogg"), 0) << "no refusal: the shop takes over";
    EXPECT_NE(level->shop().getShopWindow(), nullptr);
    EXPECT_TRUE(level->isPaused());
    EXPECT_FALSE(level->powerups().isFreezeArmed());
}

TEST_F(PowerupTest, TheMagnetPullsWithKOverDistanceTowardsThePlatformForFourSeconds) {
    // A free-falling x2 block: between two frames its velocity changes by gravity plus the
    // magnet's force at the position the previous frame left it.
    LevelEditor* level = play(block(LB::kX2, 150, 900, LB::kBlue) + block(LB::kX1, 440, 217, LB::kRed));
    PhysicSprite* falling = blockAt(level, 0);
    b2Body* body = falling->getPhysicBody();
    // Marks the power as a lesson's gift, so that the press can be seen to clear the mark as well
    // as to lower the stored count.
    ObjCCalls::setFictivePower(LB::kMagnetPower, true);
    forgetSounds();
    level->magnetPressed(nullptr);
    EXPECT_TRUE(level->powerups().isMagnetActive());
    EXPECT_EQ(GameData::getMagnetPower(), 2);
    EXPECT_EQ(ObjCCalls::getPowerupsCount(LB::kMagnetPower), 2) << "written through";
    EXPECT_FALSE(ObjCCalls::isFictivePower(LB::kMagnetPower)) << "spending clears the lesson's gift";
    GameData::init();
    EXPECT_EQ(GameData::getMagnetPower(), 2) << "a restart keeps what is stored once the gift is spent";
    EXPECT_EQ(timesPlayed("magnet_n.ogg"), 1);
    EXPECT_EQ(timesPlayed("magnet.ogg"), 1);

    const float h = 1.0f / 60.0f;
    step(1);
    // The position is read between the two steps because the second step's force is worked out
    // from it. Box2D changes the velocity before it moves the body, so v2 - v1 holds exactly one
    // frame of that force and of gravity.
    const b2Vec2 p = body->GetPosition();
    const b2Vec2 v1 = body->GetLinearVelocity();
    step(1);
    const b2Vec2 v2 = body->GetLinearVelocity();
    // Physics works at 32 design units to the metre, so the point (320, 105) becomes (10,
    // 3.28125).
    const b2Vec2 target(320.0f / 32.0f, 105.0f / 32.0f);  // the platform's back
    const b2Vec2 d = target - p;
    const float k = 2 * 5000.0f;
    // Dividing the offset by its squared length gives a pull of k over the distance, pointing at
    // the target. For an offset of (3, 4), r2 is 25 and the force is (3k/25, 4k/25), whose length
    // is k/5.
    const float r2 = d.x * d.x + d.y * d.y;
    EXPECT_NEAR(v2.x - v1.x, h * k * d.x / r2 / body->GetMass(), 1e-3f);
    // The force is divided by the mass, but gravity's 10 is already an acceleration, so it is
    // taken off outside that division.
    EXPECT_NEAR(v2.y - v1.y, h * (k * d.y / r2 / body->GetMass() - 10.0f), 1e-3f);

    forgetSounds();
    level->magnetPressed(nullptr);
    EXPECT_TRUE(m_audio->played.empty()) << "a running magnet ignores presses";
    EXPECT_EQ(GameData::getMagnetPower(), 2);

    // Together with the two single frames this makes about 3.93 s, just short of the magnet's 4 s;
    // the next 0.2 s goes past the end.
    stepSeconds(3.9f);
    EXPECT_TRUE(level->powerups().isMagnetActive());
    stepSeconds(0.2f);
    EXPECT_FALSE(level->powerups().isMagnetActive());
}

TEST_F(PowerupTest, NoWinWhileTheMagnetPulls) {
    // Red and metal only: calm for 1.5 s wins, but not while the magnet runs.
    LevelEditor* level = play(block(LB::kX1, 250, 217, LB::kRed) + block(LB::kX1, 390, 217, LB::kMetal));
    level->magnetPressed(nullptr);
    // 235 frames are about 3.92 s, so the loop ends while the magnet is still pulling. The calm
    // time has to stay at zero throughout, not merely below the winning 1.5 s.
    for (int frame = 0; frame < 235; ++frame) {
        step(1);
        ASSERT_EQ(level->getSettleTime(), 0.0f) << "frame " << frame;
    }
    EXPECT_FALSE(level->isLevelFinished());
    // Covers the last moments of the pull and then the full 1.5 s of calm that wins.
    stepSeconds(3.0f);
    EXPECT_FALSE(level->powerups().isMagnetActive());
    EXPECT_TRUE(level->isLevelFinished());
}

TEST_F(PowerupTest, SwapAndFreezeArmAndSpendOnTheNextBlueOrRedBlock) {
    // The blocks are indexed in the order they are written here, which the four pointers below
    // rely on.
    LevelEditor* level = play(block(LB::kX1, 130, 217, LB::kBlue) + block(LB::kX1, 250, 217, LB::kRed) +
                              block(LB::kX1, 370, 217, LB::kGreen) + block(LB::kX1, 490, 217, LB::kBlue));
    PhysicSprite* blue = blockAt(level, 0);
    PhysicSprite* red = blockAt(level, 1);
    PhysicSprite* green = blockAt(level, 2);
    PhysicSprite* pinned = blockAt(level, 3);

    // Pressing twice disarms without spending.
    level->changeMaterialPressed(nullptr);
    level->changeMaterialPressed(nullptr);
    EXPECT_FALSE(level->powerups().isSwapArmed());
    EXPECT_EQ(GameData::getSwapPower(), 3);

    // A green block ignores the armed swap and changes at random as always.
    forgetSounds();
    level->changeMaterialPressed(nullptr);
    EXPECT_EQ(timesPlayed("colorswap_n.ogg"), 1);
    tap(where(green));
    EXPECT_NE(green->getMaterial(), LB::kGreen);
    EXPECT_TRUE(level->powerups().isSwapArmed());

    // Swap on blue: it turns red, stays in play and one unit goes.
    tap(where(blue));
    EXPECT_EQ(blue->getMaterial(), LB::kRed);
    EXPECT_TRUE(blue->isVisible());
    EXPECT_FALSE(level->powerups().isSwapArmed());
    EXPECT_EQ(GameData::getSwapPower(), 2);
    EXPECT_EQ(timesPlayed("colorswap.ogg"), 2) << "the green block's change and the swap";

    // Arming freeze disarms swap; a red block then freezes into static ice.
    level->changeMaterialPressed(nullptr);
    level->freezingPressed(nullptr);
    // Only one of the two can be armed at a time. The swap dropped here costs nothing, which is
    // why its stock is still 2 further down.
    EXPECT_FALSE(level->powerups().isSwapArmed());
    EXPECT_TRUE(level->powerups().isFreezeArmed());
    // The static query follows the armed state: true from the press until the tap on the red block
    // has spent the unit.
    EXPECT_TRUE(LevelEditor::isFrezingActive());
    tap(where(red));
    EXPECT_EQ(red->getMaterial(), LB::kIce);
    EXPECT_EQ(red->getPhysicBody()->GetType(), b2_staticBody);
    EXPECT_EQ(GameData::getFreezPower(), 2);
    EXPECT_EQ(GameData::getSwapPower(), 2);
    EXPECT_FALSE(LevelEditor::isFrezingActive());

    // Freeze does not take a block whose body is already static: the tap destroys it as usual.
    level->freezingPressed(nullptr);
    // The body is made static by hand, with the block still blue, so that the body type alone
    // decides. The freeze stays armed and its stock stays at 2.
    pinned->getPhysicBody()->SetType(b2_staticBody);
    tap(where(pinned));
    EXPECT_FALSE(pinned->isVisible());
    EXPECT_TRUE(level->powerups().isFreezeArmed());
    EXPECT_EQ(GameData::getFreezPower(), 2);
}

TEST_F(PowerupTest, TheMixShufflesColoursWhilePhysicsStandsStill) {
    std::string blocks;
    // Blue blocks stand at 120, 250 and 380 and red ones at 185, 315 and 445. Neighbours are 65
    // apart and 60 wide, so none touch. The block in the air comes last, at index 6, and is the
    // fourth blue.
    for (int i = 0; i < 3; ++i) blocks += block(LB::kX1, 120 + 130 * i, 217, LB::kBlue);
    for (int i = 0; i < 3; ++i) blocks += block(LB::kX1, 185 + 130 * i, 217, LB::kRed);
    blocks += block(LB::kX1, 320, 800, LB::kBlue);  // in the air
    LevelEditor* level = play(blocks);
    PhysicSprite* flying = blockAt(level, 6);
    const Point inTheAir = where(flying);
    forgetSounds();
    level->mixColorPressed(nullptr);
    EXPECT_EQ(timesPlayed("colorshuffle_n.ogg"), 1);
    EXPECT_TRUE(level->isPlayHalted());
    EXPECT_EQ(GameData::getMixPower(), 2);

    tap(where(blockAt(level, 0)));
    EXPECT_TRUE(blockAt(level, 0)->isVisible()) << "no taps during the mix";
    int changes = 0;
    std::vector<int> last;
    for (PhysicSprite* b : level->getAllBlocks()) last.push_back(b->getMaterial());
    // 85 frames are about 1.42 s, inside the mix's 1.5 s; the 0.2 s after the loop then carries it
    // past its end.
    for (int frame = 0; frame < 85; ++frame) {
        step(1);
        int blue = 0;
        for (std::size_t i = 0; i < last.size(); ++i) {
            const int now = blockAt(level, i)->getMaterial();
            if (now != last[i]) ++changes;
            last[i] = now;
            if (now == LB::kBlue) ++blue;
        }
        // Each exchange trades a blue for a red, so the three blue blocks on the platform and the
        // one in the air always add up to 4.
        ASSERT_EQ(blue, 4) << "an exchange keeps the colours' numbers, frame " << frame;
        ASSERT_EQ(where(flying), inTheAir) << "frame " << frame;
    }
    // One exchange changes two blocks, so more than 20 changes means more than ten exchanges.
    EXPECT_GT(changes, 20);
    EXPECT_EQ(level->getSettleTime(), 0.0f);
    stepSeconds(0.2f);
    EXPECT_FALSE(level->powerups().isMixActive());
    EXPECT_FALSE(level->isPlayHalted());
    stepSeconds(0.3f);
    EXPECT_LT(where(flying).y, inTheAir.y) << "the play goes on";
}

TEST_F(PowerupTest, TheMixWantsBothColoursOrNeither) {
    const struct {
        int first;
        int second;
        bool refused;
    } cases[] = {{LB::kBlue, LB::kBlue, true}, {LB::kRed, LB::kMetal, true}, {LB::kMetal, LB::kIce, false}};
    // With just one of the two colours there is nothing to trade with, and the press is refused.
    // With neither, as with metal and ice, it is accepted: it spends a unit and halts the play
    // although no block can change colour.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " and " << c.second);
        LevelEditor* level = play(block(LB::kX1, 250, 217, c.first) + block(LB::kX1, 390, 217, c.second));
        const int before = GameData::getMixPower();
        forgetSounds();
        level->mixColorPressed(nullptr);
        EXPECT_EQ(timesPlayed("wrong.ogg"), c.refused ? 1 : 0);
        EXPECT_EQ(GameData::getMixPower(), before - (c.refused ? 0 : 1));
        EXPECT_EQ(level->isPlayHalted(), !c.refused);
        if (c.refused) continue;
        // The two waits lie on either side of the 1.5 s limit: still halted at 1.45 s, playing
        // again at 1.55 s.
        stepSeconds(1.45f);
        EXPECT_TRUE(level->isPlayHalted());
        stepSeconds(0.1f);
        EXPECT_FALSE(level->isPlayHalted()) << "the play resumes after 1.5 s";
    }
}

TEST_F(PowerupTest, TheLastMagnetUnitDisablesTheButtonWhileThePullRuns) {
    // Brings the stock to exactly one: from 3 it adds -2. The press below then empties it while
    // the pull goes on.
    GameData::addMagnetPower(1 - GameData::getMagnetPower());
    LevelEditor* level = playBlueAndRed();
    engine::SpriteBatchNode* bar = level->getHudBatch();
    ASSERT_NE(bar, nullptr);
    engine::Node* button = bar->getChildByTag(LB::kTagPowerButton + LB::kMagnetPower);
    engine::Node* disabled = bar->getChildByTag(LB::kTagPowerDisabled + LB::kMagnetPower);
    // The magnet's indicator hangs on the level itself, not in the HUD batch like the button and
    // its disabled look.
    auto* indicator = dynamic_cast<engine::ProgressTimer*>(level->getChildByTag(LB::kTagPowerActive + LB::kMagnetPower));
    ASSERT_TRUE(button && disabled && indicator);
    EXPECT_EQ(button->getOpacity(), 255);
    EXPECT_EQ(disabled->getOpacity(), 0);

    level->magnetPressed(nullptr);
    stepSeconds(0.3f);
    EXPECT_EQ(button->getOpacity(), 0);
    EXPECT_EQ(disabled->getOpacity(), 255);
    EXPECT_EQ(indicator->getOpacity(), 255);
    // The pie counts down from full: 0.3 s of 4 leaves 92.5 per cent, and 2.3 s leaves 42.5. The
    // tolerance of one point is 0.04 s, a little over two frames.
    EXPECT_NEAR(indicator->getPercentage(), 100.0f * (1 - 0.3f / 4), 1.0f) << "the time left";
    stepSeconds(2.0f);
    EXPECT_TRUE(level->powerups().isMagnetActive());
    EXPECT_NEAR(indicator->getPercentage(), 100.0f * (1 - 2.3f / 4), 1.0f);
    // Brings the total to 4.3 s, past the end of the pull, so the indicator has to be hidden
    // again.
    stepSeconds(2.0f);
    EXPECT_FALSE(level->powerups().isMagnetActive());
    EXPECT_EQ(indicator->getOpacity(), 0);
}
