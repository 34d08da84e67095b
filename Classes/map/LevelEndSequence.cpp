/*
 * Turns a finished level's result into stored progress and a timed show on the map. The result is
 * received first, then booked against the stored best, and then the drain is started. The drain
 * steps and the delayed start of the count-up are actions on the flask's gauge, while the count
 * itself advances in update. The total takes its new value at booking, and the displayed score
 * trails it by the points still to be counted.
 */
#include "map/LevelEndSequence.h"

#include <algorithm>
#include <cmath>

#include "General/MaskSprite.h"
#include "actions/BezierTo.h"
#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "audio/AudioEngine.h"
#include "map/EndLevelWindow.h"
#include "map/MapFlask.h"
#include "nodes/LabelBMFont.h"
#include "nodes/ParticleSystemQuad.h"
#include "storage/ObjCCalls.h"

using namespace engine;

namespace {
constexpr float kDrainStepSeconds = 0.25f;
constexpr float kDrainStartSeconds = 1.75f;
constexpr float kParticleSpeed = 1500.0f;
}  // namespace

void LevelEndSequence::receive(float fill, bool full, int stars, int score) {
    m_levelStars = std::clamp(stars, 0, 3);
    // A full flask ignores the reported fill and takes the flask's own full value; otherwise only
    // negative fills are corrected.
    m_levelFill = full ? MapFlask::kFullFill : std::max(fill, 0.0f);
    m_levelFull = full;
    m_levelScore = std::max(score, 0);
    m_flask.setGlowsOpacity(full ? 255 : 0);
}

void LevelEndSequence::computeTotal(int unlockedLevels) {
    int total = 0;
    for (int i = 0; i < unlockedLevels; ++i) total += std::max(ObjCCalls::getLevelScore(i), 0);
    m_totalScore = total;
    m_displayedScore = total;
}

void LevelEndSequence::resetForAppearance() {
    m_scoreCounting = false;
    m_scoreCounterSound = -1;
    m_scoreRemaining = m_levelScore;
}

// A stored star count of -1 marks a level not yet completed, so the caller must save the new stars
// after this call. With total and label at 1000, a first score of 300 makes the total 1300 and the
// label counts from 1000. A 300 that beats a best of 200 makes it 1100, counted from 800. A 200
// under a best of 300 leaves 1000, counted from 800.
void LevelEndSequence::bookScore(int index, EndLevelWindow* window) {
    m_window = window;
    m_scoreClock = 0.0f;
    m_nextScoreTick = 0.0f;
    m_drainParticlesSent = 0;
    if (ObjCCalls::getLevelStars(index) == -1) {
        ObjCCalls::setScoreForLevel(m_levelScore, index);
        m_totalScore += m_levelScore;
    } else {
        const int best = ObjCCalls::getLevelScore(index);
        if (best < m_levelScore) {
            m_displayedScore -= best;
            ObjCCalls::setScoreForLevel(m_levelScore, index);
            m_totalScore += m_levelScore - best;
        } else {
            m_displayedScore -= m_levelScore;
        }
        m_displayedScore = std::max(m_displayedScore, 0);
        m_totalScore = std::max(m_totalScore, 0);
        if (m_window) m_window->setScoreText(m_displayedScore);
    }
    m_lastCompletedLevel = index;
}

// Both callbacks are queued on the gauge, so stopping the gauge's actions cancels the drain and
// the count-up together.
void LevelEndSequence::startDrain() {
    if (m_levelScore <= 0) return;
    m_flask.getGauge()->runAction(Sequence::create(DelayTime::create(kDrainStartSeconds),
                                                   CallFunc::create([this] { sendOneSpirit(); }),
                                                   DelayTime::create(kDrainStepSeconds),
                                                   CallFunc::create([this] { stopNumbersIncreased(); })));
}

