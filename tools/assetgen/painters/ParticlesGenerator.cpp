// particles: the shard animations and the small particle pictures, plus the seven particle
// descriptions. Each description names its picture as a plain file beside it (the same picture
// is also a frame of the atlas, for the particle batch).
#include "Generator.h"
#include "core/Atlas.h"
#include "core/Draw.h"
#include "painters/Shards.h"
#include "painters/Ui.h"

#include <cmath>
#include <cstdio>
#include <map>

namespace assetgen {

namespace {

// Produces everything the particle effects need: numbered shard frames, five small white pictures
// and one property list per kEmitters row. The painters at the top leave colour to the
// descriptions, so one picture can serve several effects. run fills the atlas with the shard
// sequences, then writes each small picture as a plain file and also adds it to the atlas. It next
// turns each Emitter into text through description and the key overloads, and writes the atlas
// last. A failed write stops the run with false before the atlas is written.
Canvas softDot() { return glowPicture(32, 32, {1, 1, 1}, 1.0); }

// Lays a sharp four-pointed star over a soft glow. The glow's radius of 14 and the star's of 15
// both stay inside the 16 units from centre to edge, so neither is cut off.
Canvas sparkle() {
    Canvas canvas(32, 32);
    cairo_t* cr = canvas.cr();
    cairo_pattern_t* glow = radialGlow(16, 16, 14, {1, 1, 1}, 0.7);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    // The context holds its own reference to a source pattern, so this releases just the local
    // one.
    cairo_pattern_destroy(glow);
    starPath(cr, 16, 16, 15, 3.2, 4, -90);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    return canvas;
}

Canvas smallStar() {
    Canvas canvas(32, 32);
    cairo_t* cr = canvas.cr();
    starPath(cr, 16, 17, 14, 6, 5);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    // The glow is derived from the finished star, so the star must be painted first; it is then
    // drawn again over its own glow to keep a crisp shape in the middle.
    Canvas glow = glowOf(canvas, 3, {1, 1, 1}, 1.0);
    glow.drawCanvas(canvas, 0, 0);
    return glow;
}

Canvas bubble() {
    Canvas canvas(32, 32);
    cairo_t* cr = canvas.cr();
    cairo_arc(cr, 16, 16, 13, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.18);
    // Keeping the path lets the rim be stroked on the same circle. Radius 13 plus half of the line
    // width 2 reaches 14, which leaves 2 units of margin.
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_stroke(cr);
    // The highlight sits up and to the left of the centre, since y grows downwards.
    cairo_arc(cr, 11, 11, 3.5, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    return canvas;
}

// One row of settings for one effect. kEmitters fills it by position, so the field order is a
// contract: inserting or moving a field means changing every row too. A Var field holds the spread
// around the value it is named after.
struct Emitter {
    const char* file;
    const char* texture;
    // Chosen to cover what the effect can emit. A burst needs rate times duration: coin gives 330
    // * 0.12 = 39.6 against 40. An endless effect needs rate times life: waterlevel gives 50 * 3 =
    // 150 against 160.
    int maxParticles;
    double duration;  // -1 forever
    double life, lifeVar;
    double emissionRate;
    double angle, angleVar, speed, speedVar;
    double gravityX, gravityY;
    double posVarX, posVarY;
    double startSize, startSizeVar, endSize, endSizeVar;
    // Red, green, blue and alpha, in the order of the channel names in description. Every row ends
    // with alpha 0, so particles fade out instead of vanishing abruptly.
    double start[4], startVar[4], end[4], endVar[4];
    // Source comes first here, while description writes the destination first because its keys are
    // alphabetical.
    int blendSource, blendDestination;
    double radialAccel, tangentialAccel;
};

// What each effect is for: trails of sparks from broken blocks to the flask (blue, red; the game
// sets duration, blend and spin itself), a coin's golden burst, the small stars' burst on the
// path, the ball's knock-up puff, the light rippling on the water surface of water levels and the
// bubbles rising through them.
const Emitter kEmitters[] = {
    {"blue_block.plist", "particle_spark.png", 120, 1.0, 0.45, 0.15, 110, 0, 360, 30, 15, 0, 0, 6, 6, 26, 6, 6, 3,
     {0.45, 0.8, 1, 1}, {0.05, 0.05, 0, 0}, {0.2, 0.5, 1, 0}, {0, 0, 0, 0}, 770, 1, 0, 0},
    {"red_block.plist", "particle_spark.png", 120, 1.0, 0.45, 0.15, 110, 0, 360, 30, 15, 0, 0, 6, 6, 26, 6, 6, 3,
     {1, 0.45, 0.35, 1}, {0, 0.05, 0.05, 0}, {1, 0.15, 0.1, 0}, {0, 0, 0, 0}, 770, 1, 0, 0},
    {"coin.plist", "particle_sparkle.png", 40, 0.12, 0.7, 0.25, 330, 90, 360, 160, 60, 0, -120, 8, 8, 26, 8, 4, 2,
     {1, 0.9, 0.45, 1}, {0, 0.08, 0.1, 0}, {1, 0.7, 0.1, 0}, {0, 0, 0, 0}, 770, 1, 0, 0},
    {"star_explode.plist", "particle_star.png", 24, 0.08, 0.6, 0.2, 300, 90, 360, 120, 40, 0, -80, 4, 4, 18, 6, 4, 2,
     {1, 0.95, 0.6, 1}, {0, 0.05, 0.2, 0}, {1, 0.75, 0.2, 0}, {0, 0, 0, 0}, 770, 1, 0, 0},
    {"ball_up.plist", "particle_spark.png", 40, 0.1, 0.55, 0.2, 400, 90, 120, 140, 50, 0, -200, 10, 4, 22, 6, 6, 2,
     {0.75, 0.9, 1, 1}, {0.1, 0.05, 0, 0}, {0.3, 0.6, 1, 0}, {0, 0, 0, 0}, 770, 1, 0, 0},
    {"waterlevel.plist", "particle_drop.png", 160, -1, 3.0, 1.0, 50, 270, 10, 12, 6, 0, -4, 400, 14, 70, 20, 90, 20,
     {0.55, 0.85, 1, 0.45}, {0.05, 0.05, 0, 0.1}, {0.4, 0.75, 1, 0}, {0, 0, 0, 0}, 770, 1, 0, 0},
    {"bubbles_up.plist", "particle_bubble.png", 110, -1, 10.0, 2.0, 10, 90, 12, 45, 20, 0, 12, 380, 0, 14, 8, 22, 8,
     {0.85, 0.95, 1, 0.7}, {0, 0, 0, 0.2}, {0.85, 0.95, 1, 0}, {0, 0, 0, 0}, 770, 771, 0, 0},
};

// The overloads choose the element from the argument's type: a double becomes a real, an int an
// integer. A fixed zero must therefore be written 0.0 where a real is wanted. %g drops trailing
// zeros, so 1.0 is written as 1 and 0.45 stays 0.45.
void key(std::string& s, const char* name, double value) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "    <key>%s</key>\n    <real>%g</real>\n", name, value);
    s += buffer;
}

void key(std::string& s, const char* name, int value) {
    // snprintf cuts off whatever does not fit. The longest key used, finishParticleSizeVariance,
    // has 26 characters and leaves ample room for the tags and the number.
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "    <key>%s</key>\n    <integer>%d</integer>\n", name, value);
    s += buffer;
}

