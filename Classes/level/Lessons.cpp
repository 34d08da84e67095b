/*
 * Drives the tutorial lessons of a level as a step machine: m_plan holds the current lesson's
 * data, m_lessonNumber and m_lessonStep say where it stands. startOnEnter() picks and starts a
 * lesson; from there timed action sequences on the window, text and dimming layer call back into
 * methods that advance the step. Game events and taps are checked against number and step, so
 * those that come at the wrong moment are ignored or refused. Because the callbacks live in node
 * actions, stopping a node's actions also cancels the step changes queued on it. cleanAfterExit()
 * ends a visit by putting the stage's nodes back and dropping the lesson's own.
 */
#include "level/Lessons.h"

#include "General/GameSprites.h"
#include "General/General.h"
#include "General/LabelTTF.h"
#include "actions/Actions.h"
#include "audio/AudioEngine.h"
#include "level/PhysicSprite.h"
#include "nodes/LabelBMFont.h"
#include "nodes/LayerColor.h"
#include "nodes/ProgressTimer.h"
#include "nodes/Sprite.h"
#include "storage/ObjCCalls.h"

using engine::Point;
using namespace lessons;

namespace {

constexpr float kFade = 0.25f;
constexpr std::uint8_t kWindowOpacity = 200;
constexpr std::uint8_t kWelcomeDim = 150;
constexpr std::uint8_t kPowerDim = 200;
// Nodes raised to 3 draw above the dimming at 2 and stay bright; nodes at play depth 0 are
// darkened by it.
constexpr int kRaisedZ = 3;
constexpr int kPlayZ = 0;
constexpr int kDimZ = 2;
constexpr int kBarZ = 2;
constexpr float kTextsLinger = 5.0f;     // a text stays this long before it fades
// Equals a 0.25 fade-in plus the 5 second linger, so the window starts closing just as the last
// text starts to fade.
constexpr float kFinalLinger = 5.25f;    // the window and dimming of the last text
constexpr float kWarningSeconds = 3.0f;  // the red-block warning stays up this long
constexpr int kBlue = 0;
constexpr int kRed = 1;

void playEffect(const char* file) { engine::AudioEngine::getInstance()->playEffect(file, false, 1.0f, 0.0f, 1.0f); }
void playFlyIn() { playEffect("fly_in1.ogg"); }

// Wrapping the sound as an action lets a sequence play it exactly when its fade begins.
engine::CallFunc* flyIn() { return engine::CallFunc::create(playFlyIn); }

// Accepts null, so nodes that were not made can be passed unchecked. It does not stop actions
// already running on the node; a caller replacing a pending sequence has to stop that first.
void fade(engine::Node* node, std::uint8_t opacity, float seconds = kFade) {
    if (node) node->runAction(engine::FadeTo::create(seconds, opacity));
}

// The fade runs on the text's children, the line labels, instead of on the text node itself.
void fadeLetters(LabelTTF* text, std::uint8_t opacity) {
    if (text) text->runChildAction(engine::FadeTo::create(kFade, opacity));
}

bool isRadial(int kind) { return kind == Lessons::kMagnet || kind == Lessons::kMix; }

}  // namespace

Lessons::Lessons(LessonStage& stage) : m_stage(stage), m_window(stage.lessonLayer()) {}

// A number without a plan leaves the state at lesson 0, step 0, whatever `step` was.
void Lessons::setLessonState(int number, int step) {
    m_plan = planFor(number);
    m_lessonNumber = m_plan ? number : 0;
    m_lessonStep = m_plan ? step : 0;
}

// --- Which lesson -------------------------------------------------------------------------------

void Lessons::startOnEnter(int levelNumber) {
    // Cleared first, so a level that gets no plan does not inherit the last lesson's state.
    m_lessonNumber = 0;
    m_lessonStep = 0;
    m_plan = lessonOnEntering(levelNumber, ObjCCalls::getCatchedCoins(4), ObjCCalls::isTutorialCompleted);
    if (!m_plan) return;
    m_lessonNumber = m_plan->number;
    // Set before the lesson starts, since the run methods for the power and green lessons then put
    // in their own step.
    m_lessonStep = m_plan->firstStep;
    switch (m_plan->start) {
        case Start::Welcome: runLesson1(); break;
        case Start::WaitForCoin: break;  // the first destroyed blue block releases its coin
        case Start::Power: runFreezLesson(); break;
        case Start::Green: runGreenLesson(); break;
    }
}

// --- Lesson 1 -------------------------------------------------------------------------------------

