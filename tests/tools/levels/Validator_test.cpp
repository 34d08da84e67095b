#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "Generator.h"
#include "Play.h"
#include "Session.h"
#include "Shapes.h"
#include "Validator.h"

using namespace levels;

namespace {

// Blocks in level-file units: the platform's top is at y 187, an x1 stands on it at y 217.
std::string block(int type, int x, int y, int material, int angle = 0) {
    return "<block type=\"" + std::to_string(type) + "\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
           "\" angle=\"" + std::to_string(angle) + "\" material=\"" + std::to_string(material) + "\"/>";
}

std::string level(const std::string& blocks) { return "<blocks>" + blocks + "</blocks>"; }

class ValidatorTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string why;
        const std::vector<std::string> roots = {KELVANE_GENERATED_RESOURCES, KELVANE_COMMITTED_RESOURCES};
        s_session = makeSession(roots, &why).release();
        ASSERT_NE(s_session, nullptr) << why;
        ASSERT_TRUE(s_shapes.load(std::string(KELVANE_COMMITTED_RESOURCES) + "/phys_shapes3.xml", &why)) << why;
    }

    LevelReport check(const std::string& text, int number = 50) {
        ValidateOptions o;
        return validateData(*s_session, s_shapes, text, "Level_test.xml", number, o);
    }

    static Session* s_session;
    static Shapes s_shapes;
};
Session* ValidatorTest::s_session = nullptr;
Shapes ValidatorTest::s_shapes;

// A red x3 on the glass with two blue x1 on it: tapping the blues wins.
const std::string kSimple = block(kX3, 320, 217, kRed) + block(kX1, 260, 277, kBlue) + block(kX1, 380, 277, kBlue);

struct Case {
    const char* what;
    int number;
    std::string text;
    const char* reason;  // "" for a level that passes
};

TEST_F(ValidatorTest, EachRuleCatchesItsFault) {
    const Case cases[] = {
        {"simple tower", 50, level(kSimple), ""},
        {"unknown material", 50, level(block(kX1, 320, 217, 9)), "unknown material 9"},
        {"not XML", 50, "<blocks>", "not well-formed"},
        {"empty", 50, level(""), "no blocks"},
        {"nothing to tap", 50, level(block(kX3, 320, 217, kRed)), "nothing to tap"},
        {"overlap", 50, level(block(kX2, 320, 217, kBlue) + block(kX1, 340, 227, kRed)), "overlap"},
        // Its centre is off the glass: it tips over the edge on its own.
        {"falls untouched", 50, level(block(kX1, 70, 217, kBlue) + block(kX1, 320, 217, kRed)), "untouched"},
        // A red ball on an ice ramp over the platform's end, held by the only blue block: it rolls off.
        {"no winning order", 50,
         level(block(kX4, 500, 400, kIce, 10) + block(kX1, 570, 450, kBlue, 10) + block(kCircle, 510, 461, kRed) +
               block(kX3, 200, 217, kRed)),
         "no tap order"},
        {"green too early", 50, level(kSimple + block(kX1, 140, 217, kGreen)), "before level 101"},
        {"level 1 too busy", 1, level(kSimple + block(kX1, 140, 217, kBlue) + block(kX1, 500, 217, kBlue) + block(kX1, 140, 277, kBlue) +
                                      block(kX1, 500, 277, kBlue)),
         "first tap"},
        {"freeze lesson without red x3", 15, level(block(kX3, 320, 217, kBlue) + block(kX1, 320, 277, kRed)),
         "red x3"},
        {"freeze lesson", 15, level(block(kX3, 320, 217, kBlue) + block(kX3, 320, 277, kRed) + block(kX1, 320, 337, kBlue)), ""},
        {"swap lesson without red tshape", 39, level(kSimple), "red tshape"},
        {"mix lesson without red", 23, level(block(kX3, 320, 217, kBlue)), "blue and red"},
        {"green lesson without green", 101, level(kSimple), "green blocks"},
        {"green either way", 101, level(block(kX3, 320, 217, kRed) + block(kX1, 320, 277, kGreen)), ""},
    };
    for (const Case& c : cases) {
        const LevelReport r = check(c.text, c.number);
        if (c.reason[0] == '\0') {
            EXPECT_TRUE(r.ok) << c.what << ": " << r.reason;
        } else {
            EXPECT_FALSE(r.ok) << c.what;
            EXPECT_NE(r.reason.find(c.reason), std::string::npos) << c.what << " gave: " << r.reason;
        }
    }
}

