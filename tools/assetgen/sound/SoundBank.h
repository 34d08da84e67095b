#pragma once

#include <string>
#include <vector>

// Every sound file of the game, rendered and encoded on request. The asset generators write
// them; the tests decode them.
namespace assetgen::sound {

struct SoundFile {
    std::string name;  ///< file name, e.g. "glass_tap1.ogg"
    bool loops;        ///< the game plays it in a loop, so its end must join its start seamlessly
};

/// The short effects, in name order.
std::vector<SoundFile> effectFiles();
/// The music tracks (all loop).
std::vector<SoundFile> musicFiles();

/// Renders and encodes the effect or track named `name` into `oggBytes`. Returns false after
/// printing a line naming the file when the name is unknown or the encoder fails.
bool makeEffect(const std::string& name, std::string& oggBytes);
bool makeMusic(const std::string& name, std::string& oggBytes);

}  // namespace assetgen::sound
