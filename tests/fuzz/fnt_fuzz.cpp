// Bitmap font files (.fnt, text form): the parser, then a label laid out with what it read.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "base/AutoreleasePool.h"
#include "nodes/LabelBMFont.h"
#include "resources/BMFontConfiguration.h"
#include "resources/FileUtils.h"
#include "resources/TextureCache.h"

namespace {

void appendUtf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xc0 | c >> 6);
        out += char(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
        out += char(0xe0 | c >> 12);
        out += char(0x80 | (c >> 6 & 0x3f));
        out += char(0x80 | (c & 0x3f));
    } else {
        out += char(0xf0 | c >> 18);
        out += char(0x80 | (c >> 12 & 0x3f));
        out += char(0x80 | (c >> 6 & 0x3f));
        out += char(0x80 | (c & 0x3f));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        fuzz::quietLog();
        fuzz::copyFixture("resources/font.png", "font.png");
        fuzz::copyFixture("nodes/label.png", "label.png");
        engine::FileUtils::getInstance().setSearchRoots({fuzz::scratchFolder()});
        return true;
    }();
    (void)ready;
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::BMFontConfiguration* font = engine::BMFontConfiguration::createWithText(text, "fuzz.fnt");
    if (font) {
        // A label of the font's own glyphs (a few, in code-point order), over two lines and with a
        // width that makes it wrap: every number the file gave is used for layout.
        std::vector<std::uint32_t> ids;
        for (const auto& entry : font->getChars()) ids.push_back(entry.first);
        std::sort(ids.begin(), ids.end());
        std::string sample;
        for (std::size_t i = 0; i < ids.size() && i < 24; ++i) {
            if (ids[i] >= 0xd800 && ids[i] < 0xe000) continue;  // no UTF-8 for surrogates
            appendUtf8(sample, ids[i]);
            if (i == 8) sample += '\n';
            if (i % 3 == 2) sample += ' ';
        }
        fuzz::writeFile(fuzz::scratchFolder() + "/fuzz.fnt", data, size);
        engine::LabelBMFont* label = engine::LabelBMFont::create(sample, "fuzz.fnt", 64.0f);
        FUZZ_CHECK(label != nullptr);
        label->setAlignment(engine::TextAlignment::Center);
        label->setString(sample + sample);
        (void)label->getContentSize();
        engine::BMFontConfiguration::purgeCache();
    }
    engine::AutoreleasePool::shared().drain();
    engine::TextureCache::getInstance().removeAllTextures();
    return 0;
}
