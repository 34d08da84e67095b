// The map's side menu and its settings window: switching music, sound effects and the play-again
// reminder, each stored at once.
#include "General/TouchableSprite.h"
#include "audio/AudioEngine.h"
#include "level/LevelEditor.h"
#include "map/Map.h"
#include "map/SettingsWindow.h"
#include "map/SideMenu.h"
#include "storage/GameData.h"
#include "storage/ObjCCalls.h"

using namespace engine;

namespace {
constexpr int kWindowZ = 7;
}  // namespace

void Map::buildSideMenu() {
    // Value-initialized, so a button slot not assigned below holds null instead of garbage.
    SideMenu::Handlers handlers{};
    handlers.toggle = selector(&Map::pausePressed);
    handlers.buttons[SideMenu::kMaker] = selector(&Map::morvekPressed);
    handlers.buttons[SideMenu::kShare] = selector(&Map::facebookPressed);
    handlers.buttons[SideMenu::kSettings] = selector(&Map::settingsWindowPressed);
    handlers.buttons[SideMenu::kLeaderboard] = selector(&Map::gamecenterPressed);
    m_sideMenu = std::make_unique<SideMenu>(this, this, handlers);
}

void Map::pausePressed(Ref*) {
    if (m_sideMenu) m_sideMenu->toggle();
}

void Map::createSettingsWindow() {
    // The window is built once and reused, closed in between, until removeSettingsWindow() drops
    // it.
    if (m_settingsWindow) return;
    SettingsWindow::Handlers handlers{selector(&Map::logoutFacebookPressed), selector(&Map::notificationChanged),
                                      selector(&Map::soundPressed), selector(&Map::musicPressed),
                                      selector(&Map::closeInfoWindow)};
    m_settingsWindow.reset(SettingsWindow::create(this, kWindowZ, this, handlers));
    m_settingsWindow->retain();
    m_windows.add(m_settingsWindow.get());
}

void Map::removeSettingsWindow() {
    if (!m_settingsWindow) return;
    // Unregistered while the pointer is still valid; the reference is given up last. After that,
    // createSettingsWindow() can build a new window.
    m_windows.remove(m_settingsWindow.get());
    m_settingsWindow->removeFromParent();
    m_settingsWindow.reset();
}

void Map::settingsWindowPressed(Ref* sender) {
    // A tap that arrives while the side menu is still opening is ignored, without a sound.
    if (SideMenu::isStillOpening(sender)) return;
    createSettingsWindow();
    TouchableSprite* window = m_settingsWindow->getSprite();
    // The other windows give way first; then the same button opens this window or, if it is
    // already open, closes it.
    closeOtherWindows(window);
    if (m_settingsWindow->isOpen())
        closeWindow(window);
    else
        openWindow(window);
    LevelEditor::playTapSound();
}

void Map::musicPressed(Ref*) {
    AudioEngine* audio = AudioEngine::getInstance();
    // Switched off, the music keeps playing at volume 0.
    const bool on = audio->getBackgroundMusicVolume() != 0.0f;
    // The volume itself is the switch: any value but 0 counts as on. A volume of 0.4 goes to 0,
    // and the next tap brings 1.0, not 0.4.
    audio->setBackgroundMusicVolume(on ? 0.0f : 1.0f);
    // Only the mark depends on the window; the choice is stored with or without it.
    if (m_settingsWindow) m_settingsWindow->showMusic(!on);
    GameData::enableBackgroundMusic(!on);
    LevelEditor::playTapSound();
}

void Map::soundPressed(Ref*) {
    AudioEngine* audio = AudioEngine::getInstance();
    const bool on = audio->getEffectsVolume() != 0.0f;
    // Same rule as for the music: the new state is the opposite of what the engine's volume says,
    // not of what was stored.
    audio->setEffectsVolume(on ? 0.0f : 1.0f);
    if (m_settingsWindow) m_settingsWindow->showSound(!on);
    GameData::enableEffects(!on);
    LevelEditor::playTapSound();
}

void Map::notificationChanged(Ref*) {
    if (!m_settingsWindow) return;
    // The window's mark holds the state being switched, and the value it returns is what gets
    // stored. That is why nothing can be done here without a window.
    ObjCCalls::setNotificated(m_settingsWindow->toggleNotificationMark());
    LevelEditor::playTapSound();
}