void LevelEndSequence::sendOneSpirit() {
    MaskSprite* gauge = m_flask.getGauge();
    // Each step takes one unit off the X scale: 3.4 goes to 2.4, 1.4, 0.4 and then empty, which
    // makes four steps and four particles.
    const float a = std::max(gauge->getScaleX() - 1.0f, 0.0f);
    ++m_drainParticlesSent;
    if (ParticleSystemQuad* spirit = ParticleSystemQuad::create("blue_block.plist")) {
        spirit->setPositionType(PositionType::Free);
        spirit->setBlendAdditive(true);
        spirit->setStartSpin(-720);
        spirit->setStartSpinVar(1440);
        spirit->setEndSpin(-720);
        spirit->setEndSpinVar(1440);
        spirit->setAutoRemoveOnFinish(true);
        const Point p0(gauge->getPositionX() + gauge->getBoundingBox().size.width, gauge->getPositionY());
        const Sprite* glass = m_flask.getGlass();
        const Point p1(glass->getPositionX() + glass->getContentSize().width / 2 + 40, p0.y);
        Point p3 = p0;
        if (m_window) p3 = m_map.convertToNodeSpace(m_window->getScoreLabel()->convertToWorldSpaceAR(Point()));
        const Point p2(p1.x, p3.y + 30);
        // The straight legs between the curve's points give the flight time, and the particle
        // emits for just as long.
        const float length = p0.distance(p1) + p1.distance(p2) + p2.distance(p3);
        const float seconds = length / kParticleSpeed;
        spirit->setDuration(seconds);
        spirit->setPosition(p0);
        spirit->runAction(BezierTo::create(seconds, BezierConfig{p1, p2, p3}));
        m_drainBatches.add(m_map, spirit, kDrainParticleZ, kTagDrainParticle);
    }
    m_flask.setStreamLifeFor(a, true);
    if (a > 0) {
        gauge->runAction(Sequence::create(ScaleTo::create(kDrainStepSeconds, a, 1.0f), CallFunc::create([this] { sendOneSpirit(); })));
    } else {
        gauge->runAction(ScaleTo::create(kDrainStepSeconds, MapFlask::kEmptyScale, 1.0f));
        m_flask.fadeGlowsOut();
    }
}

// Spreads the remaining points over the ticks the rest of the drain takes, rounded up. At scale
// 2.4 with 310 points, 3 steps of 0.25 s make 9.375 ticks, so 34 points a tick.
float LevelEndSequence::stepFor(int remaining) const {
    const float ticks = std::ceil(m_flask.getGauge()->getScaleX()) * kDrainStepSeconds / kTickSeconds;
    return std::ceil(float(remaining) / ticks);
}

void LevelEndSequence::stopNumbersIncreased() {
    if (m_levelScore < 1) {
        m_scoreRemaining = 0;
        return;
    }
    m_scoreRemaining = m_levelScore;
    m_scoreStep = stepFor(m_scoreRemaining);
    stopCounterSound();
    m_scoreCounterSound = int(AudioEngine::getInstance()->playEffect("counter2.ogg", true, 1.0f, 0.0f, 1.0f));
    if (m_window) m_window->startScoreGlows();
    m_scoreCounting = true;
}

void LevelEndSequence::update(float dt) {
    if (!m_scoreCounting) return;
    m_scoreClock += dt;
    if (m_scoreClock <= m_nextScoreTick) return;
    // The due time moves by a fixed amount and one tick runs per call, so a long frame is made up
    // over the following ones.
    m_nextScoreTick += kTickSeconds;
    const int step = int(m_scoreStep);
    m_scoreRemaining -= step;
    int increment = step;
    // With 10 points left and a step of 34 the remainder becomes -24, and adding it cuts the
    // increment back to 10.
    if (m_scoreRemaining <= 0) {
        stopCounterSound();
        m_scoreCounting = false;
        if (m_window) m_window->stopScoreGlows(true);
        increment += m_scoreRemaining;  // the last tick lands exactly on the target
        m_scoreRemaining = 0;
    }
    m_displayedScore += increment;
    if (m_displayedScore >= 0 && m_window) m_window->setScoreText(m_displayedScore);
    m_scoreStep = stepFor(m_scoreRemaining);
}

void LevelEndSequence::stopCounterSound() {
    if (m_scoreCounterSound < 0) return;
    AudioEngine::getInstance()->stopEffect(unsigned(m_scoreCounterSound));
    m_scoreCounterSound = -1;
}

void LevelEndSequence::stopLevelCompleteActions() {
    if (!m_flask.getStream()) return;
    m_flask.stopStream();
    MaskSprite* gauge = m_flask.getGauge();
    // Comes before the points are added: a queued callback left alive would start the count-up
    // again on a finished label.
    gauge->stopAllActions();
    gauge->runAction(ScaleTo::create(kDrainStepSeconds, MapFlask::kEmptyScale, 1.0f));
    m_flask.fadeGlowsOut();
    m_scoreCounting = false;
    stopCounterSound();
    // This also holds before the count-up has begun, because resetForAppearance leaves the whole
    // score waiting. Zeroing the remainder keeps a second call from adding it twice.
    m_displayedScore += m_scoreRemaining;
    m_scoreRemaining = 0;
    if (m_window) {
        m_window->stopScoreGlows(true);
        m_window->setScoreText(m_displayedScore);
    }
}