void Lessons::runLesson1() {
    using namespace engine;
    // The red-block flag asks for a fresh text set. The texts are set again after this call
    // because an existing set may be reused with other words in it.
    m_window.build(1, ObjCCalls::isRedBlock(), nullptr, TextLayout{});
    // Blue blocks are lifted over the dimming to stand out as the ones to tap; hideLesson1()
    // lowers them.
    raiseBlueBlocks(kRaisedZ);
    m_window.showWelcomeTexts();

    Sprite* window = m_window.window();
    window->setOpacity(0);
    window->runAction(Sequence::create(DelayTime::create(0.5f), flyIn(), FadeTo::create(kFade, kWindowOpacity)));
    playEffect("welcome_n.ogg");
    if (LabelBMFont* welcome = m_window.welcome()) {
        welcome->setOpacity(0);
        // Timeline: the label fades in from 0.5 to 0.75, holds until 1.75 and is gone at 2.0,
        // which is when the four lines below start to appear in its place.
        welcome->runAction(Sequence::create(DelayTime::create(0.5f), FadeTo::create(kFade, 255), DelayTime::create(1.0f),
                                            FadeTo::create(kFade, 0)));
    }
    if (LayerColor* dim = m_stage.lessonDimLayer()) {
        dim->stopAllActions();
        dim->setOpacity(0);
        m_stage.lessonLayer().reorderChild(dim, kDimZ);
        // The dimming is complete at 2.25 + 0.5 = 2.75 seconds, and that moment unlocks the step.
        // Stopping this layer's actions earlier would drop the unlock as well.
        dim->runAction(Sequence::create(DelayTime::create(2.25f), FadeTo::create(0.5f, kWelcomeDim),
                                        CallFunc::create([this] { accessHideLesson1(); })));
    }
    for (int slot = 0; slot < LessonWindow::kLineCount; ++slot) {
        LabelBMFont* line = m_window.line(slot);
        if (!line) continue;
        line->setOpacity(0);
        line->runAction(Sequence::create(DelayTime::create(2.0f), FadeTo::create(kFade, 255)));
    }
}

void Lessons::accessHideLesson1() {
    // Checks the state again because the callback arrives late; a lesson that has moved on must
    // not be set back.
    if (m_lessonNumber == 1 && m_lessonStep == kWelcomePlaying) m_lessonStep = kWelcomeShown;
}

// Fades out the welcome, the warning or whatever else the window shows. The nodes stay in place
// for reuse, and the lesson number and step are not touched, so a caller that needs them changed
// does it itself.
void Lessons::hideLesson1() {
    raiseBlueBlocks(kPlayZ);
    if (engine::Sprite* window = m_window.window()) {
        // Cancels a pending reopening or timed close, which would otherwise fight the fade or play
        // the sound later.
        window->stopAllActions();
        // A window that is not up closes without a sound.
        if (window->getOpacity() > 0) playFlyIn();
        fade(window, 0);
    }
    fade(m_window.arrow(), 0);
    fade(m_window.welcome(), 0);
    fadeLetters(m_window.lessonText(), 0);
    // The pause menu dims the screen with the same layer; a warning closing under it leaves it.
    if (!m_stage.isPaused()) fade(m_stage.lessonDimLayer(), 0);
    for (int slot = 0; slot < LessonWindow::kLineCount; ++slot) fade(m_window.line(slot), 0);
}

// --- The red-block warning ---------------------------------------------------------------------------

void Lessons::redBlockDestroyed() {
    // The warning appears just outside a lesson, while the stored red-block flag is still set.
    if (m_lessonNumber == 0 && ObjCCalls::isRedBlock()) runLesson1WrongBlock();
}

