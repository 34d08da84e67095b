// The plain image files: splash, window backgrounds, gradients, the flask's mask and scale, tap
// marks, the app icon and the localised pictures that are files.
#include "Generator.h"
#include "core/Canvas.h"
#include "core/Draw.h"
#include "core/Parallel.h"
#include "core/Shapes.h"
#include "painters/Blocks.h"
#include "painters/Hud.h"
#include "painters/Social.h"
#include "painters/Text.h"
#include "painters/Ui.h"
#include "painters/Windows.h"

#include <cmath>
#include <cstdio>
#include <functional>

namespace assetgen {

namespace {

// Paints the standalone pictures, from the splash to the app icon, and writes each as its own PNG.
// run loads the block shapes, pairs each file name with a paint function, and paints and encodes
// these jobs in parallel. It then writes them in list order, stopping at the first failure, and
// finishes with the localised pictures one at a time. The paint helpers return a canvas of their
// own and share nothing but the loaded shapes, which they only read.
Canvas splash(const std::vector<BlockShape>& shapes) {
    const int w = 768, h = 1136;
    Canvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    cairo_pattern_t* sky = verticalGradient(0, h, {0.06, 0.18, 0.42}, {0.2, 0.6, 0.9});
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    cairo_pattern_t* light = radialGlow(w / 2.0, h * 0.42, 520, {0.7, 0.9, 1}, 0.6);
    cairo_set_source(cr, light);
    cairo_paint(cr);
    cairo_pattern_destroy(light);
    // A little tower of glass on a platform.
    double cell = shapes[0].width;
    struct Piece {
        int type;
        Material material;
        double x, y;  // centre, picture coordinates
    };
    // Later pieces are drawn over earlier ones. The type indexes the loaded shapes, so with 5 as
    // the highest at least six must be present.
    const Piece tower[] = {{3, Material::Blue, 384, 760},  {1, Material::Red, 324, 700}, {1, Material::Green, 444, 700},
                           {5, Material::Blue, 384, 610},  {0, Material::Metal, 294, 640}, {4, Material::Red, 384, 520}};
    for (const Piece& p : tower) {
        Canvas block = paintBlock(&shapes[static_cast<size_t>(p.type)], cell, p.material);
        // The margin is the same on opposite sides of a block picture, so centring the picture
        // centres the block itself on the given point.
        canvas.drawCanvas(block, p.x - block.width() / 2.0, p.y - block.height() / 2.0);
    }
    Canvas platform = platformFront();
    // The slab begins 8 rows below the top of its picture; taking 8 off puts its upper edge at y =
    // 790.
    canvas.drawCanvas(platform, w / 2.0 - platform.width() / 2.0, 790 - 8);
    TextStyle title;
    title.face = Face::CondensedBold;
    title.size = 120;
    title.top = {1, 1, 1};
    title.bottom = {0.6, 0.85, 1};
    title.outline = 7;
    title.outlineColor = {0.04, 0.14, 0.35};
    title.shadow = 8;
    drawText(cr, "KELVANE", title, w / 2.0, 300);
    return canvas;
}

// Both ends have the same colour and only the opacity changes, so the fade brings no shift in hue.
// With darkAtTop false and alpha 0.65 it runs from clear at the top to 0.65 at the bottom.
Canvas edgeGradient(int w, int h, bool darkAtTop, double alpha) {
    Canvas canvas(w, h);
    cairo_pattern_t* p = verticalGradient(0, h, {0.02, 0.06, 0.18}, {0.02, 0.06, 0.18}, darkAtTop ? alpha : 0, darkAtTop ? 0 : alpha);
    cairo_set_source(canvas.cr(), p);
    cairo_paint(canvas.cr());
    cairo_pattern_destroy(p);
    return canvas;
}

Canvas tapMark(bool frozen) {
    Canvas canvas(90, 90);
    cairo_t* cr = canvas.cr();
    Rgb c = frozen ? Rgb{0.75, 0.95, 1} : Rgb{1, 1, 1};
    // A radius of 44 around the centre of a 90 x 90 picture lets the glow end before the border,
    // so no square edge shows.
    cairo_pattern_t* glow = radialGlow(45, 45, 44, c, 0.5);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
    cairo_arc(cr, 45, 45, 30, 0, 2 * M_PI);
    cairo_set_line_width(cr, 4);
    setColor(cr, c, 0.9);
    cairo_stroke(cr);
    // The frozen mark shares the glow and ring with the plain one, differing in tint and in this
    // snowflake, drawn last so that it lies on top.
    if (frozen) drawIcon(cr, Icon::Snowflake, 45, 45, 40, c);
    return canvas;
}

Canvas appIcon(const std::vector<BlockShape>& shapes) {
    const int s = 192;
    Canvas canvas(s, s);
    cairo_t* cr = canvas.cr();
    roundedRect(cr, 0, 0, s, s, 40);
    cairo_pattern_t* bg = verticalGradient(0, s, {0.15, 0.45, 0.9}, {0.05, 0.15, 0.4});
    cairo_set_source(cr, bg);
    cairo_fill(cr);
    cairo_pattern_destroy(bg);
    double cell = shapes[0].width;
    Canvas red = paintBlock(&shapes[0], cell, Material::Red);
    Canvas blue = paintBlock(&shapes[1], cell, Material::Blue);
    Canvas green = paintBlock(&shapes[0], cell, Material::Green);
    canvas.drawCanvas(blue, s / 2.0 - blue.width() / 2.0, 118);
    // Block pictures carry a margin of kBlockMargin, 2, around the body. Red starts at 96 - cell -
    // 2, so its body ends at x = 96; green starts at 94, so its body begins there and the two meet
    // on the centre line. A changed margin means changing these offsets.
    canvas.drawCanvas(red, s / 2.0 - cell - 2, 58);
    canvas.drawCanvas(green, s / 2.0 + 2 - 4, 58);
    return canvas;
}

class ImagesGenerator : public Generator {
public:
    const char* name() const override { return "images"; }

