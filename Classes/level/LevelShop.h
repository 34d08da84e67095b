#pragma once

#include "core/Selectors.h"

namespace engine {
class Node;
class Ref;
}  // namespace engine
class BoostWindow;
class InfoWindow;
class LevelEditor;
class ShopWindow;
class TouchableSprite;

/// The shop, the info window and the free-boost window of the level screen: the same windows as
/// on the map, on the level layer. Opening one pauses the level under it and closing it resumes the play; bought
/// lives fly to the HUD heart and power-ups to their buttons on the bar.
class LevelShop {
public:
    explicit LevelShop(LevelEditor& level) : m_level(level) {}
    ~LevelShop();
    LevelShop(const LevelShop&) = delete;
    LevelShop& operator=(const LevelShop&) = delete;

    /// Toggles the shop (built on first use).
    void toggleShop();
    /// Toggles the info window, over the shop if it is open.
    void toggleInfo();
    /// Builds the free-boost window (only while the host has a video); true when it exists.
    bool createBoostWindow();
    /// The coins button: toggles the free-boost window, pausing the level under it.
    void toggleBoost();
    /// The shop gave way for lack of coins: the free-boost window opens over the paused level.
    void openBoostAfterShop();
    /// Closes `window` and resumes the level.
    void closeWindow(engine::Node* window);
    /// Buys the lives pack of `row` / one of power-up `kind`.
    void buyLifes(int row);
    void buyPowerup(int kind);
    /// The back key: closes the window on top (the info window before the shop under it), as its
    /// close button does; false when none is open. Either way it drops a free-boost offer still to
    /// come after a shop that gave way: the key leaves the shop, and the offer would open over the
    /// level the key resumes.
    bool closeTopWindow();
    /// Closes each window that is open or closing but `except`.
    void closeOthers(const engine::Node* except);
    /// The message line under the shop; nothing without a shop.
    void setMessage(const char* text);
    /// Takes the windows off the level (leaving the stage).
    void remove();

    ShopWindow* getShopWindow() const { return m_shopWindow; }
    InfoWindow* getInfoWindow() const { return m_infoWindow; }
    BoostWindow* getBoostWindow() const { return m_boostWindow; }

private:
    void createShop();
    /// True when the coins pay `price`; otherwise the shop gives way to a video offer.
    bool canPay(int price);

    LevelEditor& m_level;
    ShopWindow* m_shopWindow = nullptr;  // retained
    InfoWindow* m_infoWindow = nullptr;  // retained
    BoostWindow* m_boostWindow = nullptr;  // retained
};