void Lessons::runLesson1WrongBlock() {
    using namespace engine;
    if (m_lessonNumber != 0 || !ObjCCalls::isRedBlock()) return;
    // Asking for a fresh text set guarantees that all four line labels exist, which the unchecked
    // use of them below relies on.
    m_window.build(0, true, nullptr, TextLayout{});
    // Clearing the stored flag keeps the next destroyed red block from bringing the warning up
    // again.
    ObjCCalls::setRedBlock(false);

    Sprite* window = m_window.window();
    // A window already up is closed and reopened, so the change of message is noticed; this starts
    // the 3 second wait after 0.5 instead of 0.25 seconds.
    const bool shown = window->getOpacity() > 0;
    window->stopAllActions();
    if (shown)
        window->runAction(Sequence::create(flyIn(), FadeTo::create(kFade, 0), flyIn(), FadeTo::create(kFade, kWindowOpacity),
                                           DelayTime::create(kWarningSeconds), CallFunc::create([this] { hideLesson1(); })));
    else
        window->runAction(Sequence::create(flyIn(), FadeTo::create(kFade, kWindowOpacity), DelayTime::create(kWarningSeconds),
                                           CallFunc::create([this] { hideLesson1(); })));

    Sprite* arrow = m_window.arrow();
    const Point heart = m_stage.heartPlace();
    arrow->stopAllActions();
    // Scale and rotation are set each time, as waitTapFreezPower() uses the same arrow with other
    // values.
    arrow->setScale(0.75f);
    arrow->setRotation(-30);
    arrow->setPosition(heart.x + 50, heart.y - 70);
    arrow->runAction(FadeTo::create(0.35f, 255));
    // The two moves cancel out, so the arrow swings without drifting, once every 0.15 + 0.15 + 0.3
    // = 0.6 seconds. The fade above runs beside it as a separate action.
    arrow->runAction(RepeatForever::create(Sequence::create(MoveBy::create(0.15f, Point(-15, 15)),
                                                            MoveBy::create(0.15f, Point(15, -15)), DelayTime::create(0.3f))));

    m_window.showWarningTexts();
    for (int slot : {int(LessonWindow::kBottomWhite), int(LessonWindow::kBottomColoured)}) {
        LabelBMFont* line = m_window.line(slot);
        line->stopAllActions();
        if (line->getOpacity() > 0)
            line->runAction(Sequence::create(FadeTo::create(kFade, 0), FadeTo::create(kFade, 255)));
        else
            line->runAction(FadeTo::create(kFade, 255));
    }
    playEffect("wrong.ogg");
}

// --- The coin lesson --------------------------------------------------------------------------------

void Lessons::coinReleased(float flightSeconds) {
    using namespace engine;
    if (!waitsForCoin()) return;
    m_lessonStep = kCoinFlying;
    // The window's fade-in should end as the coin arrives: a flight of 1.0 gives a wait of 0.75
    // and a fade until 1.0. Flights shorter than the fade start it at once.
    const float wait = flightSeconds > kFade ? flightSeconds - kFade : 0.0f;
    m_window.build(2, ObjCCalls::isRedBlock(), nullptr, TextLayout{});
    // Needed even after build(), which leaves the welcome words in the set.
    m_window.showCoinTexts();

    Sprite* window = m_window.window();
    window->stopAllActions();
    window->setOpacity(0);
    window->runAction(Sequence::create(DelayTime::create(wait), flyIn(), FadeTo::create(kFade, kWindowOpacity)));
    // The coin lesson speaks through two of the four slots; the others are left as they are.
    for (int slot : {int(LessonWindow::kTopColoured), int(LessonWindow::kBottomWhite)}) {
        LabelBMFont* line = m_window.line(slot);
        line->stopAllActions();
        line->setOpacity(0);
        line->runAction(Sequence::create(DelayTime::create(wait), FadeTo::create(kFade, 255)));
    }
    if (LayerColor* dim = m_stage.lessonDimLayer()) {
        dim->stopAllActions();
        dim->setOpacity(0);
        m_stage.lessonLayer().reorderChild(dim, kDimZ);
        // The tap on the coin is unlocked when the dimming finishes, half a second after the wait.
        // Until then coinCaught() returns without ending the lesson.
        dim->runAction(Sequence::create(DelayTime::create(wait), FadeTo::create(0.5f, kWelcomeDim),
                                        CallFunc::create([this] { accessTapLesson4(); })));
    }
}

void Lessons::accessTapLesson4() {
    if (m_lessonNumber == 2 && m_lessonStep == kCoinFlying) m_lessonStep = kCoinTapWanted;
}

void Lessons::coinCaught() {
    if (m_lessonNumber != 2 || m_lessonStep != kCoinTapWanted) return;
    // Play resumes here, and the lesson state is cleared before the fades, so the lesson is over
    // while its window is still disappearing.
    m_stage.setPlayHalted(false);
    m_lessonNumber = 0;
    m_lessonStep = 0;
    if (engine::Sprite* window = m_window.window()) {
        window->stopAllActions();
        playFlyIn();
        fade(window, 0);
    }
    fade(m_window.line(LessonWindow::kTopColoured), 0);
    fade(m_window.line(LessonWindow::kBottomWhite), 0);
    fade(m_stage.lessonDimLayer(), 0);
}

// --- Power lessons ------------------------------------------------------------------------------------

