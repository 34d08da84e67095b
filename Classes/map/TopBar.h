#pragma once

#include "map/CountUp.h"
#include "nodes/Node.h"

namespace engine {
class Animation;
class LabelBMFont;
class Sprite;
}  // namespace engine
class TouchableSprite;

/// The lives and coins on the map's top bar, with their count-ups and shine animations, and the
/// map's refill countdown label under them.
class TopBar : public engine::Node {
public:
    static TopBar* create();
    ~TopBar() override;

    /// Changes the coins by `amount` and shows it, counting when `animated`.
    void addCoins(int amount, bool animated);
    /// Changes the lives by `amount` and shows it; an animated change counts after `delay` s.
    void addLifes(int amount, bool animated, float delay);
    void addLifesAfterDelay(int amount);
    void printCoins();
    void printLifes();
    /// Before each appearance: counters show the stored values, nothing counts, sweeps restart.
    void refresh();
    /// One frame of both count-ups.
    void tickCounters();
    void stopCounterSounds();

    void showTimer();
    void hideTimer(bool fade);
    void setTimerText(const char* text);

    void showLifeSweep();
    void showCoinSweep();

    const CountUp& getLifesCount() const { return m_lifes; }
    const CountUp& getCoinsCount() const { return m_coins; }
    engine::LabelBMFont* getLifesLabel() const { return m_lifesLabel; }
    engine::LabelBMFont* getCoinsLabel() const { return m_coinsLabel; }
    engine::LabelBMFont* getTimerLabel() const { return m_timerLabel; }
    TouchableSprite* getLifesButton() const { return m_lifesButton; }
    /// The heart beside the lives, where bought lives fly to.
    engine::Sprite* getHeartIcon() const { return m_heart; }
    engine::Sprite* getCoinsField() const { return m_coinsField; }
    /// After `delay` s the heart swells to 1.35 and back, `seconds` each way.
    void pulseHeart(float delay, float seconds);
    TouchableSprite* getCoinsButton() const { return m_coinsButton; }
    const char* getDescription() const override { return "TopBar"; }

private:
    TopBar() = default;
    bool build();
    void lifesPressed(engine::Ref* sender);
    void coinsPressed(engine::Ref* sender);
    void scheduleSweep(engine::Sprite* sweep, bool lifes);
    static void print(engine::LabelBMFont* label, int value);

    CountUp m_lifes;
    CountUp m_coins;
    engine::LabelBMFont* m_lifesLabel = nullptr;
    engine::LabelBMFont* m_coinsLabel = nullptr;
    engine::LabelBMFont* m_timerLabel = nullptr;
    TouchableSprite* m_lifesButton = nullptr;
    TouchableSprite* m_coinsButton = nullptr;
    engine::Sprite* m_heart = nullptr;
    engine::Sprite* m_coinsField = nullptr;
    engine::Sprite* m_lifesSweep = nullptr;
    engine::Sprite* m_coinsSweep = nullptr;
    engine::Animation* m_lifesSweepAnimation = nullptr;  // retained
    engine::Animation* m_coinsSweepAnimation = nullptr;
};
