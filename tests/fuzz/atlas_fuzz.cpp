// Sprite-sheet property lists, loaded through the frame cache as the game loads its atlases.

#include <cmath>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "base/AutoreleasePool.h"
#include "nodes/Sprite.h"
#include "resources/FileUtils.h"
#include "resources/Plist.h"
#include "resources/SpriteFrameCache.h"
#include "resources/TextureCache.h"

namespace {

void showFrame(const std::string& name) {
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance().findSpriteFrame(name);
    if (!frame) return;
    FUZZ_CHECK(frame->getTexture() != nullptr);
    FUZZ_CHECK(std::isfinite(frame->getRect().size.width) && std::isfinite(frame->getRect().size.height));
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrame(frame);
    FUZZ_CHECK(sprite != nullptr);
    (void)sprite->getQuad();  // what the batcher draws: texture coordinates from the frame
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        fuzz::quietLog();
        // The seeds name these textures; a sheet that names none gets the sheet's own name.
        fuzz::copyFixture("resources/sheet_format2.png", "sheet_format2.png");
        fuzz::copyFixture("resources/sheet_format3.png", "sheet_format3.png");
        fuzz::copyFixture("resources/sheet_rotated.png", "sheet_rotated.png");
        fuzz::copyFixture("resources/sheet_format2.png", "fuzz.png");
        engine::FileUtils::getInstance().setSearchRoots({fuzz::scratchFolder()});
        return true;
    }();
    (void)ready;
    fuzz::writeFile(fuzz::scratchFolder() + "/fuzz.plist", data, size);

    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    if (cache.addSpriteFramesWithFile("fuzz.plist")) {
        // Every frame (and alias) the sheet names must be usable as a sprite, or absent.
        const engine::PlistValue sheet =
            engine::Plist::parseData(reinterpret_cast<const char*>(data), size, "fuzz.plist");
        const engine::PlistValue& frames = sheet["frames"];
        for (std::size_t i = 0; i < frames.size(); ++i) {
            showFrame(frames.keyAt(i));
            const engine::PlistValue& aliases = frames.at(i)["aliases"];
            for (std::size_t a = 0; a < aliases.size(); ++a) showFrame(aliases.at(a).asString());
        }
    }
    engine::AutoreleasePool::shared().drain();
    cache.removeSpriteFrames();
    engine::TextureCache::getInstance().removeAllTextures();
    return 0;
}
