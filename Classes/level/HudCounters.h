#pragma once

#include "base/Geometry.h"
#include "base/Ref.h"
#include "core/Selectors.h"

namespace engine {
class LabelBMFont;
class Node;
class Sprite;
}  // namespace engine

/// The life and coin fields of the top bar: their labels, which count up to a new total over
/// about 50 frames with a looping counter sound, their glows, glints and the HUD heart.
class TouchableSprite;

class HudCounters {
public:
    /// The fields on `layer`; the lives field's button runs `handler` of `target`.
    void build(engine::Node& layer, engine::Ref* target, engine::CallObjectSelector livesHandler,
               engine::CallObjectSelector coinsHandler);

    /// Adds `n` coins; `animated` counts the label up (with sound), otherwise it shows the total.
    void addCoins(int n, bool animated);
    /// Adds `n` lives; `animated` counts up, silently at once or with sound after `delay` s.
    void addLifes(int n, bool animated, float delay);
    void addLifesAfterDelay(int n);
    void printCoins();
    void printLifes();
    /// Advances both count-ups by one frame.
    void update();
    /// Both count-ups idle, their sounds off, the shown values the current totals.
    void reset();
    /// Glows off and the heart at rest (the refresh before a level).
    void restoreLooks();
    /// The sounds of both count-ups stop (leaving the stage).
    void stopSounds();

    /// A coin caught: the coin field lights up briefly.
    void flashCoinsGlow();
    /// A heart broke: the HUD heart beats and the life field lights up.
    void beatHeart();

    engine::Point getHeartPlace() const;
    engine::Sprite* getCoinsField() const { return m_coins.field; }
    /// The "+" beside the lives, which opens the shop.
    TouchableSprite* getLivesButton() const { return m_livesButton; }
    TouchableSprite* getCoinsButton() const { return m_coinsButton; }
    engine::Point getCoinIconPlace() const;
    engine::Sprite* getCoinsSweep() const { return m_coins.sweep; }
    engine::Sprite* getLivesSweep() const { return m_lives.sweep; }

    // Views for tests.
    engine::LabelBMFont* getCoinsLabel() const { return m_coins.label; }
    engine::LabelBMFont* getLivesLabel() const { return m_lives.label; }
    int getCoinsShown() const { return m_coins.shown; }
    int getLivesShown() const { return m_lives.shown; }
    bool isCoinsCounting() const { return m_coins.counting; }
    bool isLivesCounting() const { return m_lives.counting; }
    int getCoinsSound() const { return m_coins.sound; }
    int getLivesSound() const { return m_lives.sound; }

private:
    /// One field and its count-up.
    struct Counter {
        engine::Sprite* field = nullptr;
        engine::Sprite* glow = nullptr;
        engine::Sprite* sweep = nullptr;
        engine::LabelBMFont* label = nullptr;
        int shown = 0;
        int pending = 0;
        int step = 0;
        bool counting = false;
        int sound = -1;  // the looping counter sound's id, -1 for none

        void start(int n, bool withSound);
        void advance();
        void print(int total);
        void stopSound();
    };

    engine::Node* m_layer = nullptr;
    Counter m_coins;
    Counter m_lives;
    engine::Sprite* m_coinIcon = nullptr;
    engine::Sprite* m_heart = nullptr;
    TouchableSprite* m_livesButton = nullptr;
    TouchableSprite* m_coinsButton = nullptr;
};