std::string oldLevel(const char* name) {
    std::string data, why;
    EXPECT_TRUE(readWholeFile(std::string(KELVANE_TEST_DATA) + "/../tools/levels/data/" + name, &data, &why)) << why;
    return data;
}

TEST_F(ValidatorTest, TowersThatOnlyStandByLuckFail) {
    // Towers of an earlier set that passed the old rules and lost or moved blocks on players'
    // screens. Each is caught on the everyday phone's screen already, by the rule named.
    struct Old {
        const char* file;
        int number;
        const char* rule;
        const char* says;
    };
    const Old cases[] = {
        // Calm for a moment at 1.55 s, then moving again until 18 s.
        {"old_Level_217.xml", 217, "calm", "the tower moves until 18."},
        // Below the speed thresholds, but a ball rolls more than a unit a second.
        {"old_Level_224.xml", 224, "creep", "block 11 (circle) moves 1.10 units in 1 s"},
        // Built in the other order, a ball rolls off its flat top.
        {"old_Level_318.xml", 318, "leaves", "built in reverse order), block 17 (circle) leaves"},
        // Shifted by less than half a unit, the tower keeps moving.
        {"old_Level_085.xml", 85, "calm", "blocks shifted sideways"},
    };
    for (const Old& c : cases) {
        const LevelReport r = check(oldLevel(c.file), c.number);
        EXPECT_FALSE(r.ok) << c.file;
        EXPECT_EQ(r.rule, c.rule) << c.file << ": " << r.reason;
        EXPECT_NE(r.reason.find(c.says), std::string::npos) << c.file << " gave: " << r.reason;
    }
}

TEST_F(ValidatorTest, GreenBlocksAreSolvedForBothColours) {
    // A green x1 on a red plank: red stays whatever it turns into, blue is then tapped.
    std::string text;
    ASSERT_TRUE(inChild(
        [&](std::string* out) {
            std::string why;
            if (!s_session->open(level(block(kX3, 320, 217, kRed) + block(kX1, 320, 277, kGreen)), 101, &why)) return false;
            const Solution s = solve(*s_session, 100);
            if (!s.solved) return false;
            for (const Line& l : s.lines) *out += l.label + " " + std::to_string(l.taps.size()) + "\n";
            return true;
        },
        &text));
    EXPECT_EQ(text, "2:red 1\n2:blue 2\n");
}

TEST_F(ValidatorTest, TheSearchBacksOutOfATrap) {
    // Taking this tower from the top down drops the red ball off its bar; another order keeps it.
    const std::string text = level(block(kX1, 140, 217, kBlue) + block(kX3, 320, 217, kBlue) + block(kX1, 500, 217, kBlue) +
                                   block(kX2, 260, 307, kBlue, 90) + block(kX3, 380, 277, kRed) + block(kCircle, 380, 337, kRed));
    std::string result;
    ASSERT_TRUE(inChild(
        [&](std::string* out) {
            std::string why;
            if (!s_session->open(text, 14, &why)) return false;
            const Solution s = solve(*s_session, 200);
            if (!s.solved) return false;
            *out = std::to_string(s.lines[0].taps.size()) + " " + std::to_string(s.nodes);
            return true;
        },
        &result));
    int taps = 0, tried = 0;
    ASSERT_EQ(std::sscanf(result.c_str(), "%d %d", &taps, &tried), 2) << result;
    EXPECT_EQ(taps, 4);
    EXPECT_GT(tried, taps) << "the first order tried should have lost a red block";
}

