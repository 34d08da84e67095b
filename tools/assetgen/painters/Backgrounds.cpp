// backgr1.jpg ... backgr18.jpg: soft themed gradients with depth (a light, bokeh, and layers of
// distant land that fade into the air). 768 x 1136 so they cover every screen shape.
#include "Generator.h"
#include "core/Canvas.h"
#include "core/Draw.h"
#include "core/Parallel.h"

#include <cmath>
#include <cstdio>

namespace assetgen {

namespace {

// Each value picks a contour in landLayer; Hills, Seabed and Clouds have no case there and share
// the default one. Seabed and Clouds differ through further tests in paintBackground.
enum class Land { Hills, Mountains, Dunes, Pines, Seabed, Clouds, Icebergs };

struct Theme {
    unsigned top, middle, bottom;
    unsigned light;
    // Fractions of the canvas width and height, and they may lie outside 0 to 1: a lightY of -0.05
    // puts the centre of the glow 56.8 pixels above the picture.
    double lightX, lightY;
    Land land;
    unsigned landColor;
    // Also switches off the drifting puffs, which paintBackground draws only for themes without
    // stars.
    bool stars;
};

// Position decides the file: entry i is painted with index i + 1 and written as backgr(i + 1).jpg.
// Moving an entry therefore changes both its file number and its random layout. The count 18 is
// repeated in run() and must change along with this array.
const Theme kThemes[18] = {
    {0x5fb4f0, 0xa9dcf7, 0xe6f6ff, 0xffffff, 0.75, 0.18, Land::Hills, 0x4c9a6a, false},      // 1 morning
    {0x3b2a6b, 0xd0607a, 0xf7b36a, 0xffd27a, 0.3, 0.55, Land::Mountains, 0x3a2450, false},  // 2 sunset
    {0x2f8fe0, 0x7cc6f2, 0xd2f0ff, 0xffffff, 0.25, 0.15, Land::Clouds, 0xffffff, false},     // 3 azure
    {0x140f3a, 0x4b2e7a, 0x9a6bb0, 0xe0c8ff, 0.7, 0.2, Land::Mountains, 0x221842, true},    // 4 twilight
    {0x1c7a86, 0x5cc1b4, 0xc7f0dc, 0xffffe0, 0.6, 0.25, Land::Hills, 0x2f7a5a, false},      // 5 meadow
    {0xe08a3c, 0xf4c27a, 0xfbe7bf, 0xfff4d0, 0.35, 0.3, Land::Dunes, 0xc47a3a, false},      // 6 desert
    {0x8a4b2a, 0xd98c3f, 0xf6d08a, 0xffe6a0, 0.65, 0.35, Land::Hills, 0x7a3f22, false},     // 7 autumn
    {0x050b24, 0x10285a, 0x2a4f8a, 0xdfe8ff, 0.72, 0.14, Land::Pines, 0x08122c, true},      // 8 night
    {0xe28fb5, 0xf5c2cf, 0xfff0e6, 0xffffff, 0.4, 0.4, Land::Clouds, 0xffffff, false},      // 9 dawn
    {0x1f5a3a, 0x4f9a5e, 0xbfe3b0, 0xf5ffd8, 0.5, 0.18, Land::Pines, 0x1b4a2e, false},      // 10 forest
    {0x6fb8e0, 0xc0e6f7, 0xf2fbff, 0xffffff, 0.3, 0.2, Land::Icebergs, 0xd8f2ff, false},    // 11 arctic
    {0x2a0f12, 0x8a2a1a, 0xf08a3a, 0xffb060, 0.55, 0.5, Land::Mountains, 0x1e0a0a, true},   // 12 ember dusk
    {0x03264a, 0x0a5a86, 0x2aa7c0, 0xbff6ff, 0.5, -0.05, Land::Seabed, 0x063a4a, false},    // 13 under water
    {0xf2a33a, 0xf7d27a, 0xfdf2c8, 0xfff6d8, 0.7, 0.45, Land::Dunes, 0xd8903e, false},      // 14 golden hour
    {0x041a2a, 0x0f5a5a, 0x2e9a7a, 0xb0ffd8, 0.4, 0.1, Land::Mountains, 0x06202a, true},    // 15 aurora
    {0x6a5ab0, 0xb59ad8, 0xf0e2f5, 0xfff0ff, 0.6, 0.25, Land::Hills, 0x6a4a9a, false},      // 16 lavender
    {0x2a3a4a, 0x5a6f82, 0xaab8c4, 0xe8f0f8, 0.3, 0.2, Land::Clouds, 0xdde6ee, false},      // 17 storm
    {0x12052a, 0x3e1566, 0x8a3a9a, 0xffc0f0, 0.5, 0.3, Land::Mountains, 0x1a0830, true},    // 18 nebula
};

const int kWidth = 768, kHeight = 1136;

// Builds the silhouette only and leaves it as the current path, so the caller has to fill it
// before starting another path. y grows downwards, hence subtracting from baseY raises the land.
void landLayer(cairo_t* cr, Land land, double baseY, double amplitude, int seed) {
    cairo_new_path(cr);
    cairo_move_to(cr, 0, kHeight);
    // 768 is a multiple of 8, so the last sample falls exactly on the right edge. A step that does
    // not divide the width would end early and leave a slanted gap there.
    for (int x = 0; x <= kWidth; x += 8) {
        double n = noise(x * 0.004 + seed * 3.1, seed * 0.7, 0.5) * 0.7 + noise(x * 0.013 + seed, 1.3, seed) * 0.3;
        double y = baseY;
        switch (land) {
            // The absolute value folds the noise: the contour creases where n crosses zero and
            // stays at least half an amplitude above baseY.
            case Land::Mountains: y -= amplitude * (0.5 + std::fabs(n) * 1.6); break;
            case Land::Dunes: y -= amplitude * (0.5 + 0.5 * std::sin(x * 0.008 + seed) + 0.2 * n); break;
            case Land::Pines: {
                // A triangle wave with a period of 46 pixels: 1 where two trees meet, 0 at the
                // tip. When x + seed * 37 is 23 past a multiple of 46, tree is 0 and the full 0.9
                // amplitude is added. The seed must not be negative, because fmod would then
                // return negative values and push tree above 1.
                double tree = std::fabs(std::fmod(x + seed * 37.0, 46.0) - 23.0) / 23.0;
                y -= amplitude * (0.4 + 0.3 * n) + (1 - tree) * amplitude * 0.9;
                break;
            }
            // Negative noise is cut to zero, which leaves flat stretches at baseY between the
            // bergs.
            case Land::Icebergs: y -= amplitude * std::max(0.0, n * 2.2); break;
            default: y -= amplitude * (0.6 + n); break;
        }
        cairo_line_to(cr, x, y);
    }
    cairo_line_to(cr, kWidth, kHeight);
    cairo_close_path(cr);
}

// Paints strictly from back to front: sky, stars, light, shafts, bokeh, puffs, then land. The
// index goes into each hash and into the land seed, so pictures with the same kind of land still
// get different layouts.
Canvas paintBackground(const Theme& t, int index) {
    Canvas canvas(kWidth, kHeight);
    cairo_t* cr = canvas.cr();
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, kHeight);
    Rgb top = hex(t.top), middle = hex(t.middle), bottom = hex(t.bottom);
    cairo_pattern_add_color_stop_rgb(sky, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(sky, 0.55, middle.r, middle.g, middle.b);
    cairo_pattern_add_color_stop_rgb(sky, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    // cairo_set_source holds its own reference, so this drops only the one from creation. The same
    // pairing follows each pattern below.
    cairo_pattern_destroy(sky);

    // Stars come before the light so that the glow washes over them, and they keep to the upper 60
    // percent, above y = 681.6.
    if (t.stars)
        for (int i = 0; i < 120; ++i) {
            double x = hash01(i, 1, index) * kWidth, y = hash01(i, 2, index) * kHeight * 0.6;
            double r = 0.6 + hash01(i, 3, index) * 1.4;
            cairo_arc(cr, x, y, r, 0, 2 * M_PI);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.35 + 0.6 * hash01(i, 4, index));
            cairo_fill(cr);
        }
    // cairo_paint covers the whole canvas, so only the pattern's own falloff bounds the glow.
    cairo_pattern_t* light = radialGlow(t.lightX * kWidth, t.lightY * kHeight, 520, hex(t.light), 0.55);
    cairo_set_source(cr, light);
    cairo_paint(cr);
    cairo_pattern_destroy(light);

    if (t.land == Land::Seabed) {
        // Light shafts from the surface.
        for (int i = 0; i < 6; ++i) {
            // Each shaft has a slot of 120 pixels and is shifted within it by the hash. With a
            // hash of 0 the first has x = 80: it spans 60 to 110 at the surface and 140 to 240 at
            // its lower end, twice as wide and leaning right.
            double x = 80 + i * 120 + hash01(i, 5, index) * 60;
            cairo_move_to(cr, x - 20, 0);
            cairo_line_to(cr, x + 30, 0);
            cairo_line_to(cr, x + 160, kHeight * 0.8);
            cairo_line_to(cr, x + 60, kHeight * 0.8);
            cairo_close_path(cr);
            // The fade reaches zero at 0.8 of the height, exactly where the shape ends, so no
            // lower edge shows.
            cairo_pattern_t* shaft = verticalGradient(0, kHeight * 0.8, {0.8, 1, 1}, {0.8, 1, 1}, 0.16, 0);
            cairo_set_source(cr, shaft);
            cairo_fill(cr);
            cairo_pattern_destroy(shaft);
        }
    }
    // Bokeh: soft discs floating in the air.
    for (int i = 0; i < 18; ++i) {
        double x = hash01(i, 6, index) * kWidth, y = hash01(i, 7, index) * kHeight * 0.8;
        double r = 14 + hash01(i, 8, index) * 46;
        cairo_pattern_t* disc = radialGlow(x, y, r, {1, 1, 1}, 0.12 + 0.1 * hash01(i, 9, index));
        cairo_set_source(cr, disc);
        cairo_paint(cr);
        cairo_pattern_destroy(disc);
    }
    // Clouds drift in daylight skies: clusters of soft puffs with a lit top.
    bool daylight = !t.stars && t.land != Land::Seabed;
    if (daylight)
        for (int c = 0; c < 5; ++c) {
            double cx = hash01(c, 10, index) * kWidth, cy = 120 + hash01(c, 11, index) * kHeight * 0.4;
            double size = 40 + hash01(c, 12, index) * 50;
            for (int puff = 0; puff < 6; ++puff) {
                // Subtracting 2.5 centres the six puffs on cx. At size 40 they stand 22 pixels
                // apart with a radius of 32, so neighbours overlap into one cloud. The sine lifts
                // the middle ones and lowers the last two.
                double px = cx + (puff - 2.5) * size * 0.55, py = cy - std::sin(puff * 0.9) * size * 0.25;
                // The inner circle sits above the centre, which makes the top look lit. The outer
                // circle matches the arc filled below and has zero alpha, so a puff has no hard
                // rim.
                cairo_pattern_t* p = cairo_pattern_create_radial(px, py - size * 0.2, size * 0.1, px, py, size * 0.8);
                cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.55);
                cairo_pattern_add_color_stop_rgba(p, 0.6, 1, 1, 1, 0.3);
                cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
                cairo_set_source(cr, p);
                cairo_arc(cr, px, py, size * 0.8, 0, 2 * M_PI);
                cairo_fill(cr);
                cairo_pattern_destroy(p);
            }
        }
    // Three layers of land: far ones pale and high, near ones darker and low, with haze between.
    Rgb land = hex(t.landColor);
    // Far to near matters, since each nearer layer has to cover the foot of the one behind it.
    for (int layer = 0; layer < 3; ++layer) {
        double depth = layer / 2.0;  // 0 far, 1 near
        // Gives 704.32, 840.64 and 976.96 for the three layers.
        double baseY = kHeight * (0.62 + 0.12 * layer);
        // The conditional covers the whole subtraction: clouds keep 60 on each layer, other land
        // gets 120, 95 and 70.
        double amplitude = t.land == Land::Clouds ? 60 : 120 - 25 * layer;
        // Multiplying by 7 leaves room for the three layers, so no two pictures share a seed:
        // picture 1 uses 7 to 9, picture 2 uses 14 to 16.
        landLayer(cr, t.land, baseY, amplitude, index * 7 + layer);
        // The land colour's share goes 0.35, 0.675, 1, so the far layer takes on the sky's tint
        // and the near one is the pure land colour. Clouds skip the blend.
        Rgb c = t.land == Land::Clouds ? land : mix(mix(bottom, middle, 0.4), land, 0.35 + 0.65 * depth);
        double alpha = t.land == Land::Clouds ? 0.35 + 0.2 * depth : 0.55 + 0.45 * depth;
        // Creating a pattern does not touch the current path, so the fill below still applies to
        // the contour from landLayer.
        cairo_pattern_t* fill = verticalGradient(baseY - amplitude * 2, kHeight, lighter(c, 0.1), darker(c, 0.15 * depth), alpha, alpha);
        cairo_set_source(cr, fill);
        cairo_fill(cr);
        cairo_pattern_destroy(fill);
        // Haze lies over the layer just filled and under the next one. The nearest layer gets none
        // and stays crisp.
        if (layer < 2) {
            cairo_pattern_t* haze = verticalGradient(baseY - 40, baseY + 90, lighter(bottom, 0.3), lighter(bottom, 0.3), 0, 0.35);
            cairo_set_source(cr, haze);
            cairo_rectangle(cr, 0, baseY - 40, kWidth, 130);
            cairo_fill(cr);
            cairo_pattern_destroy(haze);
        }
    }
    return canvas;
}

class BackgroundsGenerator : public Generator {
public:
    const char* name() const override { return "backgrounds"; }

    // Painting and encoding run in parallel, writing runs afterwards in file order. The first
    // failure stops the run, and files written before it are not taken back.
    bool run(Output& out) override {
        // Sized before the parallel part so that each task assigns its own element; growing the
        // vector from the tasks would be a data race.
        std::vector<std::string> bytes(18);
        parallelFor(18, [&](std::size_t i) { bytes[i] = paintBackground(kThemes[i], static_cast<int>(i) + 1).jpg(86); });
        for (size_t i = 0; i < bytes.size(); ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "backgr%zu.jpg", i + 1);
            // An empty result counts as a failed encoding, so no empty picture is written.
            if (bytes[i].empty()) {
                std::fprintf(stderr, "assetgen: %s: cannot encode\n", name);
                return false;
            }
            if (!out.write(name, bytes[i])) return false;
        }
        return true;
    }
};

}  // namespace

}  // namespace assetgen

using assetgen::BackgroundsGenerator;
KELVANE_ASSETGEN_REGISTER(BackgroundsGenerator)
