// kv4_new_parts: windows' contents, the shop, stars, the rate window and the side menu.
#include "Generator.h"
#include "core/Atlas.h"
#include "painters/Text.h"
#include "painters/Windows.h"

namespace assetgen {

namespace {

// Paints the frames of one atlas and writes it in a single pass. run draws each frame with the
// shared painters; two-state buttons go through addPair, which repeats size, colour and icon and
// changes just one flag, false for _off and true for _on. The rating text is composed here, while
// worded frames in two languages come from addLocalizedPictures. All frames have to be added
// before atlas.write, whose result run returns.
void addPair(Atlas& atlas, const std::string& stem, int w, int h, Rgb color, Icon icon, bool round) {
    atlas.add(stem + "_off.png", buttonPicture(w, h, color, icon, false, round));
    atlas.add(stem + "_on.png", buttonPicture(w, h, color, icon, true, round));
}

// Stacks two separately painted lines, each centred in the width of the wider one. One style
// serves both: the first picture is already painted when the size drops from 34 to 28.
Canvas rateText() {
    TextStyle style;
    style.size = 34;
    style.outline = 2.5;
    style.outlineColor = darker(palette::kBlue, 0.7);
    style.shadow = 2;
    Canvas first = textPicture("Enjoying the game?", style, 4);
    style.size = 28;
    Canvas second = textPicture("Please rate it five stars!", style, 4);
    Canvas canvas(std::max(first.width(), second.width()), first.height() + second.height());
    // With line widths of 300 and 360 the canvas is 360 wide, so the first line starts at x = 30
    // and the second at 0.
    canvas.drawCanvas(first, (canvas.width() - first.width()) / 2.0, 0);
    canvas.drawCanvas(second, (canvas.width() - second.width()) / 2.0, first.height());
    return canvas;
}

class NewPartsGenerator : public Generator {
public:
    const char* name() const override { return "newparts"; }

    bool run(Output& out) override {
        Atlas atlas("kv4_new_parts");
        // The third argument is the flag that addLocalizedPictures fills from
        // LocalizedPicture::trim; the icons below pass true just as their text half, info_text,
        // does.
        atlas.add("shop_lives_bonuses.png", shopContents(), true);
        atlas.add("bonuses_info_icons.png", infoIcons(), true);
        atlas.add("shop_tapzone.png", tapZone());
        atlas.add("shop_locked_base.png", lockedBase());
        atlas.add("shop_heart.png", heartPicture(60));
        addPair(atlas, "close_button", 72, 72, palette::kRed, Icon::Close, true);
        addPair(atlas, "shop_close_button", 60, 60, palette::kRed, Icon::Close, true);
        addPair(atlas, "next_button", 92, 92, palette::kGreen, Icon::Next, true);
        addPair(atlas, "replay_button", 92, 92, palette::kBlue, Icon::Replay, true);
        addPair(atlas, "buy_button", 240, 84, palette::kGreen, Icon::None, false);
        atlas.add("separator.png", separator());
        atlas.add("star_on.png", starPicture(110, true));
        atlas.add("star_off.png", starPicture(110, false));
        atlas.add("star_splash.png", starSplash());
        atlas.add("broken_heart.png", brokenHeart());
        atlas.add("broken_heart_glow.png", glowPicture(190, 190, {1, 0.3, 0.35}, 0.9));
        atlas.add("window_coins_free7coins.png", coinReward(7));
        atlas.add("window_coins_free15coins.png", coinReward(15));
        atlas.add("rate_star_on.png", starPicture(72, true));
        atlas.add("rate_star_off.png", starPicture(72, false));
        atlas.add("window_rate_game_text_en.png", rateText());
        addPair(atlas, "small_setup_button", 60, 60, palette::kBlue, Icon::Gear, true);
        addPair(atlas, "small_info_button", 60, 60, palette::kBlue, Icon::Info, true);
        addPair(atlas, "small_gc_button", 60, 60, palette::kBlue, Icon::Trophy, true);
        addPair(atlas, "small_facebook_button", 60, 60, {0.23, 0.35, 0.6}, Icon::Facebook, true);
        addPair(atlas, "small_close_button", 60, 60, palette::kRed, Icon::Close, true);
        addPair(atlas, "small_open_button", 60, 60, palette::kBlue, Icon::Menu, true);
        atlas.add("small_map_button_background.png", sideMenuPanel());
        // Selects table entries by the atlas's stem, so the name given to the constructor above
        // must equal the one in kEntries; here nine entries give 18 frames.
        addLocalizedPictures(atlas);
        return atlas.write(out);
    }
};

}  // namespace

}  // namespace assetgen

using assetgen::NewPartsGenerator;
KELVANE_ASSETGEN_REGISTER(NewPartsGenerator)