Point Lessons::buttonPlace(int kind) const {
    // The disabled look stands still where the button rests, while the button may bounce.
    if (engine::Node* disabled = m_stage.powerBarNode(kTagDisabled + kind)) return disabled->getPosition();
    if (engine::Node* button = m_stage.powerBarNode(kTagButton + kind)) return button->getPosition();
    // With neither node on the bar, the place is the origin.
    return Point();
}

// Moves the bar, the count labels and the radial indicators together, so that they keep lying over
// one another on either side of the dimming.
void Lessons::raisePowerBar(bool raised) {
    const int z = raised ? kRaisedZ : kBarZ;
    engine::Node& layer = m_stage.lessonLayer();
    if (engine::Node* bar = m_stage.powerBar()) layer.reorderChild(bar, z);
    for (int kind = kMagnet; kind <= kMix; ++kind) {
        if (engine::Node* label = m_stage.powerCountLabel(kind)) layer.reorderChild(label, z);
        engine::Node* indicator = m_stage.powerIndicatorOf(kind);
        // Indicators of the other powers keep their own depth.
        if (indicator && isRadial(kind)) layer.reorderChild(indicator, z);
    }
    // Remembered so that the lesson's end and the exit lower the bar just when it was raised.
    m_barRaised = raised;
}

void Lessons::runFreezLesson() {
    using namespace engine;
    // A negative power marks a plan that is not a power lesson; the other steps of this flow test
    // for it too.
    if (!m_plan || m_plan->power < 0) return;
    const int kind = m_plan->power;
    m_lessonStep = kPowerIntro;
    m_window.build(m_plan->number, ObjCCalls::isRedBlock(), m_plan->texts[0], m_plan->layouts[0]);
    // build() uses the first text just when it creates the label, so a label kept from before
    // needs it set here.
    m_window.setLessonText(m_plan->texts[0], m_plan->layouts[0]);

    Sprite* window = m_window.window();
    window->stopAllActions();
    window->setOpacity(0);
    window->runAction(Sequence::create(DelayTime::create(kFade), flyIn(), FadeTo::create(kFade, kWindowOpacity)));
    LabelTTF* text = m_window.lessonText();
    text->stopAllActions();
    text->stopAllChildActions();
    text->setOpacity(0);
    // The letters are visible from 0.5, begin to fade at 5.5 and are gone at 5.75. The sequence
    // below, on the text node, keeps the same clock: 0.5 allows skipping, 5.5 sends the icon off
    // and 5.75 changes the text while nothing is showing.
    text->runChildAction(Sequence::create(DelayTime::create(kFade), FadeTo::create(kFade, 255), DelayTime::create(kTextsLinger),
                                          FadeTo::create(kFade, 0)));
    text->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([this] { accessHideFreezLessonText(); }),
                                     DelayTime::create(kTextsLinger), CallFunc::create([this] { moveLessonFreezPower(); }),
                                     DelayTime::create(kFade), CallFunc::create([this] { changeFreezLessonText1(); })));
    if (LayerColor* dim = m_stage.lessonDimLayer()) {
        dim->stopAllActions();
        dim->setOpacity(0);
        m_stage.lessonLayer().reorderChild(dim, kDimZ);
        dim->runAction(FadeTo::create(kFade, kPowerDim));
    }

    // The power's icon shows in the window, over the dimming with the whole bar.
    raisePowerBar(true);
    if (Node* icon = m_stage.powerIndicatorOf(kind)) {
        icon->stopAllActions();
        icon->setPosition(General::centerPoint.x - 230, General::centerPoint.y + 15);
        // A radial indicator is revealed by sweeping from 0 to 100 percent, so it becomes opaque
        // in one go at the start of the sweep. Other indicators fade in to the window's own
        // opacity.
        if (auto* timer = dynamic_cast<ProgressTimer*>(icon)) {
            timer->setOpacity(0);
            timer->setPercentage(0);
            timer->runAction(Sequence::create(DelayTime::create(kFade), CallFunc::create([timer] { timer->setOpacity(255); }),
                                              ProgressFromTo::create(kFade, 0, 100)));
        } else {
            icon->setOpacity(0);
            icon->runAction(Sequence::create(DelayTime::create(kFade), FadeTo::create(kFade, kWindowOpacity)));
        }
    }
}

void Lessons::accessHideFreezLessonText() {
    // Once this step is set, takeTouchFirst() lets a tap skip the rest of the intro.
    if (m_lessonNumber >= 3 && m_lessonNumber <= 6 && m_lessonStep == kPowerIntro) m_lessonStep = kPowerIntroShown;
}

