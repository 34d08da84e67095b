// What opening a level costs next to the least any game must do with the same file: parse it with
// pugixml and make one Box2D body per block with the block's real outline.
//
// The game's open is Map's path without the waits: read the file, parse it, LevelEditor::openLevel
// (bodies, sprites, the start state, the screen's refresh). The bare open reads and parses the same
// bytes and makes a fresh world with one dynamic body per block, its polygons taken from
// phys_shapes3.xml (read once, as the game reads it once), at the block's place and angle.
//
// Cases: a real level (Level_298, 24 blocks, the most of any level), and made-up towers of 63 and
// 136 one-cell blocks. "Warm" opens the same file again and again; "cold" cycles through every
// committed level file, so nothing the previous open made fits the next one (its file bytes, its
// blocks' pictures and bodies).
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "BenchGame.h"
#include "base/AutoreleasePool.h"
#include "level/LevelEditor.h"
#include "nodes/Scene.h"
#include "resources/FileUtils.h"
#include "storage/GameData.h"

namespace {

constexpr float kPointsPerMetre = 32.0f;

std::string tower(int blocks) {
    std::string xml = "<blocks>";
    for (int i = 0; i < blocks; ++i) {
        const int row = i / 7, column = i % 7;
        const int material = i % 5 == 3 ? 4 : i % 3;
        xml += "<block type=\"0\" x=\"" + std::to_string(140 + column * 60) + "\" y=\"" + std::to_string(217 + row * 60) +
               "\" angle=\"0\" material=\"" + std::to_string(material) + "\"/>";
    }
    return xml + "</blocks>";
}

std::string levelPath(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "/levels/Level_%03d.xml", number);
    return std::string(KELVANE_COMMITTED_RESOURCES) + name;
}

std::vector<unsigned char> readFile(const std::string& path) {
    return engine::FileUtils::getInstance().getDataFromFile(path);
}

void setUpGame() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    bench::setUpHeadlessGame({KELVANE_GENERATED_RESOURCES, KELVANE_COMMITTED_RESOURCES, KELVANE_COMMITTED_RESOURCES "/levels"});
    GameData::init();
    LevelEditor::scene();
}

/// The outlines of phys_shapes3.xml: per type name, polygons in metres around the box's centre.
struct Outline {
    float width = 0, height = 0;
    std::vector<std::vector<b2Vec2>> polygons;
};

const std::map<std::string, Outline>& outlines() {
    static const std::map<std::string, Outline> table = [] {
        std::map<std::string, Outline> result;
        pugi::xml_document shapes;
        shapes.load_file((std::string(KELVANE_COMMITTED_RESOURCES) + "/phys_shapes3.xml").c_str());
        for (pugi::xml_node body : shapes.child("bodydef").child("bodies").children("body")) {
            Outline outline;
            outline.width = body.attribute("width").as_float();
            outline.height = body.attribute("height").as_float();
            for (pugi::xml_node fixture : body.child("fixtures").children("fixture"))
                for (pugi::xml_node polygon : fixture.child("polygons").children("polygon")) {
                    std::vector<b2Vec2> points;
                    std::stringstream text(polygon.text().get());
                    float x = 0, y = 0;
                    char comma = 0;
                    while (text >> x) {
                        text >> comma >> y;
                        text >> comma;
                        points.push_back(b2Vec2((x - outline.width / 2) / kPointsPerMetre,
                                                (y - outline.height / 2) / kPointsPerMetre));
                    }
                    outline.polygons.push_back(points);
                }
            result[body.attribute("name").value()] = outline;
        }
        return result;
    }();
    return table;
}

const char* const kTypeNames[] = {"x1", "x2", "x3", "x4", "triangle", "tshape", "angle", "circle"};

/// Parse and bodies, nothing else: the floor under what the game's open must cost.
int bareOpen(const std::vector<unsigned char>& bytes) {
    pugi::xml_document document;
    document.load_buffer(bytes.data(), bytes.size());
    b2World world(b2Vec2(0, -10));
    int bodies = 0;
    for (pugi::xml_node block : document.child("blocks").children("block")) {
        const int type = block.attribute("type").as_int();
        if (type < 0 || type > 7) continue;
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(block.attribute("x").as_float() / kPointsPerMetre, block.attribute("y").as_float() / kPointsPerMetre);
        def.angle = -block.attribute("angle").as_float() / 57.29578f;
        b2Body* body = world.CreateBody(&def);
        b2FixtureDef fixture;
        fixture.density = 1.0f;
        if (type == 7) {
            b2CircleShape circle;
            circle.m_radius = 30.0f / kPointsPerMetre;
            fixture.shape = &circle;
            body->CreateFixture(&fixture);
        } else {
            for (const std::vector<b2Vec2>& points : outlines().at(kTypeNames[type]).polygons) {
                b2PolygonShape polygon;
                polygon.Set(points.data(), int(points.size()));
                fixture.shape = &polygon;
                body->CreateFixture(&fixture);
            }
        }
        ++bodies;
    }
    return bodies;
}

void gameOpen(const std::vector<unsigned char>& bytes) {
    pugi::xml_document document;
    document.load_buffer(bytes.data(), bytes.size());
    LevelEditor::sharedInstance()->openLevel(&document, 1);
    engine::AutoreleasePool::shared().drain();
}

enum Case { kReal24 = 0, kTower63 = 1, kTower136 = 2 };

/// Writes the case's file once and returns its path (the game reads the file each time).
std::string caseFile(int which) {
    if (which == kReal24) return levelPath(298);
    static std::map<int, std::string> written;
    auto found = written.find(which);
    if (found != written.end()) return found->second;
    char path[] = "/tmp/kelvane-level-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) std::abort();
    const std::string xml = tower(which == kTower63 ? 63 : 136);
    if (write(fd, xml.data(), xml.size()) != ssize_t(xml.size())) std::abort();
    close(fd);
    return written[which] = path;
}

void BM_GameOpenWarm(benchmark::State& state) {
    setUpGame();
    const std::string path = caseFile(int(state.range(0)));
    for (auto _ : state) gameOpen(readFile(path));
    state.counters["blocks"] = double(LevelEditor::sharedInstance()->getAllBlocks().size());
}
BENCHMARK(BM_GameOpenWarm)->Arg(kReal24)->Arg(kTower63)->Arg(kTower136)->Unit(benchmark::kMicrosecond);

void BM_BareOpenWarm(benchmark::State& state) {
    setUpGame();
    const std::string path = caseFile(int(state.range(0)));
    int bodies = 0;
    for (auto _ : state) bodies = bareOpen(readFile(path));
    state.counters["blocks"] = bodies;
}
BENCHMARK(BM_BareOpenWarm)->Arg(kReal24)->Arg(kTower63)->Arg(kTower136)->Unit(benchmark::kMicrosecond);

void BM_GameOpenCold(benchmark::State& state) {
    setUpGame();
    int number = 0;
    for (auto _ : state) {
        number = number % 327 + 1;
        gameOpen(readFile(levelPath(number)));
    }
}
BENCHMARK(BM_GameOpenCold)->Unit(benchmark::kMicrosecond);

void BM_BareOpenCold(benchmark::State& state) {
    setUpGame();
    int number = 0;
    for (auto _ : state) {
        number = number % 327 + 1;
        bareOpen(readFile(levelPath(number)));
    }
}
BENCHMARK(BM_BareOpenCold)->Unit(benchmark::kMicrosecond);

}  // namespace
