// Reads the per-frame stats that `kelvane --stats FILE --stats-timing` wrote during autoplay runs
// and prints, per scene and per group of levels, the worst and p99 draw calls, the main-thread CPU
// of a frame, the peak decoded texture bytes and the peak resident memory. With --chart it also
// draws those figures over the level numbers into a PNG.
//
// Usage: play_stats_report [--chart OUT.png] STATS.jsonl...
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

// Sets the width of the chart, the range of levels it plots and the upper limit of the last
// group's name.
constexpr int kLevelCount = 327;

// One parsed stats line, already converted: megabytes instead of bytes or kilobytes, and update
// plus draw time as one CPU figure. Optional keys that the line lacks stay 0.
struct Frame {
    std::string scene;
    int level = 0;
    bool drawn = false;
    double draws = 0, binds = 0, textureMb = 0, cpuMs = 0, rssMb = 0;
};

// The stats lines are flat JSON objects written by the game itself; a key's value is found by name.
bool numberAfter(const std::string& line, const char* key, double* out) {
    // The quotes and the colon are part of the search, so "draws" cannot match "draws_x" or a
    // longer key that ends in it. No space is accepted between key and colon.
    const std::string quoted = std::string("\"") + key + "\":";
    const std::size_t at = line.find(quoted);
    if (at == std::string::npos) return false;
    char* end = nullptr;
    const char* start = line.c_str() + at + quoted.size();
    const double value = std::strtod(start, &end);
    // strtod leaves end at start when no number follows the colon. In both failure cases *out
    // keeps its old value, which lets main ignore the result for optional keys.
    if (end == start) return false;
    *out = value;
    return true;
}

// Returns the text up to the next quote. A missing key, a missing closing quote and an empty value
// all give an empty string, which main treats as a line it cannot use.
std::string stringAfter(const std::string& line, const char* key) {
    const std::string quoted = std::string("\"") + key + "\":\"";
    const std::size_t at = line.find(quoted);
    if (at == std::string::npos) return std::string();
    const std::size_t start = at + quoted.size();
    const std::size_t end = line.find('"', start);
    return end == std::string::npos ? std::string() : line.substr(start, end - start);
}

// Running figures for one scene, level or group. Draw calls and CPU times are kept frame by frame
// because a percentile needs all values; for the others the peak is enough.
struct Summary {
    std::vector<double> draws, cpu;
    double binds = 0, textureMb = 0, rssMb = 0;
    long frames = 0, drawn = 0;

    void add(const Frame& f) {
        ++frames;
        // Frames that drew nothing count only towards frames, CPU and memory. Their zero draw
        // calls would otherwise pull the p99 of the draws down.
        if (f.drawn) {
            ++drawn;
            draws.push_back(f.draws);
            binds = std::max(binds, f.binds);
        }
        cpu.push_back(f.cpuMs);
        textureMb = std::max(textureMb, f.textureMb);
        rssMb = std::max(rssMb, f.rssMb);
    }
};

// Nearest-rank percentile, with p as a fraction above 0 and up to 1. The vector is taken by value
// because sorting must not reorder the caller's data.
double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    // With 250 values and p 0.99 the rank is ceil(247.5) = 248, so index 247 is returned. With 100
    // values or fewer a p99 is close to or equal to the maximum.
    const std::size_t index = std::min(values.size() - 1, std::size_t(std::ceil(p * double(values.size()))) - 1);
    return values[index];
}

