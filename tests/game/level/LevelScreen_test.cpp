/*
 * Checks what the level screen shows and plays around its blocks: the HUD's places and frames, the
 * background picture for a level number, a water level's particles and track, and the gauge's
 * bubble stream. The HUD test opens its level directly with play(), while the water and bubble
 * tests go through the map and back, since they look at what one opening leaves behind for the
 * next. The background test opens no level and asks for the pictures alone. Picture turns are kept
 * for the whole run, not per level, so the order of openings decides the expected files; the
 * fixture resets them before each test.
 */
#include "game/level/LevelScreenFixture.h"

#include <map>

#include "General/Host.h"
#include "General/TouchableSprite.h"
#include "nodes/LabelBMFont.h"
#include "nodes/LayerColor.h"
#include "nodes/ParticleSystemQuad.h"
#include "nodes/ProgressTimer.h"
#include "nodes/SpriteBatchNode.h"
#include "resources/SpriteFrameCache.h"
#include "storage/GameData.h"

using engine::Point;
using LB = LevelEditor;

namespace {

// A null node or one that is not a sprite gives an empty name, so a wrong node shows up as a
// failed comparison and not as a crash.
std::string frameName(engine::Node* node) {
    auto* sprite = dynamic_cast<engine::Sprite*>(node);
    return sprite ? sprite->getPictureName() : "";
}

/// Answers texts from the committed English strings, as the desktop host does.
class EnglishHost : public Host {
public:
    // The resource path is joined to the file name as string literals, so the macro has to be a
    // literal itself. If the file does not load, the check fails but the map just stays empty, and
    // each text then answers with its own key.
    EnglishHost() {
        pugi::xml_document doc;
        EXPECT_TRUE(doc.load_file(KELVANE_COMMITTED_RESOURCES "/strings/en.xml"));
        for (pugi::xml_node n = doc.first_child().child("string"); n; n = n.next_sibling("string"))
            m_texts[n.attribute("key").value()] = n.text().get();
    }
    std::string getLocalizationStr(const std::string& key) override {
        auto it = m_texts.find(key);
        return it == m_texts.end() ? key : it->second;
    }

private:
    std::map<std::string, std::string> m_texts;
};

// An unknown frame gives a default size, so the caller needs no null check. The pause button's
// expected place is worked out from these sizes.
engine::Size frameSize(const char* name) {
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance().findSpriteFrame(name);
    return frame ? frame->getOriginalSize() : engine::Size();
}

}  // namespace

