#include "map/InfoWindow.h"

#include <string>

#include "General/GameSprites.h"
#include "General/Localization.h"
#include "General/TouchableSprite.h"
#include "base/Log.h"

using namespace engine;

InfoWindow* InfoWindow::create(Node* parent, int z, Ref* target, CallObjectSelector closePressed) {
    auto* window = new InfoWindow();
    window->m_target = target;
    window->m_closePressed = closePressed;
    window->build(parent, z);
    window->autorelease();
    return window;
}

InfoWindow::~InfoWindow() = default;

void InfoWindow::build(Node* parent, int z) {
    TouchableSprite* window = buildSpriteUnderTopBar("no_lives_window.png");
    const Size size = window->getContentSize();

    // The explanation is a picture per language, named by the text key.
    // The window's panel lets what is under it show through, and under it is the shop: laid
    // twice, the panel hides the shop's prices behind the explanations.
    Sprite* backing = GameSprites::file("no_lives_window.png");
    backing->setPosition(size.width / 2, size.height / 2);
    window->addChild(backing);

    const std::string textPicture = Localization::getString("INFO_TEXT");
    engine::log("%s", textPicture.c_str());
    for (const char* frame : {textPicture.c_str(), "bonuses_info_icons.png"}) {
        Sprite* picture = GameSprites::frame(frame);
        picture->setAnchorPoint(Point(0, 0));
        picture->setPosition(0, 0);
        window->addChild(picture);
    }

    // The window opens over the shop, whose close button sits at the same place: this one is
    // offered the tap first (the dispatcher serves equal priorities in arrival order).
    m_closeButton = addCloseButton(Point(size.width / 2, 38), this, selector(&InfoWindow::closePressed), -1);
    parent->addChild(window, z);
}

void InfoWindow::closePressed(Ref*) {
    if (m_target && m_closePressed) (m_target->*m_closePressed)(getSprite());
}
