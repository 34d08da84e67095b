/*
 * Draws the bar at the bottom of the map and runs what hangs on it: the internet indicator, the
 * Facebook connect button, and the connect and maker windows. The sprites are children of the map
 * and only pointers to them are kept, so build must run before the indicator can show anything. A
 * connection check goes out to the host and its answer returns to intertetConnected, with
 * m_connectionState deciding which icons move. Windows are built on first use, hidden at opacity
 * 0, and then opened and closed by toggleWindow, which also switches touch on the path.
 */
#include "social/SocialBar.h"

#include <cstdio>

#include "General/GameSprites.h"
#include "General/General.h"
#include "General/Host.h"
#include "General/LabelTTF.h"
#include "General/Localization.h"
#include "General/TouchableSprite.h"
#include "actions/DelayTime.h"
#include "actions/FadeTo.h"
#include "actions/RepeatForever.h"
#include "actions/RotateBy.h"
#include "actions/Sequence.h"
#include "base/Log.h"
#include "base/Value.h"
#include "level/LevelEditor.h"
#include "map/Map.h"
#include "nodes/LabelBMFont.h"
#include "social/MFacebook.h"
#include "social/SocialWindow.h"
#include "storage/ObjCCalls.h"

namespace {

constexpr float kConnectButtonFadeSeconds = 0.5f;
constexpr float kIndicatorFadeSeconds = 0.25f;
constexpr float kIndicatorAnswerDelay = 2.0f;  // the check shows at least this long
constexpr float kIndicatorOnSeconds = 3.0f;
constexpr float kSpinnerDegreesPerSecond = 180.0f;
constexpr int kConnectPromptLevels = 10;
// The map's layers for the bar's parts.
constexpr int kPlateZ = -1;
constexpr int kOverlayZ = 4;
constexpr int kConnectButtonZ = 5;
constexpr int kWindowZ = 7;
constexpr int kPlatePriority = 2;

// Settings: where the maker's pages are.
constexpr const char* kMakerSiteURL = "https://www.morvek.com";
// The index is the number showMakerWindow gives each icon, so this table and the tints must keep
// the same order and length.
constexpr const char* kOtherTitleURLs[4] = {
    "market://details?id=com.morvek.kv4", "market://details?id=com.morvek.kv3", "market://details?id=com.morvek.kv2",
    "market://details?id=com.morvek.kv1"};
// The other titles have no icons of their own in our art yet: the game's icon, tinted per title.
const engine::Color3B kOtherTitleTints[4] = {{255, 255, 255}, {255, 190, 150}, {170, 220, 255}, {200, 255, 170}};

// Fades a node and its direct children, each with an action of its own; deeper descendants are not
// touched. Running actions are stopped first, so an earlier fade cannot pull the opacity the other
// way.
void fadeWithChildren(engine::Node* node, std::uint8_t opacity) {
    node->stopAllActions();
    node->runAction(engine::FadeTo::create(kConnectButtonFadeSeconds, opacity));
    for (engine::Node* child : node->getChildren()) {
        child->stopAllActions();
        child->runAction(engine::FadeTo::create(kConnectButtonFadeSeconds, opacity));
    }
}

// Valid only while the node handed to the bar really is a Map: static_cast checks nothing at run
// time.
Map& mapOf(engine::Node& node) { return static_cast<Map&>(node); }

}  // namespace

SocialBar::~SocialBar() {
    // The close buttons carry actions that name the map and the window around them. These are
    // cleared while the buttons still exist, as the bar keeps their pointers without retaining
    // them.
    for (TouchableSprite* close : m_closeButtons)
        if (close) close->setEndedAction(nullptr, nullptr, nullptr);
    // The bar goes with the map, after the map's window stack (which holds no references).
    for (SocialWindow* part : {m_connectPart, m_makerPart})
        if (part) part->release();
}

