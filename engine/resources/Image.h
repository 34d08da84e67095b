#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/Color.h"

namespace engine {

/// Decoded pixels: RGBA8, top row first, colour premultiplied by alpha unless built otherwise.
/// A value type; an image that failed to load is empty (0 × 0).
class Image {
public:
    /// Larger images are refused: no texture of ours comes near it and phones cannot hold it.
    static constexpr int kMaxSide = 8192;

    /// Decodes a PNG or JPEG file (full path). On failure logs one line naming the file and the
    /// reason, leaves the image empty and returns false.
    bool initWithFile(const std::string& fullPath);
    /// Decodes an encoded PNG or JPEG held in memory; `name` only labels the log line.
    bool initWithData(const unsigned char* data, std::size_t size, const std::string& name);
    /// initWithData with no log line, for threads other than the main one (the log is its own).
    bool decodeQuietly(const unsigned char* data, std::size_t size);
    /// Takes raw RGBA8 pixels, top row first (`pixels` must hold width × height × 4 bytes,
    /// otherwise the image stays empty). `premultiplied` says whether colour is already × alpha.
    bool initWithRGBA(int width, int height, std::vector<std::uint8_t> pixels, bool premultiplied = true);
    /// The size in pixels of a PNG or JPEG file (full path) from its header, without decoding
    /// the pixels, so that textures can be sized and scenes laid out with no GL context. False
    /// (one log line naming the file and the reason) when it is missing or not such an image.
    static bool readSize(const std::string& fullPath, int* width, int* height);
    /// The same for an encoded image held in memory; `nameForLog` only labels the log line.
    static bool readSize(const unsigned char* data, std::size_t size, const std::string& nameForLog, int* width,
                         int* height);

    /// Writes the pixels as an RGBA PNG (as stored; premultiplied pixels are written as they are).
    /// False, with one log line, when the image is empty or the file cannot be written.
    bool saveToPNG(const std::string& path) const;

    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    bool isEmpty() const { return m_pixels.empty(); }
    bool hasPremultipliedAlpha() const { return m_premultiplied; }
    /// width × height × 4 bytes, top row first.
    const std::vector<std::uint8_t>& getData() const { return m_pixels; }
    /// The pixel at column x, row y counted from the top; transparent black outside the image.
    Color4B getPixel(int x, int y) const;

private:
    void clear();
    /// Logs its failures when `name` is given.
    bool decode(const unsigned char* data, std::size_t size, const std::string* name);

    int m_width = 0;
    int m_height = 0;
    bool m_premultiplied = true;
    std::vector<std::uint8_t> m_pixels;
};

}  // namespace engine