void Lessons::moveLessonFreezPower() {
    using namespace engine;
    if (!m_plan || m_plan->power < 0) return;
    const int kind = m_plan->power;
    // Reached from the text's timer or from a tap. Leaving kPowerIntroShown means a further tap
    // cannot start the flight twice.
    m_lessonStep = kIconFlying;
    if (Node* icon = m_stage.powerIndicatorOf(kind)) {
        const Point from = icon->getPosition();
        const Point to = buttonPlace(kind);
        BezierConfig curve;
        // Both control points lie at the button's height, a third and two thirds of the way
        // across. From (100, 400) to (400, 100) they are (200, 100) and (300, 100), so the icon
        // drops early and then glides in level.
        curve.controlPoint1 = Point(from.x + (to.x - from.x) / 3, to.y);
        curve.controlPoint2 = Point(from.x + 2 * (to.x - from.x) / 3, to.y);
        curve.endPosition = to;
        icon->stopAllActions();
        // Either way the icon flies for 0.4 seconds, rests for 0.5 on the button and vanishes in
        // 0.25, by sweeping back to 0 percent or by fading.
        if (auto* timer = dynamic_cast<ProgressTimer*>(icon))
            timer->runAction(Sequence::create(BezierTo::create(0.4f, curve), DelayTime::create(0.5f),
                                              ProgressFromTo::create(kFade, 100, 0)));
        else
            icon->runAction(Sequence::create(BezierTo::create(0.4f, curve), DelayTime::create(0.5f), FadeTo::create(kFade, 0)));
    }
    playEffect("blue_sparks.ogg");
}

void Lessons::changeFreezLessonText1() {
    using namespace engine;
    if (!m_plan || m_plan->power < 0) return;
    // The gift comes before the player is asked to press, so that there is a power to use.
    m_stage.grantGift(m_plan->power);
    m_window.setLessonText(m_plan->texts[1], m_plan->layouts[1]);
    LabelTTF* text = m_window.lessonText();
    if (!text) return;
    text->stopAllActions();
    text->stopAllChildActions();
    text->setOpacity(0);
    fadeLetters(text, 255);
    // The letters take 0.25 seconds to appear, which leaves half a second of reading before the
    // button and arrow start moving.
    text->runAction(Sequence::create(DelayTime::create(0.75f), CallFunc::create([this] { waitTapFreezPower(); })));
}

void Lessons::waitTapFreezPower() {
    using namespace engine;
    if (!m_plan || m_plan->power < 0) return;
    const int kind = m_plan->power;
    m_lessonStep = kPressWanted;
    // Read before the button is touched, and used for both the button and the arrow above it.
    const Point place = buttonPlace(kind);
    if (Node* button = m_stage.powerBarNode(kTagButton + kind)) {
        button->stopAllActions();
        button->setPosition(place);
        // The moves add up to 15 - 20 + 5 = 0, so the button returns to its place on each bounce,
        // however long the player waits.
        button->runAction(RepeatForever::create(Sequence::create(MoveBy::create(0.15f, Point(0, 15)),
                                                                 MoveBy::create(0.15f, Point(0, -20)),
                                                                 MoveBy::create(0.05f, Point(0, 5)), DelayTime::create(0.3f))));
        // Tells cleanAfterExit() that the endless bounce may still be running and has to be
        // stopped.
        m_buttonBouncing = true;
    }
    Sprite* arrow = m_window.arrow();
    arrow->stopAllActions();
    arrow->setScale(1);
    arrow->setRotation(180);
    arrow->setPosition(place.x, place.y + 125);
    fade(arrow, 255);
    LabelBMFont* hint = m_window.tapHint();
    if (m_plan->hint == HintSide::None || !hint) return;
    const bool left = m_plan->hint == HintSide::LeftOfArrow;
    // The hint is anchored on the edge facing the arrow, so a longer translation grows away from
    // it. With the arrow at x 300, a left hint ends at 220 and a right hint begins at 370.
    hint->setAlignment(left ? TextAlignment::Right : TextAlignment::Left);
    hint->setAnchorPoint(left ? Point(1, 0.5f) : Point(0, 0.5f));
    hint->setPosition(arrow->getPositionX() + (left ? -80 : 70), arrow->getPositionY());
    hint->stopAllActions();
    fade(hint, 255);
}

