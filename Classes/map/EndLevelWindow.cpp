/*
 * Builds the window of a won level, animates its stars and score glows, and hands the player's
 * choices to the shared Map. The parts are created once, in build(), and reused, so the methods
 * that start an animation first put back the state an earlier run left behind. Each opening
 * decides afresh whether the watch-video button shows. The star animation finds its sprites by
 * tag, while the score, glows and buttons are reached through members set in build(), which
 * therefore has to run before anything else.
 */
#include "map/EndLevelWindow.h"

#include <algorithm>
#include <cstdio>

#include "General/GameSprites.h"
#include "General/Host.h"
#include "General/Localization.h"
#include "General/TouchableSprite.h"
#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/FadeTo.h"
#include "actions/Hide.h"
#include "actions/RepeatForever.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "actions/Show.h"
#include "actions/Spawn.h"
#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "map/BoostArea.h"
#include "map/Map.h"
#include "map/WindowStack.h"
#include "nodes/LabelBMFont.h"

using namespace engine;

// Static, so the count outlives a single window object and goes on until resetOpeningCount().
int EndLevelWindow::s_openings = 0;

namespace {
// Offsets from a point 6 units right of the window's middle: the stars land at w/2 - 102, w/2 + 1
// and w/2 + 103, almost evenly spaced.
const float kStarDx[3] = {-108, -5, 97};
constexpr int kWatchVideoFromLevels = 20;
constexpr float kWatchVideoGap = 4;
constexpr int kWatchVideoZ = 6;  // the round buttons are at 5

void playEffect(const char* name) { AudioEngine::getInstance()->playEffect(name); }
}  // namespace

EndLevelWindow* EndLevelWindow::create(Node* map) {
    auto* window = new EndLevelWindow();
    window->build(map);
    window->autorelease();
    return window;
}

// Adds to getSprite(), so build() calls it only after buildSpriteUnderTopBar(). The button starts
// at opacity 0, like the window's other fading parts.
TouchableSprite* EndLevelWindow::addButton(const char* off, const char* on, float x, float y, CallObjectSelector handler) {
    TouchableSprite* button = TouchableSprite::createWithFrame(off, 0, 0, 0, true, true, 0, true);
    button->setLitTexture(on);
    button->setOpacity(0);
    button->setIsButton(true);
    button->setPosition(x, y);
    button->setEndedAction(this, handler, nullptr);
    getSprite()->addChild(button, 5);
    return button;
}

