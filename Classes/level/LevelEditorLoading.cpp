#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "General/General.h"
#include "base/Log.h"
#include "level/LevelEditor.h"
#include "level/PhysicSprite.h"
#include "resources/FileUtils.h"
#include "resources/SpriteFrameCache.h"

namespace {

constexpr const char* kShapeFile = "phys_shapes3.xml";
constexpr float kLevelFrameWidth = 640.0f;  // level files are laid out in a 640-unit frame
constexpr float kLevelYOffset = 75.0f;      // screen y = file y − 75
constexpr float kBlockFriction = 0.6f;
// Beyond this a level is refused rather than built: a real tower has a few dozen blocks.
constexpr int kMaxBlocksPerLevel = 400;
// Blocks placed absurdly far away would only fall forever; such a level is refused.
constexpr float kMaxCoordinate = 10000.0f;

// No block comes near these: the largest is four cells (7.5 m) long. A polygon reaching farther,
// or one too thin to have a centroid in single precision, makes Box2D abort or its contacts fail.
constexpr float kMaxOutlineMetres = 1000.0f / LevelEditor::kPointsPerMetre;
constexpr float kMinOutlineArea = 0.01f;  // m²

// Box2D aborts on a polygon that is not convex, has fewer than 3 or more than 8 distinct
// points, or has no area; a polygon from the shape file is checked before it is handed over.
bool isUsablePolygon(const std::vector<b2Vec2>& points) {
    const std::size_t n = points.size();
    if (n < 3 || n > b2_maxPolygonVertices) return false;
    float twiceArea = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        const b2Vec2& a = points[i];
        const b2Vec2& b = points[(i + 1) % n];
        const b2Vec2& c = points[(i + 2) % n];
        if (!std::isfinite(a.x) || !std::isfinite(a.y)) return false;
        if (std::fabs(a.x) > kMaxOutlineMetres || std::fabs(a.y) > kMaxOutlineMetres) return false;
        // Box2D welds any two points this close, not only neighbours.
        for (std::size_t j = i + 1; j < n; ++j)
            if (b2DistanceSquared(a, points[j]) < 0.5f * b2_linearSlop * 0.5f * b2_linearSlop) return false;
        const float turn = b2Cross(b - a, c - b);
        if (turn <= 0.0f) return false;  // a clockwise or straight corner: not convex counter-clockwise
        twiceArea += b2Cross(a, b);
    }
    return twiceArea > 2.0f * kMinOutlineArea;
}

std::vector<float> readNumbers(const char* text) {
    std::vector<float> values;
    std::string all = text ? text : "";
    std::size_t start = 0;
    while (start <= all.size()) {
        std::size_t comma = all.find(',', start);
        if (comma == std::string::npos) comma = all.size();
        const std::string piece = all.substr(start, comma - start);
        values.push_back(std::strtof(piece.c_str(), nullptr));  // skips leading spaces; junk reads 0
        start = comma + 1;
    }
    return values;
}

}  // namespace

const LevelEditor::Outline* LevelEditor::outlineForType(int type) {
    if (type < 0 || type >= kCircle) return nullptr;
    if (!m_outlinesRead) {
        // The shape file is the same for every block; it is read once and kept by type.
        engine::FileUtils& files = engine::FileUtils::getInstance();
        const std::string path = files.findFullPath(kShapeFile);
        const std::vector<unsigned char> data = path.empty() ? std::vector<unsigned char>() : files.getDataFromFile(path);
        if (data.empty()) {
            if (!m_shapeFileFailureLogged) {
                engine::log(path.empty() ? "Error: file not exist: %s" : "Error: can't load file %s", kShapeFile);
            }
            m_shapeFileFailureLogged = true;
            return nullptr;  // tried again for the next level, as the file may yet appear
        }
        m_outlinesRead = true;
        m_outlines.reset(new Outline[kCircle]);
        pugi::xml_document document;
        if (!document.load_buffer(data.data(), data.size(), pugi::parse_default, pugi::encoding_auto)) {
            engine::log("phys_shapes3.xml: not well-formed XML; blocks get no outline");
        }
        pugi::xml_node bodies = document.child("bodydef").child("bodies");
        for (int t = 0; t < kCircle; ++t) {
            pugi::xml_node body;
            for (pugi::xml_node candidate = bodies.first_child(); candidate; candidate = candidate.next_sibling()) {
                if (std::string(candidate.attribute("name").as_string()) == blockTypeFileNames[t]) {
                    body = candidate;
                    break;
                }
            }
            if (!body) {
                engine::log("phys_shapes3.xml: no body named %s", blockTypeFileNames[t]);
                continue;
            }
            Outline& outline = m_outlines[t];
            outline.found = true;
            const float w = body.attribute("width").as_float();
            const float h = body.attribute("height").as_float();
            pugi::xml_node polygons = body.child("fixtures").child("fixture").child("polygons");
            for (pugi::xml_node polygon = polygons.first_child(); polygon; polygon = polygon.next_sibling()) {
                const std::vector<float> values = readNumbers(polygon.text().get());
                std::vector<b2Vec2> points;
                for (std::size_t i = 0; i + 1 < values.size(); i += 2)
                    points.emplace_back(values[i] / kPointsPerMetre - (w * 0.5f) / kPointsPerMetre,
                                        values[i + 1] / kPointsPerMetre - (h * 0.5f) / kPointsPerMetre);
                if (!isUsablePolygon(points)) {
                    engine::log("phys_shapes3.xml: %s has a polygon that is not convex and counter-clockwise "
                                "with 3 to 8 points; skipped",
                                blockTypeFileNames[t]);
                    continue;
                }
                outline.polygons.push_back(std::move(points));
            }
        }
    }
    return &m_outlines[type];
}

