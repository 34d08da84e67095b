// The level screen's shop, info and free-boost windows.
#include "General/TouchableSprite.h"
#include "base/Log.h"
#include "base/Value.h"
#include "level/LevelEditor.h"
#include "map/ShopWindow.h"

namespace {
/// The row index an engine integer sender carries, or -1.
int rowOf(engine::Ref* sender) {
    // A null sender, or one that is not an Integer, makes the cast give null, and the row becomes
    // -1.
    auto* index = dynamic_cast<engine::Integer*>(sender);
    const int row = index ? index->getValue() : -1;
    // Valid rows run from 0 to kRows - 1, so kRows itself already turns into -1. The buy handlers
    // pass that -1 on to the shop instead of dropping the call.
    return row >= 0 && row < ShopWindow::kRows ? row : -1;
}
}  // namespace

void LevelEditor::addPowersPressed(engine::Ref*) {
    if (pauseRefused()) return;
    m_shop.toggleShop();
    playTapSound();
}

void LevelEditor::infoPowersPressed(engine::Ref*) {
    // A refused press leaves before the toggle, so the window stays as it was and no tap is heard.
    if (pauseRefused()) return;
    m_shop.toggleInfo();
    playTapSound();
}

void LevelEditor::buyLifes(engine::Ref* sender) { m_shop.buyLifes(rowOf(sender)); }

void LevelEditor::buyPowerups(engine::Ref* sender) { m_shop.buyPowerup(rowOf(sender)); }

void LevelEditor::closeInfoWindow(engine::Ref* window) {
    // Closing does not ask pauseRefused, unlike the handlers that toggle a window.
    m_shop.closeWindow(dynamic_cast<engine::Node*>(window));
    playTapSound();
}

void LevelEditor::createCoinWindow() { m_shop.createBoostWindow(); }

void LevelEditor::addCoinPressed(engine::Ref*) {
    engine::log("add coins pressed");
    if (pauseRefused()) return;
    m_shop.toggleBoost();
    playTapSound();
}

void LevelEditor::closeOtherWindows(engine::Ref* except) { m_shop.closeOthers(dynamic_cast<engine::Node*>(except)); }

void LevelEditor::changePowerupsLabel(const char* text) { m_shop.setMessage(text); }