void SocialBar::build() {
    const float W = General::windowSize.width;
    TouchableSprite* plate =
        TouchableSprite::createWithFrame("facebook_plashka.png", -1, 0, -50, false, true, kPlatePriority, true);
    const engine::Size plateSize = plate->getContentSize();
    plate->setTouchAnchorPoint(engine::Point(0.5f, -0.1f));
    plate->setPosition(engine::Point(General::centerPoint.x, plateSize.height / 2));
    m_map.addChild(plate, kPlateZ);

    engine::Sprite* left = GameSprites::frame("facebook_nakladka_l.png");
    left->setPosition(engine::Point(85, plateSize.height / 2));
    m_map.addChild(left, kOverlayZ);
    engine::Sprite* right = GameSprites::frame("facebook_nakladka_r.png");
    right->setPosition(engine::Point(W - 50, plateSize.height / 2));
    m_map.addChild(right, kOverlayZ);

    // The indicator (left) before the connect button (right) at the same depth: the two never
    // overlap, and so the overlays, the indicator and the button draw in one call.
    const char* frames[4] = {"wifi_load.png", "wifi_znak.png", "wifi_on.png", "wifi_off.png"};
    for (int i = 0; i < 4; ++i) {
        m_indicator[i] = GameSprites::frame(frames[i]);
        m_indicator[i]->setPosition(engine::Point(40, 50));
        m_indicator[i]->setOpacity(0);
        m_map.addChild(m_indicator[i], kConnectButtonZ);
    }
    // Starting as not connected makes the first check show the spinner.
    m_connectionState = kNotConnected;

    TouchableSprite* connect = makeConnectButton(&m_map, kConnectButtonZ);
    const engine::Size size = connect->getContentSize();
    connect->setPosition(engine::Point(W - 10 - size.width / 2, size.height / 2 + 3));
}

// Makes the button for both the bar and the connect window; the caller sets its position. Both
// copies carry the same tag and action, so a tap on either reaches loginFacebookPressed.
TouchableSprite* SocialBar::makeConnectButton(engine::Node* parent, int zOrder) {
    TouchableSprite* button = TouchableSprite::createWithFrame("window_unlock_invite_butt_off.png", kConnectButtonTag,
                                                               0, 0, true, true, 0, true);
    button->setLitFileTexture("window_unlock_invite_butt_on.png");
    button->setIsButton(true);
    button->setEndedAction(&m_map, selector(&Map::loginFacebookPressed), nullptr);
    const engine::Size size = button->getContentSize();
    engine::LabelBMFont* label = engine::LabelBMFont::create(Localization::getString("CONNECT"), "font_30pt.fnt",
                                                             engine::LabelBMFont::kAutomaticWidth,
                                                             engine::TextAlignment::Center);
    // Moved 18 to the right to make room for the "f", which follows the text's left edge: in a
    // button 200 wide, a label 100 wide is centred at 118 and starts at 68, so the "f" sits at 49.
    // A longer translation moves it further left.
    const engine::Point labelAt(size.width / 2 + 18, size.height / 2 - 4);
    label->setPosition(labelAt);
    engine::Sprite* f = GameSprites::frame("f_for_connect_button.png");
    f->setPosition(engine::Point(labelAt.x - label->getContentSize().width / 2 - 19, labelAt.y + 2));
    // The "f" stands left of the text: added first, it draws in the button's own call.
    button->addChild(f);
    button->addChild(label);
    parent->addChild(button, zOrder, kConnectButtonTag);
    return button;
}

// Null when the map has no such child or it is of another type; fadeInConnectButton then makes a
// new button.
TouchableSprite* SocialBar::getConnectButton() const {
    return dynamic_cast<TouchableSprite*>(m_map.getChildByTag(kConnectButtonTag));
}

// --- Connection ----------------------------------------------------------------------------------

void SocialBar::checkInternetConnection() {
    if (m_indicator[kOn]) {
        // An earlier answer may still be waiting in its delay, so its actions are stopped before
        // the icon is hidden.
        for (int icon : {kOn, kOff}) {
            m_indicator[icon]->stopAllActions();
            m_indicator[icon]->setOpacity(0);
        }
        if (m_connectionState == kNotConnected) {
            for (int icon : {kSpinner, kSign}) {
                // Stopping also ends the endless rotation left from the previous check, so that
                // rotations do not pile up on the spinner.
                m_indicator[icon]->stopAllActions();
                m_indicator[icon]->runAction(engine::FadeTo::create(kIndicatorFadeSeconds, 255));
            }
            m_indicator[kSpinner]->runAction(
                engine::RepeatForever::create(engine::RotateBy::create(1.0f, kSpinnerDegreesPerSecond)));
        }
    }
    Host::get().checkInternetConnection();
}

