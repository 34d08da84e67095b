// Friends' photos as the host sends them: bytes that should be a 68 x 68 PNG of at most 9248
// bytes. Whatever arrives, the decoder gives a 68 x 68 texture holding its pixels, or nothing.

#include <cstdint>
#include <cstring>

#include "FuzzSupport.h"
#include "base/AutoreleasePool.h"
#include "resources/Image.h"
#include "resources/Texture2D.h"
#include "social/FriendPhoto.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    engine::Texture2D* photo = FriendPhoto::decode(data, size, "fuzz");
    if (size > FriendPhoto::kMaxBytes || size < 8 || std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) != 0)
        FUZZ_CHECK(photo == nullptr);
    if (photo) {
        FUZZ_CHECK(photo->getPixelsWide() == FriendPhoto::kSidePixels);
        FUZZ_CHECK(photo->getPixelsHigh() == FriendPhoto::kSidePixels);
        const engine::Image* pixels = photo->getImage();
        FUZZ_CHECK(pixels && pixels->getWidth() == FriendPhoto::kSidePixels &&
                   pixels->getHeight() == FriendPhoto::kSidePixels);
        FUZZ_CHECK(pixels->getData().size() == std::size_t(FriendPhoto::kSidePixels) * FriendPhoto::kSidePixels * 4);
    }
    engine::AutoreleasePool::shared().drain();
    return 0;
}
