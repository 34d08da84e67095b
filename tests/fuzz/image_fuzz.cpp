// Image files (PNG, JPEG): the header reader that sizes textures and the decoder that fills them
// must agree on every image both read. (The header reader is stricter: a file it refuses that
// the decoder would take, such as one with padding between JPEG segments, is simply not shown.)

#include <cstdint>

#include "FuzzSupport.h"
#include "resources/Image.h"
#include "resources/ImageInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    const engine::ImageInfo::Result header = engine::ImageInfo::readData(data, size, "fuzz.png");
    if (header.ok) FUZZ_CHECK(header.width > 0 && header.height > 0);

    engine::Image image;
    if (image.initWithData(data, size, "fuzz.png")) {
        // A texture is laid out with the header's size and filled with the decoder's pixels.
        if (header.ok) FUZZ_CHECK(header.width == image.getWidth() && header.height == image.getHeight());
        FUZZ_CHECK(image.getData().size() == std::size_t(image.getWidth()) * std::size_t(image.getHeight()) * 4);
        (void)image.getPixel(image.getWidth() - 1, image.getHeight() - 1);
    } else {
        FUZZ_CHECK(image.isEmpty() && image.getWidth() == 0 && image.getHeight() == 0);
    }
    return 0;
}
