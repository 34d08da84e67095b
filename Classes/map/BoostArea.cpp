#include "map/BoostArea.h"

#include "General/GameSprites.h"
#include "General/Host.h"
#include "map/WindowStack.h"
#include "nodes/Sprite.h"

namespace BoostArea {
namespace {
void setPanelChildrenVisible(engine::Node* area, int panelTag, bool visible) {
    if (engine::Node* panel = area->getChildByTag(panelTag))
        for (engine::Node* child : panel->getChildren()) child->setVisible(visible);
}
}  // namespace

void addTo(engine::Node* window, float gap) {
    engine::Sprite* area = GameSprites::file("small_window.png");
    area->setOpacity(0);
    const engine::Size size = window->getContentSize();
    area->setPosition(size.width / 2 + 7, -gap - area->getContentSize().height / 2);
    for (int tag : WindowStack::kTagBoostPanels) {
        engine::Node* panel = engine::Node::create();
        panel->setContentSize(area->getContentSize());
        area->addChild(panel, 0, tag);
    }
    window->addChild(area, 0, WindowStack::kTagBoostArea);
}

void setUp(engine::Node* window) {
    engine::Node* area = window ? window->getChildByTag(WindowStack::kTagBoostArea) : nullptr;
    if (!area) return;
    const bool offer = Host::get().isRewardedVideoAvailable();
    area->setVisible(offer);
    setPanelChildrenVisible(area, WindowStack::kTagBoostPanels[0], offer);
    setPanelChildrenVisible(area, WindowStack::kTagBoostPanels[1], false);
    setPanelChildrenVisible(area, WindowStack::kTagBoostPanels[2], false);
}

void hide(engine::Node* window) {
    engine::Node* area = window ? window->getChildByTag(WindowStack::kTagBoostArea) : nullptr;
    if (!area) return;
    area->setVisible(false);
    for (int tag : WindowStack::kTagBoostPanels) setPanelChildrenVisible(area, tag, false);
}

}  // namespace BoostArea
