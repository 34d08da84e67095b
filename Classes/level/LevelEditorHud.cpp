// The level screen around the play: building it once, refreshing it before every level, and
// sweeping the short-lived nodes when the level leaves the stage.

#include <cstdio>
#include <string>

#include "General/GameSprites.h"
#include "General/General.h"
#include "General/Localization.h"
#include "General/MaskSprite.h"
#include "General/TapLayer.h"
#include "General/TouchableSprite.h"
#include "actions/Animation.h"
#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/Sequence.h"
#include "audio/AudioEngine.h"
#include "base/Log.h"
#include "level/LevelEditor.h"
#include "nodes/LabelBMFont.h"
#include "nodes/LayerColor.h"
#include "nodes/ParticleSystemQuad.h"
#include "nodes/ProgressTimer.h"
#include "nodes/SpriteBatchNode.h"
#include "resources/SpriteFrameCache.h"
#include "storage/GameData.h"

using engine::Point;

namespace {

constexpr unsigned kBatchCapacity = 29;
constexpr float kFrameSeconds = 0.033f;  // every HUD animation runs at about 30 frames a second
constexpr std::uint8_t kOpaque = 255;
const engine::BlendFunc kAdditive{engine::BlendFunc::kOne, engine::BlendFunc::kOne};
// The same values as the flask's own blue. updateGraphicBeforeEnter restores the gauge with this
// one, so the two have to change together.
const engine::Color3B kGaugeBlue{25, 168, 252};

// Power-up bar, by power index: frame stem and x offset of the button from the screen centre.
struct PowerButton {
    const char* stem;
    float offset;
};
// The order is shared with the labels and handlers in initPowerupBar, and the index is added to
// the tag bases there. Entry 2, for example, goes with m_freezeLabel and freezingPressed, so
// reordering one list means reordering them all.
constexpr PowerButton kPowerButtons[4] = {{"magnit", -159}, {"change_color", -52}, {"sneginka", 57}, {"mix_color", 167}};
constexpr float kPowerBarY = 52;

engine::Sprite* bannerGlow(engine::Sprite* banner, const char* key) {
    // The key is a text key, and its text in the current language is the name of the frame. The
    // glow is a child of the banner and so is placed from the banner's corner, which makes half
    // the banner's size its centre.
    engine::Sprite* glow = GameSprites::frame(Localization::getString(key));
    glow->setOpacity(0);
    glow->setBlendFunc(kAdditive);
    glow->setPosition(banner->getContentSize().width / 2, banner->getContentSize().height / 2);
    banner->addChild(glow);
    return glow;
}

/// A counter field of the top bar ("lives", "coins"): the field at `place` (z 2) with its glow,
/// transparent, at its centre, and its glint sprite, hidden and additive, `sweepRise` units above
/// the field's place (z 2).
struct CounterField {
    engine::Sprite* field;
    engine::Sprite* glow;
    engine::Sprite* sweep;
};

CounterField buildCounterField(engine::Node& layer, const std::string& stem, const engine::Point& place, float sweepRise) {
    // The stem gives the frame names: "coins" loads coins_field.png, coins_field_glow.png and
    // coins_sweep_000.png. The glow belongs to the field and uses its coordinates, while the sweep
    // belongs to the layer and is placed from `place`.
    CounterField built{};
    built.field = GameSprites::frame(stem + "_field.png");
    built.field->setPosition(place);
    layer.addChild(built.field, 2);
    const engine::Size size = built.field->getContentSize();
    built.glow = GameSprites::frame(stem + "_field_glow.png");
    built.glow->setOpacity(0);
    built.glow->setPosition(size.width / 2, size.height / 2);
    built.field->addChild(built.glow);
    built.sweep = GameSprites::frame(stem + "_sweep_000.png");
    built.sweep->setBlendFunc(kAdditive);
    built.sweep->setVisible(false);
    built.sweep->setPosition(place.x, place.y + sweepRise);
    layer.addChild(built.sweep, 2);
    return built;
}

/// "%03d" frames first..last of `pattern`, 0.033 s each, retained for the run; missing frames are
/// logged by the cache and left out.
engine::Animation* retainedAnimation(const char* pattern, int first, int last, const char* extraLastFrame = nullptr) {
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
    engine::Vector<engine::SpriteFrame*> list;
    char name[64];
    for (int i = first; i <= last; ++i) {
        std::snprintf(name, sizeof name, pattern, i);
        if (engine::SpriteFrame* frame = frames.getSpriteFrameByName(name)) list.pushBack(frame);
    }
    // Lets a loop end on a frame from outside the range. The coin runs 0 to 13 and then 000 again,
    // 15 frames or 15 * 0.033 = 0.495 s a turn if none is missing.
    if (extraLastFrame) {
        if (engine::SpriteFrame* frame = frames.getSpriteFrameByName(extraLastFrame)) list.pushBack(frame);
    }
    engine::Animation* animation = engine::Animation::create(list, kFrameSeconds);
    // create() hands back an object that would be released on its own soon after; the retain lets
    // the animation be used again in later levels.
    animation->retain();
    return animation;
}

/// A HUD button: `frame`, lit `lit`, taking taps before the game's other buttons.
TouchableSprite* hudButton(const char* frame, const char* lit) {
    TouchableSprite* button = TouchableSprite::createWithFrame(frame, 0, 0, 0, true, true, 10, true);
    button->setLitTexture(lit);
    button->setIsButton(true);
    button->setPriority(0);
    return button;
}

}  // namespace

