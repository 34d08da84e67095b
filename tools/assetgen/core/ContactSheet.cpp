/*
 * Turns a folder of finished resources into labelled PNG sheets for checking by eye.
 * writeContactSheets() handles the atlases first, because that pass yields two things the later
 * steps need: the page files to leave off the plain image sheet, and copies of the frames by name
 * for the two previews. The previews place those frames as the game would and pass the result on
 * as a single tile. All sheets end in writeSheet(), and one that fails makes the result false
 * without stopping the rest.
 */
#include "core/ContactSheet.h"

#include "core/Canvas.h"
#include "core/Draw.h"
#include "core/LevelPath.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <vector>

namespace fs = std::filesystem;

namespace assetgen {

namespace {

// Move-only, because Canvas is; tiles are moved between lists, and a picture needed twice must be
// copied explicitly.
struct Tile {
    std::string label;
    Canvas picture;
};

// Pixels: the side of a normal square cell, the strip below it for the label, and the most cells
// in a row.
const int kCell = 200;
const int kLabel = 16;
const int kColumns = 10;

// A checkerboard shows which parts of a picture are transparent.
void checker(cairo_t* cr, double x, double y, double w, double h) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    // Squares are 10 pixels wide and may run past the right and bottom edges; the clip above cuts
    // them off.
    for (int j = 0; j * 10 < h; ++j)
        for (int i = 0; i * 10 < w; ++i) {
            double v = ((i + j) % 2) ? 0.32 : 0.26;
            cairo_set_source_rgb(cr, v, v, v + 0.02);
            cairo_rectangle(cr, x + i * 10, y + j * 10, 10, 10);
            cairo_fill(cr);
        }
    cairo_restore(cr);
}

// With no tiles it writes nothing and still succeeds, so a folder without loose images, for
// example, is no error.
bool writeSheet(const std::string& title, std::vector<Tile>& tiles, const std::string& path, int cell) {
    if (tiles.empty()) return true;
    // Short lists get a narrower sheet, and the row count rounds up. For 23 tiles in 200-pixel
    // cells: 10 columns, (23 + 9) / 10 = 3 rows, 2000 pixels wide and 40 + 3 * 216 = 688 high,
    // where 40 is the title strip.
    int columns = std::min<int>(kColumns, static_cast<int>(tiles.size()));
    int rows = (static_cast<int>(tiles.size()) + columns - 1) / columns;
    int width = columns * cell, height = 40 + rows * (cell + kLabel);
    Canvas sheet(width, height);
    cairo_t* cr = sheet.cr();
    cairo_set_source_rgb(cr, 0.12, 0.12, 0.14);
    cairo_paint(cr);
    useFont(cr, Face::SansBold, 22);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_move_to(cr, 8, 28);
    cairo_show_text(cr, title.c_str());
    for (size_t i = 0; i < tiles.size(); ++i) {
        // Both the remainder and the division are whole-number: in a ten-column sheet of 200-pixel
        // cells, tile 12 lands in column 2 of row 1, at x 400, y 256.
        double x = (i % columns) * cell, y = 40 + (i / columns) * (cell + kLabel);
        checker(cr, x + 2, y + 2, cell - 4, cell - 4);
        const Canvas& p = tiles[i].picture;
        if (p.valid()) {
            // Shrinks to fit with 4 pixels of margin on each side but never enlarges. A 400 x 100
            // picture in a 200 cell gets min(1, 0.48, 1.92) = 0.48 and is drawn 192 x 48.
            double scale = std::min(1.0, std::min((cell - 8.0) / p.width(), (cell - 8.0) / p.height()));
            cairo_save(cr);
            cairo_translate(cr, x + (cell - p.width() * scale) / 2, y + (cell - p.height() * scale) / 2);
            cairo_scale(cr, scale, scale);
            cairo_set_source_surface(cr, p.surface(), 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
        }
        useFont(cr, Face::Sans, 11);
        cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
        char size[32];
        // The label shows the true size, not the scaled one; a picture that failed to load reads
        // 0x0 on a bare checkerboard.
        std::snprintf(size, sizeof size, " %dx%d", p.width(), p.height());
        std::string label = tiles[i].label + size;
        cairo_move_to(cr, x + 3, y + cell + 12);
        cairo_show_text(cr, label.c_str());
    }
    std::string bytes = sheet.png();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
        if (file) std::fclose(file);
        std::fprintf(stderr, "assetgen: cannot write the contact sheet %s\n", path.c_str());
        return false;
    }
    std::fclose(file);
    std::printf("assetgen: contact sheet %s (%zu pictures)\n", path.c_str(), tiles.size());
    return true;
}

// Reads the form that rectString() in Atlas.cpp writes, such as {{1,1},{64,32}}. Numbers read
// before a mismatch stay in the outputs.
bool parseRect(const char* text, int& x, int& y, int& w, int& h) {
    return std::sscanf(text, "{{%d,%d},{%d,%d}}", &x, &y, &w, &h) == 4;
}

// Frames of an atlas, cut from its page; an empty list when the file is not an atlas.
std::vector<Tile> atlasTiles(const fs::path& plist, const fs::path& folder) {
    std::vector<Tile> tiles;
    pugi::xml_document doc;
    if (!doc.load_file(plist.c_str())) return tiles;
    pugi::xml_node root = doc.child("plist").child("dict");
    pugi::xml_node frames, metadata;
    // A plist dict is a flat run of key and value elements, so the value of a key is the element
    // right after it.
    for (pugi::xml_node key = root.child("key"); key; key = key.next_sibling("key")) {
        std::string name = key.child_value();
        if (name == "frames") frames = key.next_sibling();
        if (name == "metadata") metadata = key.next_sibling();
    }
    if (!frames || !metadata) return tiles;
    std::string texture;
    for (pugi::xml_node key = metadata.child("key"); key; key = key.next_sibling("key"))
        if (std::string(key.child_value()) == "textureFileName") texture = key.next_sibling().child_value();
    Canvas page = Canvas::loadPng((folder / texture).string());
    if (!page.valid()) return tiles;
    for (pugi::xml_node key = frames.child("key"); key; key = key.next_sibling("key")) {
        pugi::xml_node dict = key.next_sibling();
        int x = 0, y = 0, w = 0, h = 0;
        for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key"))
            if (std::string(k.child_value()) == "frame") parseRect(k.next_sibling().child_value(), x, y, w, h);
        // Sizes start at 0, so an entry without a usable frame rectangle is passed over.
        if (w <= 0 || h <= 0) continue;
        Canvas frame(w, h);
        // Shifting the page by the frame's corner puts that corner at (0, 0), and the small canvas
        // cuts off everything outside the frame.
        frame.drawCanvas(page, -x, -y);
        tiles.push_back({key.child_value(), std::move(frame)});
    }
    return tiles;
}

// A level screen put together from the generated pieces at their places in the game, to judge
// whether they work together (design frame 640 x 1136, y up as the game places things).
bool writePreview(const fs::path& folder, std::map<std::string, Canvas>& frames, const std::string& path) {
    const int w = 640, h = 1136;
    Canvas screen(w, h);
    Canvas background = Canvas::loadImage((folder / "backgr3.jpg").string());
    if (background.valid()) screen.drawCanvas(background, (w - background.width()) / 2.0, (h - background.height()) / 2.0);
    // Places a picture by its centre, with y measured up from the bottom: y 105 becomes row 1136 -
    // 105 = 1031. Translating before rotating makes the picture turn about its own centre. Invalid
    // pictures are ignored, so a missing piece leaves a gap rather than ending the preview.
    auto put = [&](const Canvas& p, double x, double y, double rotation = 0) {
        if (!p.valid()) return;
        cairo_t* cr = screen.cr();
        cairo_save(cr);
        cairo_translate(cr, x, h - y);
        cairo_rotate(cr, rotation * M_PI / 180);
        cairo_set_source_surface(cr, p.surface(), -p.width() / 2.0, -p.height() / 2.0);
        cairo_paint(cr);
        cairo_restore(cr);
    };
    auto frame = [&](const std::string& name) -> const Canvas& {
        static const Canvas none;
        auto it = frames.find(name);
        return it == frames.end() ? none : it->second;
    };
    Canvas down = Canvas::loadPng((folder / "ingame_gradient_down.png").string());
    Canvas up = Canvas::loadPng((folder / "ingame_gradient_up.png").string());
    // Half the height as the centre makes the lower gradient touch the bottom edge; the upper one
    // touches the top edge in the same way.
    put(down, w / 2.0, down.height() / 2.0);
    put(up, w / 2.0, h - up.height() / 2.0);
    put(frame("glass_platform_back.png"), 320, 105);
    // A tower on 60-unit cells standing on the platform's top at y 112.
    struct Block {
        const char* name;
        double x, y;
    };
    // Positions are centres, so the lowest block, one cell high, sits at 112 + 30 = 142 and the
    // next row at 202.
    const Block tower[] = {{"blue_x4.png", 320, 142},      {"red_x2.png", 230, 202},      {"green_x2.png", 410, 202},
                           {"metal_tshape.png", 320, 292}, {"ice_x1_014.png", 170, 262},  {"blue_angle.png", 470, 292},
                           {"red_triangle.png", 440, 382}, {"blue_circle.png", 320, 382}, {"green_x3.png", 320, 442},
                           {"red_x1.png", 200, 322},       {"blue_x1.png", 260, 502},     {"red_x1.png", 380, 502}};
    for (const Block& b : tower) put(frame(b.name), b.x, b.y);
    // Painted after the tower, while the back was painted before it, so the blocks appear to stand
    // inside the glass.
    put(frame("glass_platform_front.png"), 320, 105);
    put(frame("lives_field.png"), 86, h - 40);
    put(frame("heart01.png"), 44, h - 37);
    put(frame("lives_button_off.png"), 86 + 43, h - 40 + 3);
    put(frame("coins_field.png"), 248, h - 40);
    put(frame("coin_small.png"), 248 - 88 + 45, h - 40 - 38 + 40);
    put(frame("coins_button_off.png"), 248 + 60, h - 40 + 3);
    put(frame("colba_blue_outside_glow.png"), w - 157, h - 35);
    put(frame("colba_glass.png"), w - 157, h - 35);
    const Canvas& pause = frame("pause_button_off.png");
    const Canvas& glass = frame("colba_glass.png");
    // Aligns the button's right edge 8 units beyond that of the glass, whatever their sizes. With
    // a glass 200 wide and a button 60 wide, the centre is 483 + 100 - 30 + 8 = 561, and the edges
    // fall at 591 and 583.
    if (pause.valid() && glass.valid()) put(pause, w - 157 + glass.width() / 2.0 - pause.width() / 2.0 + 8, h - 35);
    const char* bar[] = {"magnit_on.png", "change_color_on.png", "sneginka_on.png", "mix_color_on.png"};
    const double offsets[] = {-159, -52, 57, 167};
    for (int i = 0; i < 4; ++i) {
        put(frame(bar[i]), 320 + offsets[i], 52);
        put(frame("badge.png"), 320 + offsets[i] + 35, 52 - 25);
    }
    put(frame("bonus_plus_button_off.png"), 320 - 260, 52);
    put(frame("bonus_info_button_off.png"), 320 + 268, 52);
    put(frame("perfect_en.png"), 320, 568);
    std::vector<Tile> tiles;
    tiles.push_back({"level screen", std::move(screen)});
    // The cell leaves 1150 - 8 = 1142 pixels, more than the screen's 1136, so the preview is shown
    // unscaled.
    return writeSheet("preview: level screen", tiles, path, 1150);
}

// The first two map slices with balls, glows and stars at their places, as the path shows them.
bool writeMapPreview(const fs::path& folder, std::map<std::string, Canvas>& frames, const std::string& path) {
    Canvas first = Canvas::loadPng((folder / "000_map_slice.png").string());
    Canvas second = Canvas::loadPng((folder / "001_map_slice.png").string());
    // A resource folder without these slices is not a failure; the map preview is just left out.
    if (!first.valid() || !second.valid()) return true;
    int w = first.width(), h = first.height() + second.height();
    Canvas map(w, h);
    // The path climbs upwards, so slice 1 goes at the top of the picture and slice 0 below it.
    map.drawCanvas(second, 0, 0);
    map.drawCanvas(first, 0, second.height());
    auto frame = [&](const std::string& name) -> const Canvas* {
        auto it = frames.find(name);
        return it == frames.end() ? nullptr : &it->second;
    };
    // Pictures placed by their lower-left corner at (x, y) on the path, y up.
    auto putCorner = [&](const Canvas* p, double x, double y, double alpha = 1.0) {
        // Cairo wants the top-left corner: a 60-pixel-high picture at y 100 on a 2000-high map
        // starts at row 2000 - 100 - 60 = 1840.
        if (p) map.drawCanvas(*p, levelpath::kImageInset + x, h - y - p->height(), alpha);
    };
    // Counts from 0 and runs on across both slices, so the ball and star choices below do not
    // restart with the second slice.
    int level = 0;
    for (int slice = 0; slice < 2; ++slice)
        for (int p = 0; p < levelpath::placesOf(slice); ++p, ++level) {
            const int* at = levelpath::place(slice, p);
            // Places are stored relative to their slice; adding the slice's bottom gives a height
            // on the whole map.
            double x = at[0], y = levelpath::bottomOf(slice) + at[1];
            putCorner(frame("map_white_glow.png"), x - 70, y - 40, 0.35);
            const char* ball = level < 8 ? "ball_red_crop.png" : level < 14 ? "ball_grey_crop.png" : "ball_blue_crop.png";
            putCorner(frame(ball), x, y);
            // Sample progress, to show each look once: levels 0 to 7 have three lit stars, 8 to 13
            // have one lit and two unlit, and the rest have none.
            if (level < 14) {
                const double star[3][2] = {{-20, 40}, {10, 50}, {40, 40}};
                for (int k = 0; k < 3; ++k)
                    putCorner(frame(k < (level < 8 ? 3 : 1) ? "star_small_on.png" : "star_small_off.png"), x + star[k][0], y + star[k][1]);
            }
        }
    std::vector<Tile> tiles;
    tiles.push_back({"map slices 0 and 1 with levels 1 to 28", std::move(map)});
    return writeSheet("preview: level path", tiles, path, 2800);
}

}  // namespace

