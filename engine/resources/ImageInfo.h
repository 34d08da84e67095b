#pragma once

#include <cstddef>
#include <string>

namespace engine {

/// The pixel size of a PNG or JPEG image, read from its header without decoding the pixels, so
/// that textures can be sized (and scenes laid out) with no GL context and no decoder.
class ImageInfo {
public:
    /// The image's size in pixels; both are positive when `ok` is true.
    struct Result {
        bool ok = false;
        int width = 0;
        int height = 0;
    };

    /// Reads the size of the image file at `fullPath`. On a missing, truncated or unknown file,
    /// logs one line naming the file and the reason and returns a result with `ok` false.
    static Result readFile(const std::string& fullPath);

    /// Reads the size of the image whose file bytes are `data` (not owned, `size` bytes).
    /// `nameForLog` names the image in the log line written on failure.
    static Result readData(const unsigned char* data, std::size_t size, const std::string& nameForLog);
};

}  // namespace engine
