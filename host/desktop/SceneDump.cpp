#include "SceneDump.h"

#include <cstdio>

#include "General/MaskSprite.h"
#include "nodes/LabelBMFont.h"
#include "nodes/Node.h"
#include "nodes/Sprite.h"
#include "nodes/TextLabel.h"

namespace desktop {
namespace {

// Quotes and backslashes are escaped and line feeds written as \n, so one node stays one line.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out + "\"";
}

void dumpNode(engine::Node& node, int depth, std::string& out) {
    char line[320];
    std::snprintf(line, sizeof line, "%*s%s tag=%d z=%d pos=(%g,%g) scale=(%g,%g) rot=%g opacity=%d visible=%d",
                  depth * 2, "", node.getDescription(), node.getTag(), node.getLocalZOrder(), node.getPositionX(),
                  node.getPositionY(), node.getScaleX(), node.getScaleY(), node.getRotation(), node.getOpacity(),
                  node.isVisible() ? 1 : 0);
    out += line;
    const auto* label = dynamic_cast<const engine::LabelBMFont*>(&node);
    if (label) {
        out += " text=" + quoted(label->getString());
    } else if (const auto* ttf = dynamic_cast<const engine::TextLabel*>(&node)) {
        out += " text=" + quoted(ttf->getString()) + " font=" + quoted(ttf->getFontName());
    } else if (const auto* sprite = dynamic_cast<const engine::Sprite*>(&node)) {
        out += " picture=" + quoted(sprite->getPictureName());
        // A masked sprite draws its picture through a second one: both textures show.
        if (const auto* masked = dynamic_cast<const MaskSprite*>(sprite)) {
            const engine::Sprite* mask = masked->getBackSpriteRef();
            out += " mask=" + quoted(mask ? mask->getPictureName() : std::string());
        }
    }
    out += '\n';
    if (label) return;
    // Drawing order, as the player sees the layers stack.
    node.sortAllChildren();
    for (engine::Node* child : node.getChildren()) dumpNode(*child, depth + 1, out);
}

}  // namespace

std::string dumpScene(engine::Node& root) {
    std::string out;
    dumpNode(root, 0, out);
    return out;
}

}  // namespace desktop
