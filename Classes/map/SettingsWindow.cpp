/*
 * Builds the settings window out of a logout button, three captioned controls and a close button,
 * and switches their pictures. build creates each piece transparent and wires its tap to a handler
 * on the target; only the close button goes through this class first, which adds the window's
 * sprite. The controls take their first state from storage, but nothing here writes a setting: the
 * handlers do the work and call showMusic, showSound or toggleNotificationMark to update the
 * picture.
 */
#include "map/SettingsWindow.h"

#include "General/General.h"
#include "General/GameSprites.h"
#include "General/Localization.h"
#include "General/TouchableSprite.h"
#include "nodes/LabelBMFont.h"
#include "nodes/Sprite.h"
#include "storage/GameData.h"
#include "storage/ObjCCalls.h"

using namespace engine;

namespace {

/// Frames of a switch: normal and lit for each state. The lit frame shows the other state.
struct SwitchFrames {
    const char* onNormal;
    const char* onLit;
    const char* offNormal;
    const char* offLit;
};

// In these names the first on or off is the state pictured and the last tells whether the button
// is lit. The lit frame of the on state is therefore the off picture, lit.
const SwitchFrames kSoundFrames = {"small_fx-on_button_off.png", "small_fx-off_button_on.png", "small_fx-off_button_off.png",
                                   "small_fx-on_button_on.png"};
const SwitchFrames kMusicFrames = {"small_music-on_button_off.png", "small_music-off_button_on.png",
                                   "small_music-off_button_off.png", "small_music-on_button_on.png"};

// Normal and lit frames change together; with only one replaced, a press would preview the state
// the switch is already in.
void showSwitch(TouchableSprite* button, const SwitchFrames& frames, bool on) {
    button->setNormalTexture(on ? frames.onNormal : frames.offNormal);
    button->setLitTexture(on ? frames.onLit : frames.offLit);
}

// Starts transparent like the other pieces of the window. The frame given here is only a first
// picture: the caller sets the lit frame afterwards.
TouchableSprite* switchButton(const char* frame, const Point& at, Ref* target, CallObjectSelector handler) {
    TouchableSprite* button = TouchableSprite::createWithFrame(frame, 0, 0, 0, true, true, 0, true);
    button->setIsButton(true);
    button->setOpacity(0);
    button->setPosition(at);
    button->setEndedAction(target, handler, nullptr);
    return button;
}

}  // namespace

// The result is autoreleased, so a caller that keeps it must retain it. The parent receives the
// window's sprite, not this object.
SettingsWindow* SettingsWindow::create(Node* parent, int z, Ref* target, const Handlers& handlers) {
    auto* window = new SettingsWindow();
    window->build(parent, z, target, handlers);
    window->autorelease();
    return window;
}

SettingsWindow::~SettingsWindow() = default;

