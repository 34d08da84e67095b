#include "level/PauseMenu.h"

#include "General/GameSprites.h"
#include "General/General.h"
#include "General/TouchableSprite.h"
#include "actions/DelayTime.h"
#include "actions/FadeTo.h"
#include "actions/MoveBy.h"
#include "actions/MoveTo.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "actions/Spawn.h"
#include "nodes/LayerColor.h"
#include "storage/GameData.h"

using engine::Point;

namespace {

constexpr float kMenuStep = 0.15f;     // every move of the menu takes this long
constexpr float kPanelDelay = 0.075f;  // the panel follows the buttons by half a step
constexpr std::uint8_t kDimOpacity = 190;

/// The small buttons of the menu, in the order they are drawn (music, effects, menu). A switch's
/// normal picture shows its state and its lit picture what a tap gives.
struct SmallButtonRule {
    const char* normalOn;
    const char* litOn;
    const char* normalOff;
    const char* litOff;
    Point touchArea;
    Point touchAnchor;
    Point grow;    // the move while it grows from the pause button
    Point settle;  // and the settle after it
};
const SmallButtonRule kSmallButtons[3] = {
    {"small_music-on_button_off.png", "small_music-off_button_on.png", "small_music-off_button_off.png",
     "small_music-on_button_on.png", Point(-20, -5), Point(0.5f, 3.3f), Point(-146, -43), Point(10, 10)},
    {"small_fx-on_button_off.png", "small_fx-off_button_on.png", "small_fx-off_button_off.png", "small_fx-on_button_on.png",
     Point(-20, -20), Point(0.1f, 0.1f), Point(-114, -119), Point(15, 15)},
    {"small_menu_button_off.png", "small_menu_button_on.png", nullptr, nullptr, Point(10, -20), Point(-1.3f, 0.5f),
     Point(-26, -151), Point(0, 10)},
};

/// A HUD button: `frame`, lit `lit`, taking taps before the game's other buttons.
TouchableSprite* hudButton(const char* frame, const char* lit) {
    TouchableSprite* button = TouchableSprite::createWithFrame(frame, 0, 0, 0, true, true, 10, true);
    button->setLitTexture(lit);
    button->setIsButton(true);
    button->setPriority(0);
    return button;
}

}  // namespace

const Point PauseMenu::kPanelOffset(40, 36);

Point PauseMenu::openOffset(int button) { return kSmallButtons[button].grow + kSmallButtons[button].settle; }

void PauseMenu::build(engine::Node& layer, const Point& place, engine::Ref* target, const Handlers& handlers) {
    m_layer = &layer;
    m_pause = hudButton("pause_button_off.png", "pause_button_on.png");
    m_pause->setOpacity(0);
    m_pause->setPosition(place);
    m_pause->setEndedAction(target, handlers.pause, nullptr);

    m_panel = GameSprites::frame("small_ingame_button_background.png");
    m_panel->setAnchorPoint(Point(1, 1));
    m_panel->setOpacity(0);
    m_panel->setPosition(place + kPanelOffset);
    layer.addChild(m_panel, 2);

    const engine::CallObjectSelector smallHandlers[3] = {handlers.music, handlers.effects, handlers.menu};
    for (int i = 0; i < 3; ++i) {
        const SmallButtonRule& rule = kSmallButtons[i];
        TouchableSprite* button = hudButton(rule.normalOn, rule.litOn);
        button->setAdditionalTouchArea(rule.touchArea.x, rule.touchArea.y);
        button->setTouchAnchorPoint(rule.touchAnchor);
        button->setScale(0);
        button->setPosition(place);
        button->setEndedAction(target, smallHandlers[i], nullptr);
        layer.addChild(button, 2);  // the pause button is drawn over the three that hide under it
        m_buttons[i] = button;
    }
    layer.addChild(m_pause, 2);

    // The resume button lies over the pause button. While the menu is open it must take the taps
    // there before the pause button does; while transparent it ignores them (opacity control),
    // so they reach the pause button.
    m_resume = hudButton("small_resume_button_off.png", "small_resume_button_on.png");
    m_resume->setPriority(-1);
    m_resume->setOpacity(0);
    m_resume->setPosition(place);
    m_resume->setEndedAction(target, handlers.resume, nullptr);
    layer.addChild(m_resume, 2);

}

void PauseMenu::addDimLayer() {
    m_dim = engine::LayerColor::create(engine::Color4B{0, 0, 0, 255}, General::windowSize.width, General::windowSize.height);
    m_dim->setOpacity(0);
    m_layer->addChild(m_dim, 2);
}

Point PauseMenu::getPauseButtonPlace() const { return m_pause->getPosition(); }

bool PauseMenu::isOpen() const { return m_buttons[kMusic]->getScale() > 0.9f; }