TEST_F(LevelScreenTest, TheHudStandsWhereItsTagsAndFramesSay) {
    EnglishHost english;
    Host::set(&english);
    LevelEditor* level = play(block(LB::kX1, 320, kOnPlatform, LB::kBlue));
    // The host is a local of this test and is needed only while the level is built, so the global
    // pointer is cleared before anything else can use it.
    Host::set(nullptr);
    for (const std::string& line : logLines) {
        // With a start position of 0, rfind can match only at the beginning of the line, which
        // makes it a prefix test: npos means the line does not start with this message.
        EXPECT_EQ(line.rfind("Sprite frame not found", 0), std::string::npos) << line;
        EXPECT_EQ(line.rfind("File not found", 0), std::string::npos) << line;
    }

    // The power-up bar: four powers, each with its button, disabled look, badge (in the HUD
    // batch) and count label; the magnet's and the mix's indicators are pies on the layer.
    engine::SpriteBatchNode* bar = level->getHudBatch();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getLocalZOrder(), 2);
    const struct {
        const char* stem;
        float x;
    } powers[] = {{"magnit", 161}, {"change_color", 268}, {"sneginka", 377}, {"mix_color", 487}};
    // The index is also the offset from each tag base, so the order of the table has to follow the
    // order of the power tags.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(powers[i].stem);
        const std::string stem = powers[i].stem;
        engine::Node* button = bar->getChildByTag(LB::kTagPowerButton + i);
        ASSERT_NE(dynamic_cast<TouchableSprite*>(button), nullptr);
        EXPECT_EQ(frameName(button), stem + "_on.png");
        EXPECT_EQ(button->getPosition(), Point(powers[i].x, 52));
        engine::Node* disabled = bar->getChildByTag(LB::kTagPowerDisabled + i);
        ASSERT_NE(disabled, nullptr);
        EXPECT_EQ(frameName(disabled), stem + "_off.png");
        EXPECT_EQ(disabled->getPosition(), button->getPosition());
        engine::Node* badge = bar->getChildByTag(LB::kTagPowerBadge + i);
        ASSERT_NE(badge, nullptr);
        EXPECT_EQ(frameName(badge), "badge.png");
        // The badge sits 35 units right of its button and 25 below it: the magnet's button at
        // (161, 52) has its badge at (196, 27).
        EXPECT_EQ(badge->getPosition(), Point(powers[i].x + 35, 27));
        const bool pie = i == 0 || i == 3;
        engine::Node* active = pie ? level->getChildByTag(LB::kTagPowerActive + i) : bar->getChildByTag(LB::kTagPowerActive + i);
        ASSERT_NE(active, nullptr);
        // Compares in both directions: the magnet and the mix must have a pie, and the other two
        // must not.
        EXPECT_EQ(dynamic_cast<engine::ProgressTimer*>(active) != nullptr, pie);
        if (!pie) {
            EXPECT_EQ(frameName(active), stem + "_active.png");
        }
        EXPECT_EQ(active->getPosition(), button->getPosition());
        EXPECT_EQ(active->getOpacity(), 0);
        // A fresh player has no stock: the disabled look shows, the button and counter hide.
        EXPECT_EQ(button->getOpacity(), 0);
        EXPECT_EQ(disabled->getOpacity(), 255);
        EXPECT_EQ(badge->getOpacity(), 0);
    }

    // The top bar: lives at the left, coins next to them, the heart, and the counters' labels.
    const float H = 1136;
    EXPECT_EQ(level->counters().getLivesLabel()->getPosition(), Point(86, H - 40));
    EXPECT_EQ(level->counters().getCoinsLabel()->getPosition(), Point(248, H - 40));
    EXPECT_EQ(level->counters().getLivesLabel()->getString(), std::to_string(GameData::getLifes()));
    EXPECT_EQ(level->counters().getCoinsLabel()->getString(), std::to_string(GameData::getCoins()));
    EXPECT_EQ(level->counters().getLivesLabel()->getLocalZOrder(), 2);

    // The pause button: its right edge 8 units beyond the flask glass's, at the glass's height;
    // the closed menu hides under it.
    const float glassRight = 483 + frameSize("colba_glass.png").width / 2;
    // Positions are centres, so half the button's width is taken off to bring its right edge into
    // line. With a glass 40 wide and a button 60 wide, the glass ends at 503, the button's centre
    // is at 481 and its edge at 511, which is 8 beyond. The height is 1136 - 35 = 1101.
    const Point P(glassRight - frameSize("pause_button_off.png").width / 2 + 8, H - 35);
    EXPECT_EQ(level->pauseMenu().getPauseButton()->getPosition(), P);
    EXPECT_EQ(frameName(level->pauseMenu().getPauseButton()), "pause_button_off.png");
    EXPECT_EQ(frameName(level->pauseMenu().getResumeButton()), "small_resume_button_off.png");
    EXPECT_EQ(frameName(level->pauseMenu().getMenuButton()), "small_menu_button_off.png");
    EXPECT_EQ(frameName(level->pauseMenu().getPanel()), "small_ingame_button_background.png");
    EXPECT_EQ(level->pauseMenu().getPauseButton()->getOpacity(), 255);
    // While the menu is closed these three wait at the pause button's own place at scale 0; the
    // resume button and the panel are hidden by opacity instead.
    for (TouchableSprite* small : {level->pauseMenu().getMenuButton(), level->pauseMenu().getMusicButton(), level->pauseMenu().getEffectsButton()}) {
        EXPECT_EQ(small->getPosition(), P);
        EXPECT_EQ(small->getScale(), 0.0f);
        EXPECT_EQ(small->getLocalZOrder(), 2);
    }
    EXPECT_EQ(level->pauseMenu().getResumeButton()->getOpacity(), 0);
    EXPECT_EQ(level->pauseMenu().getPanel()->getAnchorPoint(), Point(1, 1));
    EXPECT_EQ(level->pauseMenu().getPanel()->getOpacity(), 0);
    // Drawn order within z 2: the menu button under the pause button, the resume button over it.
    const auto& children = level->getChildren();
    auto indexOf = [&](engine::Node* n) { return std::find(children.begin(), children.end(), n) - children.begin(); };
    EXPECT_LT(indexOf(level->pauseMenu().getMenuButton()), indexOf(level->pauseMenu().getPauseButton()));
    EXPECT_LT(indexOf(level->pauseMenu().getPauseButton()), indexOf(level->pauseMenu().getResumeButton()));

    EXPECT_EQ(level->pauseMenu().getDimLayer()->getOpacity(), 0);
    EXPECT_EQ(level->pauseMenu().getDimLayer()->getContentSize(), engine::Size(640, H));
    EXPECT_EQ(level->background().getFile(), "backgr3.jpg");
    // The picture lies at -2 so that a water level's particles, at -1, are drawn over it and still
    // behind the HUD.
    EXPECT_EQ(level->background().getPicture()->getLocalZOrder(), -2);
}