// Reacts to the lesson's own power, and just while the press is wanted. After that the lessons
// split: some need a target block and end through blockPowered(), the others wait for
// powerEnded().
void Lessons::powerPressed(int kind) {
    using namespace engine;
    if (!m_plan || m_plan->power != kind || m_lessonStep != kPressWanted) return;
    m_lessonStep = kPowerWorking;
    // The button rests again, where it stood.
    if (Node* button = m_stage.powerBarNode(kTagButton + kind)) {
        button->stopAllActions();
        // The bounce can be cut off at any height, so the button glides back to its resting place.
        button->runAction(MoveTo::create(kFade, buttonPlace(kind)));
    }
    m_buttonBouncing = false;
    if (m_plan->targetStep == kTargetWanted) {
        // Swap and freeze: show the block to use it on.
        fadeLetters(m_window.lessonText(), 0);
        if (Node* armed = m_stage.powerIndicatorOf(kind))
            armed->runAction(Sequence::create(DelayTime::create(kFade), FadeTo::create(kFade, 255)));
        PhysicSprite* target = firstTargetBlock();
        Sprite* arrow = m_window.arrow();
        if (!target) {
            // Nothing left to show it on (the block fell): the lesson closes undone, to run again
            // with the level, whose start has the block.
            fade(arrow, 0);
            closeAtOnce();
            return;
        }
        // A picture of the block, laid over it with the same position and rotation, fades in above
        // the dimming. The real block then takes its place in changeFreezBlockOrder(), which
        // avoids a sudden jump in brightness.
        Sprite* overlay = GameSprites::frame(m_plan->targetType == kTypeX3 ? "red_x3.png" : "red_tshape.png");
        overlay->setPosition(target->getPosition());
        overlay->setRotation(target->getRotation());
        overlay->setOpacity(0);
        m_stage.lessonLayer().addChild(overlay, kRaisedZ);
        // The sequence runs on the overlay itself, so the captured pointer is still valid when the
        // callback removes it.
        overlay->runAction(Sequence::create(DelayTime::create(0.5f), FadeTo::create(kFade, 255),
                                            CallFunc::create([this, overlay] { changeFreezBlockOrder(overlay); })));
        arrow->stopAllActions();
        const Point above(overlay->getPositionX(), overlay->getPositionY() + m_plan->arrowRise);
        // The arrow is moved while invisible. It starts to reappear after 0.25 + 0.5 = 0.75
        // seconds, just when the overlay has finished fading in.
        arrow->runAction(Sequence::create(FadeTo::create(kFade, 0), Place::create(above), DelayTime::create(0.5f),
                                          FadeTo::create(kFade, 255)));
        return;
    }
    // Mix and magnet: the window steps aside while the power works.
    fade(m_window.arrow(), 0);
    fade(m_window.tapHint(), 0);
    if (LabelTTF* text = m_window.lessonText()) {
        fade(text, 0);
        fadeLetters(text, 0);
    }
    if (Sprite* window = m_window.window()) {
        window->stopAllActions();
        playFlyIn();
        fade(window, 0);
    }
    fade(m_stage.lessonDimLayer(), 0);
}

void Lessons::changeFreezBlockOrder(engine::Node* overlay) {
    // Comes before the state check, so the overlay goes even if the lesson was closed in the
    // meantime.
    if (overlay) overlay->removeFromParent();
    if (!m_plan || m_lessonStep != kPowerWorking) return;
    // The block is searched for again instead of being kept from the press, since it may have gone
    // during the overlay's fade.
    if (PhysicSprite* target = firstTargetBlock()) m_stage.lessonLayer().reorderChild(target, kRaisedZ);
    // From this step on, using the power on a block of the right type completes the lesson.
    m_lessonStep = kTargetWanted;
    m_window.setLessonText(m_plan->texts[2], m_plan->layouts[2]);
    fadeLetters(m_window.lessonText(), 255);
}

void Lessons::blockPowered(const PhysicSprite& block) {
    // The power used on a block of another type leaves the lesson waiting.
    if (!m_plan || m_lessonStep != kTargetWanted || block.getType() != m_plan->targetType) return;
    changeFreezLessonText2();
    fade(m_stage.lessonDimLayer(), 0);
    fade(m_window.arrow(), 0);
}

void Lessons::powerEnded(int kind) {
    // Lessons with a target block are excluded: their progress depends on the block, not on the
    // power running out.
    if (!m_plan || m_plan->power != kind || m_lessonStep != kPowerWorking || m_plan->targetStep == kTargetWanted) return;
    changeFreezLessonText2();
    fade(m_stage.lessonDimLayer(), 0);
    fade(m_window.arrow(), 0);
    // powerPressed() had faded the window out. This fade runs beside the delayed close queued by
    // changeFreezLessonText2() and does not cancel it.
    fade(m_window.window(), kWindowOpacity);
}

