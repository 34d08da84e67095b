#include "social/SocialBar.h"

#include "General/Host.h"
#include "actions/FadeTo.h"
#include "base/Log.h"
#include "nodes/Node.h"

namespace {
constexpr float kConnectButtonFadeSeconds = 0.5f;

void fadeWithChildren(engine::Node* node, std::uint8_t opacity) {
    node->runAction(engine::FadeTo::create(kConnectButtonFadeSeconds, opacity));
    for (engine::Node* child : node->getChildren()) child->runAction(engine::FadeTo::create(kConnectButtonFadeSeconds, opacity));
}
}  // namespace

void SocialBar::checkInternetConnection() { Host::get().checkInternetConnection(); }

void SocialBar::intertetConnected(bool connected) {
    if (connected) {
        if (m_connectionState == kConnected) return;
        engine::log("connected");
        m_connectionState = kConnected;
    } else {
        m_connectionState = kNotConnected;
        engine::log("disconnected");
    }
}

void SocialBar::openLeaderboard() {
    m_leaderboardPending = true;
    Host::get().showLeaderboards();
}

void SocialBar::googleLoginSuccsesful(int unlockedLevels) {
    Host::get().updateTopScoreLeaderboard(unlockedLevels);
    if (!m_leaderboardPending) return;
    openLeaderboard();
    m_leaderboardPending = false;
}

void SocialBar::fadeOutConnectButton() {
    engine::Node* button = m_map.getChildByTag(kConnectButtonTag);
    if (button && button->getOpacity() != 0) fadeWithChildren(button, 0);
}
