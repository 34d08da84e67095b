/*
 * Draws two PNG pictures with cairo: a grid of small level drawings, and a bar chart of difficulty
 * with a smoothed line over it. Both writers create an image surface, check it, draw through a
 * context, release the context and pass the surface to a shared helper that saves and frees it.
 * Levels numbered 64 to 87 get the water colours in both pictures, and the range is written out
 * separately in each, so the two must change together.
 */
#include "Preview.h"

#include "DotFont.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace levels {

namespace {

struct Rgb {
    double r, g, b;
};

// A material outside the five cases comes out magenta, a colour none of them uses, so it stands
// out on the sheet.
Rgb fill(int material) {
    switch (material) {
        case kBlue: return {0.25, 0.55, 0.95};
        case kRed: return {0.92, 0.22, 0.2};
        case kGreen: return {0.3, 0.8, 0.3};
        case kIce: return {0.78, 0.93, 1.0};
        case kMetal: return {0.55, 0.57, 0.6};
        default: return {1, 0, 1};
    }
}

// Takes over the surface and destroys it whether or not the write worked, so callers must not use
// it afterwards. The reason is set only on failure.
bool finish(cairo_surface_t* surface, const std::string& path, std::string* reason) {
    const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        *reason = path + ": " + cairo_status_to_string(status);
        return false;
    }
    return true;
}

}  // namespace

bool writePreview(const std::string& path, const Shapes& shapes, const std::vector<PreviewItem>& items, int columns,
                  std::string* reason) {
    columns = std::max(1, columns);
    // Each cell shows file x 0-640 and y 140-900 at a quarter size, with a caption strip.
    const double scale = 0.2;
    // At 0.2 a cell is 128 wide and 166 high: 760 * 0.2 = 152 for the level plus 14 for the
    // caption.
    const double cellW = 640 * scale, cellH = 760 * scale + 14;
    // Rounds up so a part-filled last row gets its space: 10 items in 4 columns give (10 + 3) / 4
    // = 3 rows. An empty list still gets one row, since a sheet of height 0 would have nothing to
    // draw on.
    const int rows = std::max(1, int((items.size() + std::size_t(columns) - 1) / std::size_t(columns)));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(cellW * columns), int(cellH * rows));
    // Cairo returns an error surface rather than null when it can't create one, so the status has
    // to be asked for.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        *reason = "the sheet is too large to draw";
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.12, 0.12, 0.14);
    cairo_paint(cr);
    for (std::size_t k = 0; k < items.size(); ++k) {
        const PreviewItem& item = items[k];
        const double ox = double(k % std::size_t(columns)) * cellW;
        const double oy = double(k / std::size_t(columns)) * cellH;
        const bool water = item.number >= 64 && item.number <= 87;
        // The ground is inset by one pixel on each side, which leaves the sheet's background
        // showing as a two-pixel line between neighbouring cells.
        cairo_rectangle(cr, ox + 1, oy + 1, cellW - 2, cellH - 2);
        if (water)
            cairo_set_source_rgb(cr, 0.08, 0.2, 0.32);
        else
            cairo_set_source_rgb(cr, 0.2, 0.21, 0.24);
        cairo_fill(cr);
        // File coordinates to the cell: x as is, y up from 140.
        auto X = [&](double x) { return ox + x * scale; };
        // Cairo's y grows downwards while the file's grows upwards, hence the minus. File y 140
        // lands at oy + 152, just above the caption strip, and y 900 at oy.
        auto Y = [&](double y) { return oy + cellH - 14 - (y - 140) * scale; };
        cairo_set_source_rgba(cr, 0.75, 0.9, 1.0, 0.8);
        cairo_rectangle(cr, X(layout::kPlatformLeft), Y(layout::kPlatformTop), (layout::kPlatformRight - layout::kPlatformLeft) * scale,
                        14 * scale);
        cairo_fill(cr);
        if (item.ok) {
            for (const Block& b : item.level.blocks) {
                const Rgb c = fill(b.material);
                // The polygons of one block are gathered into a single path, so they are filled in
                // one go and each then gets its outline.
                for (const Polygon& p : shapes.placed(b)) {
                    for (std::size_t i = 0; i < p.size(); ++i) {
                        if (i == 0)
                            cairo_move_to(cr, X(p[i].x), Y(p[i].y));
                        else
                            cairo_line_to(cr, X(p[i].x), Y(p[i].y));
                    }
                    cairo_close_path(cr);
                }
                cairo_set_source_rgb(cr, c.r, c.g, c.b);
                // Keeps the path for the outline; the stroke below then clears it, so the next
                // block starts with an empty one.
                cairo_fill_preserve(cr);
                cairo_set_source_rgba(cr, 0, 0, 0, 0.55);
                cairo_set_line_width(cr, 0.8);
                cairo_stroke(cr);
            }
        } else {
            cairo_set_source_rgb(cr, 0.9, 0.1, 0.1);
            cairo_set_line_width(cr, 3);
            cairo_move_to(cr, ox + 10, oy + 10);
            cairo_line_to(cr, ox + cellW - 10, oy + cellH - 24);
            cairo_move_to(cr, ox + cellW - 10, oy + 10);
            cairo_line_to(cr, ox + 10, oy + cellH - 24);
            cairo_stroke(cr);
        }
        char caption[32];
        std::snprintf(caption, sizeof caption, "%d", item.number);
        cairo_set_source_rgb(cr, 0.95, 0.95, 0.95);
        drawDotText(cr, ox + 4, oy + cellH - 2.5, 1.5, caption);
    }
    cairo_destroy(cr);
    return finish(surface, path, reason);
}

