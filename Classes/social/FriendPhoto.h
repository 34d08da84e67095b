#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {
class Texture2D;
}

/// A photo of a friend (or of the player) as the host sends it: the bytes of a 68 × 68 PNG file.
/// Both hosts hand photos to the game through this one check, so a phone and the desktop refuse
/// the same files.
class FriendPhoto {
public:
    static constexpr int kSidePixels = 68;
    /// Twice the pixel count: a 68 × 68 photo compresses to well under this, and nothing larger
    /// is decoded at all.
    static constexpr std::size_t kMaxBytes = 9248;

    /// The photo as a texture (autoreleased, holding its pixels), or null with one log line
    /// naming `what` and the reason: no bytes, more than kMaxBytes, not a PNG, not decodable, or
    /// not 68 × 68 pixels.
    static engine::Texture2D* decode(const std::uint8_t* bytes, std::size_t size, const char* what);
    /// The size check alone, done before a host copies the bytes out: false (with the same log
    /// line as decode) for 0 or more than kMaxBytes.
    static bool isAcceptableSize(std::size_t size, const char* what);
};
