#pragma once

#include <string>

namespace engine {
class Node;
}

namespace desktop {

/// The node tree under `root` as indented text, one node a line, children (in drawing order)
/// two spaces deeper than their parent:
///
///   Sprite tag=100 z=1 pos=(320,568) scale=(1,1) rot=0 opacity=255 visible=1 picture="DefaultImage.png"
///
/// Class name, tag, z-order, position (design units), scale, rotation (degrees clockwise),
/// opacity, visibility, then what the node shows: a sprite's frame or file name, a label's
/// text. A label's letters are its own drawing and are not listed.
std::string dumpScene(engine::Node& root);

}  // namespace desktop