const Point LevelEditor::kMenuButtonOffset(-26, -141);
const Point LevelEditor::kEffectsButtonOffset(-99, -104);
const Point LevelEditor::kMusicButtonOffset(-136, -33);
// Gives the panel's top right corner, not its centre, because initGraphics anchors the panel at
// (1, 1).
const Point LevelEditor::kPausePanelOffset(40, 36);

// --- Building the screen, once ---------------------------------------------------------------------

void LevelEditor::initGraphics() {
    const float W = General::windowSize.width;
    const float H = General::windowSize.height;
    const float cx = General::centerPoint.x;
    const float cy = General::centerPoint.y;
    // In a window 768 wide the shift is 64. The life field then stands at 384 - 234 - 64 = 86 from
    // the left, the same as 320 - 234 = 86 in a window 640 wide.
    const float rightShift = (W - 640) / 2;  // the HUD keeps its distance from the screen's edges

    // Half the picture's height sets it flush with the bottom edge, and the top one is set the
    // same way below. At z -1 both lie above the background picture, which initBackgrounds adds at
    // -2.
    m_gradientBottom = GameSprites::file("ingame_gradient_down.png");
    m_gradientBottom->setPosition(cx, m_gradientBottom->getContentSize().height / 2);
    addChild(m_gradientBottom, -1);
    m_gradientTop = GameSprites::file("ingame_gradient_up.png");
    m_gradientTop->setPosition(cx, H - m_gradientTop->getContentSize().height / 2);
    addChild(m_gradientTop, -1);

    // cleanAfterExit removes whichever of these windows is not null, so they have to start out
    // null.
    m_shopWindow = m_boostWindow = m_infoWindow = nullptr;
    m_settleTime = 0;
    m_magnetActive = m_freezeArmed = m_swapArmed = m_mixActive = false;
    m_coinsCounting = m_livesCounting = false;
    m_coinsPending = m_livesPending = 0;

    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
    // Sprites from here on are made from frame names, so the atlases are read before the first
    // GameSprites::frame call.
    frames.addSpriteFramesWithFile("kv4_ingame_parts.plist");
    frames.addSpriteFramesWithFile("particles.plist");
    frames.addSpriteFramesWithFile("kv4_blocks.plist");
    // The power-up bar's frames live in the map's atlas; the map has loaded it before any level
    // in a normal run, and loading it again costs nothing.
    frames.addSpriteFramesWithFile("kv4_map_parts.plist");

    // A batch draws its children from its one texture, so only sprites from that atlas may be
    // added to it. It can be null when creation fails, which is why later uses of m_hudBatch test
    // it first.
    m_hudBatch = engine::SpriteBatchNode::create("kv4_map_parts.png", kBatchCapacity);
    if (m_hudBatch) addChild(m_hudBatch, 2);
    m_blockBatch = engine::SpriteBatchNode::create("kv4_blocks.png", kBatchCapacity);
    if (m_blockBatch) addChild(m_blockBatch, 0);
    m_particleBatch = engine::SpriteBatchNode::create("particles.png", kBatchCapacity);
    if (m_particleBatch) addChild(m_particleBatch, 0);

    m_hearts.clear();
    m_smallCoins.clear();
    // initBackgrounds removes whatever picture this points to, so it must be null before the first
    // level is opened.
    m_background = nullptr;

    // Banners: each language has its own pictures, named by text keys.
    m_completeBanner = GameSprites::frame(Localization::getString("COMPLETE_SPRITE_FILE_NAME"));
    // The banners and their glows are built once and left transparent; updateGraphicBeforeEnter
    // takes them back to this state before each level.
    m_completeBanner->setOpacity(0);
    m_completeBanner->setPosition(cx, cy);
    addChild(m_completeBanner, 1);
    m_completeGlow = bannerGlow(m_completeBanner, "COMPLETE_SPRITE_GLOW_FILE_NAME");
    m_gameOverBanner = GameSprites::frame(Localization::getString("GAMEOVER_SPRITE_FILE_NAME"));
    m_gameOverBanner->setOpacity(0);
    m_gameOverBanner->setPosition(cx, cy - 130);
    addChild(m_gameOverBanner, 1);
    m_gameOverGlow = bannerGlow(m_gameOverBanner, "GAMEOVER_SPRITE_GLOW_FILE_NAME");
    m_perfectBanner = GameSprites::frame(Localization::getString("PERFECT_SPRITE_FILE_NAME"));
    m_perfectBanner->setOpacity(0);
    m_perfectBanner->setPosition(cx, cy);
    addChild(m_perfectBanner, 1);
    m_perfectGlow = bannerGlow(m_perfectBanner, "PERFECT_SPRITE_GLOW_FILE_NAME");
    const bool english = Localization::isEnglishLanguage();
    if (english) {
        // The glint over the perfect banner and its animation are made for English only. Code that
        // uses m_perfectSweep has to test it for null first, as updateGraphicBeforeEnter does.
        m_perfectSweep = GameSprites::frame("perfect_sweep_000.png");
        m_perfectSweep->setBlendFunc(kAdditive);
        m_perfectSweep->setVisible(false);
        m_perfectSweep->setPosition(m_perfectBanner->getContentSize().width / 2, m_perfectBanner->getContentSize().height / 2);
        m_perfectBanner->addChild(m_perfectSweep);
    }

    initFlask();

    m_magnetEffect = GameSprites::frame("magnetic_000.png");
    m_magnetEffect->setScale(2);
    m_magnetEffect->setBlendFunc(kAdditive);
    m_magnetEffect->setPosition(cx, 155);
    m_magnetEffect->setOpacity(0);
    addChild(m_magnetEffect, 2);

    m_magnetAnimation = retainedAnimation("magnetic_%03d.png", 0, 9);
    m_sparkAnimation = retainedAnimation("spark1_%03d.png", 0, 11);
    m_coinAnimation = retainedAnimation("coin_%03d.png", 0, 13, "coin_000.png");
    m_coinsSweepAnimation = retainedAnimation("coins_sweep_%03d.png", 0, 23);
    m_livesSweepAnimation = retainedAnimation("lives_sweep_%03d.png", 0, 22);
    if (english) m_perfectSweepAnimation = retainedAnimation("perfect_sweep_%03d.png", 0, 12);

    // Life field, top left.
    const CounterField lives = buildCounterField(*this, "lives", engine::Point(cx - 234 - rightShift, H - 40), 0);
    m_livesField = lives.field;
    m_livesGlow = lives.glow;
    m_livesSweep = lives.sweep;
    const engine::Size livesSize = m_livesField->getContentSize();
    TouchableSprite* livesButton = hudButton("lives_button_off.png", "lives_button_on.png");
    livesButton->setAdditionalTouchArea(80, 0);
    livesButton->setTouchAnchorPoint(Point(1.05f, 0.5f));
    livesButton->setPosition(livesSize.width / 2 + 43, livesSize.height / 2 + 3);
    // The button in the life field shares its handler with the plus button beside the power-up
    // bar, so a change in addPowersPressed affects both.
    livesButton->setEndedAction(this, engine::selector(&LevelEditor::addPowersPressed), nullptr);
    m_livesField->addChild(livesButton, 1);

    m_hudHeart = GameSprites::frame("heart01.png");
    m_hudHeart->setPosition(cx - 276 - rightShift, H - 37);
    addChild(m_hudHeart, 2);

    // The pause button: its right edge 8 units beyond the flask glass's, at the glass's height.
    m_pauseButton = hudButton("pause_button_off.png", "pause_button_on.png");
    // Transparent until updateGraphicBeforeEnter makes it opaque for a level.
    m_pauseButton->setOpacity(0);
    // pauseButtonPlace measures the flask's glass and the pause button, so this has to come after
    // initFlask and after the button is made. The panel, the small buttons, the resume button and
    // the done picture are all placed from P.
    const Point P = pauseButtonPlace();
    m_pauseButton->setPosition(P);
    m_pauseButton->setEndedAction(this, engine::selector(&LevelEditor::pausePressed), nullptr);

    m_pausePanel = GameSprites::frame("small_ingame_button_background.png");
    m_pausePanel->setAnchorPoint(Point(1, 1));
    m_pausePanel->setOpacity(0);
    m_pausePanel->setPosition(P + kPausePanelOffset);
    addChild(m_pausePanel, 2);

    m_menuButton = hudButton("small_menu_button_off.png", "small_menu_button_on.png");
    m_menuButton->setAdditionalTouchArea(10, -20);
    m_menuButton->setTouchAnchorPoint(Point(-1.3f, 0.5f));
    // Scale 0 at the pause button's place is the folded state of the three small buttons;
    // updateGraphicBeforeEnter folds them the same way.
    m_menuButton->setScale(0);
    m_menuButton->setPosition(P);
    m_menuButton->setEndedAction(this, engine::selector(&LevelEditor::menuPressed), nullptr);

    // The pictures for "on" are only a start. The saved setting decides which ones are shown when
    // updateGraphicBeforeEnter calls setSwitchPictures, and the same goes for the effects button.
    m_musicButton = hudButton("small_music-on_button_off.png", "small_music-off_button_on.png");
    m_musicButton->setAdditionalTouchArea(-20, -5);
    m_musicButton->setTouchAnchorPoint(Point(0.5f, 3.3f));
    m_musicButton->setScale(0);
    m_musicButton->setPosition(P);
    m_musicButton->setEndedAction(this, engine::selector(&LevelEditor::musicPressed), nullptr);
    addChild(m_musicButton, 2);

    m_effectsButton = hudButton("small_fx-on_button_off.png", "small_fx-off_button_on.png");
    m_effectsButton->setAdditionalTouchArea(-20, -20);
    m_effectsButton->setTouchAnchorPoint(Point(0.1f, 0.1f));
    m_effectsButton->setScale(0);
    m_effectsButton->setPosition(P);
    m_effectsButton->setEndedAction(this, engine::selector(&LevelEditor::soundPressed), nullptr);
    addChild(m_effectsButton, 2);

    // The pause button is drawn over the three small buttons that hide under it.
    addChild(m_menuButton, 2);
    addChild(m_pauseButton, 2);

    // The resume button lies over the pause button. While the menu is open it must take the taps
    // there before the pause button does; while transparent it ignores them (opacity control),
    // so they reach the pause button.
    m_resumeButton = hudButton("small_resume_button_off.png", "small_resume_button_on.png");
    m_resumeButton->setPriority(-1);
    m_resumeButton->setOpacity(0);
    m_resumeButton->setPosition(P);
    m_resumeButton->setEndedAction(this, engine::selector(&LevelEditor::resumePressed), nullptr);
    addChild(m_resumeButton, 2);

    m_doneButton = GameSprites::frame("pause_button_done.png");
    m_doneButton->setPosition(P);
    // The done button is hidden by scale and its symbol by opacity, so each has to be put back in
    // its own way before a level.
    m_doneButton->setScale(0);
    addChild(m_doneButton, 2);
    m_doneSymbol = GameSprites::frame("done_symbol.png");
    m_doneSymbol->setPosition(P);
    m_doneSymbol->setOpacity(0);
    addChild(m_doneSymbol, 2);

    // Coin field, top middle-left.
    const CounterField coins = buildCounterField(*this, "coins", engine::Point(cx - 72 - rightShift, H - 40), 10);
    m_coinsField = coins.field;
    m_coinsGlow = coins.glow;
    m_coinsSweep = coins.sweep;
    m_coinIcon = GameSprites::frame("coin_small.png");
    // Measured from the field's lower left corner, as the icon is the field's child and moves with
    // it.
    m_coinIcon->setPosition(45, 40);
    m_coinsField->addChild(m_coinIcon);

    // Needs m_hudBatch and the loaded atlases from above, and creates the four power-up labels. It
    // therefore stands before the print calls for the powers.
    initPowerupBar();

    // The counter labels are children of the layer rather than of their fields, so they take the
    // field's position in layer coordinates. Added later at the same z, they are drawn over the
    // fields.
    m_livesLabel = engine::LabelBMFont::create("", "font_30pt.fnt", engine::LabelBMFont::kAutomaticWidth,
                                               engine::TextAlignment::Center);
    m_livesLabel->setPosition(m_livesField->getPosition());
    addChild(m_livesLabel, 2);
    m_coinsLabel = engine::LabelBMFont::create("", "font_30pt.fnt", engine::LabelBMFont::kAutomaticWidth,
                                               engine::TextAlignment::Center);
    m_coinsLabel->setPosition(m_coinsField->getPosition());
    addChild(m_coinsLabel, 2);

    printCoins();
    printLifes();
    printMagnetPower();
    printMixPower();
    printSwapPower();
    printFreezPower();

    // Beside the power-up bar: the shop and the power-up information.
    if (m_hudBatch) {
        // These two live in the batch alone, so without a batch they are not made at all.
        TouchableSprite* plus = hudButton("bonus_plus_button_off.png", "bonus_plus_button_on.png");
        plus->setAdditionalTouchArea(-30, -30);
        plus->setPosition(cx - 260, kPowerBarY);
        plus->setEndedAction(this, engine::selector(&LevelEditor::addPowersPressed), nullptr);
        m_hudBatch->addChild(plus, 2);
        TouchableSprite* info = hudButton("bonus_info_button_off.png", "bonus_info_button_on.png");
        info->setAdditionalTouchArea(-30, -30);
        info->setPosition(cx + 268, kPowerBarY);
        info->setEndedAction(this, engine::selector(&LevelEditor::infoPowersPressed), nullptr);
        m_hudBatch->addChild(info, 2);
    }

    // Full black made transparent, so that raising the opacity alone darkens the screen. Being
    // added after the other children at z 2, it is drawn over them and over the banners at z 1.
    m_dimLayer = engine::LayerColor::create(engine::Color4B{0, 0, 0, 255}, W, H);
    m_dimLayer->setOpacity(0);
    addChild(m_dimLayer, 2);

    // The first hook looks up m_sharedInstance each time it is called instead of holding on to
    // this object, so it gives whichever level screen is current at that moment.
    TapLayer::setLevelHooks([] { return static_cast<engine::Node*>(m_sharedInstance); }, &LevelEditor::isFrezingActive);
    // At z 10 the tap layer lies above everything else that is added here.
    addChild(TapLayer::create(this), 10);
}