void Lessons::changeFreezLessonText2() {
    using namespace engine;
    if (!m_plan || m_plan->power < 0) return;
    m_lessonStep = kFinalText;
    // Reward and completion are recorded as the final text starts, so tapping it away or leaving
    // the level does not lose them.
    m_stage.grantReward(m_plan->power, m_plan->completedFlag);
    if (LabelTTF* text = m_window.lessonText()) {
        m_window.setLessonText(m_plan->texts[3], m_plan->layouts[3]);
        text->stopAllActions();
        text->stopAllChildActions();
        text->setOpacity(0);
        text->runChildAction(Sequence::create(FadeTo::create(kFade, 255), DelayTime::create(kTextsLinger), FadeTo::create(kFade, 0)));
    }
    if (LayerColor* dim = m_stage.lessonDimLayer())
        dim->runAction(Sequence::create(DelayTime::create(kFinalLinger), FadeTo::create(kFade, 0)));
    closeWindowLater(kFinalLinger);
}

// The close waits on the window's own action list, so stopping the window's actions cancels both
// the fade and the stopFreezLesson() at its end.
void Lessons::closeWindowLater(float delay) {
    using namespace engine;
    Sprite* window = m_window.window();
    if (!window) return;
    window->runAction(Sequence::create(DelayTime::create(delay), flyIn(), FadeTo::create(kFade, 0),
                                       CallFunc::create([this] { stopFreezLesson(); })));
}

// Shared end of the power and green lessons. m_plan is kept on purpose: cleanAfterExit() still
// needs its power to put the button and icon back.
void Lessons::stopFreezLesson() {
    m_lessonNumber = 0;
    m_lessonStep = 0;
    if (m_barRaised) raisePowerBar(false);
}

// Takes the first visible red block of the plan's type, in the stage's own block order, or null
// when none is left.
PhysicSprite* Lessons::firstTargetBlock() const {
    if (!m_plan) return nullptr;
    for (PhysicSprite* block : m_stage.lessonBlocks())
        if (block->getMaterial() == kRed && block->getType() == m_plan->targetType && block->isVisible()) return block;
    return nullptr;
}

// --- The green lesson ---------------------------------------------------------------------------------

void Lessons::runGreenLesson() {
    using namespace engine;
    if (!m_plan) return;
    m_lessonStep = kGreenStarting;
    m_window.build(7, ObjCCalls::isRedBlock(), m_plan->texts[0], m_plan->layouts[0]);
    Sprite* window = m_window.window();
    window->stopAllActions();
    window->setOpacity(0);
    // The window is up at 0.25 + 0.25 = 0.5, which unlocks closing by tap; it starts to close at
    // 5.5 and the lesson ends at 5.75. Title and text use the same delays and vanish with it.
    window->runAction(Sequence::create(DelayTime::create(kFade), flyIn(), FadeTo::create(kFade, kWindowOpacity),
                                       CallFunc::create([this] { accessHideGreenLessonText(); }), DelayTime::create(kTextsLinger),
                                       flyIn(), FadeTo::create(kFade, 0), CallFunc::create([this] { stopFreezLesson(); })));
    // The plan's second text is the title here, while its first one is the lesson text.
    m_window.showGreenTitle(m_plan->texts[1]);
    if (LabelBMFont* title = m_window.welcome()) {
        title->setOpacity(0);
        title->runAction(Sequence::create(DelayTime::create(kFade), FadeTo::create(kFade, 255), DelayTime::create(kTextsLinger),
                                          FadeTo::create(kFade, 0)));
    }
    if (LabelTTF* text = m_window.lessonText()) {
        text->setOpacity(0);
        text->runChildAction(Sequence::create(DelayTime::create(kFade), FadeTo::create(kFade, 255), DelayTime::create(kTextsLinger),
                                              FadeTo::create(kFade, 0)));
    }
}

void Lessons::accessHideGreenLessonText() {
    if (m_lessonNumber != 7) return;
    m_lessonStep = kFinalText;
    // The lesson counts as done once its window has fully appeared, not when it closes.
    ObjCCalls::setTutorialCompleted(m_plan->completedFlag, true);
}

// --- Taps -------------------------------------------------------------------------------------------------

