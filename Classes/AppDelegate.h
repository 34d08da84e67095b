#pragma once

/// Posted through the engine's NotificationCenter when the player presses the back key (Escape
/// on the desktop), with no object. Whatever screen is showing decides what back means.
constexpr const char* kNotificationBackKey = "event_key_back";

/// The application's lifecycle as the hosts report it: the surface is ready (launch), the app
/// goes to the background, the app comes back. Both hosts (the Android bridge and the desktop
/// host) drive the game only through these, on the one engine thread.
class AppDelegate {
public:
    AppDelegate() = default;

    /// The host's GL surface is ready with a frame of `frameWidth` × `frameHeight` pixels. The
    /// first call gives the director its view and launches the game; a later call (the surface
    /// was recreated while the game stayed loaded) leaves everything as it is. Returns true when
    /// this call launched the game.
    static bool initFromHost(int frameWidth, int frameHeight);
    /// The one delegate, made by the first initFromHost; null before it.
    static AppDelegate* getInstance();

    /// Sets the design size, the screen facts and the frame rate, and runs the launch screen.
    bool applicationDidFinishLaunching();
    /// Schedules the play-again reminder (when the player allows it) and stops frames and sound.
    void applicationDidEnterBackground();
    /// Cancels the reminder and restarts frames and sound.
    void applicationWillEnterForeground();

private:
    static AppDelegate* m_sharedInstance;
};
