/*
 * Builds a small window filled by the boost area and passes its two ways of closing on to the
 * owner: the close button runs one callback, a close from elsewhere the other, and both receive
 * the window's sprite.
 */
#include "map/BoostWindow.h"

#include "General/TouchableSprite.h"
#include "map/BoostArea.h"

using namespace engine;

BoostWindow* BoostWindow::create(Node* parent, int z, Ref* target, CallObjectSelector closePressed,
                                 CallObjectSelector closedByPlayer) {
    auto* window = new BoostWindow();
    window->m_target = target;
    window->m_closePressed = closePressed;
    window->m_closedByPlayer = closedByPlayer;
    window->build(parent, z);
    window->autorelease();
    return window;
}

BoostWindow::~BoostWindow() = default;

void BoostWindow::build(Node* parent, int z) {
    TouchableSprite* window = buildSpriteUnderTopBar("small_window.png");
    const Size size = window->getContentSize();
    BoostArea::addCovering(window);

    m_closeButton = TouchableSprite::createWithFrame("shop_close_button_off.png", 0, 50, 50, true, true, 0, true);
    m_closeButton->setLitTexture("shop_close_button_on.png");
    m_closeButton->setOpacity(0);
    m_closeButton->setIsButton(true);
    const Size button = m_closeButton->getContentSize();
    // Assuming a centred anchor, this puts the button's right edge 4 units outside the window and
    // its top edge 12 units above it.
    m_closeButton->setPosition(size.width - button.width / 2 + 4, size.height - button.height / 2 + 12);
    m_closeButton->setEndedAction(this, selector(&BoostWindow::closePressed), nullptr);
    window->addChild(m_closeButton, 10);
    parent->addChild(window, z);
}

// The offer is decided again at each opening, because a video may have come or gone since the
// window was built.
void BoostWindow::onOpening() { BoostArea::setUp(getSprite()); }

void BoostWindow::afterClosedByPlayer() {
    if (m_target && m_closedByPlayer) (m_target->*m_closedByPlayer)(getSprite());
}

void BoostWindow::closePressed(Ref*) {
    if (m_target && m_closePressed) (m_target->*m_closePressed)(getSprite());
}

void BoostWindow::removeFromParent() {
    if (TouchableSprite* window = getSprite()) {
        // Stopped first, so no running fade goes on acting on a detached sprite.
        window->stopAllActions();
        window->removeFromParent();
    }
}