void PauseMenu::unfold() {
    using namespace engine;
    const Point P = m_pause->getPosition();
    m_resume->setOpacity(255);
    for (int i = 0; i < 3; ++i) {
        TouchableSprite* button = m_buttons[i];
        button->stopAllActions();
        button->setPosition(P);
        button->setScale(0);
        button->setOpacity(255);
        button->runAction(Sequence::create(Spawn::create(MoveBy::create(kMenuStep, kSmallButtons[i].grow), ScaleTo::create(kMenuStep, 1)),
                                           MoveBy::create(kMenuStep, kSmallButtons[i].settle)));
    }
    m_panel->stopAllActions();
    m_panel->setScale(0);
    m_panel->setOpacity(0);
    m_panel->setPosition(P + kPanelOffset);
    m_panel->runAction(Sequence::create(DelayTime::create(kPanelDelay),
                                        Spawn::create(ScaleTo::create(kMenuStep, 1), FadeTo::create(kMenuStep, 255))));
}

void PauseMenu::showOpenAtOnce() {
    const Point P = m_pause->getPosition();
    m_resume->stopAllActions();
    m_resume->setOpacity(255);
    for (int i = 0; i < 3; ++i) {
        m_buttons[i]->stopAllActions();
        m_buttons[i]->setPosition(P + openOffset(i));
        m_buttons[i]->setScale(1);
        m_buttons[i]->setOpacity(255);
    }
    m_panel->stopAllActions();
    m_panel->setPosition(P + kPanelOffset);
    m_panel->setScale(1);
    m_panel->setOpacity(255);
    m_layer->reorderChild(m_dim, 1);
    m_dim->stopAllActions();
    m_dim->setOpacity(kDimOpacity);
}

void PauseMenu::dim() {
    // Under the buttons and counters (z 2), over the blocks and banners.
    m_layer->reorderChild(m_dim, 1);
    m_dim->stopAllActions();
    m_dim->runAction(engine::FadeTo::create(kMenuStep, kDimOpacity));
}

void PauseMenu::undim() {
    m_dim->stopAllActions();
    m_dim->runAction(engine::FadeTo::create(kMenuStep, 0));
}

void PauseMenu::close(bool foldButtons) {
    using namespace engine;
    m_resume->setOpacity(0);
    if (foldButtons) {
        const Point P = m_pause->getPosition();
        for (TouchableSprite* button : m_buttons) {
            button->stopAllActions();
            button->runAction(Sequence::create(DelayTime::create(kMenuStep),
                                               Spawn::create(MoveTo::create(kMenuStep, P), ScaleTo::create(kMenuStep, 0)),
                                               FadeTo::create(0, 0)));
        }
        m_panel->stopAllActions();
        m_panel->runAction(FadeTo::create(kMenuStep, 0));
    }
    undim();
}

void PauseMenu::foldForLeaving() {
    using namespace engine;
    const Point P = m_pause->getPosition();
    m_resume->stopAllActions();
    m_resume->runAction(FadeTo::create(kMenuStep, 0));
    for (int i = 0; i < 3; ++i) {
        TouchableSprite* button = m_buttons[i];
        button->stopAllActions();
        // The menu button shrinks into the pause button; the switches fade as they go.
        FiniteTimeAction* away = i == kMenu ? static_cast<FiniteTimeAction*>(Spawn::create(MoveTo::create(kMenuStep, P), ScaleTo::create(kMenuStep, 0)))
                                            : Spawn::create(FadeTo::create(kMenuStep, 0), MoveTo::create(kMenuStep, P),
                                                            ScaleTo::create(kMenuStep, 0));
        button->runAction(Sequence::create(DelayTime::create(kMenuStep), away, FadeTo::create(0, 0)));
    }
    m_panel->stopAllActions();
    m_panel->runAction(FadeTo::create(kMenuStep, 0));
    undim();
}

void PauseMenu::reset() {
    // The menu closed, its small buttons folded under the pause button whatever they were doing
    // when the last level was left.
    m_dim->stopAllActions();
    m_dim->setOpacity(0);
    m_pause->setOpacity(255);
    m_resume->setOpacity(0);
    m_panel->setOpacity(0);
    for (TouchableSprite* button : m_buttons) {
        button->setOpacity(0);
        button->stopAllActions();
        button->setPosition(m_pause->getPosition());
        button->setScale(0);
    }
    showEffectsSwitch(GameData::isEffectsPlaying());
    showMusicSwitch(GameData::isBackgroundMusicPlaying());
}

namespace {
void showSwitch(TouchableSprite* button, const SmallButtonRule& rule, bool on) {
    button->setNormalTexture(on ? rule.normalOn : rule.normalOff);
    button->setLitTexture(on ? rule.litOn : rule.litOff);
}
}  // namespace

void PauseMenu::showMusicSwitch(bool on) { showSwitch(m_buttons[kMusic], kSmallButtons[kMusic], on); }
void PauseMenu::showEffectsSwitch(bool on) { showSwitch(m_buttons[kEffects], kSmallButtons[kEffects], on); }
