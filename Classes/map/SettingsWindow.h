#pragma once

#include "core/Selectors.h"
#include "map/MapWindow.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

/// The map's settings: switches for music, sound effects and the play-again reminder, and the
/// social logout. Built on first use; its buttons call the map's handlers.
class SettingsWindow : public MapWindow {
public:
    struct Handlers {
        engine::CallObjectSelector logout;
        engine::CallObjectSelector notification;
        engine::CallObjectSelector sound;
        engine::CallObjectSelector music;
        /// Called with the window's sprite.
        engine::CallObjectSelector close;
    };

    /// Builds the window on `parent` at `z`, transparent and hidden, showing the stored settings.
    static SettingsWindow* create(engine::Node* parent, int z, engine::Ref* target, const Handlers& handlers);
    ~SettingsWindow() override;

    const char* getName() const override { return "settings"; }

    /// The switches take the frames of their state; the lit frame previews what a tap makes.
    void showMusic(bool on);
    void showSound(bool on);
    /// Inverts the reminder's mark; returns whether reminders are now on.
    bool toggleNotificationMark();

    TouchableSprite* getLogoutButton() const { return m_logoutButton; }
    TouchableSprite* getNotificationButton() const { return m_notificationButton; }
    engine::Sprite* getNotificationMark() const { return m_notificationMark; }
    TouchableSprite* getSoundButton() const { return m_soundButton; }
    TouchableSprite* getMusicButton() const { return m_musicButton; }
    TouchableSprite* getCloseButton() const { return m_closeButton; }

private:
    SettingsWindow() = default;
    void build(engine::Node* parent, int z, engine::Ref* target, const Handlers& handlers);
    void closePressed(engine::Ref* sender);

    engine::Ref* m_target = nullptr;
    engine::CallObjectSelector m_closePressed = nullptr;
    TouchableSprite* m_logoutButton = nullptr;
    TouchableSprite* m_notificationButton = nullptr;
    engine::Sprite* m_notificationMark = nullptr;
    TouchableSprite* m_soundButton = nullptr;
    TouchableSprite* m_musicButton = nullptr;
    TouchableSprite* m_closeButton = nullptr;
};
