#pragma once

#include "core/Atlas.h"
#include "core/Canvas.h"

#include <string>
#include <vector>

namespace assetgen {

/// A picture whose name a text key gives, one per language ("complete_en.png", ...).
struct LocalizedPicture {
    std::string name;
    Canvas picture;
    bool trim;
};

/// The pictures that belong in `atlas` ("-" = plain files), for every shipped language.
std::vector<LocalizedPicture> localizedPictures(const std::string& atlas);
/// Adds the atlas's localised pictures to it.
void addLocalizedPictures(Atlas& atlas);

/// The English "perfect" banner, which the sweep frames are cut from.
Canvas perfectBannerEnglish();

}  // namespace assetgen
