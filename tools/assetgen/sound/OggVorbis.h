#pragma once

#include <string>
#include <vector>

namespace assetgen::sound {

/// Encodes float samples (-1..1; interleaved when `channels` is 2) as an Ogg Vorbis file.
/// The stream serial number is fixed and the comment header carries no date, so the same
/// samples always give the same bytes. Returns false (after printing a line naming `name`)
/// when the encoder refuses the settings.
bool encodeOggVorbis(const std::string& name, const std::vector<float>& samples, int channels, int sampleRate,
                     float quality, std::string& bytes);

}  // namespace assetgen::sound
