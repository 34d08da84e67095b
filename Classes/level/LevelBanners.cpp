/*
 * Shows the end-of-level banners and the done mark by running delayed action sequences on sprites
 * that are made once and stay on the layer. build comes first, since the other methods use its
 * sprites unchecked; reset then brings them back to their hidden state before a level. A win or a
 * game over only starts actions, and the timing between the parts lies in their delays, which are
 * chosen to follow one another. showWin does not stop what still runs on the done mark, so it
 * counts on reset having run since the last win.
 */
#include "level/LevelBanners.h"

#include "General/GameSprites.h"
#include "General/General.h"
#include "General/Localization.h"
#include "actions/Actions.h"
#include "audio/AudioEngine.h"

using engine::Point;

namespace {
constexpr engine::BlendFunc kAdditive = engine::BlendFunc::additivePremultiplied();
constexpr float kBannerDelay = 0.7f;  // a win's banner shows once the done mark has come

void playEffect(const char* file) { engine::AudioEngine::getInstance()->playEffect(file, false, 1.0f, 0.0f, 1.0f); }
}  // namespace

void LevelBanners::Banner::build(engine::Node& layer, const char* key, const char* glowKey, const Point& place) {
    // The key is looked up as text and the result is used as a sprite frame name, so a language
    // picks its picture through its string table.
    picture = GameSprites::frame(Localization::getString(key));
    picture->setOpacity(0);
    picture->setPosition(place);
    layer.addChild(picture, 1);
    glow = GameSprites::frame(Localization::getString(glowKey));
    glow->setOpacity(0);
    glow->setBlendFunc(kAdditive);
    // The glow is a child of the picture, so this is the centre in the picture's own coordinates,
    // and the glow moves and scales with the banner.
    glow->setPosition(picture->getContentSize().width / 2, picture->getContentSize().height / 2);
    picture->addChild(glow);
}

void LevelBanners::Banner::show(float delay) const {
    using namespace engine;
    picture->stopAllActions();
    picture->setScale(0.0f);
    picture->setOpacity(0);
    // Scale stays 0 through the delay, then jumps to 0.3 in no time and pops to 1.2 and back to 1.
    // The pop takes 0.198 + 0.099 = 0.297 s, the same as the fade below.
    picture->runAction(Sequence::create(DelayTime::create(delay), ScaleTo::create(0.0f, 0.3f), ScaleTo::create(0.198f, 1.2f),
                                        ScaleTo::create(0.099f, 1.0f)));
    picture->runAction(Sequence::create(DelayTime::create(delay), FadeTo::create(0.297f, 255)));
    glow->stopAllActions();
    glow->setOpacity(0);
    // The glow flashes as the pop ends: with a delay of 0.7 it starts at 0.997 s and is gone at
    // about 1.43 s.
    glow->runAction(Sequence::create(DelayTime::create(delay + 0.297f), FadeTo::create(0.099f, 255), FadeTo::create(0.33f, 0)));
}

// Only the opacity is reset; the scale keeps its last value, and each way of showing a banner sets
// it anew.
void LevelBanners::Banner::hide() const {
    for (engine::Sprite* sprite : {picture, glow}) {
        sprite->stopAllActions();
        sprite->setOpacity(0);
    }
}

