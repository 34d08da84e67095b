// Glass blocks: translucent bodies with a bright rim and a soft inner highlight, each material
// with its own pattern so colour is never the only cue (facets on blue, cross-hatch on red,
// swirls on green, brushed plates with rivets on metal, frost on ice).
#include "painters/Blocks.h"

#include "core/Draw.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

// Work on a roomier canvas so blurs see real "outside" around the outline.
const int kWork = 16;

struct Look {
    Rgb base;
    double alpha;  // body opacity: glass lets the background through
};

// The return after the switch covers a value outside the enum with opaque white.
Look lookOf(Material m) {
    switch (m) {
        case Material::Blue: return {hex(0x1c72e0), 0.74};
        case Material::Red: return {hex(0xe02626), 0.74};
        case Material::Green: return {hex(0x1fa83a), 0.74};
        case Material::Ice: return {hex(0xcfefff), 0.78};
        case Material::Metal: return {hex(0x8e98a3), 1.0};
    }
    return {hex(0xffffff), 1.0};
}

// Shared measurements for each painting step. The box is the bare shape; the work canvas adds
// kWork on each side, so a box coordinate needs kWork added before drawing.
struct Geometry {
    int width, height;  // work canvas
    double boxWidth, boxHeight;
    std::vector<Point2> outline;  // work canvas coordinates, y down; empty for the circle
    bool circle = false;
    double cell;
};

// A null shape means a circle one cell across. Cell 60 gives a canvas 92 pixels square.
Geometry geometryOf(const BlockShape* shape, double cell) {
    Geometry g;
    g.cell = cell;
    g.circle = shape == nullptr;
    g.boxWidth = shape ? shape->width : cell;
    g.boxHeight = shape ? shape->height : cell;
    g.width = static_cast<int>(g.boxWidth) + 2 * kWork;
    g.height = static_cast<int>(g.boxHeight) + 2 * kWork;
    // Block shapes have y pointing up, the canvas down, hence the flip: y = 0 lands on boxHeight +
    // 16 and y = boxHeight on 16.
    if (shape)
        for (Point2 p : unionOutline(*shape)) g.outline.push_back({p.x + kWork, g.boxHeight - p.y + kWork});
    return g;
}

// Replaces the current path and leaves the outline for the caller to fill, stroke or clip. Cairo
// consumes the path in those calls, so it is built again before each use.
void outlinePath(cairo_t* cr, const Geometry& g) {
    cairo_new_path(cr);
    if (g.circle)
        cairo_arc(cr, kWork + g.cell / 2, kWork + g.cell / 2, g.cell / 2, 0, 2 * M_PI);
    else
        polygonPath(cr, g.outline);
}

Canvas shapeMask(const Geometry& g) {
    Canvas mask(g.width, g.height);
    outlinePath(mask.cr(), g);
    cairo_set_source_rgb(mask.cr(), 1, 1, 1);
    cairo_fill(mask.cr());
    return mask;
}

// Closeness to the outline inside the shape: 1 on the edge, falling to 0 about `radius` in.
Canvas edgeField(const Geometry& g, int radius) {
    Canvas field(g.width, g.height);
    cairo_set_source_rgb(field.cr(), 1, 1, 1);
    cairo_paint(field.cr());
    outlinePath(field.cr(), g);
    // Clearing the shape out of a white canvas leaves only the surroundings opaque; the blur then
    // carries that alpha inwards across the outline. The outside remains filled, so users of the
    // field must clip to the shape.
    cairo_set_operator(field.cr(), CAIRO_OPERATOR_CLEAR);
    cairo_fill(field.cr());
    blur(field, radius);
    return field;
}