void SocialBar::intertetConnected(bool connected) {
    using namespace engine;
    if (!m_indicator[kSpinner]) return;
    // Tested before the state changes below: the check shows the spinner only if it starts while
    // not connected.
    if (m_connectionState == kNotConnected)
        m_indicator[kSpinner]->runAction(
            Sequence::create(DelayTime::create(kIndicatorAnswerDelay), FadeTo::create(kIndicatorFadeSeconds, 0)));
    if (connected) {
        if (m_connectionState == kConnected) return;
        engine::log("connected");
        m_connectionState = kConnected;
        // Waits 2 s, fades in for 0.25 s, stays 3 s and fades out for 0.25 s, 5.5 s in all. The
        // "off" icon below has no such ending and stays until the next check hides it.
        m_indicator[kOn]->runAction(Sequence::create(
            DelayTime::create(kIndicatorAnswerDelay), FadeTo::create(kIndicatorFadeSeconds, 255),
            DelayTime::create(kIndicatorOnSeconds), FadeTo::create(kIndicatorFadeSeconds, 0)));
        m_indicator[kSign]->runAction(
            Sequence::create(DelayTime::create(kIndicatorAnswerDelay), FadeTo::create(kIndicatorFadeSeconds, 0)));
    } else {
        m_connectionState = kNotConnected;
        engine::log("disconnected");
        m_indicator[kOff]->runAction(
            Sequence::create(DelayTime::create(kIndicatorAnswerDelay), FadeTo::create(kIndicatorFadeSeconds, 255)));
    }
}

// --- Logging in and out ----------------------------------------------------------------------------

void SocialBar::fadeOutConnectButton() {
    engine::Node* button = m_map.getChildByTag(kConnectButtonTag);
    if (button && button->getOpacity() != 0) fadeWithChildren(button, 0);
}

void SocialBar::fadeInConnectButton() {
    TouchableSprite* button = getConnectButton();
    if (!button) {
        button = makeConnectButton(&m_map, kConnectButtonZ);
        const engine::Size size = button->getContentSize();
        button->setPosition(engine::Point(General::windowSize.width - 10 - size.width / 2, size.height / 2 + 3));
    }
    fadeWithChildren(button, 255);
}

void SocialBar::loginFacebookPressed() {
    LevelEditor::playTapSound();
    if (!MFacebook::isLogedIn()) {
        engine::log("Facebook: Log in");
        MFacebook::login(true);
    }
    // A tap on the bar's button may come with the window closed or never built; only a visible
    // window is closed and gives touch back to the path.
    if (m_connectWindow && m_connectWindow->getOpacity() != 0) {
        if (RollMenu* path = mapOf(m_map).getRollMenu()) path->enableTouch();
        mapOf(m_map).closeWindow(m_connectWindow);
    }
}

bool SocialBar::isConnectPromptDue(int unlockedLevels) {
    // Due at exactly 10 unlocked levels, not at 9 or 11, and only until the shown flag is set, by
    // the window or by a login.
    return unlockedLevels == kConnectPromptLevels && ObjCCalls::getLevelStars(0) >= 0 &&
           !ObjCCalls::isFbConnectWindowShown();
}

// Builds a hidden window and hands back two things: the sprite, and through part the SocialWindow
// that goes on the map's window stack and is released in the destructor.
TouchableSprite* SocialBar::makeWindow(SocialWindow** part, const char* name) {
    // With opacity control, like every window and button of the map: a closed window stays in the
    // scene three times its size and would otherwise take every tap on the path under it.
    TouchableSprite* window = TouchableSprite::createWithFile("level_complit_window.png", -1, 0, 0, true, true, 1, true);
    window->setPosition(engine::Point(General::centerPoint.x - 1,
                                      General::windowSize.height - window->getContentSize().height / 2 - 61));
    window->setOpacity(0);
    m_map.addChild(window, kWindowZ);
    *part = SocialWindow::create(window, name);
    mapOf(m_map).getWindowStack().add(*part);
    return window;
}

TouchableSprite* SocialBar::makeCloseButton(TouchableSprite* window) {
    TouchableSprite* close =
        TouchableSprite::createWithFrame("close_button_off.png", -1, -30, -30, true, true, 0, true);
    close->setLitTexture("close_button_on.png");
    close->setIsButton(true);
    close->setPosition(engine::Point(window->getContentSize().width / 2, 38));
    close->setEndedAction(&m_map, selector(&Map::closeInfoWindow), window);
    window->addChild(close);
    return close;
}

void SocialBar::toggleWindow(TouchableSprite* window) {
    RollMenu* path = mapOf(m_map).getRollMenu();
    // Opacity stands for open or closed, also in the middle of a fade: at 120 the window closes,
    // at 30 it opens. The path's touch is off from opening until closing.
    if (window->getOpacity() > 49) {
        if (path) path->enableTouch();
        mapOf(m_map).closeWindow(window);
    } else {
        if (path) path->disableTouch();
        mapOf(m_map).openWindow(window);
    }
}