// Builds the whole property list in memory. Settings that Emitter has no field for, such as the
// radius and rotation keys, are written as zeros, so each description carries the same set of
// keys.
std::string description(const Emitter& e) {
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n";
    // Keys in alphabetical order, as the usual designers write them.
    key(s, "angle", e.angle);
    key(s, "angleVariance", e.angleVar);
    key(s, "blendFuncDestination", e.blendDestination);
    key(s, "blendFuncSource", e.blendSource);
    key(s, "duration", e.duration);
    key(s, "emissionRate", e.emissionRate);
    key(s, "emitterType", 0);
    const char* channels[] = {"Red", "Green", "Blue", "Alpha"};
    // The joined name is a temporary that lives until the call ends, long enough for c_str(). For
    // blue_block this writes finishColorRed 0.2, finishColorGreen 0.5, finishColorBlue 1 and
    // finishColorAlpha 0.
    for (int c = 0; c < 4; ++c) key(s, (std::string("finishColor") + channels[c]).c_str(), e.end[c]);
    for (int c = 0; c < 4; ++c) key(s, (std::string("finishColorVariance") + channels[c]).c_str(), e.endVar[c]);
    key(s, "finishParticleSize", e.endSize);
    key(s, "finishParticleSizeVariance", e.endSizeVar);
    key(s, "gravityx", e.gravityX);
    key(s, "gravityy", e.gravityY);
    key(s, "maxParticles", e.maxParticles);
    key(s, "maxRadius", 0.0);
    key(s, "maxRadiusVariance", 0.0);
    key(s, "minRadius", 0.0);
    key(s, "particleLifespan", e.life);
    key(s, "particleLifespanVariance", e.lifeVar);
    key(s, "radialAccelVariance", 0.0);
    key(s, "radialAcceleration", e.radialAccel);
    key(s, "rotatePerSecond", 0.0);
    key(s, "rotatePerSecondVariance", 0.0);
    key(s, "rotationEnd", 0.0);
    key(s, "rotationEndVariance", 0.0);
    key(s, "rotationStart", 0.0);
    key(s, "rotationStartVariance", 0.0);
    key(s, "sourcePositionVariancex", e.posVarX);
    key(s, "sourcePositionVariancey", e.posVarY);
    key(s, "sourcePositionx", 0.0);
    key(s, "sourcePositiony", 0.0);
    key(s, "speed", e.speed);
    key(s, "speedVariance", e.speedVar);
    for (int c = 0; c < 4; ++c) key(s, (std::string("startColor") + channels[c]).c_str(), e.start[c]);
    for (int c = 0; c < 4; ++c) key(s, (std::string("startColorVariance") + channels[c]).c_str(), e.startVar[c]);
    key(s, "startParticleSize", e.startSize);
    key(s, "startParticleSizeVariance", e.startSizeVar);
    key(s, "tangentialAccelVariance", 0.0);
    key(s, "tangentialAcceleration", e.tangentialAccel);
    // Appended by hand because the key overloads take numbers only. The name goes in unescaped, so
    // it must hold no XML special characters, and it has to match a picture that run writes.
    s += "    <key>textureFileName</key>\n    <string>" + std::string(e.texture) + "</string>\n";
    s += "</dict>\n</plist>\n";
    return s;
}