Point LevelEditor::pauseButtonPlace() const {
    // The glass's right edge plus 8, less half the button's width. With the glass at x 483 and 300
    // wide and a button 60 wide this gives 483 + 150 - 30 + 8 = 611, so the button ends at 641, 8
    // beyond the glass's 633.
    const float pauseWidth = m_pauseButton->getContentSize().width;
    return Point(m_flaskGlass->getPositionX() + m_flaskGlass->getContentSize().width / 2 - pauseWidth / 2 + 8,
                 m_flaskGlass->getPositionY());
}

void LevelEditor::initPowerupBar() {
    const float cx = General::centerPoint.x;
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
    // Addresses of the label members, so that the loop can store each new label in its own member.
    // The order follows kPowerButtons.
    engine::LabelBMFont** labels[4] = {&m_magnetLabel, &m_swapLabel, &m_freezeLabel, &m_mixLabel};
    const engine::CallObjectSelector handlers[4] = {
        engine::selector(&LevelEditor::magnetPressed), engine::selector(&LevelEditor::changeMaterialPressed),
        engine::selector(&LevelEditor::freezingPressed), engine::selector(&LevelEditor::mixColorPressed)};
    char name[48];
    for (int i = 0; i < 4; ++i) {
        const Point place(cx + kPowerButtons[i].offset, kPowerBarY);
        const char* stem = kPowerButtons[i].stem;

        std::snprintf(name, sizeof name, "%s_on.png", stem);
        TouchableSprite* button = TouchableSprite::createWithFrame(name, 0, -90, -110, false, true, 10, true);
        // The lit picture is the normal one, so a press does not change how the button looks.
        button->setLitTexture(name);
        button->setTouchAnchorPoint(Point(0.55f, 0.45f));
        button->setPriority(0);
        button->setIsButton(true);
        button->setPosition(place);
        button->setEndedAction(this, handlers[i], nullptr);

        std::snprintf(name, sizeof name, "%s_off.png", stem);
        engine::Sprite* disabled = GameSprites::frame(name);
        disabled->setPosition(place);
        // The disabled picture lies on the button's place and starts transparent, so at first the
        // working button shows.
        disabled->setOpacity(0);

        std::snprintf(name, sizeof name, "%s_active.png", stem);
        engine::Sprite* active = GameSprites::frame(name);
        active->setPosition(place);
        if (i == 0 || i == 3) {
            // The magnet and the mix show the time they have left as a shrinking pie.
            if (engine::ProgressTimer* timer = engine::ProgressTimer::create(active)) {
                timer->setReverseDirection(true);
                timer->setPercentage(100);
                timer->setPosition(place);
                timer->setOpacity(0);
                // The pies for powers 0 and 3 are children of the layer, while the active pictures
                // for 1 and 2 go into m_hudBatch. Looking one up by kTagPowerActive + i therefore
                // has to start from the right parent.
                addChild(timer, 2, kTagPowerActive + i);
            }
        } else if (m_hudBatch && frames.findSpriteFrame(name)) {
            // Reached for powers 1 and 2 only, and only when the batch and the frame both exist.
            // Otherwise no child carries this tag, and a lookup gives null.
            active->setOpacity(0);
            m_hudBatch->addChild(active, 0, kTagPowerActive + i);
        }

        engine::Sprite* badge = GameSprites::frame("badge.png");
        badge->setPosition(place.x + 35, place.y - 25);

        if (m_hudBatch) {
            // The index is added to the tag, so each base needs four numbers in a row to itself:
            // power 3 uses kTagPowerButton + 3. Without a batch the buttons, disabled pictures and
            // badges are left out, but the labels below are still made.
            m_hudBatch->addChild(button, 0, kTagPowerButton + i);
            m_hudBatch->addChild(disabled, 0, kTagPowerDisabled + i);
            m_hudBatch->addChild(badge, 0, kTagPowerBadge + i);
        }

        engine::LabelBMFont* label = engine::LabelBMFont::create("", "font_30pt.fnt", engine::LabelBMFont::kAutomaticWidth,
                                                                 engine::TextAlignment::Center);
        // Centred on the badge, 3 units to the right. The label uses the font's texture, so it
        // goes on the layer and not into the batch.
        label->setPosition(badge->getPositionX() + 3, badge->getPositionY());
        addChild(label, 2);
        *labels[i] = label;
    }
}

