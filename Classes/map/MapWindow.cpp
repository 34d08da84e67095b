/*
 * Keeps one sprite per window and reads the window's state from the sprite's opacity instead of a
 * separate flag. A derived class first calls one of the build methods, which store the sprite
 * through setSprite(); the close button helpers add to that sprite and need it to exist. The
 * reference to the sprite is held until the destructor, even after removeFromParent() has taken it
 * off the scene.
 */
#include "map/MapWindow.h"

#include "General/General.h"
#include "General/TouchableSprite.h"

MapWindow::~MapWindow() {
    if (m_sprite) m_sprite->release();
}

void MapWindow::setSprite(TouchableSprite* sprite) {
    // Retained before the old one is released, so passing the current sprite again cannot destroy
    // it in between.
    if (sprite) sprite->retain();
    if (m_sprite) m_sprite->release();
    m_sprite = sprite;
}

// Opacity 1 to 49 is neither open nor transparent, as in the first part of a fade-in.
bool MapWindow::isOpen() const { return m_sprite && m_sprite->getOpacity() >= kOpenOpacity; }

bool MapWindow::isTransparent() const { return !m_sprite || m_sprite->getOpacity() == 0; }

// The qualified call asks the node's own flag and bypasses any override in the sprite's class.
bool MapWindow::isShowing() const { return m_sprite && m_sprite->engine::Node::isVisible() && m_sprite->getOpacity() > 0; }

TouchableSprite* MapWindow::buildSpriteUnderTopBar(const char* file) {
    TouchableSprite* window = TouchableSprite::createWithFile(file, 0, 0, 0, true, true, 1, true);
    setSprite(window);
    window->setOpacity(0);
    window->setVisible(false);
    // The top edge ends up 61 points below the screen's: on a height of 960, a window 600 high is
    // centred at 599 and reaches up to 899.
    window->setPosition(General::centerPoint.x - 1, General::windowSize.height - window->getContentSize().height / 2 - 61);
    return window;
}

TouchableSprite* MapWindow::buildLowerSprite(const char* file) {
    TouchableSprite* window = buildSpriteUnderTopBar(file);
    // Replaces the position just set; the window stands 108 points lower.
    window->setPosition(General::centerPoint.x - 1, General::windowSize.height - window->getContentSize().height / 2 - 169);
    return window;
}

TouchableSprite* MapWindow::addCornerCloseButton(engine::Ref* target, engine::CallObjectSelector handler) {
    TouchableSprite* button = TouchableSprite::createWithFrame("shop_close_button_off.png", 0, 50, 50, true, true, 0, true);
    button->setLitTexture("shop_close_button_on.png");
    button->setIsButton(true);
    button->setOpacity(0);
    const engine::Size size = button->getContentSize();
    const engine::Size window = m_sprite->getContentSize();
    // The button sticks out of the window, 4 points to the right and 12 at the top.
    button->setPosition(window.width - size.width / 2 + 4, window.height - size.height / 2 + 12);
    button->setEndedAction(target, handler, nullptr);
    m_sprite->addChild(button);
    return button;
}

void MapWindow::removeFromParent() {
    if (!m_sprite) return;
    m_sprite->stopAllActions();
    m_sprite->removeFromParent();
}

TouchableSprite* MapWindow::addCloseButton(const engine::Point& at, engine::Ref* target, engine::CallObjectSelector handler,
                                           int priority) {
    TouchableSprite* button = TouchableSprite::createWithFrame("close_button_off.png", 0, -30, -30, true, true, priority, true);
    button->setLitTexture("close_button_on.png");
    button->setIsButton(true);
    button->setPosition(at);
    button->setEndedAction(target, handler, nullptr);
    m_sprite->addChild(button, 2);
    return button;
}
