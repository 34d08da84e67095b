#pragma once

#include "Generator.h"
#include "core/Canvas.h"

#include <string>
#include <vector>

namespace assetgen {

/// One sprite sheet: named frames packed onto a single page, written as `<stem>.png` plus the
/// sprite-sheet `<stem>.plist` (format 2). Frames are never rotated, and each has a transparent
/// pixel of padding on every side so filtering never bleeds a neighbour in.
class Atlas {
public:
    explicit Atlas(std::string stem) : m_stem(std::move(stem)) {}

    /// Adds a frame. `trim` crops fully transparent borders (the plist keeps the untrimmed size
    /// and the offset); leave it off for frames whose quads are drawn from the raw rectangle.
    void add(const std::string& frameName, Canvas picture, bool trim = false);

    const std::string& stem() const { return m_stem; }
    std::size_t frameCount() const { return m_frames.size(); }

    /// Packs and writes both files. Fails, naming the atlas or frame, on a duplicate name, an
    /// empty picture or frames that do not fit on a 2048 x 2048 page.
    bool write(Output& out);

private:
    struct Frame {
        std::string name;
        Canvas picture;
        int sourceWidth = 0, sourceHeight = 0;
        int cropX = 0, cropY = 0, cropWidth = 0, cropHeight = 0;
        int x = 0, y = 0;  // place on the page
    };

    std::string m_stem;
    std::vector<Frame> m_frames;
};

}  // namespace assetgen
