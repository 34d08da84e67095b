#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {
class Node;
class Ref;
class Sprite;
}  // namespace engine
class SocialWindow;
class TouchableSprite;

/// The map's social controls along the bottom of the screen: the plate under the friends strip,
/// the connect button, the connection indicator; the connect window and the maker's window; and
/// the share and leaderboard requests. Owned by the map, which forwards its named operations
/// here; the nodes are the map's own children, and every button's handler is a map operation.
class SocialBar {
public:
    /// Connection states, as the indicator shows them.
    static constexpr int kNotConnected = 0;  // also: no answer yet
    static constexpr int kConnected = 1;
    /// The connect button, a child of the map (and of the connect window).
    static constexpr int kConnectButtonTag = 140;
    /// Room for the share text: "I'm on level %d in Kelvane!".
    static constexpr int kShareTextSize = 100;

    explicit SocialBar(engine::Node& map) : m_map(map) {}
    ~SocialBar();
    SocialBar(const SocialBar&) = delete;
    SocialBar& operator=(const SocialBar&) = delete;

    /// The plate, its overlays, the connect button and the indicator (all hidden at first).
    void build();

    // --- Connection --------------------------------------------------------------------------
    /// Shows the check on the indicator and asks the host.
    void checkInternetConnection();
    /// The host's answer: the spinner goes, and "on" shows for 3 s or "off" stays.
    void intertetConnected(bool connected);
    int getConnectionState() const { return m_connectionState; }

    // --- Logging in and out ------------------------------------------------------------------
    /// Fades the connect button and its children out (0.5 s), unless it is already invisible.
    void fadeOutConnectButton();
    /// Brings the connect button back (rebuilt if it was taken away), fading in over 0.5 s.
    void fadeInConnectButton();
    /// The connect button: logs in (when the host says the player is not logged in) and closes
    /// the connect window.
    void loginFacebookPressed();
    /// Whether the map shows the connect window now rather than a level: 10 unlocked levels,
    /// level 1 completed, and the window never shown.
    static bool isConnectPromptDue(int unlockedLevels);
    /// Builds the connect window on first use, then opens it, or closes it when open.
    void showFbConnectWindow();

    // --- Share, leaderboard, maker -----------------------------------------------------------
    /// The share text for this many unlocked levels, into `text` (kShareTextSize bytes).
    static void formatShareText(int unlockedLevels, char* text, std::size_t size);
    void share(int unlockedLevels);
    /// Remembers that the player wants the leaderboard (it opens again once the games service
    /// signs in) and asks the host to show it.
    void openLeaderboard();
    /// The games service signed in: reports the unlocked levels, then opens a pending leaderboard.
    void googleLoginSuccsesful(int unlockedLevels);
    /// Builds the maker's window on first use, then opens it, or closes it when open.
    void showMakerWindow();
    /// The maker's site, and the store pages of its other titles (index 0..3).
    static void openMakerSite();
    static void openOtherTitle(int index);

    TouchableSprite* getConnectButton() const;
    TouchableSprite* getConnectWindow() const { return m_connectWindow; }
    TouchableSprite* getMakerWindow() const { return m_makerWindow; }
    engine::Sprite* getIndicator(int which) const { return m_indicator[which]; }
    /// Indicator sprites, by index.
    enum Indicator { kSpinner, kSign, kOn, kOff };

private:
    TouchableSprite* makeConnectButton(engine::Node* parent, int zOrder);
    /// The window's sprite, on the map and known to its window stack as `name`.
    TouchableSprite* makeWindow(SocialWindow** part, const char* name);
    TouchableSprite* makeCloseButton(TouchableSprite* window);
    void toggleWindow(TouchableSprite* window);

    engine::Node& m_map;
    engine::Sprite* m_indicator[4] = {nullptr, nullptr, nullptr, nullptr};
    TouchableSprite* m_connectWindow = nullptr;  // held by its part
    TouchableSprite* m_makerWindow = nullptr;    // held by its part
    SocialWindow* m_connectPart = nullptr;       // owned; registered with the map's windows
    SocialWindow* m_makerPart = nullptr;         // owned; registered with the map's windows
    // The close buttons hold their window as the handler's argument; the bar undoes that.
    TouchableSprite* m_closeButtons[2] = {nullptr, nullptr};
    int m_connectionState = kNotConnected;
    bool m_leaderboardPending = false;
};