bool Lessons::takeTouchFirst() {
    if (m_lessonNumber < 3 || m_lessonNumber > 7) return false;
    if (m_lessonStep == kFinalText) {
        closeAtOnce();
        return true;
    }
    if (m_lessonStep == kPowerIntroShown) {
        LabelTTF* text = m_window.lessonText();
        if (text) {
            // Also cancels the timed flight and text change; otherwise they would run again after
            // the skip and grant the gift a second time.
            text->stopAllActions();
            text->stopAllChildActions();
            fadeLetters(text, 0);
        }
        moveLessonFreezPower();
        // The new text waits 0.25 seconds until the old letters have faded.
        if (text)
            text->runAction(engine::Sequence::create(engine::DelayTime::create(kFade),
                                                     engine::CallFunc::create([this] { changeFreezLessonText1(); })));
        return true;
    }
    return false;
}

void Lessons::closeAtOnce() {
    if (LabelTTF* text = m_window.lessonText()) {
        text->stopAllChildActions();
        fadeLetters(text, 0);
    }
    if (engine::LabelBMFont* title = m_window.welcome()) {
        title->stopAllActions();
        fade(title, 0);
    }
    if (engine::Sprite* window = m_window.window()) {
        // The lesson's own close, still waiting, must not sound or run again.
        window->stopAllActions();
        playFlyIn();
        fade(window, 0);
    }
    if (engine::LayerColor* dim = m_stage.lessonDimLayer()) {
        dim->stopAllActions();
        fade(dim, 0);
    }
    // Called directly, because stopping the window's actions above also dropped the callback that
    // would have ended the lesson.
    stopFreezLesson();
}

// Not a pure question: the tap that ends the welcome also hides the window and advances the step
// here. That tap is not refused, so it still reaches the block.
bool Lessons::refusesBlockTap(const PhysicSprite& block) {
    // Any material other than red is judged as blue.
    const TapTarget target = block.getMaterial() == kRed ? TapTarget::Red : TapTarget::Blue;
    const TapVerdict verdict = gateTap(m_lessonNumber, m_lessonStep, target, block.getType());
    if (verdict == TapVerdict::EndsWelcome) {
        m_lessonStep = kWelcomeOver;
        hideLesson1();
    }
    return verdict == TapVerdict::Refused;
}

bool Lessons::refusesEmptyTap() const {
    // No block was hit, so -1 stands in for the block type.
    return gateTap(m_lessonNumber, m_lessonStep, TapTarget::Nothing, -1) == TapVerdict::Refused;
}

bool Lessons::refusesPress(int kind) const { return lessons::refusesPress(m_lessonNumber, m_lessonStep, kind); }

// --- Outcome and exit ----------------------------------------------------------------------------------------

void Lessons::levelWon() {
    // Also covers a red-block warning that is still up when the level is won.
    if (m_window.isShowing()) hideLesson1();
}

void Lessons::levelFailed() {
    // Lesson 1 is tested separately because its window is transparent for the first half second,
    // while the blue blocks are already raised and have to go back.
    if (m_lessonNumber == 1 || m_window.isShowing()) hideLesson1();
}

void Lessons::raiseBlueBlocks(int z) {
    engine::Node& layer = m_stage.lessonLayer();
    for (PhysicSprite* block : m_stage.lessonBlocks())
        if (block->getMaterial() == kBlue) layer.reorderChild(block, z);
}

// Undoes what a lesson did to nodes owned by the stage, then removes the lesson's own nodes. The
// power's nodes come first, as finding them takes the plan that is cleared at the end.
void Lessons::cleanAfterExit() {
    if (m_plan && m_plan->power >= 0) {
        const int kind = m_plan->power;
        const Point place = buttonPlace(kind);
        if (engine::Node* button = m_stage.powerBarNode(kTagButton + kind)) {
            // Actions are stopped just if the lesson's bounce is running, so other movements of
            // the button are left alone; the position is restored in both cases.
            if (m_buttonBouncing) button->stopAllActions();
            button->setPosition(place);
        }
        if (engine::Node* icon = m_stage.powerIndicatorOf(kind)) {
            // A lesson left during the icon's flight would otherwise go on moving it; it is parked
            // invisible on its button.
            icon->stopAllActions();
            icon->setPosition(place);
            icon->setOpacity(0);
        }
    }
    m_buttonBouncing = false;
    if (m_barRaised) raisePowerBar(false);
    if (engine::LayerColor* dim = m_stage.lessonDimLayer()) {
        // Stopping the layer also drops step callbacks waiting in its sequences, which must not
        // fire into the next visit.
        dim->stopAllActions();
        dim->setOpacity(0);
    }
    m_window.removeAll();
    m_plan = nullptr;
    m_lessonNumber = 0;
    m_lessonStep = 0;
}
