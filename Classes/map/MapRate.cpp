// The rate window: offered once in the game's life; a high rating leads to the store page, a low
// one to a mail to support, both through the host.
#include "General/Host.h"
#include "General/TouchableSprite.h"
#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/Sequence.h"
#include "level/LevelEditor.h"
#include "map/Map.h"
#include "map/RateWindow.h"
#include "storage/ObjCCalls.h"

using namespace engine;

namespace {
constexpr int kWindowZ = 7;
constexpr float kCloseAfterMail = 0.2f;
}  // namespace

bool Map::isRatePromptDue(int unlockedLevels) {
    return unlockedLevels == kRatePromptLevels && !ObjCCalls::isRateWindowShown();
}

void Map::createRateWindow() {
    // Stored first: however the window ends, it is not offered again.
    ObjCCalls::setRateWindowShown(true);
    if (!m_rateWindow) {
        RateWindow::Handlers handlers{selector(&Map::rateStarPressed), selector(&Map::rateNextButtonPressed),
                                      selector(&Map::rateGoToAppStore), selector(&Map::sendRateImprovements),
                                      selector(&Map::closeInfoWindow)};
        m_rateWindow.reset(RateWindow::create(this, kWindowZ, this, handlers));
        m_rateWindow->retain();
        m_windows.add(m_rateWindow.get());
    }
    TouchableSprite* window = m_rateWindow->getSprite();
    closeOtherWindows(window);
    if (m_rateWindow->isOpen()) {
        closeWindow(window);
    } else {
        m_rateWindow->clearRating();
        openWindow(window);
    }
    LevelEditor::playTapSound();
}

void Map::removeRateWindow() {
    if (!m_rateWindow) return;
    m_windows.remove(m_rateWindow.get());
    m_rateWindow->removeFromParent();
    m_rateWindow.reset();
}

void Map::rateStarPressed(Ref* star) {
    LevelEditor::playTapSound();
    if (auto* node = dynamic_cast<Node*>(star); node && m_rateWindow) m_rateWindow->chooseStar(node);
}

void Map::rateNextButtonPressed(Ref*) {
    LevelEditor::playTapSound();
    if (m_rateWindow) m_rateWindow->showFollowUp();
}

void Map::rateGoToAppStore(Ref* window) {
    LevelEditor::playTapSound();
    Host::get().rateAppImmediately();
    closeWindow(dynamic_cast<Node*>(window));
}

void Map::sendRateImprovements(Ref* window) {
    LevelEditor::playTapSound();
    Host::get().sendMailToSupport();
    if (!m_rateWindow) return;
    m_rateWindow->markClosing();
    Node* sprite = dynamic_cast<Node*>(window);
    runAction(Sequence::create(DelayTime::create(kCloseAfterMail), CallFunc::create([this, sprite] {
                                   // The map may have dropped the window meanwhile.
                                   if (m_rateWindow && m_rateWindow->getSprite() == sprite) closeWindow(sprite);
                               })));
}