// Every unit cell the shape covers, for per-cell decoration (swirls, rivets).
std::vector<Point2> cellCentres(const Geometry& g, const Canvas& mask) {
    std::vector<Point2> centres;
    // Steps through the box cell by cell from its corner, so it relies on the shape's cells lining
    // up with the box. A box of 120 x 60 with cell 60 is tested at x 30 and 90, which become 46
    // and 106 on the canvas.
    for (double y = g.cell / 2; y < g.boxHeight; y += g.cell)
        for (double x = g.cell / 2; x < g.boxWidth; x += g.cell) {
            int px = static_cast<int>(kWork + x), py = static_cast<int>(kWork + y);
            // Only the centre pixel is tested, which is enough to skip empty cells in shapes such
            // as an L.
            if (alphaAt(mask, px, py) > 0.5) centres.push_back({kWork + x, kWork + y});
        }
    return centres;
}

void facets(cairo_t* cr, const Geometry& g) {
    // Gem-cut facets: a triangle lattice, each facet a little lighter or darker than the glass.
    double s = 22;
    // Starting at -1 covers the top and left edges. Odd rows shift by half a facet, and row -1
    // does too, since -1 % 2 is -1 and counts as true.
    for (int j = -1; j * s < g.height + s; ++j)
        for (int i = -1; i * s < g.width + s; ++i) {
            double x = i * s + (j % 2 ? s / 2 : 0), y = j * s * 0.87;
            for (int half = 0; half < 2; ++half) {
                // The hash depends on lattice position only, so a facet's shade is repeatable. Its
                // distance from 0.5 sets the strength: 0.8 gives white at 0.126, 0.2 gives dark
                // blue at 0.105.
                double v = hash01(i, j, half + 7);
                cairo_new_path(cr);
                if (half == 0) {
                    cairo_move_to(cr, x, y);
                    cairo_line_to(cr, x + s, y);
                    cairo_line_to(cr, x + s / 2, y + s * 0.87);
                } else {
                    cairo_move_to(cr, x + s, y);
                    cairo_line_to(cr, x + s * 1.5, y + s * 0.87);
                    cairo_line_to(cr, x + s / 2, y + s * 0.87);
                }
                cairo_close_path(cr);
                if (v > 0.5)
                    cairo_set_source_rgba(cr, 1, 1, 1, (v - 0.5) * 0.42);
                else
                    cairo_set_source_rgba(cr, 0, 0.05, 0.25, (0.5 - v) * 0.35);
                cairo_fill_preserve(cr);
                cairo_set_source_rgba(cr, 0.85, 0.95, 1, 0.28);
                cairo_set_line_width(cr, 0.9);
                cairo_stroke(cr);
            }
        }
}

// Starts adding lines without clearing the path; this works because the cairo_clip in paintWork
// has already emptied it. Beginning at -span makes the slanted lines reach each corner.
void crossHatch(cairo_t* cr, const Geometry& g) {
    double span = g.width + g.height;
    cairo_set_line_width(cr, 2.2);
    for (double d = -span; d < span; d += 10) {
        cairo_move_to(cr, d, 0);
        cairo_line_to(cr, d + g.height, g.height);
        cairo_move_to(cr, d + g.height, 0);
        cairo_line_to(cr, d, g.height);
    }
    // All dark lines go into one stroke, so their translucent crossings do not add up to darker
    // dots.
    cairo_set_source_rgba(cr, 0.35, 0, 0.02, 0.38);
    cairo_stroke(cr);
    cairo_set_line_width(cr, 1.0);
    // The offset of 5 is half the spacing, which places the thin light lines midway between the
    // dark ones.
    for (double d = -span + 5; d < span; d += 10) {
        cairo_move_to(cr, d, 0);
        cairo_line_to(cr, d + g.height, g.height);
        cairo_move_to(cr, d + g.height, 0);
        cairo_line_to(cr, d, g.height);
    }
    cairo_set_source_rgba(cr, 1, 0.85, 0.85, 0.3);
    cairo_stroke(cr);
}