void LevelBanners::build(engine::Node& layer, const Point& pausePlace) {
    const float cx = General::centerPoint.x;
    const float cy = General::centerPoint.y;
    m_complete.build(layer, "COMPLETE_SPRITE_FILE_NAME", "COMPLETE_SPRITE_GLOW_FILE_NAME", Point(cx, cy));
    m_gameOver.build(layer, "GAMEOVER_SPRITE_FILE_NAME", "GAMEOVER_SPRITE_GLOW_FILE_NAME", Point(cx, cy - 130));
    m_perfect.build(layer, "PERFECT_SPRITE_FILE_NAME", "PERFECT_SPRITE_GLOW_FILE_NAME", Point(cx, cy));
    if (Localization::isEnglishLanguage()) {
        // The glint across the banner is drawn for the English picture only.
        const engine::Size size = m_perfect.picture->getContentSize();
        // In other languages m_perfectSweep stays null, which is why reset and showWin test it.
        m_perfectSweep = GameSprites::frame("perfect_sweep_000.png");
        m_perfectSweep->setBlendFunc(kAdditive);
        m_perfectSweep->setVisible(false);
        m_perfectSweep->setPosition(size.width / 2, size.height / 2);
        m_perfect.picture->addChild(m_perfectSweep);
        m_perfectSweepFrames.load("perfect_sweep_%03d.png", 0, 12);
    }

    m_doneButton = GameSprites::frame("pause_button_done.png");
    m_doneButton->setPosition(pausePlace);
    m_doneButton->setScale(0);
    layer.addChild(m_doneButton, 2);
    m_doneSymbol = GameSprites::frame("done_symbol.png");
    m_doneSymbol->setPosition(pausePlace);
    m_doneSymbol->setOpacity(0);
    layer.addChild(m_doneSymbol, 2);
}

void LevelBanners::reset() {
    m_doneSymbol->stopAllActions();
    m_doneSymbol->setOpacity(0);
    m_doneButton->stopAllActions();
    m_doneButton->setScale(0);
    // Hiding the perfect banner stops the picture and its glow but not the sweep, a child with
    // actions of its own, so the sweep is stopped separately below.
    for (const Banner* banner : {&m_perfect, &m_complete, &m_gameOver}) banner->hide();
    if (m_perfectSweep) {
        m_perfectSweep->setVisible(false);
        m_perfectSweep->stopAllActions();
    }
}

void LevelBanners::showWin(int stars) {
    using namespace engine;
    m_doneSymbol->setScale(2.0f);
    // The symbol waits 0.9 s because the button under it needs 0.7 + 0.15 + 0.05 s to pop up; it
    // then shrinks into place from double size.
    m_doneSymbol->runAction(Sequence::create(DelayTime::create(0.9f),
                                             Spawn::create(FadeTo::create(0.3f, 255), ScaleTo::create(0.3f, 1.0f))));
    m_doneButton->runAction(Sequence::create(DelayTime::create(0.7f), ScaleTo::create(0.15f, 1.2f), ScaleTo::create(0.05f, 1.0f)));
    if (stars == 3) {
        playEffect("perfect1.ogg");
        m_perfect.show(kBannerDelay);
        if (m_perfectSweep && m_perfectSweepFrames.get()) {
            // The sweep can be made visible before its delay: show has just set the parent
            // picture's scale to 0, so nothing of it is seen until the banner pops up.
            m_perfectSweep->setVisible(true);
            m_perfectSweep->runAction(Sequence::create(DelayTime::create(kBannerDelay), Animate::create(m_perfectSweepFrames.get()),
                                                       DelayTime::create(0.033f), Hide::create()));
        }
    } else {
        playEffect("completed1.ogg");
        m_complete.show(kBannerDelay);
    }
}

// Unlike Banner::show, the picture waits at scale 0.3 and is hidden by its opacity alone. The pop
// and the fade still end together, 0.297 s after the delay.
void LevelBanners::showGameOver(float delay) {
    using namespace engine;
    Sprite* banner = m_gameOver.picture;
    banner->stopAllActions();
    banner->setScale(0.3f);
    banner->setOpacity(0);
    banner->runAction(Sequence::create(DelayTime::create(delay), ScaleTo::create(0.198f, 1.2f), ScaleTo::create(0.099f, 1.0f)));
    banner->runAction(Sequence::create(DelayTime::create(delay), FadeTo::create(0.297f, 255)));
    m_gameOver.glow->setOpacity(0);
    m_gameOver.glow->runAction(
        Sequence::create(DelayTime::create(delay + 0.297f), FadeTo::create(0.099f, 255), FadeTo::create(0.33f, 0)));
}
