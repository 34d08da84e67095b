#pragma once

#include "core/Canvas.h"
#include "core/Draw.h"

namespace assetgen {

/// The house palette: deep blue glass with cyan rims, warm gold for rewards.
namespace palette {
const Rgb kNavy{0.05, 0.12, 0.30};
const Rgb kPanel{0.10, 0.28, 0.58};
const Rgb kRim{0.55, 0.88, 1.0};
const Rgb kBlue{0.16, 0.55, 0.95};
const Rgb kGreen{0.20, 0.72, 0.28};
const Rgb kRed{0.90, 0.22, 0.22};
const Rgb kGold{1.0, 0.78, 0.18};
const Rgb kGrey{0.55, 0.58, 0.62};
}  // namespace palette

enum class Icon {
    None, Pause, Play, Menu, MusicOn, MusicOff, FxOn, FxOff, Close, Replay, Next, Plus, Info, Gear, Trophy,
    Facebook, Open, Heart, Coin, Star, Magnet, Swap, Snowflake, Mix, Check, Map, Lock
};

/// A glass panel: translucent tinted body, glossy top, bright rim, soft drop shadow.
void glassPanel(cairo_t* cr, double x, double y, double w, double h, double r, Rgb tint, double alpha = 0.92);
/// A white (or `color`) icon centred on (cx, cy), `size` across.
void drawIcon(cairo_t* cr, Icon icon, double cx, double cy, double size, Rgb color = {1, 1, 1});
/// A glossy button picture. `lit` is the pressed/highlighted state: brighter with a halo.
Canvas buttonPicture(int w, int h, Rgb color, Icon icon, bool lit, bool round = false);
/// A glossy button carrying a text instead of an icon.
Canvas textButtonPicture(int w, int h, Rgb color, const std::string& text, bool lit);

/// A gold coin seen at `turn` (0..1 is one full spin about the vertical axis).
Canvas coinPicture(int size, double turn = 0);
/// A five-pointed star, gold when `on`, dark glass when off.
Canvas starPicture(int size, bool on);
/// A glossy red heart.
Canvas heartPicture(int size, Rgb color = {0.92, 0.12, 0.22});
/// A soft additive glow, round (or stretched to w x h).
Canvas glowPicture(int w, int h, Rgb color, double strength = 1.0);

}  // namespace assetgen