// Each spiral widens from 3 pixels to 0.42 of a cell, 25.2 for cell 60, so it stays within its own
// cell. The k * 1.3 term turns each one differently.
void swirls(cairo_t* cr, const Geometry& g, const std::vector<Point2>& centres) {
    for (size_t k = 0; k < centres.size(); ++k) {
        Point2 c = centres[k];
        double r0 = 3, r1 = g.cell * 0.42, turns = 2.4;
        cairo_new_path(cr);
        // 160 steps over 2.4 turns are 5.4 degrees each, fine enough for the straight pieces to
        // look curved.
        for (int i = 0; i <= 160; ++i) {
            double t = i / 160.0;
            double a = t * turns * 2 * M_PI + k * 1.3;
            double r = r0 + (r1 - r0) * t;
            double x = c.x + r * std::cos(a), y = c.y + r * std::sin(a);
            if (i == 0)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
        }
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_width(cr, 4.5);
        cairo_set_source_rgba(cr, 0, 0.25, 0.05, 0.3);
        // Keeps the path so the narrower pale stroke runs along the same spiral and leaves a dark
        // border on both sides.
        cairo_stroke_preserve(cr);
        cairo_set_line_width(cr, 2.0);
        cairo_set_source_rgba(cr, 0.9, 1, 0.85, 0.42);
        cairo_stroke(cr);
    }
}

void brushed(cairo_t* cr, const Geometry& g, const std::vector<Point2>& centres) {
    for (int y = 0; y < g.height; ++y) {
        // Depends on y alone, so each row is one even streak across the full width, passing
        // unbroken over cell borders.
        double v = noise(0.5, y * 0.37, 3.1) * 0.5 + noise(y * 1.7, 0.2, 9.3) * 0.5;
        // The sign chooses white or black and the size sets the opacity, so noise near zero leaves
        // the metal nearly unchanged.
        cairo_set_source_rgba(cr, v > 0 ? 1 : 0, v > 0 ? 1 : 0, v > 0 ? 1 : 0, std::fabs(v) * 0.35);
        cairo_rectangle(cr, 0, y, g.width, 1);
        cairo_fill(cr);
    }
    // Plate seams between cells and a rivet near each corner of every cell.
    for (Point2 c : centres) {
        double h = g.cell / 2;
        cairo_set_line_width(cr, 1);
        cairo_set_source_rgba(cr, 0.15, 0.17, 0.2, 0.5);
        // The half pixel centres the line on a pixel row, keeping a 1 pixel seam sharp when the
        // cell size is whole. For cell 60 the plates are 53 wide with 7 between neighbours.
        cairo_rectangle(cr, c.x - h + 3.5, c.y - h + 3.5, g.cell - 7, g.cell - 7);
        cairo_stroke(cr);
        for (int dx = -1; dx <= 1; dx += 2)
            for (int dy = -1; dy <= 1; dy += 2) {
                double x = c.x + dx * (h - 9), y = c.y + dy * (h - 9);
                cairo_pattern_t* p = cairo_pattern_create_radial(x - 1, y - 1, 0.5, x, y, 3.6);
                cairo_pattern_add_color_stop_rgb(p, 0, 0.97, 0.98, 1);
                cairo_pattern_add_color_stop_rgb(p, 0.6, 0.62, 0.66, 0.7);
                cairo_pattern_add_color_stop_rgb(p, 1, 0.3, 0.33, 0.37);
                cairo_arc(cr, x, y, 3.6, 0, 2 * M_PI);
                cairo_set_source(cr, p);
                cairo_fill(cr);
                cairo_pattern_destroy(p);
            }
    }
}

