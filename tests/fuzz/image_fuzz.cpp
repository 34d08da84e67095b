// Image files (PNG, JPEG): the size read from the header, which sizes textures, and the decoder
// that fills them must agree on every image both read.

#include <cstdint>

#include "FuzzSupport.h"
#include "resources/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    int width = 0, height = 0;
    const bool header = engine::Image::readSize(data, size, "fuzz.png", &width, &height);
    if (header) FUZZ_CHECK(width > 0 && height > 0);

    engine::Image image;
    if (image.initWithData(data, size, "fuzz.png")) {
        // A texture is laid out with the header's size and filled with the decoder's pixels.
        FUZZ_CHECK(header && width == image.getWidth() && height == image.getHeight());
        FUZZ_CHECK(image.getData().size() == std::size_t(image.getWidth()) * std::size_t(image.getHeight()) * 4);
        (void)image.getPixel(image.getWidth() - 1, image.getHeight() - 1);
    } else {
        FUZZ_CHECK(image.isEmpty() && image.getWidth() == 0 && image.getHeight() == 0);
    }
    return 0;
}