// --- Refresh before each level -------------------------------------------------------------------

void LevelEditor::updateGraphicBeforeEnter() {
    using namespace engine;
    // Brings the screen that initGraphics built back to its starting state. The layer's own
    // actions stop first, so that nothing still running from the last level can act on the values
    // set below.
    stopAllActions();
    resetCounters();
    m_stepBalance = 0;
    m_paused = false;

    m_doneSymbol->stopAllActions();
    m_doneSymbol->setOpacity(0);
    m_doneButton->stopAllActions();
    // Stopping comes before setting, here and below: a scale or fade still running would write
    // over the new value on its next step.
    m_doneButton->setScale(0);

    // The block sparkles and the two glints, each 3 to 6 s from now.
    startDecorations();

    // The old bubbles are thrown away and made anew, so none of the life and spread set during the
    // last level carries over.
    rebuildFlaskBubbles();
    // Reads m_levelNumber, so the new level has to be set before this refresh. It also takes a
    // turn in the group's list of pictures, so a second call for the same level would move the
    // list on again.
    initBackgrounds();
    resetPowerupBar();

    m_magnetEffect->stopAllActions();
    m_magnetEffect->setOpacity(0);
    m_coinsGlow->setOpacity(0);
    m_livesGlow->setOpacity(0);
    m_hudHeart->stopAllActions();
    // A beat cut short in the last level could have left the heart at another size.
    m_hudHeart->setScale(1);
    m_flaskFill->stopAllActions();
    // The stop above may cut off the red flash of updateColbaDisplay halfway, and resetFlask does
    // not touch the colour, so the blue is put back here.
    m_flaskFill->setColor(kGaugeBlue);

    printCoins();
    printLifes();
    printMagnetPower();
    printMixPower();
    printSwapPower();
    printFreezPower();

    for (Sprite* banner : {m_perfectBanner, m_perfectGlow, m_completeBanner, m_completeGlow, m_gameOverBanner, m_gameOverGlow}) {
        banner->stopAllActions();
        banner->setOpacity(0);
    }
    // Null unless the language was English when the screen was built.
    if (m_perfectSweep) {
        m_perfectSweep->setVisible(false);
        m_perfectSweep->stopAllActions();
    }

    m_dimLayer->stopAllActions();
    m_dimLayer->setOpacity(0);

    // The pause menu closed, its small buttons folded under the pause button whatever they were
    // doing when the last level was left.
    m_pauseButton->setOpacity(kOpaque);
    // The transparent resume button lets taps through to the pause button, so resetting its
    // opacity is what makes pausing work again if the last level was left with the menu open.
    for (Node* node : {static_cast<Node*>(m_menuButton), static_cast<Node*>(m_musicButton),
                       static_cast<Node*>(m_effectsButton), static_cast<Node*>(m_resumeButton),
                       static_cast<Node*>(m_pausePanel)})
        node->setOpacity(0);
    for (TouchableSprite* small : {m_menuButton, m_musicButton, m_effectsButton}) {
        small->stopAllActions();
        // An opened menu may have left the buttons away from the pause button, so the place is
        // restored as well as the scale.
        small->setPosition(m_pauseButton->getPosition());
        small->setScale(0);
    }

    // Each switch shows its state; its lit picture shows the state a tap gives.
    setSwitchPictures(m_effectsButton, GameData::isEffectsPlaying(), "small_fx-on_button_off.png",
                      "small_fx-off_button_on.png", "small_fx-off_button_off.png", "small_fx-on_button_on.png");
    // With music on, the button shows "music-on" and lights up as "music-off"; with music off it
    // is the other way round.
    setSwitchPictures(m_musicButton, GameData::isBackgroundMusicPlaying(), "small_music-on_button_off.png",
                      "small_music-off_button_on.png", "small_music-off_button_off.png", "small_music-on_button_on.png");
}

