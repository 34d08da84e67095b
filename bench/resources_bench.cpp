// What reading the game's resources costs: a sheet of the size of the in-level particle atlas
// (four frame sets, 254 frames), the frame lookup each shard pays when it changes frame, a
// bitmap font of a full Latin + Cyrillic set and a particle description with an embedded image.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "base/AutoreleasePool.h"
#include "base/Log.h"
#include "resources/BMFontConfiguration.h"
#include "resources/FileUtils.h"
#include "resources/ParticleDescription.h"
#include "resources/Plist.h"
#include "resources/SpriteFrameCache.h"
#include "resources/TextureCache.h"

namespace {

// A run of frames numbered from 0 through lastFrame inclusive, so a lastFrame of 69 means 70
// frames.
struct FrameSet {
    const char* stem;
    int lastFrame;
};
// Three sets of 70 and one of 44 give 254 frames. BM_FrameLookupByName wraps at 69 to match
// p_red1, so change the two together.
constexpr FrameSet kFrameSets[] = {{"p_red1", 69}, {"p_blue1", 69}, {"p_green1", 69}, {"Big_Red", 43}};

// Pads the number to three digits: p_red1 and 7 give p_red1_007.png. The sheet's keys and the
// lookups both come from here, which keeps them matching.
std::string frameName(const char* stem, int number) {
    char name[64];
    std::snprintf(name, sizeof name, "%s_%03d.png", stem, number);
    return name;
}

// Lays the frames on 32-pixel cells, 16 to a row, with slot running on across the sets. Slot 70,
// the first p_blue1 frame, lands at x = (70 % 16) * 32 = 192, y = (70 / 16) * 32 = 128. The last,
// slot 253, lands at 416,480, still inside the 512-pixel texture Scratch writes.
std::string sheetText() {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>\n";
    int slot = 0;
    for (const FrameSet& set : kFrameSets) {
        for (int number = 0; number <= set.lastFrame; ++number, ++slot) {
            char entry[512];
            std::snprintf(entry, sizeof entry,
                          "<key>%s</key><dict><key>aliases</key><array/><key>spriteOffset</key><string>{0,0}</string>"
                          "<key>spriteSize</key><string>{30,30}</string><key>spriteSourceSize</key>"
                          "<string>{32,32}</string><key>textureRect</key><string>{{%d,%d},{30,30}}</string>"
                          "<key>textureRotated</key><false/></dict>\n",
                          frameName(set.stem, number).c_str(), (slot % 16) * 32, (slot / 16) * 32);
            text += entry;
        }
    }
    text += "</dict><key>metadata</key><dict><key>format</key><integer>3</integer><key>textureFileName</key>"
            "<string>bench_sheet.png</string></dict></dict></plist>\n";
    return text;
}

// Places 95 glyphs for ids 32 to 126 and 64 for 0x410 to 0x44F in 24 by 30 cells, 20 to a row. The
// slot counts on between the ranges, so id 0x410 gets slot 95, at x = 360, y = 120.
std::string fontText() {
    std::string text = "info face=\"Bench\" size=32\ncommon lineHeight=38 base=30 scaleW=512 scaleH=512 pages=1\n"
                       "page id=0 file=\"bench_font.png\"\n";
    auto glyph = [&text](int id, int slot) {
        char line[160];
        std::snprintf(line, sizeof line,
                      "char id=%d x=%d y=%d width=20 height=28 xoffset=1 yoffset=2 xadvance=22 page=0 chnl=15\n", id,
                      (slot % 20) * 24, (slot / 20) * 30);
        text += line;
    };
    int slot = 0;
    for (int id = 32; id < 127; ++id) glyph(id, slot++);
    for (int id = 0x410; id < 0x450; ++id) glyph(id, slot++);
    return text;
}

void writeFile(const std::string& path, const std::string& bytes) {
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
}

// Only the header matters to the caches: the size is read from it, the pixels never.
std::string pngHeader(unsigned side) {
    // The explicit length keeps the zero bytes, at which a plain C string would end.
    std::string bytes("\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR", 16);
    // Width, then height, go in as four bytes, highest first, as PNG wants: 512 becomes 00 00 02
    // 00.
    for (int shift = 24; shift >= 0; shift -= 8) bytes += char(side >> shift);
    for (int shift = 24; shift >= 0; shift -= 8) bytes += char(side >> shift);
    return bytes + std::string("\x08\x06\x00\x00\x00", 5) + "CRC!";
}

// A temporary folder holding the sheet and its texture for one benchmark. It also sets the search
// root, so files load by bare name, and mutes the log, so printing does not weigh on the timings.
class Scratch {
public:
    Scratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "resources-bench-XXXXXX").string();
        // mkdtemp replaces the X's in place, so pattern then holds the real folder name; an empty
        // name records failure.
        m_folder = ::mkdtemp(pattern.data()) ? pattern : std::string();
        writeFile(m_folder + "/bench_sheet.png", pngHeader(512));
        writeFile(m_folder + "/bench_sheet.plist", sheetText());
        engine::FileUtils::getInstance().setSearchRoots({m_folder});
        engine::setLogSink([](const std::string&) {});
    }
    ~Scratch() {
        engine::setLogSink(nullptr);
        if (!m_folder.empty()) std::filesystem::remove_all(m_folder);
    }
    const std::string& folder() const { return m_folder; }