bool LevelEditor::openLevel(pugi::xml_document* document, int levelNumber, LevelResult* result) {
    m_levelNumber = levelNumber;
    m_shapeFileFailureLogged = false;
    m_result = result;
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("kv4_blocks.plist");
    clearPrevLevel();
    m_lessonNumber = 0;
    m_lessonStep = 0;

    const float recentre = (General::windowSize.width - kLevelFrameWidth) * 0.5f;
    pugi::xml_node root = document ? document->child("blocks") : pugi::xml_node();
    int count = 0;
    for (pugi::xml_node block = root.first_child(); block; block = block.next_sibling()) ++count;
    if (count > kMaxBlocksPerLevel) {
        engine::log("Level refused: %d blocks, more than %d", count, kMaxBlocksPerLevel);
        root = pugi::xml_node();
    }
    for (pugi::xml_node block = root.first_child(); block; block = block.next_sibling()) {
        const int type = block.attribute("type").as_int();
        const float x = float(block.attribute("x").as_int());
        const float y = float(block.attribute("y").as_int());
        if (type < 0 || type > kCircle) {
            engine::log("Level block skipped: unknown type %d", type);
            continue;
        }
        if (std::fabs(x) > kMaxCoordinate || std::fabs(y) > kMaxCoordinate) {
            engine::log("Level block skipped: position (%g, %g) is off any screen", x, y);
            continue;
        }
        PhysicSprite* sprite = createGlassBody(type, x + recentre, y);
        if (!sprite) continue;
        float angle = block.attribute("angle").as_float();
        if (!std::isfinite(angle)) {
            // A body turned by NaN or infinity poisons every body it touches.
            engine::log("Level block: angle \"%.20s\" is not a number; 0 is used", block.attribute("angle").value());
            angle = 0.0f;
        }
        sprite->setBodyRotation(angle);
        sprite->setMaterial(block.attribute("material").as_int(), false);
        sprite->saveBodyCoordinats();
    }
    replayLevel();
    updateGraphicBeforeEnter();
    if (m_allBlocks.empty()) engine::log("Level %d has no block that can be built", levelNumber);
    return !m_allBlocks.empty();
}

PhysicSprite* LevelEditor::createGlassBody(int type, float x, float y) {
    if (type < 0 || type > kCircle) return nullptr;
    const float screenY = y - kLevelYOffset;
    const Outline* outline = nullptr;
    if (type != kCircle) {
        outline = outlineForType(type);
        if (!outline) return nullptr;  // the shape file could not be read (logged)
        if (outline->polygons.empty()) {
            // A block without an outline would fall through everything; it is left out.
            engine::log("Level block skipped: no usable outline for %s", blockTypeFileNames[type]);
            return nullptr;
        }
    }

    char frameName[32];
    std::snprintf(frameName, sizeof frameName, "blue_%s.png", blockTypeFileNames[type]);
    PhysicSprite* sprite = PhysicSprite::createWithFrameName(frameName);
    b2Body* body = createBlockBody(sprite, type, engine::Point(x, screenY));

    sprite->setOpacity(255);
    sprite->setPosition(x, screenY);
    sprite->setType(type);
    addChild(sprite, 0);
    m_allBlocks.pushBack(sprite);
    sprite->setPhysicBody(body);
    sprite->setMaterial(kBlue, false);
    return sprite;
}

b2Body* LevelEditor::createBlockBody(PhysicSprite* sprite, int type, const engine::Point& position) {
    const Outline* outline = type == kCircle ? nullptr : outlineForType(type);
    if (type != kCircle && (!outline || outline->polygons.empty())) return nullptr;
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(position.x / kPointsPerMetre, position.y / kPointsPerMetre);
    b2Body* body = m_world->CreateBody(&def);
    if (type == kCircle) {
        b2CircleShape circle;
        const float radius = (sprite->getContentSize().width * 0.5f - 2.0f) / kPointsPerMetre;
        circle.m_radius = radius > 0.05f ? radius : 0.05f;  // a missing frame must not give a zero circle
        b2FixtureDef fixture;
        fixture.shape = &circle;
        fixture.density = 1.0f;
        fixture.friction = kBlockFriction;
        fixture.restitution = 0.0f;
        body->CreateFixture(&fixture);
        body->SetAngularDamping(0.5f);
        body->SetLinearDamping(0.0f);
    } else {
        for (const auto& points : outline->polygons) {
            b2PolygonShape polygon;
            polygon.Set(points.data(), int(points.size()));
            b2FixtureDef fixture;
            fixture.shape = &polygon;
            fixture.density = 1.0f;
            fixture.friction = kBlockFriction;
            body->CreateFixture(&fixture);
        }
        body->SetAngularDamping(0.0f);
        body->SetLinearDamping(0.0f);
    }
    body->ResetMassData();
    body->GetUserData().pointer = reinterpret_cast<uintptr_t>(sprite);
    return body;
}

void LevelEditor::clearPrevLevel() {
    for (std::size_t i = m_allBlocks.size(); i-- > 0;) {
        PhysicSprite* block = m_allBlocks.at(i);
        if (b2Body* body = block->getPhysicBody()) {
            m_world->DestroyBody(body);
            block->setPhysicBody(nullptr);
        }
        removeChild(block, true);
    }
    m_allBlocks.clear();
    m_blocks.clear();
    m_fallenBlocks.clear();
    // Each level starts in a fresh world, so that how it plays never depends on the levels
    // before it (see rebuildPhysics).
    delete m_world;
    createWorld();
    m_levelPlayed = false;
}