void SettingsWindow::build(Node* parent, int z, Ref* target, const Handlers& handlers) {
    // Kept for closePressed only; the other buttons get the target and their handler directly.
    m_target = target;
    m_closePressed = handlers.close;
    // Comes first because the positions below are measured from this sprite's width and the pieces
    // become its children.
    TouchableSprite* window = buildLowerSprite("level_complit_window.png");
    const float w = window->getContentSize().width;

    m_logoutButton = TouchableSprite::createWithFrame("window_unlock_invite_butt_off.png", 0, 0, 0, true, true, 0, true);
    m_logoutButton->setLitFileTexture("window_unlock_invite_butt_on.png");
    m_logoutButton->setIsButton(true);
    m_logoutButton->setOpacity(0);
    m_logoutButton->setPosition(w / 2 - 3, 43);
    m_logoutButton->setEndedAction(target, handlers.logout, nullptr);
    const Size buttonSize = m_logoutButton->getContentSize();
    LabelBMFont* logoutText = LabelBMFont::create(Localization::getString("LOGOUT"), "font_30pt.fnt",
                                                  LabelBMFont::kAutomaticWidth, TextAlignment::Center);
    logoutText->setOpacity(0);
    // Text and icon are children of the button, so they are placed from its size and move along
    // with it.
    logoutText->setPosition(buttonSize.width / 2 + 18, buttonSize.height / 2 - 4);
    m_logoutButton->addChild(logoutText, 1);
    Sprite* icon = GameSprites::frame("f_for_connect_button.png");
    icon->setOpacity(0);
    // Measured from the text's real width, since the translated word varies in length. A text 100
    // wide centred at x = 150 puts the icon at 150 - 50 - 19 = 81.
    icon->setPosition(logoutText->getPositionX() - logoutText->getBoundingBox().size.width / 2 - 19,
                      logoutText->getPositionY() + 2);
    m_logoutButton->addChild(icon, 1);
    window->addChild(m_logoutButton);

    // Each caption stands level with its switch, whatever the window picture's height.
    const Point markAt(w / 2 - 116, 150);
    const char* captions[] = {"NOTIFICATION", "SOUND_FX", "MUSIC"};
    // The heights are 150, 231 and 313. The sound and music switches below repeat the offsets 81
    // and 163, so change both places together.
    const float captionY[] = {markAt.y, markAt.y + 81, markAt.y + 163};
    for (int i = 0; i < 3; ++i) {
        LabelBMFont* caption = LabelBMFont::create(Localization::getString(captions[i]), "font_36pt.fnt",
                                                   LabelBMFont::kAutomaticWidth, TextAlignment::Left);
        caption->setOpacity(0);
        // Anchored at the left edge, so captions of different lengths start at the same x.
        caption->setAnchorPoint(Point(0, 0.5f));
        caption->setPosition(w / 2 - 50, captionY[i]);
        window->addChild(caption);
    }

    m_notificationButton = switchButton("pause_button_done.png", markAt, target, handlers.notification);
    // Both frames are the same because this button never changes its look; the separate mark on
    // top shows the state.
    m_notificationButton->setLitTexture("pause_button_done.png");
    window->addChild(m_notificationButton);
    m_notificationMark = GameSprites::frame("done_symbol.png");
    m_notificationMark->setOpacity(0);
    m_notificationMark->setPosition(markAt);
    // The mark is always created and only hidden when reminders are off, so toggling needs no new
    // sprite.
    m_notificationMark->setVisible(ObjCCalls::isNotificated());
    window->addChild(m_notificationMark, 2);

    m_soundButton = switchButton(kSoundFrames.onNormal, Point(markAt.x, markAt.y + 81), target, handlers.sound);
    m_soundButton->setTouchAnchorPoint(Point(0.1f, 0.1f));
    // Must follow the creation of the button, which showSwitch writes to. It replaces the on frame
    // used above with the stored state and sets the lit frame.
    showSound(GameData::isEffectsPlaying());
    window->addChild(m_soundButton, 2);
    m_musicButton = switchButton(kMusicFrames.onNormal, Point(markAt.x, markAt.y + 163), target, handlers.music);
    m_musicButton->setTouchAnchorPoint(Point(0.5f, 3.3f));
    showMusic(GameData::isBackgroundMusicPlaying());
    window->addChild(m_musicButton, 2);

    m_closeButton = addCornerCloseButton(this, selector(&SettingsWindow::closePressed));

    parent->addChild(window, z);
}

void SettingsWindow::showMusic(bool on) { showSwitch(m_musicButton, kMusicFrames, on); }
void SettingsWindow::showSound(bool on) { showSwitch(m_soundButton, kSoundFrames, on); }

// The mark's visibility is the only state read here. The result is returned so that the caller can
// act on it.
bool SettingsWindow::toggleNotificationMark() {
    const bool on = !m_notificationMark->isVisible();
    m_notificationMark->setVisible(on);
    return on;
}

// Passes on the window's sprite in place of the pressed button. Without a target or handler the
// press does nothing, and the window is not closed here.
void SettingsWindow::closePressed(Ref*) {
    if (m_target && m_closePressed) (m_target->*m_closePressed)(getSprite());
}