void SocialBar::showFbConnectWindow() {
    // Set before anything is shown, so isConnectPromptDue does not ask for the window a second
    // time.
    ObjCCalls::setFbConnectWindowShown(true);
    if (!m_connectWindow) {
        m_connectWindow = makeWindow(&m_connectPart, "connect");
        const engine::Size size = m_connectWindow->getContentSize();
        TouchableSprite* connect = makeConnectButton(m_connectWindow, 0);
        connect->setPosition(engine::Point(size.width / 2, 158));
        connect->setOpacity(0);
        LabelTTF* text = LabelTTF::create(Localization::getString("CONNECT_FACEBOOK").c_str(), "font_36pt.fnt", 36, 0);
        text->setPosition(engine::Point(size.width / 2, 320));
        m_connectWindow->addChild(text);
        m_closeButtons[0] = makeCloseButton(m_connectWindow);
    }
    toggleWindow(m_connectWindow);
}

// --- Share, leaderboard, maker ------------------------------------------------------------------------

void SocialBar::formatShareText(int unlockedLevels, char* text, std::size_t size) {
    // The unlocked count serves as the level number in the text. snprintf cuts the message to fit
    // size, including the closing zero.
    std::snprintf(text, size, "I'm on level %d in Kelvane!", unlockedLevels);
}

void SocialBar::share(int unlockedLevels) {
    LevelEditor::playTapSound();
    char text[kShareTextSize];
    formatShareText(unlockedLevels, text, sizeof text);
    Host::get().shareMessage("Kelvane", text, "app-icon.png");
}

void SocialBar::openLeaderboard() {
    // Remembered so that a Google login completed later opens the leaderboard by itself.
    m_leaderboardPending = true;
    Host::get().showLeaderboards();
}

void SocialBar::googleLoginSuccsesful(int unlockedLevels) {
    Host::get().updateTopScoreLeaderboard(unlockedLevels);
    if (!m_leaderboardPending) return;
    openLeaderboard();
    // Cleared after openLeaderboard, because that call sets the flag again; the other way round, a
    // later login would open the leaderboard once more.
    m_leaderboardPending = false;
}

void SocialBar::showMakerWindow() {
    if (!m_makerWindow) {
        m_makerWindow = makeWindow(&m_makerPart, "maker");
        const engine::Size size = m_makerWindow->getContentSize();
        TouchableSprite* logo = TouchableSprite::createWithFrame("morvek_logo.png", -1, 0, 0, true, true, 0, true);
        logo->setLitTexture("morvek_logo.png");
        logo->setIsButton(true);
        logo->setPosition(engine::Point(size.width / 2, size.height - logo->getContentSize().height - 7));
        logo->setEndedAction(&m_map, selector(&Map::goToMorvek), nullptr);
        m_makerWindow->addChild(logo);
        // The localized string is the name of a frame, so the text is a picture chosen by
        // language.
        engine::Sprite* text = GameSprites::frame(Localization::getString("MORVEK_TEXT"));
        text->setAnchorPoint(engine::Point(0, 0));
        m_makerWindow->addChild(text);
        m_closeButtons[1] = makeCloseButton(m_makerWindow);
        for (int i = 0; i < 4; ++i) {
            TouchableSprite* title = TouchableSprite::createWithFile("app-icon.png", -1, 0, 0, true, true, 0, true);
            title->setColor(kOtherTitleTints[i]);
            // Brings the icon to 80 units wide: a width of 160 gives scale 0.5. The lower bound of
            // 1 keeps a width of 0 from dividing by zero. With icons placed 99 apart, 19 units
            // stay free between them.
            title->setScale(80.0f / std::max(1.0f, title->getContentSize().width));
            title->setOpacity(0);
            title->setIsButton(true);
            title->setPosition(engine::Point(size.width / 2 + 1 + 99.0f * float(i - 2), 153));
            title->setEndedAction(&m_map, selector(&Map::appPressed), engine::Integer::create(i));
            m_makerWindow->addChild(title);
        }
    }
    mapOf(m_map).closeOtherWindows(m_makerWindow);
    toggleWindow(m_makerWindow);
    LevelEditor::playTapSound();
}

void SocialBar::openMakerSite() {
    LevelEditor::playTapSound();
    Host::get().openURL(kMakerSiteURL);
}

void SocialBar::openOtherTitle(int index) {
    // The table has entries 0 to 3; another index is dropped without opening a page.
    if (index < 0 || index > 3) return;
    Host::get().openURL(kOtherTitleURLs[index]);
}
