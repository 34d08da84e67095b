#pragma once

#include "base/Geometry.h"
#include "base/Vector.h"
#include "level/LessonPlans.h"
#include "level/LessonWindow.h"

namespace engine {
class LayerColor;
class Node;
}  // namespace engine
class PhysicSprite;

/// What the lessons use of the level screen they run on.
class LessonStage {
public:
    virtual ~LessonStage() = default;
    /// The level layer: lesson nodes go there, blocks and the HUD are its children.
    virtual engine::Node& lessonLayer() = 0;
    /// The black full-window layer behind the pause menu and the lessons.
    virtual engine::LayerColor* lessonDimLayer() = 0;
    virtual const engine::Vector<PhysicSprite*>& lessonBlocks() const = 0;
    /// The power-up bar's batch, a power's node in it by tag, its active indicator, its count label.
    virtual engine::Node* powerBar() = 0;
    virtual engine::Node* powerBarNode(int tag) = 0;
    virtual engine::Node* powerIndicatorOf(int kind) = 0;
    virtual engine::Node* powerCountLabel(int kind) = 0;
    /// Where the HUD's heart stands.
    virtual engine::Point heartPlace() const = 0;
    /// Adds units of a power to the stock and shows it on the bar.
    virtual void grantPower(int kind, int units) = 0;
    /// The lesson's gift: one unit of `kind`, marked as a gift (it does not outlive the run unspent).
    virtual void grantGift(int kind) = 0;
    /// The lesson's end: three units of `kind` and the lesson flag `flag` marked done.
    virtual void grantReward(int kind, int flag) = 0;
    virtual void setPlayHalted(bool halted) = 0;
    /// The pause menu is open (it dims with the same layer).
    virtual bool isPaused() const = 0;
};

/// The tutorial lessons of the level scene: which one runs (the lesson number, 0 for none) and
/// at which step, the gates they put on taps and power presses, and the flow that shows their
/// window, texts, arrow and dimming. Plans and gates are data (LessonPlans.h); the nodes are the
/// LessonWindow's. One instance lives with the level layer.
class Lessons {
public:
    /// Power indices as the bar numbers them.
    enum { kMagnet = 0, kSwap = 1, kFreeze = 2, kMix = 3 };
    /// The power bar's tags by kind: disabled look k + 10, button k + 17.
    static constexpr int kTagDisabled = 10;
    static constexpr int kTagButton = 17;

    explicit Lessons(LessonStage& stage);

    int getLessonNumber() const { return m_lessonNumber; }
    int getLessonStep() const { return m_lessonStep; }
    bool isRunning() const { return m_lessonNumber != 0; }
    const LessonWindow& window() const { return m_window; }
    /// Puts lesson `number` at `step` without running its start (tests of the parts it gates).
    void setLessonState(int number, int step);
    /// No lesson (a new level is being built).
    void clearState() { setLessonState(0, 0); }

    /// The lesson start as level `levelNumber` enters the stage: before the caught-coin base is
    /// written (the coin lesson reads the stored count first).
    void startOnEnter(int levelNumber);

    // --- Starters -------------------------------------------------------------------------------
    void runLesson1();
    void runFreezLesson();
    void runGreenLesson();
    /// The one-time red-block warning; nothing while a lesson runs or once it has been shown.
    void runLesson1WrongBlock();
    void hideLesson1();

    // --- Hooks of the play loop -------------------------------------------------------------------
    /// The touch prelude: at step 8 of a power lesson a touch skips the wait, at step 13 of
    /// lessons 3 to 7 it closes the lesson. True when it took the touch.
    bool takeTouchFirst();
    /// The gate for a tap on a blue or red block. A blue tap that ends lesson 1's texts does so
    /// here and then goes through as normal.
    bool refusesBlockTap(const PhysicSprite& block);
    /// A tap that hit no block is refused with a sound.
    bool refusesEmptyTap() const;
    /// A red block was destroyed (tapped or fallen): the warning may show.
    void redBlockDestroyed();
    /// A swap or freeze acted on `block`.
    void blockPowered(const PhysicSprite& block);

    // --- Hooks of the power-up bar ----------------------------------------------------------------
    bool refusesPress(int kind) const;
    /// The press on `kind` went through (the power acted or armed).
    void powerPressed(int kind);
    /// A magnet or mix ran out.
    void powerEnded(int kind);

    // --- Hooks of the bonus coin ------------------------------------------------------------------
    /// The coin lesson waits for its coin: the next destroyed blue block releases one.
    bool waitsForCoin() const { return m_lessonNumber == 2 && m_lessonStep == lessons::kCoinWaiting; }
    /// The lesson's coin rises for `flightSeconds` and then waits.
    void coinReleased(float flightSeconds);
    /// The coin lesson holds its coin until its texts are up.
    bool refusesCoinTap() const { return m_lessonNumber == 2 && m_lessonStep != lessons::kCoinTapWanted; }
    /// A coin was caught.
    void coinCaught();

    // --- The level's outcome and exit -------------------------------------------------------------
    void levelWon();
    void levelFailed();
    /// Leaving the stage: no lesson node, dimming, bouncing button or moved icon stays behind.
    void cleanAfterExit();

    // --- Step setters and step actions (run at the end of actions) ---------------------------------
    void accessHideLesson1();
    void accessTapLesson4();
    void accessHideFreezLessonText();
    void accessHideGreenLessonText();
    void stopFreezLesson();
    void moveLessonFreezPower();
    void changeFreezLessonText1();
    void waitTapFreezPower();
    void changeFreezBlockOrder(engine::Node* overlay);
    void changeFreezLessonText2();

private:
    PhysicSprite* firstTargetBlock() const;
    void raiseBlueBlocks(int z);
    void raisePowerBar(bool raised);
    void dimTo(std::uint8_t opacity, float seconds, float delay);
    void closeWindowLater(float delay);
    void closeAtOnce();
    engine::Point buttonPlace(int kind) const;

    LessonStage& m_stage;
    LessonWindow m_window;
    const lessons::LessonPlan* m_plan = nullptr;
    int m_lessonNumber = 0;
    int m_lessonStep = 0;
    // Restored on leaving: what the power lesson moved.
    bool m_barRaised = false;
    bool m_buttonBouncing = false;
};
