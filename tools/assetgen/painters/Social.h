#pragma once

#include "core/Canvas.h"
#include "core/Draw.h"

namespace assetgen {

extern const Rgb kSocialBlue;
/// The maker's logo (a frame of the social atlas and a plain file).
Canvas makerLogo();

}  // namespace assetgen
