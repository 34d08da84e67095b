// kv4_blocks: every block frame "<material>_<type>.png" and the freezing frames
// "ice_<type>_001.png" ... "_014.png", drawn from the committed shape file.
#include "Generator.h"
#include "core/Atlas.h"
#include "painters/Blocks.h"

#include <cstdio>

namespace assetgen {

namespace {

// Loads the block outlines, then paints eight types, the seven loaded ones and the circle, each in
// four materials and as a freezing sequence. The pictures gather in one atlas, which is written
// once after the last type; a failed load returns before anything is painted.
class BlocksGenerator : public Generator {
public:
    const char* name() const override { return "blocks"; }

    bool run(Output& out) override {
        std::vector<BlockShape> shapes;
        if (!loadBlockShapes(shapesFile(), shapes)) return false;
        double cell = shapes[0].width;  // x1 is one unit cell
        struct Named {
            const char* stem;
            Material material;
        };
        // Ice has no entry because the last freezing frame is already the ice block.
        const Named materials[] = {{"blue", Material::Blue}, {"red", Material::Red}, {"green", Material::Green},
                                   {"metal", Material::Metal}};
        Atlas atlas("kv4_blocks");
        for (int type = 0; type < 8; ++type) {
            // The load has to yield at least seven shapes; type 7 passes null, which both painters
            // take as the circle.
            const BlockShape* shape = type < 7 ? &shapes[static_cast<size_t>(type)] : nullptr;
            std::string typeName = shape ? shape->name : "circle";
            for (const Named& m : materials) atlas.add(std::string(m.stem) + "_" + typeName + ".png", paintBlock(shape, cell, m.material));
            std::vector<Canvas> frames = paintFreezing(shape, cell);
            for (size_t k = 0; k < frames.size(); ++k) {
                char frameName[64];
                // Frame names count from 1: k = 0 for the circle gives ice_circle_001.png.
                std::snprintf(frameName, sizeof frameName, "ice_%s_%03zu.png", typeName.c_str(), k + 1);
                atlas.add(frameName, std::move(frames[k]));
            }
        }
        return atlas.write(out);
    }
};

}  // namespace

}  // namespace assetgen

using assetgen::BlocksGenerator;
KELVANE_ASSETGEN_REGISTER(BlocksGenerator)