void LevelEditor::setSwitchPictures(TouchableSprite* button, bool on, const char* onNormal, const char* onLit,
                                    const char* offNormal, const char* offLit) {
    // Both pictures have to change together. Changing only the normal one would leave the lit
    // picture announcing the state the switch is already in.
    button->setNormalTexture(on ? onNormal : offNormal);
    button->setLitTexture(on ? onLit : offLit);
}

// --- Leaving the stage -------------------------------------------------------------------------------

void LevelEditor::cleanAfterExit() {
    // The glints stop; coins, flashes, hearts and small coins go; the counter loops stop.
    cleanExtrasAfterExit();

    // Short-lived effects go; the blocks stay, hidden or not, until the next level is opened.
    for (;;) {
        // One match is found and removed at a time, so the loop looks again until both tags are
        // used up. Each found node must really leave the layer, or the loop would not end.
        engine::Node* effect = getChildByTag(kTagShortLivedParticles);
        if (!effect) effect = getChildByTag(kTagPurchaseEffect);
        if (!effect) break;
        // Only particle systems can be told to stop emitting; other effects with these tags skip
        // this and are just stopped and removed.
        if (auto* particles = dynamic_cast<engine::ParticleSystem*>(effect)) particles->stopSystem();
        effect->stopAllActions();
        removeChild(effect, true);
    }
    // Effects with this tag get a loop of their own, and again each turn has to take the found
    // child off the layer for the search to end.
    while (engine::Node* effect = getChildByTag(kTagPurchaseEffectToo)) {
        effect->stopAllActions();
        effect->removeFromParentAndCleanup(true);
    }

    // Setting the pointer to null keeps initBackgrounds from removing the same picture a second
    // time when the next level opens.
    if (m_background) {
        m_background->removeFromParentAndCleanup(true);
        m_background = nullptr;
    }

    // The list holds the addresses of the members, so the loop can set each member to null after
    // removing its window. A plain copy of the pointers would leave the members pointing at
    // windows that are gone.
    for (TouchableSprite** window : {&m_infoWindow, &m_shopWindow, &m_boostWindow}) {
        if (!*window) continue;
        (*window)->removeFromParentAndCleanup(true);
        *window = nullptr;
    }
}
