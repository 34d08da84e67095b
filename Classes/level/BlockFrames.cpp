/*
 * Keeps one static table with a slot per material and type, holding the picture's file name and
 * the frame last found for it. of() picks a slot, looks the frame up again when the cache's
 * generation differs from the one noted there, and returns the slot's frame and name.
 */
#include "level/BlockFrames.h"

#include <cstdint>
#include <cstdio>

#include "level/LevelEditor.h"
#include "resources/SpriteFrameCache.h"

namespace {

constexpr int kMaterials = LevelEditor::kMetal + 1;
constexpr int kTypes = LevelEditor::kCircle + 1;
constexpr int kIceGrownFrame = 14;  // the last frame of the ice's growth

struct Slot {
    std::string name;
    engine::SpriteFrame* frame = nullptr;
    // Starts at the largest value so that the first call sees a mismatch and looks the frame up.
    std::uint64_t generation = ~std::uint64_t(0);  // of the frame cache when `frame` was looked up
};

Slot (&slots())[kMaterials][kTypes] {
    static Slot table[kMaterials][kTypes];
    // This static's initialiser runs once, so the names are complete before the table is first
    // returned.
    static const bool named = [] {
        for (int m = 0; m < kMaterials; ++m) {
            for (int t = 0; t < kTypes; ++t) {
                char name[40];
                const char* type = LevelEditor::blockTypeFileNames[t];
                if (m == LevelEditor::kIce) {
                    std::snprintf(name, sizeof name, "ice_%s_%03d.png", type, kIceGrownFrame);
                } else {
                    std::snprintf(name, sizeof name, "%s_%s.png", LevelEditor::materialFileNames[m], type);
                }
                table[m][t].name = name;
            }
        }
        return true;
    }();
    (void)named;
    return table;
}

}  // namespace

BlockFrames::Picture BlockFrames::of(int material, int type) {
    // Keeps the index inside the table; an unknown material shows as blue.
    if (material < 0 || material >= kMaterials) material = LevelEditor::kBlue;
    if (type < 0 || type >= kTypes) type = LevelEditor::kX1;
    Slot& slot = slots()[material][type];
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    if (slot.generation != cache.getGeneration()) {
        slot.frame = cache.findSpriteFrame(slot.name);
        slot.generation = cache.getGeneration();
    }
    // A missing frame is asked for again, so the cache logs it as it always has.
    if (!slot.frame) cache.getSpriteFrameByName(slot.name);
    return Picture{slot.frame, slot.name};
}