void EndLevelWindow::build(Node* map) {
    TouchableSprite* window = buildSpriteUnderTopBar("level_complit_window.png");
    const Size size = window->getContentSize();
    const float w = size.width, h = size.height;

    m_closeButton = addButton("close_button_off.png", "close_button_on.png", 213, 44, selector(&EndLevelWindow::closePressed));
    m_replayButton = addButton("replay_button_off.png", "replay_button_on.png", 320, 44, selector(&EndLevelWindow::replayPressed));
    m_nextButton = addButton("next_button_off.png", "next_button_on.png", 426, 44, selector(&EndLevelWindow::nextPressed));

    // The score and its glows first: they overlap none of the window's other pictures, so the
    // separator and the title then draw in one call with the stars and the buttons.
    m_scoreLabel = LabelBMFont::create("", "score_font.fnt", LabelBMFont::kAutomaticWidth, TextAlignment::Center);
    m_scoreLabel->setBlendFunc(BlendFunc::premultiplied());
    m_scoreLabel->setOpacity(0);
    m_scoreLabel->setPosition(w / 2, h / 2 - 67);
    window->addChild(m_scoreLabel);
    for (Sprite** glow : {&m_scoreGlow1, &m_scoreGlow2}) {
        *glow = GameSprites::file("blue_glow.png");
        (*glow)->setBlendFunc(BlendFunc::additive());
        (*glow)->setVisible(false);
        (*glow)->setPosition(m_scoreLabel->getPositionX(), m_scoreLabel->getPositionY() + 7);
        window->addChild(*glow);
    }

    Sprite* separator = GameSprites::frame("separator.png");
    separator->setOpacity(0);
    separator->setPosition(w / 2, 109);
    window->addChild(separator);

    for (int k = 0; k < 3; ++k) {
        const Point at(w / 2 + 6 + kStarDx[k], h / 2 + 37);
        const struct {
            // The tag is a base plus the star's index, so the gold stars are 120 to 122, the grey
            // 130 to 132 and the flashes 140 to 142. runStarAnimation() uses the lookups without a
            // null check, so all nine must exist. The depths put gold over grey and the flash over
            // both.
            const char* frame;
            int tag, z;
        } parts[] = {{"star_off.png", kTagGreyStar + k, 1}, {"star_on.png", kTagGoldStar + k, 2}, {"star_splash.png", kTagStarFlash + k, 3}};
        for (const auto& part : parts) {
            Sprite* star = GameSprites::frame(part.frame);
            star->setOpacity(0);
            star->setPosition(at);
            // Only the grey star stays visible from the start; gold and flash wait for the Show in
            // their own sequence.
            if (part.tag != kTagGreyStar + k) star->setVisible(false);
            window->addChild(star, part.z, part.tag);
        }
    }

    // The localized string is a sprite frame name, not text to draw: the title is a picture per
    // language.
    Sprite* title = GameSprites::frame(Localization::getString("LEVEL_COMPLETE"));
    title->setOpacity(0);
    title->setPosition(w / 2, h - 77);
    window->addChild(title);

    m_watchVideoButton =
        TouchableSprite::createWithFile(Localization::getString("WATCH_VIDEO").c_str(), 0, 0, 0, true, true, 0, true);
    m_watchVideoButton->setOpacity(0);
    m_watchVideoButton->setIsButton(true);
    // It hangs from the window's lower edge, and below the round buttons where they reach lower:
    // its label must not hide behind them.
    float top = 37;
    // Finds the lowest edge among the round buttons and leaves the gap under it. For buttons 80
    // units high at y 44 that is 44 - 40 - 4 = 0, which replaces the starting 37.
    for (TouchableSprite* button : {m_closeButton, m_replayButton, m_nextButton})
        top = std::min(top, button->getPositionY() - button->getContentSize().height / 2 - kWatchVideoGap);
    // `top` is where the button's upper edge goes, so half its height is taken off to get the
    // centre.
    m_watchVideoButton->setPosition(w / 2 + 7, top - m_watchVideoButton->getContentSize().height / 2);
    m_watchVideoButton->setEndedAction(this, selector(&EndLevelWindow::watchVideoPressed), nullptr);
    m_watchVideoButton->setVisible(false);
    // Over the round buttons' depth: it never overlaps them (above), and drawn after them the
    // buttons, stars and title stay one call.
    window->addChild(m_watchVideoButton, kWatchVideoZ, WindowStack::kTagWatchVideo);

    BoostArea::addTo(window);
    map->addChild(window, 13);
}

void EndLevelWindow::onOpening() {
    // Hidden first, so an offer from an earlier opening does not linger when this one makes none.
    m_watchVideoButton->setVisible(false);
    if (Map::getUnlockedLevelsCount() >= kWatchVideoFromLevels) {
        ++s_openings;
        // Openings count only from 20 unlocked levels on, and the 3rd, 6th, 9th and so on make the
        // offer. If no video is available on such an opening, the turn is used up and the next
        // comes three openings later.
        if (s_openings % 3 == 0) {
            m_watchVideoButton->setOpacity(0);
            m_watchVideoButton->setVisible(Host::get().isRewardedVideoAvailable());
        }
    }
}

void EndLevelWindow::onClosing() { engine::log("Close endLevelWindow."); }

void EndLevelWindow::afterClosedByPlayer() {
    if (Map* map = Map::sharedInstance()) map->endLevelWindowClosed();
}

