#pragma once

#include "base/Geometry.h"
#include "core/Selectors.h"
#include "map/MapWindow.h"

namespace engine {
class LabelBMFont;
class Node;
}  // namespace engine

/// The shop: lives packs on the left, one of each power-up on the right, for coins. The same
/// window serves the map and the level screen; each scene gives it its own handlers. A power-up
/// whose lesson the player has not finished shows as locked, naming the level that unlocks it.
class ShopWindow : public MapWindow {
public:
    static constexpr int kRows = 4;
    static constexpr int kTagMessage = 132;
    static constexpr int kTagLockedBase = 150;
    static constexpr int kTagLockedLabel = 175;

    struct LifesPack {
        int lifes;
        int price;           // coins
        engine::Point zone;  // window space
        float startBelowTop; // the flying heart starts at (cx - 217, H - this)
    };
    struct PowerupOffer {
        int price;           // coins
        int lessonLevel;     // shown while locked
        const char* icon;
        engine::Point zone;  // window space
        float startBelowTop; // the flying icon starts at (cx + 75, H - this)
    };
    static const LifesPack kLifesPacks[kRows];
    /// By power-up kind: magnet, colour swap, freeze, colour mix.
    static const PowerupOffer kPowerups[kRows];

    /// What the window's controls call. Zones pass an engine::Integer holding the row (0 to 3);
    /// the close button passes the window's sprite.
    struct Handlers {
        engine::Ref* target = nullptr;  // not retained: the scene's layer, which owns the window
        engine::CallObjectSelector closePressed = nullptr;
        engine::CallObjectSelector buyLifes = nullptr;
        engine::CallObjectSelector buyPowerups = nullptr;
        /// Optional: what closing by the player (or by another window) brings along; gets the sprite.
        engine::CallObjectSelector closedByPlayer = nullptr;
        /// The map's zones act as buttons and light up; the level's do neither.
        bool zonesAreButtons = true;
    };

    /// Builds the window on `parent` at `z`, transparent and hidden until opened.
    static ShopWindow* create(engine::Node* parent, int z, const Handlers& handlers);
    ~ShopWindow() override;

    const char* getName() const override { return "shop"; }
    void onOpening() override;
    void afterClosedByPlayer() override;

    /// The message under the window: fades the old text out and the new one in.
    void showMessage(const char* text);
    /// Sets the message at once.
    void setMessage(const char* text);
    engine::LabelBMFont* getMessageLabel() const { return m_message; }
    TouchableSprite* getCloseButton() const { return m_closeButton; }
    TouchableSprite* getLifesZone(int row) const { return m_lifesZones[row]; }
    TouchableSprite* getPowerupZone(int kind) const { return m_powerupZones[kind]; }
    /// Where a flight from row `row` starts (screen), and the text of a locked power-up.
    static engine::Point lifesStart(int row);
    static engine::Point powerupStart(int kind);
    /// Takes the window off its parent.

private:
    ShopWindow() = default;
    void build(engine::Node* parent, int z, const Handlers& handlers);
    TouchableSprite* addZone(const engine::Point& at, int row, engine::CallObjectSelector handler);
    void closePressed(engine::Ref* sender);

    Handlers m_handlers;
    TouchableSprite* m_closeButton = nullptr;
    TouchableSprite* m_lifesZones[kRows] = {};
    TouchableSprite* m_powerupZones[kRows] = {};
    engine::LabelBMFont* m_message = nullptr;
};
