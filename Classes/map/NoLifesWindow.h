#pragma once

#include "map/MapWindow.h"

namespace engine {
class LabelBMFont;
class Node;
class Sprite;
}  // namespace engine

/// The window shown when no lives are left: the refill countdown, how many lives it brings, a
/// pulsing broken heart and the way to the shop. Built when needed, dropped when the map leaves
/// the stage.
class NoLifesWindow : public MapWindow {
public:
    static constexpr int kTagLifesToCome = 2489;

    /// Builds the window on `map` (z 13), opacity 0 and hidden.
    static NoLifesWindow* create(engine::Node* map);
    ~NoLifesWindow() override;

    const char* getName() const override { return "no-lives"; }
    void onOpening() override;
    void afterClosedByPlayer() override;

    void setCountdownText(const char* text);
    /// Refreshes the number of lives the countdown will bring.
    void refreshLifesToCome();
    engine::LabelBMFont* getTimerLabel() const { return m_timerLabel; }
    TouchableSprite* getCloseButton() const { return m_closeButton; }
    TouchableSprite* getBuyButton() const { return m_buyButton; }
    /// Takes the window off the map.
    void removeFromMap();

    void closePressed(engine::Ref* sender);
    void buyPressed(engine::Ref* sender);

private:
    NoLifesWindow() = default;
    void build(engine::Node* map);

    TouchableSprite* m_closeButton = nullptr;
    TouchableSprite* m_buyButton = nullptr;
    engine::LabelBMFont* m_timerLabel = nullptr;
    engine::LabelBMFont* m_lifesToCome = nullptr;
    engine::Sprite* m_heart = nullptr;
    engine::Sprite* m_heartGlow = nullptr;
};
