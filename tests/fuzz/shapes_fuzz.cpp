// The shape file (phys_shapes3.xml), which gives every block its physics outline: the input is
// written over it, and a level with one block of each type is built and played.

#include <cstdint>
#include <string>

#include <pugixml.hpp>

#include "FuzzSupport.h"
#include "level/LevelEditor.h"
#include "nodes/Scene.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static pugi::xml_document level;
    static const bool ready = [] {
        fuzz::setUpGame();
        engine::Director::getInstance().runWithScene(LevelEditor::scene());
        // Every type, side by side on the platform, the circle too.
        std::string blocks = "<blocks>";
        for (int type = 0; type <= LevelEditor::kCircle; ++type)
            blocks += "<block type=\"" + std::to_string(type) + "\" x=\"" + std::to_string(40 + 70 * type) +
                      "\" y=\"260\" material=\"" + std::to_string(type % 5) + "\" angle=\"" + std::to_string(type * 40) +
                      "\"/>";
        blocks += "</blocks>";
        FUZZ_CHECK(level.load_string(blocks.c_str()));
        return true;
    }();
    (void)ready;
    // The scratch folder is the first resource root, so this file wins over the committed one.
    fuzz::writeFile(fuzz::scratchFolder() + "/phys_shapes3.xml", data, size);
    LevelEditor* editor = LevelEditor::sharedInstance();
    editor->reloadShapes();
    editor->openLevel(&level, 1);
    fuzz::step(4);  // every body stepped and in contact with the platform or a neighbour
    fuzz::checkBlocksAreSane();
    return 0;
}