private:
    std::string m_folder;
};

void BM_ParseSheetPlist(benchmark::State& state) {
    // Built once, outside the loop, so only parsing is timed.
    const std::string text = sheetText();
    for (auto _ : state) benchmark::DoNotOptimize(engine::Plist::parseData(text.data(), text.size(), "sheet"));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ParseSheetPlist);

void BM_LoadSheetIntoFrameCache(benchmark::State& state) {
    Scratch scratch;
    auto& frames = engine::SpriteFrameCache::getInstance();
    for (auto _ : state) {
        frames.addSpriteFramesWithFile("bench_sheet.plist");
        // The caches are shared by the whole process, so they are emptied between passes;
        // otherwise the next load would meet frames and a texture already there. The cleanup stays
        // out of the measured time.
        state.PauseTiming();
        frames.removeSpriteFrames();
        engine::TextureCache::getInstance().removeAllTextures();
        engine::AutoreleasePool::shared().drain();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadSheetIntoFrameCache);

void BM_FrameLookupByName(benchmark::State& state) {
    Scratch scratch;
    auto& frames = engine::SpriteFrameCache::getInstance();
    frames.addSpriteFramesWithFile("bench_sheet.plist");
    int number = 0;
    for (auto _ : state) {
        // Walks 1 to 69, then 0, over and over, so every p_red1 frame has its turn. Building the
        // name is part of the measured cost.
        number = number == 69 ? 0 : number + 1;
        benchmark::DoNotOptimize(frames.findSpriteFrame(frameName("p_red1", number)));
    }
    frames.removeSpriteFrames();
    engine::TextureCache::getInstance().removeAllTextures();
    engine::AutoreleasePool::shared().drain();
}
BENCHMARK(BM_FrameLookupByName);

void BM_ParseBitmapFont(benchmark::State& state) {
    const std::string text = fontText();
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::BMFontConfiguration::createWithText(text, "bench.fnt"));
        // Drained inside the timed loop, so autoreleased objects do not pile up and freeing them
        // counts.
        engine::AutoreleasePool::shared().drain();
    }
}
BENCHMARK(BM_ParseBitmapFont);

void BM_LoadParticleDescriptionWithEmbeddedImage(benchmark::State& state) {
    Scratch scratch;
    // A 1 KB zlib stream of a small image is typical; an empty deflate block stands in for it.
    std::string description =
        "<plist version=\"1.0\"><dict><key>maxParticles</key><integer>69</integer>"
        "<key>particleLifespan</key><real>0.8</real><key>emitterType</key><integer>0</integer>"
        "<key>textureImageData</key><string>eJwDAAAAAAE=</string></dict></plist>";
    writeFile(scratch.folder() + "/bench_particle.plist", description);
    for (auto _ : state) {
        // A new object each time, so no pass starts with values an earlier one loaded.
        engine::ParticleDescription out;
        benchmark::DoNotOptimize(engine::ParticleDescription::loadFromFile("bench_particle.plist", out));
    }
}
BENCHMARK(BM_LoadParticleDescriptionWithEmbeddedImage);

}  // namespace