    bool run(Output& out) override {
        std::vector<BlockShape> shapes;
        if (!loadBlockShapes(shapesFile(), shapes)) return false;
        // One output file: paint runs on a worker, and bytes holds the encoded PNG until it is
        // written.
        struct Job {
            std::string name;
            std::function<Canvas()> paint;
            std::string bytes;
        };
        // Two of the jobs hold shapes by reference, so it must stay alive and unchanged until
        // parallelFor is done.
        std::vector<Job> jobs = {
            {"DefaultImage.png", [&] { return splash(shapes); }, ""},
            {"colba_mask_white.png", flaskMask, ""},
            {"shkala.png", gaugePicture, ""},
            {"ingame_gradient_down.png", [] { return edgeGradient(768, 220, false, 0.65); }, ""},
            {"ingame_gradient_up.png", [] { return edgeGradient(768, 170, true, 0.7); }, ""},
            {"map_shadow_up.png", [] { return edgeGradient(768, 150, true, 0.55); }, ""},
            {"no_lives_window.png", [] { return windowPicture(kBigWindowWidth, kBigWindowHeight, palette::kPanel); }, ""},
            {"level_complit_window.png", [] { return windowPicture(kEndWindowWidth, kEndWindowHeight, palette::kPanel); }, ""},
            {"small_window.png", [] { return windowPicture(kSmallWindowWidth, kSmallWindowHeight, palette::kPanel, false); }, ""},
            {"blue_glow.png", [] { return glowPicture(220, 110, {0.35, 0.75, 1.0}, 1.0); }, ""},
            {"window_unlock_invite_butt_on.png", [] { return buttonPicture(240, 70, kSocialBlue, Icon::None, true); }, ""},
            {"tap.png", [] { return tapMark(false); }, ""},
            {"tap_frozen.png", [] { return tapMark(true); }, ""},
            {"app-icon.png", [&] { return appIcon(shapes); }, ""},
            {"morvek_logo.png", makerLogo, ""},
        };
        // Encoding happens in the workers as well. Each one touches only its own job, and the list
        // does not grow meanwhile, so the references stay valid.
        parallelFor(jobs.size(), [&](std::size_t i) { jobs[i].bytes = jobs[i].paint().png(); });
        for (const Job& job : jobs) {
            // Empty bytes mark a picture that could not be encoded. Files earlier in the list have
            // been written by then.
            if (job.bytes.empty()) {
                std::fprintf(stderr, "assetgen: %s: cannot encode\n", job.name.c_str());
                return false;
            }
            if (!out.write(job.name, job.bytes)) return false;
        }
        // These arrive already painted, so only the encoding and writing are left, done in
        // sequence after all the jobs have succeeded.
        for (LocalizedPicture& picture : localizedPictures("-"))
            if (!out.write(picture.name, picture.picture.png())) return false;
        return true;
    }
};

}  // namespace

}  // namespace assetgen

using assetgen::ImagesGenerator;
KELVANE_ASSETGEN_REGISTER(ImagesGenerator)