void frost(cairo_t* cr, const Geometry& g) {
    // Speckled frost plus a few feathery crystals.
    for (int y = 0; y < g.height; y += 2)
        for (int x = 0; x < g.width; x += 2) {
            double n = noise(x * 0.11, y * 0.11, 5.5) + 0.5 * noise(x * 0.31, y * 0.31, 1.5);
            // The threshold leaves bare patches, and opacity grows from zero above it, so specks
            // have no hard border. The cap of 0.55 is reached at n of about 0.76.
            if (n > 0.15) {
                cairo_set_source_rgba(cr, 1, 1, 1, std::min(0.55, (n - 0.15) * 0.9));
                cairo_rectangle(cr, x, y, 2, 2);
                cairo_fill(cr);
            }
        }
    // Scales with the area of the box: one 60 x 60 cell gets 4 + 2 = 6 crystals.
    int crystals = static_cast<int>(g.boxWidth * g.boxHeight / 900) + 2;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int k = 0; k < crystals; ++k) {
        // Centres are spread over the box, not the shape, so some can fall in an empty corner; the
        // clip set by paintWork hides those.
        double cx = kWork + hash01(k, 1, 31) * g.boxWidth, cy = kWork + hash01(k, 2, 31) * g.boxHeight;
        double len = 7 + hash01(k, 3, 31) * 9;
        double a0 = hash01(k, 4, 31) * M_PI;
        for (int arm = 0; arm < 6; ++arm) {
            double a = a0 + arm * M_PI / 3;
            double ex = cx + len * std::cos(a), ey = cy + len * std::sin(a);
            cairo_move_to(cr, cx, cy);
            cairo_line_to(cr, ex, ey);
            // Runs for t = 0.45 and 0.75 only, giving two pairs of side barbs on each arm.
            for (double t = 0.45; t < 0.9; t += 0.3) {
                double bx = cx + len * t * std::cos(a), by = cy + len * t * std::sin(a);
                for (int side = -1; side <= 1; side += 2) {
                    cairo_move_to(cr, bx, by);
                    cairo_line_to(cr, bx + len * 0.3 * std::cos(a + side * 0.8), by + len * 0.3 * std::sin(a + side * 0.8));
                }
            }
        }
        cairo_set_line_width(cr, 1.1);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.75);
        cairo_stroke(cr);
    }
}

