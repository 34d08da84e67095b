#pragma once

#include "core/Canvas.h"
#include "painters/Ui.h"

namespace assetgen {

// Window pictures; their controls are placed in window space from these sizes.
const int kBigWindowWidth = 640, kBigWindowHeight = 620;      // no_lives_window.png (shop, info)
const int kEndWindowWidth = 640, kEndWindowHeight = 560;      // level_complit_window.png
const int kSmallWindowWidth = 480, kSmallWindowHeight = 240;  // small_window.png (boost area)

/// A window background: a big glass panel with a title band.
Canvas windowPicture(int w, int h, Rgb tint, bool titleBand = true);
/// The shop's two columns (lives packs, power-ups), window-sized so it lines up with the tap zones.
Canvas shopContents();
/// The power-up icons of the info window, window-sized (rows match the info text).
Canvas infoIcons();
Canvas tapZone();
Canvas lockedBase();
Canvas separator();
Canvas starSplash();
Canvas brokenHeart();
/// A reward picture: a pile of coins with the amount.
Canvas coinReward(int amount);
/// The side menu's panel.
Canvas sideMenuPanel();

}  // namespace assetgen
