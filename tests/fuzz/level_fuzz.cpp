// Level files, parsed as the map parses them and built by the level loader, then played for a
// few frames of physics (enough for every body to be stepped and touched; longer play costs the
// fuzzer millions of inputs and finds nothing the first frames do not).

#include <cstdint>

#include <pugixml.hpp>

#include "FuzzSupport.h"
#include "level/LevelEditor.h"
#include "nodes/Scene.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        fuzz::setUpGame();
        engine::Director::getInstance().runWithScene(LevelEditor::scene());
        return true;
    }();
    (void)ready;
    pugi::xml_document document;
    if (!document.load_buffer(data, size, pugi::parse_default, pugi::encoding_auto)) return 0;
    LevelEditor* level = LevelEditor::sharedInstance();
    level->openLevel(&document, 1);
    fuzz::step(4);
    fuzz::checkBlocksAreSane();
    return 0;
}
