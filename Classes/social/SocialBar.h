#pragma once

namespace engine {
class Node;
}

/// The map's social controls: the connection indicator and its state, and the leaderboard the
/// player asked for before the games service signed in. Owned by the map, which forwards its
/// named operations here; the nodes it builds are the map's own children.
class SocialBar {
public:
    /// Connection states, as the indicator shows them.
    static constexpr int kNotConnected = 0;  // also: no answer yet
    static constexpr int kConnected = 1;
    /// The connect button, a child of the map.
    static constexpr int kConnectButtonTag = 140;

    explicit SocialBar(engine::Node& map) : m_map(map) {}

    /// Shows the check on the indicator and asks the host.
    void checkInternetConnection();
    /// The host's answer.
    void intertetConnected(bool connected);
    int getConnectionState() const { return m_connectionState; }

    /// Fades the connect button and its children out (0.5 s), unless it is already invisible.
    void fadeOutConnectButton();

    /// Remembers that the player wants the leaderboard (it opens again once the games service
    /// signs in) and asks the host to show it.
    void openLeaderboard();
    /// The games service signed in: reports the unlocked levels, then opens a pending leaderboard.
    void googleLoginSuccsesful(int unlockedLevels);

private:
    engine::Node& m_map;
    int m_connectionState = kNotConnected;
    bool m_leaderboardPending = false;
};
