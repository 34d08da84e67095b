/*
 * Turns the bytes of a friend's photo into a texture, refusing bad input step by step: size, then
 * file signature, then decoding, then pixel dimensions. Each refusal logs its reason and gives
 * null or false.
 */
#include "social/FriendPhoto.h"

#include <cstring>

#include "base/Log.h"
#include "resources/Image.h"
#include "resources/Texture2D.h"

namespace {
const unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
}

bool FriendPhoto::isAcceptableSize(std::size_t size, const char* what) {
    if (size == 0) {
        engine::log("Friend photo %s refused: no bytes", what);
        return false;
    }
    // The limit itself passes: 9248 bytes are accepted, 9249 refused.
    if (size > kMaxBytes) {
        engine::log("Friend photo %s refused: %zu bytes, at most %zu", what, size, kMaxBytes);
        return false;
    }
    return true;
}

engine::Texture2D* FriendPhoto::decode(const std::uint8_t* bytes, std::size_t size, const char* what) {
    // Null bytes count as size 0, so they share the no-bytes log line and are never read.
    if (!isAcceptableSize(bytes ? size : 0, what)) return nullptr;
    // The length is tested first, because memcmp would read past the end of a file shorter than 8
    // bytes.
    if (size < sizeof kPngSignature || std::memcmp(bytes, kPngSignature, sizeof kPngSignature) != 0) {
        engine::log("Friend photo %s refused: not a PNG file", what);
        return nullptr;
    }
    // At most kMaxBytes of deflate cannot unpack to more than about 10 MB, so decoding before
    // the size check costs little.
    engine::Image image;
    if (!image.initWithData(bytes, size, "friend photo")) {
        engine::log("Friend photo %s refused: the PNG does not decode", what);
        return nullptr;
    }
    if (image.getWidth() != kSidePixels || image.getHeight() != kSidePixels) {
        engine::log("Friend photo %s refused: %d x %d pixels, not %d x %d", what, image.getWidth(), image.getHeight(),
                    kSidePixels, kSidePixels);
        return nullptr;
    }
    return engine::Texture2D::createWithImage(image);
}