bool writeContactSheets(const std::string& resourcesDir, const std::string& sheetPath) {
    fs::path folder(resourcesDir);
    fs::path sheet(sheetPath);
    // Only the folder and stem of the given path are used: out/sheet.png leads to
    // out/sheet-images.png, out/sheet-maps.png and so on.
    fs::path base = sheet.parent_path() / sheet.stem();
    std::error_code error;
    if (!sheet.parent_path().empty()) fs::create_directories(sheet.parent_path(), error);

    std::vector<fs::path> files;
    // Passing an error code makes a folder that cannot be opened show up in the check below
    // instead of as an exception.
    for (const auto& entry : fs::directory_iterator(folder, error)) files.push_back(entry.path());
    if (error || files.empty()) {
        std::fprintf(stderr, "assetgen: %s: no resources to put on sheets\n", resourcesDir.c_str());
        return false;
    }
    // Directory order is unspecified; sorting keeps tiles in the same places from run to run.
    std::sort(files.begin(), files.end());

    bool ok = true;
    std::vector<std::string> atlasPages;
    std::map<std::string, Canvas> allFrames;
    for (const fs::path& file : files) {
        if (file.extension() != ".plist") continue;
        std::vector<Tile> tiles = atlasTiles(file, folder);
        // Other kinds of plist give no tiles, and a picture sharing their stem stays on the image
        // sheet.
        if (tiles.empty()) continue;
        // Copied before the tiles are moved into chunks below. If two atlases share a frame name,
        // the later file replaces the earlier one.
        for (const Tile& t : tiles) allFrames[t.label] = t.picture.copy();
        atlasPages.push_back(file.stem().string() + ".png");
        // Big atlases are split so every sheet stays readable.
        const size_t perSheet = 160;
        // For 350 tiles this makes parts of 160, 160 and 30, with -1, -2 and -3 in the file names;
        // up to 160 tiles get one sheet without a number. Moving tiles out empties them but leaves
        // tiles.size() unchanged, so the conditions still hold.
        for (size_t start = 0, part = 1; start < tiles.size(); start += perSheet, ++part) {
            std::vector<Tile> chunk;
            for (size_t i = start; i < std::min(tiles.size(), start + perSheet); ++i) chunk.push_back(std::move(tiles[i]));
            std::string name = file.stem().string() + (tiles.size() > perSheet ? "-" + std::to_string(part) : "");
            // The call stands before && ok so that it runs even after an earlier failure; the
            // other way round, the first failure would skip every later sheet.
            ok = writeSheet(file.filename().string() + " (" + std::to_string(part) + ")", chunk,
                            base.string() + "-" + name + ".png", kCell) && ok;
        }
    }

    std::vector<Tile> images, slices;
    for (const fs::path& file : files) {
        std::string name = file.filename().string();
        std::string ext = file.extension().string();
        if (ext != ".png" && ext != ".jpg") continue;
        if (std::find(atlasPages.begin(), atlasPages.end(), name) != atlasPages.end()) continue;
        Canvas picture = ext == ".png" ? Canvas::loadPng(file.string()) : Canvas::loadImage(file.string());
        // rfind with position 0 can only match at the start, so this tests for a prefix, while
        // _map_ may stand anywhere in the name.
        bool slice = name.find("_map_") != std::string::npos || name.rfind("backgr", 0) == 0;
        (slice ? slices : images).push_back({name, std::move(picture)});
    }
    ok = writeSheet("images", images, base.string() + "-images.png", kCell) && ok;
    // These pictures get cells twice the normal side so their detail survives the scaling.
    ok = writeSheet("map slices and backgrounds", slices, base.string() + "-maps.png", 400) && ok;
    ok = writePreview(folder, allFrames, base.string() + "-preview.png") && ok;
    ok = writeMapPreview(folder, allFrames, base.string() + "-preview-map.png") && ok;
    return ok;
}

}  // namespace assetgen
