#pragma once

#include "core/Canvas.h"
#include "painters/Ui.h"

namespace assetgen {

// Sizes the level screen's layout is built around (design units).
const int kPlatformPictureWidth = 540;  // the platform body is 494 wide; the rest is rim and glow
const int kGaugeWidth = 32, kGaugeHeight = 22;      // shkala.png, stretched 5.2 times when full
const int kFlaskWidth = 300, kFlaskHeight = 72;     // colba_glass.png, centred 157 from the right edge
const int kLivesFieldWidth = 150, kCoinsFieldWidth = 176, kFieldHeight = 76;

Canvas platformFront();
Canvas platformBack();
Canvas flaskGlass();
/// The flask lit from inside (additive) or its halo, blue or red.
Canvas flaskGlow(bool inside, Rgb color);
/// The white tube-shaped mask the gauge is drawn through, and the gauge picture itself.
Canvas flaskMask();
Canvas gaugePicture();

Canvas counterField(int width);
Canvas counterFieldGlow(int width);
Canvas lessonWindow();
Canvas pointingArrow();
Canvas coinBeam();
/// The panel the small pause-menu buttons drop onto.
Canvas pausePanel(int w, int h);

}  // namespace assetgen