TEST_F(ValidatorTest, ASolutionReplayedFromTheStartWins) {
    // The taps a solution prints, played at their frames into a fresh copy of the level, win with
    // three stars: what the host is told reproduces what the solver saw.
    const std::string text = level(block(kX3, 320, 217, kBlue) + block(kX2, 290, 277, kRed) + block(kX1, 380, 277, kBlue) +
                                   block(kX1, 290, 337, kBlue));
    std::string why, out;
    const bool won = inChild(
        [&](std::string* printed) {
            if (!s_session->open(text, 50, &why)) return false;
            std::string solved;
            Solution s;
            if (!inChild(
                    [&](std::string* o) {
                        s = solve(*s_session, 200);
                        if (!s.solved) return false;
                        *o = tapsText(s.lines[0], 0.0);
                        return true;
                    },
                    &solved))
                return false;
            *printed = solved;
            // Parse the printed form back, as the host would, and play it.
            std::vector<std::pair<long, Pt>> taps;
            std::size_t start = 0;
            while (start < solved.size()) {
                std::size_t end = solved.find(';', start);
                if (end == std::string::npos) end = solved.size();
                float x = 0, y = 0;
                double t = 0;
                if (std::sscanf(solved.substr(start, end - start).c_str(), "%f,%f@%lf", &x, &y, &t) != 3) return false;
                taps.push_back({long(std::ceil(t / double(Session::kFrameSeconds))) + 1, Pt{x, y}});
                start = end + 1;
            }
            if (taps.size() != 3) return false;
            std::size_t next = 0;
            for (long frame = 1; frame < 60 * 30 && !s_session->won(); ++frame) {
                if (next < taps.size() && taps[next].first == frame) {
                    s_session->tap(taps[next].second.x, taps[next].second.y);
                    ++next;
                }
                s_session->frame();
            }
            if (s_session->won() && s_session->stars() == 3) return true;
            std::fprintf(stderr, "printed %s: won %d, stars %d\n", solved.c_str(), int(s_session->won()), s_session->stars());
            return false;
        },
        &out);
    EXPECT_TRUE(won) << out;
}

TEST(Generator, TowersRepeatFromTheirSeedAndStandOnThePlatform) {
    Shapes shapes;
    std::string why;
    ASSERT_TRUE(shapes.load(std::string(KELVANE_COMMITTED_RESOURCES) + "/phys_shapes3.xml", &why)) << why;
    for (int n = 1; n <= 327; n += 7) {
        const Recipe r = recipeForLevel(n);
        const Level a = buildTower(r, std::uint64_t(n) * 1000);
        const Level b = buildTower(r, std::uint64_t(n) * 1000);
        EXPECT_EQ(towerSignature(a), towerSignature(b)) << n;
        if (a.blocks.empty()) continue;
        EXPECT_NE(towerSignature(a), towerSignature(buildTower(r, std::uint64_t(n) * 1000 + 1))) << n;
        // No two blocks share any area, and every block is inside the screen above the glass.
        for (std::size_t i = 0; i < a.blocks.size(); ++i) {
            for (const Polygon& p : shapes.placed(a.blocks[i]))
                for (const Pt& v : p) {
                    EXPECT_GE(v.y, layout::kPlatformTop - 0.5f) << n;
                    EXPECT_GE(v.x, -0.5f) << n;
                    EXPECT_LE(v.x, 640.5f) << n;
                }
            for (std::size_t j = i + 1; j < a.blocks.size(); ++j)
                for (const Polygon& p : shapes.placed(a.blocks[i]))
                    for (const Polygon& q : shapes.placed(a.blocks[j]))
                        EXPECT_LT(std::fabs(polygonArea(clipConvex(p, q))), 1.0f) << "level " << n << " blocks " << i << ", " << j;
        }
    }
}

TEST(Generator, EveryCommittedLevelComesFromItsSeed) {
    // seeds.txt is the recipe book of the set: each seed, built by today's generator, gives the
    // committed file's blocks exactly.
    FILE* f = std::fopen(KELVANE_LEVELS_SOURCE "/seeds.txt", "r");
    ASSERT_NE(f, nullptr);
    char line[256];
    int levels = 0;
    while (std::fgets(line, sizeof line, f)) {
        int n = 0;
        long long seed = 0;
        if (line[0] == '#' || std::sscanf(line, "%d %lld", &n, &seed) != 2) continue;
        Level committed;
        std::string why;
        ASSERT_TRUE(readLevel(std::string(KELVANE_COMMITTED_RESOURCES) + "/levels/" + levelFileName(n), &committed, &why)) << why;
        EXPECT_EQ(formatLevel(buildTower(recipeForLevel(n), std::uint64_t(seed)), ""), formatLevel(committed, ""))
            << "level " << n << " is not what seed " << seed << " makes";
        ++levels;
    }
    std::fclose(f);
    EXPECT_EQ(levels, 327);
}

}  // namespace