// Bars are placed by position in the list, not by level number, so gaps in the numbering don't
// show. The numbers must be at least as many as the values, because both are read with the same
// index.
bool writeCurve(const std::string& path, const std::vector<int>& numbers, const std::vector<double>& values, int samples,
                std::string* reason) {
    const int n = int(values.size());
    const double barW = 4, left = 100, right = 30, top = 70, plotH = 300, dot = 2;
    const double plotW = std::max(1, n) * barW;
    // The plot has a minimum width of 1300 whatever the count, which leaves room for the title and
    // legend text. With 100 levels the bars need only 400, yet the picture is 1430 wide.
    const int width = int(left + std::max(plotW, 1300.0) + right), height = int(top + plotH + 150);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        *reason = "the chart is too large to draw";
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    const Rgb ordinary{0.3, 0.45, 0.85}, water{0.2, 0.68, 0.7}, mean{0.85, 0.2, 0.1};
    auto isWater = [](int number) { return number >= 64 && number <= 87; };

    cairo_set_source_rgb(cr, 0, 0, 0);
    drawDotText(cr, left, 30, 3, "Difficulty of every level");
    char samplesText[96];
    std::snprintf(samplesText, sizeof samplesText, "(share of %d random tap orders that lose a star)", samples);
    drawDotText(cr, left + dotTextWidth(3, "Difficulty of every level") + 20, 30, dot, samplesText);

    // The value axis: gridlines every quarter, its title turned up the side.
    for (int k = 0; k <= 4; ++k) {
        // Zero sits at the bottom: k = 0 gives y = 370 and k = 4 gives y = 70.
        const double y = top + plotH - plotH * k / 4.0;
        cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
        cairo_set_line_width(cr, 1);
        cairo_move_to(cr, left, y);
        cairo_line_to(cr, left + plotW, y);
        cairo_stroke(cr);
        char label[16];
        std::snprintf(label, sizeof label, "%.2f", k / 4.0);
        cairo_set_source_rgb(cr, 0, 0, 0);
        drawDotText(cr, left - 8 - dotTextWidth(dot, label), y + 7, dot, label);
    }
    cairo_save(cr);
    // After the quarter turn the text runs up the page, so its start is put half its length below
    // the middle of the axis. The save and restore around it keep the turn from affecting later
    // drawing.
    cairo_translate(cr, 22, top + plotH / 2 + dotTextWidth(dot, "difficulty") / 2);
    cairo_rotate(cr, -M_PI / 2);
    drawDotText(cr, 0, 0, dot, "difficulty");
    cairo_restore(cr);

    for (int i = 0; i < n; ++i) {
        // Clamped so that a bar can't leave the plot. A value of 0.5 gives a bar 150 high with its
        // top at y = 220.
        const double v = std::max(0.0, std::min(1.0, values[std::size_t(i)]));
        const Rgb c = isWater(numbers[std::size_t(i)]) ? water : ordinary;
        cairo_set_source_rgb(cr, c.r, c.g, c.b);
        cairo_rectangle(cr, left + i * barW, top + plotH - v * plotH, barW - 1, v * plotH);
        cairo_fill(cr);
        // Labels go to the first bar and to numbers divisible by 25; bars are only 4 wide, so a
        // label on each would overlap.
        if (numbers[std::size_t(i)] % 25 == 0 || i == 0) {
            char label[16];
            std::snprintf(label, sizeof label, "%d", numbers[std::size_t(i)]);
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_rectangle(cr, left + i * barW + barW / 2 - 0.5, top + plotH, 1, 5);
            cairo_fill(cr);
            drawDotText(cr, left + i * barW + barW / 2 - dotTextWidth(dot, label) / 2, top + plotH + 22, dot, label);
        }
    }
    cairo_set_source_rgb(cr, 0, 0, 0);
    drawDotText(cr, left + plotW / 2 - dotTextWidth(dot, "level") / 2, top + plotH + 44, dot, "level");

    // A running mean over 15 levels shows the curve under the level-to-level swing.
    cairo_set_source_rgb(cr, mean.r, mean.g, mean.b);
    cairo_set_line_width(cr, 2);
    for (int i = 0; i < n; ++i) {
        double sum = 0;
        int m = 0;
        // The window is cut off at both ends and m counts what is left: the first level averages
        // up to 8 values, one in the middle 15. Dividing by a fixed 15 would pull the line down at
        // the edges.
        for (int j = std::max(0, i - 7); j <= std::min(n - 1, i + 7); ++j, ++m) sum += values[std::size_t(j)];
        const double y = top + plotH - (sum / std::max(1, m)) * plotH;
        if (i == 0)
            cairo_move_to(cr, left + i * barW + barW / 2, y);
        else
            cairo_line_to(cr, left + i * barW + barW / 2, y);
    }
    cairo_stroke(cr);

    // The legend, and what sets the water levels apart.
    double x = left, y = top + plotH + 80;
    // Moves x on past the square, the text and a gap, so the order of the calls is the order in
    // the legend.
    auto swatch = [&](const Rgb& c, const std::string& text) {
        cairo_set_source_rgb(cr, c.r, c.g, c.b);
        cairo_rectangle(cr, x, y - 14, 14, 14);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        x += 22 + drawDotText(cr, x + 22, y, dot, text) + 30;
    };
    swatch(ordinary, "a level");
    swatch(water, "a water level");
    cairo_set_source_rgb(cr, mean.r, mean.g, mean.b);
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, x, y - 7);
    cairo_line_to(cr, x + 14, y - 7);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    drawDotText(cr, x + 22, y, dot, "mean of the 15 levels around it");
    y += 26;
    drawDotText(cr, left, y, dot,
                "Water levels 64-87: wide, low reefs under the sea (slower shards, their own music). Low towers hold few traps,");
    y += 20;
    drawDotText(cr, left, y, dot, "so they are a gentle stretch after the first groups; 0 means any tap order wins with 3 stars.");
    // The context goes first, as the helper then writes and frees the surface.
    cairo_destroy(cr);
    return finish(surface, path, reason);
}

}  // namespace levels