// A group of levels shares one turn through its pictures. Levels 20, 17, 39 and 16 take 5, 8, 1
// and 8 one after the other, and the fifth opening starts again at 5. Another group keeps its own
// place: between two openings of level 40 (2, then 4), level 88 goes from 2 to 14.
TEST_F(LevelScreenTest, BackgroundsTakeTheirGroupsPicturesInTurnAcrossTheRun) {
    const struct {
        const char* what;
        std::vector<int> levels;
        std::vector<int> pictures;
    } cases[] = {
        {"the first levels", {1, 2, 7, 13, 13}, {3, 3, 3, 3, 3}},
        {"levels 14 and 15 have their own", {14, 15, 14}, {9, 9, 9}},
        {"level 20 four times", {20, 20, 20, 20}, {5, 8, 1, 8}},
        {"the group's turn is shared", {20, 17, 39, 16, 20}, {5, 8, 1, 8, 5}},
        {"water levels", {64, 70, 87, 64}, {13, 13, 13, 13}},
        {"groups turn apart", {40, 88, 40, 88, 184, 184, 184, 184}, {2, 2, 4, 14, 10, 17, 10, 10}},
        {"the last group", {304, 327, 327}, {2, 4, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LevelEditor::resetRotations();  // each case as a new run
        std::vector<int> shown;
        // Asking for a picture also moves the group's turn on, so it is called exactly once per
        // listed level.
        for (int level : c.levels) shown.push_back(LevelBackground::nextPicture(level));
        EXPECT_EQ(shown, c.pictures);
    }
}

TEST_F(LevelScreenTest, AWaterLevelShowsItsWaterAndPlaysItsOwnTrack) {
    LevelEditor* level = openFromMap(70, block(LB::kX1, 320, kOnPlatform, LB::kBlue));
    EXPECT_EQ(level->background().getFile(), "backgr13.jpg");
    ASSERT_FALSE(sound->tracks.empty());
    EXPECT_EQ(sound->tracks.back(), "aqua_levels.ogg");
    int water = 0;
    for (engine::Node* child : level->getChildren()) {
        // The tag alone is not enough to single out the water, so the node must also be a particle
        // system and lie at z -1, just above the picture.
        if (child->getTag() != LB::kTagShortLivedParticles) continue;
        auto* particles = dynamic_cast<engine::ParticleSystemQuad*>(child);
        if (!particles || particles->getLocalZOrder() != -1) continue;
        ++water;
    }
    EXPECT_EQ(water, 2) << "falling water and rising bubbles";

    // Back on the map, the next (dry) level takes the next track: the water level took its turn.
    level->pausePressed(nullptr);
    level->menuPressed(nullptr);
    // Long enough for the level to give way to the map. The level object itself outlives its stay
    // on the stage, which is why the checks below can still read it.
    stepSeconds(1.6f);
    ASSERT_EQ(engine::Director::getInstance().getRunningScene(), Map::scene());
    EXPECT_EQ(level->background().getPicture(), nullptr) << "the picture goes when the level leaves";
    for (engine::Node* child : level->getChildren()) EXPECT_NE(child->getTag(), LB::kTagShortLivedParticles);
    openFromMap(20, block(LB::kX1, 320, kOnPlatform, LB::kBlue));
    // Level 20 still gets the first picture of its group, because level 70 took its picture from
    // another group; the music turn, in contrast, is shared between the two.
    EXPECT_EQ(level->background().getFile(), "backgr5.jpg");
    EXPECT_EQ(sound->tracks.back(), "ambience_3.ogg");
}

TEST_F(LevelScreenTest, TheGaugeBubblesFlowAfreshInEveryLevelOpenedFromTheMap) {
    auto bubbles = [](LevelEditor* level) {
        engine::ParticleSystemQuad* found = nullptr;
        // Takes the first particle system among the nodes the flask would pause, or null if there
        // is none. It is looked up again at each use, so no pointer is carried over from one level
        // to the next.
        level->flask().forEachPausedNode([&found](engine::Node* node) {
            if (!found) found = dynamic_cast<engine::ParticleSystemQuad*>(node);
        });
        return found;
    };
    LevelEditor* level = openFromMap(20, block(LB::kX1, 320, kOnPlatform, LB::kBlue));
    ASSERT_NE(bubbles(level), nullptr);
    EXPECT_GT(bubbles(level)->getParticleCount(), 0u);

    // The level's scene leaves the stage (and is cleaned up) on the way back to the map.
    level->pausePressed(nullptr);
    level->menuPressed(nullptr);
    stepSeconds(1.6f);
    ASSERT_EQ(engine::Director::getInstance().getRunningScene(), Map::scene());
    level = openFromMap(21, block(LB::kX1, 320, kOnPlatform, LB::kBlue));
    ASSERT_NE(bubbles(level), nullptr);
    EXPECT_GT(bubbles(level)->getParticleCount(), 0u) << "the stream runs in the next level too";
    // openFromMap steps 1.5 s after asking for the level, so a stream begun with this level stays
    // within the limit. One carried on from level 20 would have that level's 1.5 s on top and
    // fail.
    EXPECT_LE(bubbles(level)->getElapsed(), 1.6f) << "and started with that level";
}