double worst(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

double mean(const std::vector<double>& values) {
    if (values.empty()) return 0;
    double sum = 0;
    for (double v : values) sum += v;
    return sum / double(values.size());
}

// The column widths here must stay in step with those in printHeader, or the headings no longer
// stand over their figures. The CPU mean covers undrawn frames too.
void printRow(const char* name, const Summary& s) {
    std::printf("%-14s %8ld %8ld %6.0f %6.0f %6.0f %9.3f %9.3f %9.3f %9.1f %8.1f\n", name, s.frames, s.drawn,
                worst(s.draws), percentile(s.draws, 0.99), s.binds, mean(s.cpu), percentile(s.cpu, 0.99),
                worst(s.cpu), s.textureMb, s.rssMb);
}

void printHeader(const char* first) {
    std::printf("%-14s %8s %8s %6s %6s %6s %9s %9s %9s %9s %8s\n", first, "frames", "drawn", "draws", "p99",
                "binds", "cpu_mean", "cpu_p99", "cpu_max", "tex_MB", "rss_MB");
}

// Background groups of the level screen: 1-15, then 24 levels each.
int groupOf(int level) { return level <= 15 ? 0 : (level - 16) / 24 + 1; }

void printGroups(const char* title, const char* first, const std::map<int, Summary>& groups) {
    std::printf("%s", title);
    printHeader(first);
    for (const auto& [group, s] : groups) {
        // The inverse of groupOf: group 0 is 1-15, group 3 is 64-87 and group 13 is 304-327.
        // Changing the grouping means changing both places.
        const int from = group == 0 ? 1 : 16 + (group - 1) * 24;
        const int to = group == 0 ? 15 : std::min(kLevelCount, from + 23);
        char name[32];
        std::snprintf(name, sizeof name, "%d-%d", from, to);
        printRow(name, s);
    }
}

// Draws text as small squares, three columns by five rows per character, without using a font. x
// is the left edge, y the bottom edge and dot the side of one square, so a character is 5 * dot
// high.
void drawDigits(cairo_t* cr, double x, double y, double dot, const char* text) {
    static const char* const digits[10] = {"111101101101111", "010110010010111", "111001111100111", "111001111001111",
                                           "101101111001001", "111100111001111", "111100111101111", "111001001001001",
                                           "111101111101111", "111101111001111"};
    for (const char* c = text; *c; ++c) {
        const char* pattern = nullptr;
        if (*c >= '0' && *c <= '9') pattern = digits[*c - '0'];
        if (*c == '.') pattern = "000000000000010";
        if (pattern) {
            // Cell i lies in column i % 3 and row i / 3, counted from the top. Row 4 starts at y -
            // dot and so ends exactly at y.
            for (int i = 0; i < 15; ++i)
                if (pattern[i] == '1') cairo_rectangle(cr, x + (i % 3) * dot, y - (5 - i / 3) * dot, dot, dot);
            cairo_fill(cr);
        }
        // Three columns plus one of space. A character without a pattern draws nothing but still
        // takes its place.
        x += 4 * dot;
    }
}

// Fixed look of one chart panel. The CPU panel has a scale of 0 here because writeChart works out
// its top from the data; the value must not be used as a divisor.
struct Panel {
    const char* title;
    double goal;        // a dashed line; 0: none
    double scale;       // top of the panel
    double r, g, b;
};

// `levels` holds each level's own frames, `mapAfter` the map's and the fades' frames after it.
bool writeChart(const std::string& path, const std::map<int, Summary>& levels, const std::map<int, Summary>& mapAfter) {
    // The order of the panels is tied to the tops array and to the branches on p below, so a new
    // or moved panel needs all three changed.
    constexpr int kPanels = 5;
    const Panel panels[kPanels] = {
        {"level screen: draw calls (worst; dark tick: p99); darker bars: the water stretch, levels 64-87", 25, 50, 0.2,
         0.4, 0.85},
        {"map after the level, with its fades: draw calls (worst; dark tick: p99)", 30, 50, 0.1, 0.55, 0.6},
        {"level screen: cpu ms per frame (p99)", 0, 0, 0.85, 0.45, 0.1},
        {"texture MB (peak of the level and the map after it)", 48, 100, 0.3, 0.65, 0.3},
        {"rss MB (peak of the level and the map after it)", 150, 250, 0.6, 0.3, 0.7}};
    // Stands in for levels with no map frames after them: its empty vectors and zero peaks give 0
    // for every figure. It must outlive the lambda, which returns a reference to it.
    const Summary none;
    auto after = [&](int level) -> const Summary& {
        const auto found = mapAfter.find(level);
        return found == mapAfter.end() ? none : found->second;
    };
    // In pixels. 327 bars of 3 make the picture 60 + 981 + 20 = 1061 wide, and five panels of 160
    // with gaps of 30 make it 990 high.
    const double barW = 3, left = 60, panelH = 160, gap = 30, top = 20;
    const int width = int(left + kLevelCount * barW + 20);
    const int height = int(top + kPanels * (panelH + gap) + 20);
    // Cairo keeps an error inside its objects and turns later calls into no-ops, so a failure here
    // or while drawing shows up in the status of the PNG write at the end.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 12);
    // Starting at 1 keeps the CPU scale above zero when the stats hold no timing.
    double cpuTop = 1, textureTop = 0, rssTop = 0;
    for (const auto& [level, s] : levels) {
        cpuTop = std::max(cpuTop, percentile(s.cpu, 0.99));
        textureTop = std::max({textureTop, s.textureMb, after(level).textureMb});
        rssTop = std::max({rssTop, s.rssMb, after(level).rssMb});
    }
    // Leaves about a fifth of headroom and rounds up to whole milliseconds: a highest p99 of 3.4
    // gives 4.08, so the top is 5.
    cpuTop = std::ceil(cpuTop * 1.2);
    // Memory panels grow past their usual top when a run needs it, in steps of 50 MB.
    const double tops[kPanels] = {panels[0].scale, panels[1].scale, cpuTop,
                                  std::max(panels[3].scale, std::ceil(textureTop / 50) * 50),
                                  std::max(panels[4].scale, std::ceil(rssTop / 50) * 50)};
    for (int p = 0; p < kPanels; ++p) {
        const Panel& panel = panels[p];
        const double scale = tops[p];
        const double y0 = top + p * (panelH + gap) + panelH;  // panel bottom
        cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
        cairo_set_line_width(cr, 1);
        // Five grid lines, from the bottom to the top of the panel. With a scale of 50 their
        // labels read 0, 12.5, 25, 37.5 and 50.
        for (int k = 0; k <= 4; ++k) {
            const double y = y0 - panelH * k / 4.0;
            cairo_move_to(cr, left, y);
            cairo_line_to(cr, width - 10, y);
            cairo_stroke(cr);
            char label[16];
            std::snprintf(label, sizeof label, "%g", scale * k / 4.0);
            // The source colour is shared context state: black for the label, then back to grey
            // for the next grid line.
            cairo_set_source_rgb(cr, 0, 0, 0);
            drawDigits(cr, 8, y + 4, 2, label);
            cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
        }
        // Colour key and title at the panel's top-left corner (DejaVu comes with the set-up).
        cairo_set_source_rgb(cr, panel.r, panel.g, panel.b);
        // Key and title sit in the gap above the panel, so they never cover the bars.
        cairo_rectangle(cr, left + 4, y0 - panelH - 14, 30, 8);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_move_to(cr, left + 40, y0 - panelH - 6);
        cairo_show_text(cr, panel.title);
        for (const auto& [level, s] : levels) {
            // A level number outside the range would put its bar outside the plot. Levels appear
            // only if they have frames of their own, in the map panel too.
            if (level < 1 || level > kLevelCount) continue;
            // A second value below 0 means that the panel has no p99 tick.
            double value = 0, second = -1;
            if (p == 0) {
                value = worst(s.draws);
                second = percentile(s.draws, 0.99);
            } else if (p == 1) {
                value = worst(after(level).draws);
                second = percentile(after(level).draws, 0.99);
            } else if (p == 2) {
                value = percentile(s.cpu, 0.99);
            } else if (p == 3) {
                value = std::max(s.textureMb, after(level).textureMb);
            } else {
                value = std::max(s.rssMb, after(level).rssMb);
            }
            const double x = left + (level - 1) * barW;
            // Values above the scale are cut at the panel's top instead of running into the one
            // above. 30 draw calls on a scale of 50 give a bar of 96 pixels.
            const double h = std::min(1.0, value / scale) * panelH;
            const bool water = level >= 64 && level <= 87;
            // Lowering red and green darkens the bars of the water stretch. This happens in all
            // panels, though only the first title mentions it.
            cairo_set_source_rgb(cr, panel.r * (water ? 0.6 : 1), panel.g * (water ? 0.6 : 1), panel.b);
            // Half a pixel less than the bar's pitch keeps neighbouring levels apart.
            cairo_rectangle(cr, x, y0 - h, barW - 0.5, h);
            cairo_fill(cr);
            if (second >= 0) {
                const double h2 = std::min(1.0, second / scale) * panelH;
                cairo_set_source_rgb(cr, 0.1, 0.15, 0.4);
                cairo_rectangle(cr, x, y0 - h2, barW - 0.5, 1.5);
                cairo_fill(cr);
            }
        }
        if (panel.goal > 0) {
            // The goal uses the same scale as the bars: 25 on a scale of 50 lies 80 pixels above
            // the bottom.
            const double y = y0 - panel.goal / scale * panelH;
            const double dash[] = {6, 4};
            cairo_set_dash(cr, dash, 2, 0);
            cairo_set_source_rgb(cr, 0.9, 0.1, 0.1);
            cairo_set_line_width(cr, 1.5);
            cairo_move_to(cr, left, y);
            cairo_line_to(cr, width - 10, y);
            cairo_stroke(cr);
            // The dash pattern stays set in the context, so without this reset the next panel's
            // grid lines would be dashed.
            cairo_set_dash(cr, nullptr, 0, 0);
        }
        cairo_set_source_rgb(cr, 0, 0, 0);
        // Labels fall on 1, 25, 50 and so on up to 325: the first step is 24, the later ones 25.
        for (int level = 1; level <= kLevelCount; level += (level == 1 ? 24 : 25)) {
            char label[16];
            std::snprintf(label, sizeof label, "%d", level);
            drawDigits(cr, left + (level - 1) * barW - 2, y0 + 14, 1.5, label);
        }
    }
    cairo_destroy(cr);
    // The surface holds its own reference, so it survives the context destroyed above. It can go
    // only after the PNG has been written.
    const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "play_stats_report: %s: %s\n", path.c_str(), cairo_status_to_string(status));
        return false;
    }
    return true;
}

}  // namespace

