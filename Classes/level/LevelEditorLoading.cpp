// Opening a level: the blocks of its file, built in a fresh world and put into their start state.

#include <cmath>

#include <pugixml.hpp>

#include "General/General.h"
#include "base/Log.h"
#include "level/LevelEditor.h"
#include "level/PhysicSprite.h"
#include "resources/SpriteFrameCache.h"

namespace {

constexpr float kLevelFrameWidth = 640.0f;  // level files are laid out in a 640-unit frame
constexpr float kLevelYOffset = 75.0f;      // screen y = file y − 75
// Beyond this a level is refused rather than built: a real tower has a few dozen blocks.
constexpr int kMaxBlocksPerLevel = 400;
// Blocks placed absurdly far away would only fall forever; such a level is refused.
constexpr float kMaxCoordinate = 10000.0f;

/// A block's attributes, found in one pass over them; the first of each name counts, as
/// pugi::xml_node::attribute would find it, and a missing one is an empty attribute (reads 0).
struct BlockAttributes {
    pugi::xml_attribute type, x, y, angle, material;

    explicit BlockAttributes(pugi::xml_node block) {
        for (pugi::xml_attribute a = block.first_attribute(); a; a = a.next_attribute()) {
            pugi::xml_attribute* slot = slotFor(a.name());
            if (slot && !*slot) *slot = a;
        }
    }

private:
    // The names are a few letters long: compared in place rather than by a library call each.
    static bool is(const char* name, const char* wanted) {
        while (*wanted && *name == *wanted) ++name, ++wanted;
        return *name == *wanted;
    }
    pugi::xml_attribute* slotFor(const char* name) {
        switch (name[0]) {
            case 't': return is(name, "type") ? &type : nullptr;
            case 'x': return name[1] == '\0' ? &x : nullptr;
            case 'y': return name[1] == '\0' ? &y : nullptr;
            case 'a': return is(name, "angle") ? &angle : nullptr;
            case 'm': return is(name, "material") ? &material : nullptr;
            default: return nullptr;
        }
    }
};

/// A block's angle: the files hold whole degrees ("0", "90", "-90"), read here without a library
/// conversion each; anything else is read as pugixml reads a number. A whole number of up to six
/// digits is exact in a float, and "-0" stays −0, so both ways give the same value.
float blockAngle(pugi::xml_attribute angle) {
    const char* text = angle.value();
    const bool negative = *text == '-';
    if (negative) ++text;
    int value = 0, digits = 0;
    for (; *text >= '0' && *text <= '9' && digits < 6; ++text, ++digits) value = value * 10 + (*text - '0');
    if (digits == 0 || *text != '\0') return angle.as_float();
    return negative ? -float(value) : float(value);
}

}  // namespace

bool LevelEditor::openLevel(pugi::xml_document* document, int levelNumber, LevelResult* result) {
    m_levelNumber = levelNumber;
    m_result = result;
    // The block atlas came with the screen; it is looked for again only when the frame cache has
    // changed since it was last there (a cache that let it go, or could not load it).
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
    if (frames.getGeneration() != m_blockAtlasGeneration && frames.addSpriteFramesWithFile("kv4_blocks.plist"))
        m_blockAtlasGeneration = frames.getGeneration();
    clearPrevLevel();
    m_lessons->clearState();

    const float recentre = (General::windowSize.width - kLevelFrameWidth) * 0.5f;
    pugi::xml_node root = document ? document->child("blocks") : pugi::xml_node();
    int count = 0;
    for (pugi::xml_node block = root.first_child(); block; block = block.next_sibling()) ++count;
    if (count > kMaxBlocksPerLevel) {
        engine::log("Level refused: %d blocks, more than %d", count, kMaxBlocksPerLevel);
        root = pugi::xml_node();
        count = 0;
    }
    m_play.allBlocks.reserve(std::size_t(count));
    for (pugi::xml_node block = root.first_child(); block; block = block.next_sibling()) {
        const BlockAttributes attributes(block);
        const int type = attributes.type.as_int();
        const float x = float(attributes.x.as_int());
        const float y = float(attributes.y.as_int());
        if (type < 0 || type > kCircle) {
            engine::log("Level block skipped: unknown type %d", type);
            continue;
        }
        if (std::fabs(x) > kMaxCoordinate || std::fabs(y) > kMaxCoordinate) {
            engine::log("Level block skipped: position (%g, %g) is off any screen", x, y);
            continue;
        }
        const float angle = blockAngle(attributes.angle);
        // A body turned by NaN or infinity poisons every body it touches.
        const bool angleUsable = std::isfinite(angle);
        PhysicSprite* sprite = createGlassBody(type, x + recentre, y, angleUsable ? angle : 0.0f);
        if (!sprite) continue;
        if (!angleUsable)
            engine::log("Level block: angle \"%.20s\" is not a number; 0 is used", attributes.angle.value());
        sprite->setMaterial(attributes.material.as_int(), false);
        sprite->saveBodyCoordinats();
    }
    // The blocks were just built where they start: the play starts without putting them back.
    startPlay(false);
    updateGraphicBeforeEnter();
    if (m_play.allBlocks.empty()) engine::log(engine::LogLevel::Warning, "Level %d has no block that can be built", levelNumber);
    return !m_play.allBlocks.empty();
}

PhysicSprite* LevelEditor::createGlassBody(int type, float x, float y, float degrees) {
    if (type < 0 || type > kCircle) return nullptr;
    const float screenY = y - kLevelYOffset;
    if (type != kCircle) {
        const BlockOutlines::Outline* outline = m_world.outlineForType(type);
        if (!outline) return nullptr;  // the shape file could not be read (logged)
        if (outline->polygons.empty()) {
            // A block without an outline would fall through everything; it is left out.
            engine::log("Level block skipped: no usable outline for %s", blockTypeFileNames[type]);
            return nullptr;
        }
    }

    PhysicSprite* sprite = PhysicSprite::createBlock(type);
    // An upright block's body is made as it stands (at −0 radians, as turning it by 0° would
    // leave it). A turned block's body is made upright and then turned, as it always was: the
    // turn moves it in the broad phase, and the order of contacts, and so the play, follow from
    // where it sits there.
    const bool upright = degrees == 0.0f;
    b2Body* body = m_world.createBlockBody(sprite, type, engine::Point(x, screenY), upright ? -degrees : 0.0f);

    sprite->setOpacity(255);
    sprite->setPosition(x, screenY);
    sprite->setType(type);
    addChild(sprite, 0);
    m_play.allBlocks.pushBack(sprite);
    sprite->setPhysicBody(body);
    if (upright) {
        sprite->setRotation(degrees);
    } else {
        sprite->setBodyRotation(degrees);
    }
    return sprite;
}

void LevelEditor::clearPrevLevel() {
    m_world.clear(m_play.allBlocks);
    m_play.blocks.clear();
}
