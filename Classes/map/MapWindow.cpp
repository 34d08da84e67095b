#include "map/MapWindow.h"

#include "General/TouchableSprite.h"

MapWindow::~MapWindow() {
    if (m_sprite) m_sprite->release();
}

void MapWindow::setSprite(TouchableSprite* sprite) {
    if (sprite) sprite->retain();
    if (m_sprite) m_sprite->release();
    m_sprite = sprite;
}

bool MapWindow::isOpen() const { return m_sprite && m_sprite->getOpacity() >= kOpenOpacity; }

bool MapWindow::isTransparent() const { return !m_sprite || m_sprite->getOpacity() == 0; }

bool MapWindow::isShowing() const { return m_sprite && m_sprite->engine::Node::isVisible() && m_sprite->getOpacity() > 0; }