// Exit codes: 0 when all went well, 1 when a stats file cannot be read or the chart cannot be
// written, 2 when no stats file was named.
int main(int argc, char** argv) {
    std::string chart;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--chart") == 0 && i + 1 < argc) {
            chart = argv[++i];
        } else {
            files.push_back(argv[i]);
        }
    }
    if (files.empty()) {
        std::fprintf(stderr, "usage: play_stats_report [--chart OUT.png] STATS.jsonl...\n");
        return 2;
    }
    // Ordered maps, so the tables come out sorted by scene name or level number without a separate
    // sort.
    std::map<std::string, Summary> scenes;
    std::map<int, Summary> levels;
    std::map<int, Summary> groups;
    std::map<int, Summary> mapAfter;  // the map and the fades after each level, by that level
    std::map<int, Summary> mapGroups;
    Summary all;
    long bad = 0;
    for (const std::string& name : files) {
        std::ifstream in(name);
        // One unreadable file ends the run before any table is printed, so a report never covers
        // just part of the files asked for.
        if (!in) {
            std::fprintf(stderr, "play_stats_report: cannot read %s\n", name.c_str());
            return 1;
        }
        std::string line;
        int lastLevel = 0;  // each file is one game process
        while (std::getline(in, line)) {
            Frame f;
            double level = 0, drawn = 0, bytes = 0, update = 0, draw = 0, rss = 0;
            f.scene = stringAfter(line, "scene");
            // These five keys are required. A line without one of them is counted as bad and adds
            // nothing to any summary.
            if (f.scene.empty() || !numberAfter(line, "level", &level) || !numberAfter(line, "drawn", &drawn) ||
                !numberAfter(line, "draws", &f.draws) || !numberAfter(line, "texture_bytes", &bytes)) {
                ++bad;
                continue;
            }
            // Optional keys: results are ignored and a missing one counts as 0, as with stats
            // written without timing.
            numberAfter(line, "binds", &f.binds);
            numberAfter(line, "update_ms", &update);
            numberAfter(line, "draw_ms", &draw);
            numberAfter(line, "rss_kb", &rss);
            f.level = int(level);
            f.drawn = drawn != 0;
            f.textureMb = bytes / (1024.0 * 1024.0);
            f.cpuMs = update + draw;
            f.rssMb = rss / 1024.0;
            scenes[f.scene].add(f);
            all.add(f);
            // A frame goes into the per-scene and overall figures above in any case; only the
            // level and map tables are selective.
            if (f.scene == "level" && f.level > 0) {
                levels[f.level].add(f);
                groups[groupOf(f.level)].add(f);
                // Map and fade frames that follow are credited to this level until another one is
                // played, including the fade into the next level. Those before a file's first
                // level are left out of the map tables.
                lastLevel = f.level;
            } else if ((f.scene == "map" || f.scene == "transition") && lastLevel > 0) {
                mapAfter[lastLevel].add(f);
                mapGroups[groupOf(lastLevel)].add(f);
            }
        }
    }
    // Goes to stderr, so the tables on stdout can be redirected without it.
    if (bad > 0) std::fprintf(stderr, "play_stats_report: %ld lines not understood\n", bad);
    std::printf("Per scene (draws over drawn frames; cpu = main-thread update + draw, ms per frame):\n");
    printHeader("scene");
    for (const auto& [name, s] : scenes) printRow(name.c_str(), s);
    printRow("all", all);
    printGroups("\nLevel screen per background group:\n", "levels", groups);
    printGroups("\nThe map and the fades after the levels of each background group:\n", "after levels", mapGroups);
    int worstLevel = 0;
    // Starting below zero lets even a level with no drawn frames be chosen. The strict comparison
    // keeps the lowest level number on a tie.
    double worstDraws = -1;
    for (const auto& [level, s] : levels)
        if (worst(s.draws) > worstDraws) worstDraws = worst(s.draws), worstLevel = level;
    std::printf("\nLevels seen: %zu; worst level frame: %.0f draw calls on level %d\n", levels.size(), worstDraws,
                worstLevel);
    int worstAfter = 0;
    double worstMapDraws = -1, worstTexture = -1;
    // Tracked apart from worstAfter, since the level before the most draw calls and the one before
    // the texture peak can differ.
    int worstTextureAfter = 0;
    for (const auto& [level, s] : mapAfter) {
        if (worst(s.draws) > worstMapDraws) worstMapDraws = worst(s.draws), worstAfter = level;
        if (s.textureMb > worstTexture) worstTexture = s.textureMb, worstTextureAfter = level;
    }
    // Still 0 when no map or fade frame followed a level; the line is then left out.
    if (worstAfter > 0)
        std::printf("Worst map frame: %.0f draw calls after level %d; texture peak on the map: %.1f MB after level %d\n",
                    worstMapDraws, worstAfter, worstTexture, worstTextureAfter);
    // The chart comes last, so the tables have been printed even when writing it fails.
    if (!chart.empty()) {
        if (!writeChart(chart, levels, mapAfter)) return 1;
        std::printf("Chart: %s\n", chart.c_str());
    }
    return 0;
}