// Takes the frames by value so that each can be moved into the atlas. Numbers start at 0 and are
// padded to three digits: 70 frames of p_red1 run from p_red1_000.png to p_red1_069.png.
void addSequence(Atlas& atlas, const char* stem, std::vector<Canvas> frames) {
    for (size_t i = 0; i < frames.size(); ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "%s_%03d.png", stem, static_cast<int>(i));
        atlas.add(name, std::move(frames[i]));
    }
}

class ParticlesGenerator : public Generator {
public:
    const char* name() const override { return "particles"; }

    bool run(Output& out) override {
        Atlas atlas("particles");
        // Each set has its block's colour: the game asks for the red set when a red block breaks.
        addSequence(atlas, "p_red1", glassShardFrames({0.95, 0.25, 0.2}, 70, 1));
        // The last argument seeds the fragment's shape, so the sets differ in more than colour:
        // seed 2 gives five corners, seeds 1 and 3 give six.
        addSequence(atlas, "p_blue1", glassShardFrames({0.25, 0.6, 1.0}, 70, 2));
        addSequence(atlas, "p_green1", glassShardFrames({0.3, 0.85, 0.35}, 70, 3));
        addSequence(atlas, "Big_Red", heartShardFrames(44));

        // A map iterates in name order, so files and frames come out in the same order however the
        // lines below are arranged.
        std::map<std::string, Canvas> textures;
        textures["particle_spark.png"] = softDot();
        textures["particle_sparkle.png"] = sparkle();
        textures["particle_star.png"] = smallStar();
        textures["particle_bubble.png"] = bubble();
        textures["particle_drop.png"] = glowPicture(32, 32, {1, 1, 1}, 0.8);
        for (auto& entry : textures) {
            // The file must be encoded before the next line moves the canvas into the atlas.
            if (!out.write(entry.first, entry.second.png())) return false;
            atlas.add(entry.first, std::move(entry.second));
        }
        for (const Emitter& e : kEmitters)
            if (!out.write(e.file, description(e))) return false;
        return atlas.write(out);
    }
};

}  // namespace

}  // namespace assetgen

using assetgen::ParticlesGenerator;
// Stands outside the namespace, so the using-declaration above is what lets the macro take the
// plain class name.
KELVANE_ASSETGEN_REGISTER(ParticlesGenerator)
