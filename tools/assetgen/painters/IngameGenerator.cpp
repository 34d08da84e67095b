// kv4_ingame_parts: everything of the level screen that is not in a batch node.
#include "Generator.h"
#include "core/Atlas.h"
#include "painters/Effects.h"
#include "painters/Hud.h"
#include "painters/Text.h"
#include "painters/Ui.h"

#include <cstdio>

namespace assetgen {

namespace {

// Paints the parts of the level screen into one atlas and writes it out as the last step of run.
// Painter functions return canvases, which go into the atlas under fixed file names; addSequence
// numbers the frames of an animation from 0, and addButtonPair stores an unlit and a lit picture
// of one button. Every picture has to be added before the write, and the atlas is local to run, so
// nothing carries over between calls.
void addSequence(Atlas& atlas, const char* pattern, std::vector<Canvas> frames, bool trim) {
    for (size_t i = 0; i < frames.size(); ++i) {
        char name[64];
        std::snprintf(name, sizeof name, pattern, static_cast<int>(i));
        atlas.add(name, std::move(frames[i]), trim);
    }
}

// The two pictures differ only in the fifth argument, so both have the same size, colour and icon.
// The stem "pause_button" gives pause_button_off.png and pause_button_on.png.
void addButtonPair(Atlas& atlas, const std::string& stem, int size, Rgb color, Icon icon) {
    atlas.add(stem + "_off.png", buttonPicture(size, size, color, icon, false, true));
    atlas.add(stem + "_on.png", buttonPicture(size, size, color, icon, true, true));
}

class IngameGenerator : public Generator {
public:
    const char* name() const override { return "ingame"; }

    bool run(Output& out) override {
        Atlas atlas("kv4_ingame_parts");
        atlas.add("glass_platform_front.png", platformFront());
        atlas.add("glass_platform_back.png", platformBack());
        atlas.add("colba_glass.png", flaskGlass());
        atlas.add("colba_blue_inside_glow.png", flaskGlow(true, {0.3, 0.75, 1.0}));
        atlas.add("colba_blue_outside_glow.png", flaskGlow(false, {0.3, 0.75, 1.0}));
        atlas.add("colba_red_inside_glow.png", flaskGlow(true, {1.0, 0.3, 0.25}));
        atlas.add("colba_red_outside_glow.png", flaskGlow(false, {1.0, 0.3, 0.25}));

        Canvas livesField = counterField(kLivesFieldWidth);
        Canvas coinsField = counterField(kCoinsFieldWidth);
        // The sweep frames are made from the finished fields, so both sequences must be built
        // before the fields are moved into the atlas below; after the move the canvases can no
        // longer be relied on to hold a picture.
        addSequence(atlas, "lives_sweep_%03d.png", sweepFrames(livesField, 23), true);
        addSequence(atlas, "coins_sweep_%03d.png", sweepFrames(coinsField, 24), true);
        atlas.add("lives_field.png", std::move(livesField));
        atlas.add("coins_field.png", std::move(coinsField));
        atlas.add("lives_field_glow.png", counterFieldGlow(kLivesFieldWidth));
        atlas.add("coins_field_glow.png", counterFieldGlow(kCoinsFieldWidth));
        addButtonPair(atlas, "lives_button", 44, palette::kGreen, Icon::Plus);
        addButtonPair(atlas, "coins_button", 44, palette::kGreen, Icon::Plus);
        atlas.add("coin_small.png", coinPicture(40));
        atlas.add("heart01.png", heartPicture(48));

        addButtonPair(atlas, "pause_button", 64, palette::kBlue, Icon::Pause);
        // The green button carries no icon of its own. The check mark is a separate picture of the
        // same 64 by 64 size, so the two line up when laid centre on centre.
        atlas.add("pause_button_done.png", buttonPicture(64, 64, palette::kGreen, Icon::None, false, true));
        Canvas check(64, 64);
        drawIcon(check.cr(), Icon::Check, 32, 32, 44);
        atlas.add("done_symbol.png", std::move(check));
        atlas.add("small_ingame_button_background.png", pausePanel(210, 210));
        addButtonPair(atlas, "small_menu_button", 56, palette::kBlue, Icon::Map);
        addButtonPair(atlas, "small_resume_button", 56, palette::kGreen, Icon::Play);
        addButtonPair(atlas, "small_music-on_button", 56, palette::kBlue, Icon::MusicOn);
        addButtonPair(atlas, "small_music-off_button", 56, palette::kBlue, Icon::MusicOff);
        addButtonPair(atlas, "small_fx-on_button", 56, palette::kBlue, Icon::FxOn);
        addButtonPair(atlas, "small_fx-off_button", 56, palette::kBlue, Icon::FxOff);

        addSequence(atlas, "magnetic_%03d.png", magnetFrames(10), false);
        addSequence(atlas, "spark1_%03d.png", sparkFrames(12), false);
        addSequence(atlas, "coin_%03d.png", coinSpinFrames(14, 56), false);
        addSequence(atlas, "perfect_sweep_%03d.png", sweepFrames(perfectBannerEnglish(), 13), true);
        atlas.add("coin_beam.png", coinBeam());
        atlas.add("coin_big_glow.png", glowPicture(128, 128, {1.0, 0.85, 0.4}));
        atlas.add("help_win.png", lessonWindow());
        atlas.add("arrow.png", pointingArrow());
        addLocalizedPictures(atlas);
        // The result of the write is the result of run, so a failed write reaches the caller.
        return atlas.write(out);
    }
};

}  // namespace

}  // namespace assetgen

using assetgen::IngameGenerator;
KELVANE_ASSETGEN_REGISTER(IngameGenerator)
