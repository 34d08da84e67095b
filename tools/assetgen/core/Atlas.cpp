#include "core/Atlas.h"

#include <stb_rect_pack.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <set>

namespace assetgen {

namespace {

const int kPadding = 1;
const int kMaxPage = 2048;

// The opaque bounding box of a picture; an all-transparent picture keeps one pixel so it still
// has a place on the page.
void opaqueBounds(const Canvas& picture, int& x0, int& y0, int& x1, int& y1) {
    cairo_surface_flush(picture.surface());
    const unsigned char* data = cairo_image_surface_get_data(picture.surface());
    int stride = cairo_image_surface_get_stride(picture.surface());
    x0 = picture.width();
    y0 = picture.height();
    x1 = -1;
    y1 = -1;
    for (int y = 0; y < picture.height(); ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < picture.width(); ++x) {
            if ((row[x] >> 24) == 0) continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    }
    if (x1 < 0) {
        x0 = y0 = 0;
        x1 = y1 = 0;
    }
}

std::string rectString(int x, int y, int w, int h) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "{{%d,%d},{%d,%d}}", x, y, w, h);
    return buffer;
}

std::string pairString(double a, double b) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "{%g,%g}", a, b);
    return buffer;
}

std::string xmlEscape(const std::string& text) {
    std::string result;
    for (char c : text) {
        switch (c) {
            case '&': result += "&amp;"; break;
            case '<': result += "&lt;"; break;
            case '>': result += "&gt;"; break;
            default: result += c;
        }
    }
    return result;
}

}  // namespace

void Atlas::add(const std::string& frameName, Canvas picture, bool trim) {
    Frame frame;
    frame.name = frameName;
    frame.sourceWidth = picture.width();
    frame.sourceHeight = picture.height();
    frame.cropWidth = picture.width();
    frame.cropHeight = picture.height();
    if (trim && picture.valid()) {
        int x0, y0, x1, y1;
        opaqueBounds(picture, x0, y0, x1, y1);
        frame.cropX = x0;
        frame.cropY = y0;
        frame.cropWidth = x1 - x0 + 1;
        frame.cropHeight = y1 - y0 + 1;
    }
    frame.picture = std::move(picture);
    m_frames.push_back(std::move(frame));
}