// Pattern, edge light, bevel and gloss are painted under a clip to the outline, and the rim goes
// on last without it. The result still has the wide work margin, which cropToFrame removes;
// paintFreezing masks it before cropping.
Canvas paintWork(const Geometry& g, Material material) {
    Look look = lookOf(material);
    Canvas work(g.width, g.height);
    cairo_t* cr = work.cr();
    Canvas mask = shapeMask(g);
    std::vector<Point2> centres = cellCentres(g, mask);

    cairo_save(cr);
    outlinePath(cr, g);
    // The save before this line is what allows the clip to be lifted again for the rim. It also
    // confines line caps and widths set by the patterns.
    cairo_clip(cr);

    // Body: lighter at the top, deeper at the bottom.
    cairo_pattern_t* body = verticalGradient(kWork, kWork + g.boxHeight, lighter(look.base, 0.12), darker(look.base, 0.25),
                                             look.alpha, look.alpha);
    cairo_set_source(cr, body);
    cairo_paint(cr);
    cairo_pattern_destroy(body);

    switch (material) {
        case Material::Blue: facets(cr, g); break;
        case Material::Red: crossHatch(cr, g); break;
        case Material::Green: swirls(cr, g, centres); break;
        case Material::Metal: brushed(cr, g, centres); break;
        case Material::Ice: frost(cr, g); break;
    }

    // Light gathers along the edges of thick glass.
    Canvas edges = edgeField(g, material == Material::Metal ? 6 : 8);
    Rgb edgeColor = material == Material::Metal ? hex(0xffffff) : lighter(look.base, 0.75);
    setColor(cr, edgeColor, material == Material::Metal ? 0.35 : (material == Material::Ice ? 0.75 : 0.55));
    // Paints the edge colour through the alpha of the field. The field is opaque outside the
    // shape, so without the clip this would colour the margin too.
    cairo_mask_surface(cr, edges.surface(), 0, 0);

    // Bevel: the glass's thickness catches light on its upper-left faces and darkens on the
    // lower-right ones.
    outlinePath(cr, g);
    // The stroke is centred on the outline and the clip removes its outer half, so glass shows a
    // bevel 3.5 pixels wide and metal 3.
    cairo_set_line_width(cr, material == Material::Metal ? 6 : 7);
    cairo_pattern_t* bevel = cairo_pattern_create_linear(kWork, kWork, kWork + g.boxWidth, kWork + g.boxHeight);
    Rgb deep = darker(look.base, 0.55);
    cairo_pattern_add_color_stop_rgba(bevel, 0, 1, 1, 1, 0.45);
    // Two transparent stops at the same place switch from white to the deep colour where neither
    // is visible, so no muddy blend appears halfway.
    cairo_pattern_add_color_stop_rgba(bevel, 0.5, 1, 1, 1, 0.0);
    cairo_pattern_add_color_stop_rgba(bevel, 0.5, deep.r, deep.g, deep.b, 0.0);
    cairo_pattern_add_color_stop_rgba(bevel, 1, deep.r, deep.g, deep.b, 0.45);
    cairo_set_source(cr, bevel);
    cairo_stroke(cr);
    cairo_pattern_destroy(bevel);

    // Soft inner highlight near the top-left, and a faint gloss band across.
    double hx = kWork + std::min(g.boxWidth, g.cell * 1.5) * 0.32, hy = kWork + g.cell * 0.28;
    // The width used for hx is capped at 1.5 cells, so the highlight stays near the corner on long
    // blocks: for cell 60 it sits 19.2 pixels in on one cell and at most 28.8 on wider ones.
    cairo_save(cr);
    cairo_translate(cr, hx, hy);
    cairo_scale(cr, 1.6, 1.0);
    cairo_pattern_t* shine = radialGlow(0, 0, g.cell * 0.32, {1, 1, 1}, material == Material::Metal ? 0.35 : 0.55);
    cairo_set_source(cr, shine);
    cairo_paint(cr);
    cairo_pattern_destroy(shine);
    cairo_restore(cr);
    cairo_pattern_t* band = cairo_pattern_create_linear(kWork, kWork, kWork + g.boxHeight * 0.8, kWork + g.boxHeight);
    cairo_pattern_add_color_stop_rgba(band, 0.0, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(band, 0.42, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(band, 0.5, 1, 1, 1, 0.16);
    cairo_pattern_add_color_stop_rgba(band, 0.58, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(band, 1.0, 1, 1, 1, 0);
    cairo_set_source(cr, band);
    cairo_paint(cr);
    cairo_pattern_destroy(band);
    // Lifts the clip, so the rim strokes below show on both sides of the outline.
    cairo_restore(cr);

    // Rim: a dark outer line for contrast on light backgrounds, then the bright edge.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    outlinePath(cr, g);
    // Reaches 1.8 pixels beyond the outline, just inside the 2 pixel margin left by cropToFrame.
    // The bright stroke of half this width on top leaves 0.9 of dark on each side.
    cairo_set_line_width(cr, 3.6);
    setColor(cr, darker(look.base, 0.55), 0.85);
    cairo_stroke(cr);
    outlinePath(cr, g);
    cairo_set_line_width(cr, 1.8);
    setColor(cr, lighter(look.base, material == Material::Metal ? 0.55 : 0.8), 1.0);
    cairo_stroke(cr);
    return work;
}

Canvas cropToFrame(const Canvas& work, const Geometry& g) {
    // For the circle this gives cell + 4 (64 for a 60 cell): the physics reads its radius as half
    // the picture's width minus 2, so the body's diameter is one cell, like the picture's.
    Canvas frame(static_cast<int>(g.boxWidth) + 2 * kBlockMargin, static_cast<int>(g.boxHeight) + 2 * kBlockMargin);
    // The negative offset trims the surplus margin, so kWork must not be smaller than
    // kBlockMargin. With a margin of 2 the shift is 14, and the 92 pixel canvas of a 60 cell
    // circle becomes 64.
    frame.drawCanvas(work, -(kWork - kBlockMargin), -(kWork - kBlockMargin));
    return frame;
}

}  // namespace

// A null shape paints the circle, with cell as its diameter; otherwise the size comes from the
// shape, and cell sets only the scale of the decoration.
Canvas paintBlock(const BlockShape* shape, double cell, Material material) {
    Geometry g = geometryOf(shape, cell);
    return cropToFrame(paintWork(g, material), g);
}

// Paints the ice once and reveals more of it in each of 14 frames, from the rim inwards. The
// frames hold only ice, with transparency where it has not yet spread, and are the same size as
// the paintBlock picture of that shape.
std::vector<Canvas> paintFreezing(const BlockShape* shape, double cell) {
    Geometry g = geometryOf(shape, cell);
    Canvas ice = paintWork(g, Material::Ice);
    // Depth of every pixel inside the outline, in half cells (0 on the rim, 1 half a cell in), so
    // frost creeps in from the edges at the same pace on every shape.
    auto depth = [&](double x, double y) {
        double d;
        if (g.circle) {
            // Negative outside the circle, which the clamp at the end turns into 0. The polygon
            // branch measures unsigned distance instead, so a pixel just outside gets a small
            // positive depth.
            d = g.cell / 2 - std::hypot(x - (kWork + g.cell / 2), y - (kWork + g.cell / 2));
        } else {
            d = 1e9;
            for (size_t i = 0; i < g.outline.size(); ++i) {
                Point2 a = g.outline[i], b = g.outline[(i + 1) % g.outline.size()];
                double dx = b.x - a.x, dy = b.y - a.y, l = dx * dx + dy * dy;
                // Position of the nearest point along the edge, held to 0 to 1 so that corners
                // count as well as sides. Dividing by l requires that the outline has no two equal
                // neighbouring points.
                double t = std::clamp(((x - a.x) * dx + (y - a.y) * dy) / l, 0.0, 1.0);
                d = std::min(d, std::hypot(x - a.x - t * dx, y - a.y - t * dy));
            }
        }
        return std::clamp(d / (g.cell / 2), 0.0, 1.0);
    };
    // Computed once, since the edge search for each pixel is costly and 13 frames reuse the
    // result. Sampling is at pixel centres, hence the added 0.5.
    std::vector<double> depths(static_cast<size_t>(g.width) * g.height);
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x) depths[static_cast<size_t>(y) * g.width + x] = depth(x + 0.5, y + 0.5);

    std::vector<Canvas> frames;
    const int kFrames = 14;
    for (int k = 1; k <= kFrames; ++k) {
        Canvas frame = ice.copy();
        // The last frame skips the mask, so the animation ends on the complete ice picture
        // whatever the noise does.
        if (k < kFrames) {
            double t = static_cast<double>(k) / kFrames;
            // Falls from about 0.91 at k = 1 through 0.35 at k = 7 to about -0.21 at k = 13. The
            // factor 1.3 takes it below zero, so even the deepest pixels are frosting over before
            // the final frame.
            double threshold = 1.0 - 1.3 * t;
            // Pixels near the rim have a high v and pass the threshold first, while noise makes
            // the front ragged. Dividing by 0.1 softens it: at k = 7, without noise, depth 0.6
            // gives v = 0.4 and a factor of 0.5.
            scalePixels(frame, [&](int x, int y) {
                double v = 1.0 - depths[static_cast<size_t>(y) * g.width + x] + 0.28 * noise(x * 0.08, y * 0.08, 2.0);
                return std::clamp((v - threshold) / 0.1, 0.0, 1.0);
            });
        }
        frames.push_back(cropToFrame(frame, g));
    }
    return frames;
}

}  // namespace assetgen