// Clears what the last run left on the gold stars and flashes, then queues one sequence per star.
// Earned stars get a flash that turns into gold; the others make the grey star shrink and spring
// back.
float EndLevelWindow::runStarAnimation(int stars) {
    TouchableSprite* window = getSprite();
    for (int k = 0; k < 3; ++k) {
        Node* gold = window->getChildByTag(kTagGoldStar + k);
        Node* grey = window->getChildByTag(kTagGreyStar + k);
        Node* flash = window->getChildByTag(kTagStarFlash + k);
        gold->stopAllActions();
        gold->setVisible(false);
        gold->setOpacity(0);
        grey->setScale(1);
        flash->stopAllActions();
        flash->setVisible(false);
        flash->setOpacity(0);
        // The stars take their turns at 1.75, 2.35 and 2.95 seconds.
        const float t = 1.75f + 0.6f * k;
        if (k < stars) {
            engine::log("star2 + %f", double(t));
            flash->setScale(1);
            flash->runAction(Sequence::create(DelayTime::create(t), Show::create(), CallFunc::create([] { playEffect("big_star2.ogg"); }),
                                              Spawn::create(FadeTo::create(0.05f, 255), ScaleTo::create(0.05f, 1.4f)),
                                              DelayTime::create(0.15f),
                                              Spawn::create(FadeTo::create(0.5f, 0), ScaleTo::create(0.5f, 1.0f))));
            gold->setScale(1);
            // Runs in step with the flash: gold swells to 1.4 while still at opacity 0, then fades
            // in over the same half second in which the flash fades out. Changing one sequence's
            // times means changing the other's.
            gold->runAction(Sequence::create(DelayTime::create(t), Show::create(), ScaleTo::create(0.05f, 1.4f), DelayTime::create(0.15f),
                                             Spawn::create(FadeTo::create(0.5f, 255), ScaleTo::create(0.5f, 1.0f))));
        } else {
            engine::log("star1 -");
            grey->runAction(Sequence::create(DelayTime::create(t), CallFunc::create([] { playEffect("ball_pop1.ogg"); }),
                                             ScaleTo::create(0.15f, 0.5f), ScaleTo::create(0.25f, 1.0f)));
        }
    }
    const float lastStar = 1.75f + 0.6f * 2;
    // The third star ends last in either case. Earned, it takes 0.05 + 0.15 + 0.5 after its start,
    // so 3.65 seconds in all; unearned, 0.15 + 0.25, so 3.35. With two stars the second gold one
    // is done at 3.05, before the third grey one. Keep these sums equal to the sequences above.
    return stars >= 3 ? lastStar + 0.2f + 0.5f : lastStar + 0.15f + 0.25f;
}

void EndLevelWindow::showNextButton(bool shown) { m_nextButton->setVisible(shown); }

void EndLevelWindow::setScoreText(int score) {
    // Room for the longest 32-bit value, 11 characters with its sign, and the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", score);
    m_scoreLabel->setString(text);
}

void EndLevelWindow::startScoreGlows() {
    // Without this a second start would stack another endless loop on the same glow.
    m_scoreGlow1->stopAllActions();
    m_scoreGlow1->setVisible(true);
    m_scoreGlow1->setOpacity(0);
    m_scoreGlow1->setScale(0.3f);
    // One pass lasts 0.125 seconds against 0.175 for the second glow, so the two flickers keep
    // shifting against each other.
    m_scoreGlow1->runAction(RepeatForever::create(Sequence::create(FadeTo::create(0.05f, 255), ScaleTo::create(0.05f, 0.7f, 0.3f),
                                                                   FadeTo::create(0.025f, 0))));
    m_scoreGlow2->stopAllActions();
    m_scoreGlow2->setVisible(true);
    m_scoreGlow2->setOpacity(0);
    m_scoreGlow2->setScaleY(0.25f);
    // This glow does not fade out within a pass; it pulses by stretching to 3.0 wide while
    // flattening to 0.05 high.
    m_scoreGlow2->runAction(RepeatForever::create(Sequence::create(FadeTo::create(0.05f, 255), ScaleTo::create(0.05f, 2.0f, 0.25f),
                                                                   ScaleTo::create(0.05f, 3.0f, 0.05f), DelayTime::create(0.025f))));
}

void EndLevelWindow::stopScoreGlows(bool fade) {
    for (Sprite* glow : {m_scoreGlow1, m_scoreGlow2}) {
        // The loops never end by themselves, and the first one would keep raising the opacity
        // against the fade below.
        glow->stopAllActions();
        if (fade)
            glow->runAction(Sequence::create(FadeTo::create(0.25f, 0), Hide::create()));
        else
            glow->setVisible(false);
    }
}

// Like the other handlers, does nothing when there is no shared Map. Only this one passes on the
// window's sprite; the others send null.
void EndLevelWindow::closePressed(Ref*) {
    if (Map* map = Map::sharedInstance()) map->closeButtonPressed(getSprite());
}

void EndLevelWindow::replayPressed(Ref*) {
    if (Map* map = Map::sharedInstance()) map->replayButtonPressed(nullptr);
}

void EndLevelWindow::nextPressed(Ref*) {
    if (Map* map = Map::sharedInstance()) map->nextButtonPressed(nullptr);
}

void EndLevelWindow::watchVideoPressed(Ref*) {
    if (Map* map = Map::sharedInstance()) map->watchFreeBoostVideo(nullptr);
}