bool Atlas::write(Output& out) {
    std::set<std::string> names;
    for (const Frame& frame : m_frames) {
        if (!frame.picture.valid() || frame.cropWidth <= 0 || frame.cropHeight <= 0) {
            std::fprintf(stderr, "assetgen: %s.plist: frame %s has no picture\n", m_stem.c_str(), frame.name.c_str());
            return false;
        }
        if (!names.insert(frame.name).second) {
            std::fprintf(stderr, "assetgen: %s.plist: frame %s is added twice\n", m_stem.c_str(), frame.name.c_str());
            return false;
        }
    }

    // Try pages from small to large; the skyline packer is deterministic for a fixed input order.
    static const int kSizes[][2] = {{128, 128},   {256, 128},   {256, 256},   {512, 256},   {512, 512},
                                    {1024, 512},  {1024, 1024}, {2048, 1024}, {2048, 2048}};
    int pageWidth = 0, pageHeight = 0;
    std::vector<stbrp_rect> rects(m_frames.size());
    for (const auto& size : kSizes) {
        if (size[0] > kMaxPage || size[1] > kMaxPage) break;
        // Either skyline heuristic may be the one that fits; both are tried, in a fixed order.
        for (int heuristic : {STBRP_HEURISTIC_Skyline_BL_sortHeight, STBRP_HEURISTIC_Skyline_BF_sortHeight}) {
            for (size_t i = 0; i < m_frames.size(); ++i) {
                rects[i].id = static_cast<int>(i);
                rects[i].w = m_frames[i].cropWidth + 2 * kPadding;
                rects[i].h = m_frames[i].cropHeight + 2 * kPadding;
                rects[i].x = rects[i].y = 0;
                rects[i].was_packed = 0;
            }
            std::vector<stbrp_node> nodes(static_cast<size_t>(size[0]));
            stbrp_context context;
            stbrp_init_target(&context, size[0], size[1], nodes.data(), static_cast<int>(nodes.size()));
            stbrp_setup_heuristic(&context, heuristic);
            if (stbrp_pack_rects(&context, rects.data(), static_cast<int>(rects.size()))) {
                pageWidth = size[0];
                pageHeight = size[1];
                break;
            }
        }
        if (pageWidth != 0) break;
    }
    if (pageWidth == 0) {
        std::fprintf(stderr, "assetgen: %s.png: %zu frames do not fit on a %d x %d page\n", m_stem.c_str(),
                     m_frames.size(), kMaxPage, kMaxPage);
        return false;
    }
    // The page ends where its frames end (rounded up to a multiple of 4 rows): a game decodes every
    // page whole, and the rows under the last frame would be memory that holds nothing. Pages are
    // sampled clamped and without mipmaps, so a height that is no power of two is fine.
    int usedHeight = 0;
    for (const stbrp_rect& rect : rects) usedHeight = std::max(usedHeight, rect.y + rect.h);
    pageHeight = std::min(pageHeight, (usedHeight + 3) / 4 * 4);

    Canvas page(pageWidth, pageHeight);
    cairo_t* cr = page.cr();
    for (const stbrp_rect& rect : rects) {
        Frame& frame = m_frames[static_cast<size_t>(rect.id)];
        frame.x = rect.x + kPadding;
        frame.y = rect.y + kPadding;
        cairo_save(cr);
        cairo_rectangle(cr, frame.x, frame.y, frame.cropWidth, frame.cropHeight);
        cairo_clip(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, frame.picture.surface(), frame.x - frame.cropX, frame.y - frame.cropY);
        cairo_paint(cr);
        cairo_restore(cr);
    }

    // Frames are listed by name so the plist does not depend on the order painters ran in.
    std::vector<const Frame*> sorted;
    for (const Frame& frame : m_frames) sorted.push_back(&frame);
    std::sort(sorted.begin(), sorted.end(), [](const Frame* a, const Frame* b) { return a->name < b->name; });

    std::string plist =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n    <key>frames</key>\n    <dict>\n";
    for (const Frame* frame : sorted) {
        // Offset: from the centre of the untrimmed picture to the centre of the kept part, y up.
        double offsetX = frame->cropX + frame->cropWidth * 0.5 - frame->sourceWidth * 0.5;
        double offsetY = frame->sourceHeight * 0.5 - (frame->cropY + frame->cropHeight * 0.5);
        plist += "        <key>" + xmlEscape(frame->name) + "</key>\n        <dict>\n";
        plist += "            <key>frame</key>\n            <string>" +
                 rectString(frame->x, frame->y, frame->cropWidth, frame->cropHeight) + "</string>\n";
        plist += "            <key>offset</key>\n            <string>" + pairString(offsetX, offsetY) + "</string>\n";
        plist += "            <key>rotated</key>\n            <false/>\n";
        plist += "            <key>sourceColorRect</key>\n            <string>" +
                 rectString(frame->cropX, frame->cropY, frame->cropWidth, frame->cropHeight) + "</string>\n";
        plist += "            <key>sourceSize</key>\n            <string>" +
                 pairString(frame->sourceWidth, frame->sourceHeight) + "</string>\n";
        plist += "        </dict>\n";
    }
    plist += "    </dict>\n    <key>metadata</key>\n    <dict>\n";
    plist += "        <key>format</key>\n        <integer>2</integer>\n";
    plist += "        <key>realTextureFileName</key>\n        <string>" + m_stem + ".png</string>\n";
    plist += "        <key>size</key>\n        <string>" + pairString(pageWidth, pageHeight) + "</string>\n";
    plist += "        <key>textureFileName</key>\n        <string>" + m_stem + ".png</string>\n";
    plist += "    </dict>\n</dict>\n</plist>\n";

    std::string pngBytes = page.png();
    if (pngBytes.empty()) {
        std::fprintf(stderr, "assetgen: %s.png: cannot encode the page\n", m_stem.c_str());
        return false;
    }
    if (!out.write(m_stem + ".png", pngBytes) || !out.write(m_stem + ".plist", plist)) return false;
    out.addFrames(m_frames.size());
    // The pictures are on the page now; free them early, big atlases hold many.
    for (Frame& frame : m_frames) frame.picture = Canvas();
    return true;
}

}  // namespace assetgen
