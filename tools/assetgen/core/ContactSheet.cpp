#include "core/ContactSheet.h"

#include "core/Canvas.h"
#include "core/Draw.h"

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

struct Tile {
    std::string label;
    Canvas picture;
};

const int kCell = 200;
const int kLabel = 16;
const int kColumns = 10;

// A checkerboard shows which parts of a picture are transparent.
void checker(cairo_t* cr, double x, double y, double w, double h) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    for (int j = 0; j * 10 < h; ++j)
        for (int i = 0; i * 10 < w; ++i) {
            double v = ((i + j) % 2) ? 0.32 : 0.26;
            cairo_set_source_rgb(cr, v, v, v + 0.02);
            cairo_rectangle(cr, x + i * 10, y + j * 10, 10, 10);
            cairo_fill(cr);
        }
    cairo_restore(cr);
}

bool writeSheet(const std::string& title, std::vector<Tile>& tiles, const std::string& path, int cell) {
    if (tiles.empty()) return true;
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
        double x = (i % columns) * cell, y = 40 + (i / columns) * (cell + kLabel);
        checker(cr, x + 2, y + 2, cell - 4, cell - 4);
        const Canvas& p = tiles[i].picture;
        if (p.valid()) {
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
        if (w <= 0 || h <= 0) continue;
        Canvas frame(w, h);
        frame.drawCanvas(page, -x, -y);
        tiles.push_back({key.child_value(), std::move(frame)});
    }
    return tiles;
}

}  // namespace

bool writeContactSheets(const std::string& resourcesDir, const std::string& sheetPath) {
    fs::path folder(resourcesDir);
    fs::path sheet(sheetPath);
    fs::path base = sheet.parent_path() / sheet.stem();
    std::error_code error;
    if (!sheet.parent_path().empty()) fs::create_directories(sheet.parent_path(), error);

    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder, error)) files.push_back(entry.path());
    if (error || files.empty()) {
        std::fprintf(stderr, "assetgen: %s: no resources to put on sheets\n", resourcesDir.c_str());
        return false;
    }
    std::sort(files.begin(), files.end());

    bool ok = true;
    std::vector<std::string> atlasPages;
    for (const fs::path& file : files) {
        if (file.extension() != ".plist") continue;
        std::vector<Tile> tiles = atlasTiles(file, folder);
        if (tiles.empty()) continue;
        atlasPages.push_back(file.stem().string() + ".png");
        // Big atlases are split so every sheet stays readable.
        const size_t perSheet = 160;
        for (size_t start = 0, part = 1; start < tiles.size(); start += perSheet, ++part) {
            std::vector<Tile> chunk;
            for (size_t i = start; i < std::min(tiles.size(), start + perSheet); ++i) chunk.push_back(std::move(tiles[i]));
            std::string name = file.stem().string() + (tiles.size() > perSheet ? "-" + std::to_string(part) : "");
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
        bool slice = name.find("_map_") != std::string::npos || name.rfind("backgr", 0) == 0;
        (slice ? slices : images).push_back({name, std::move(picture)});
    }
    ok = writeSheet("images", images, base.string() + "-images.png", kCell) && ok;
    ok = writeSheet("map slices and backgrounds", slices, base.string() + "-maps.png", 400) && ok;
    return ok;
}

}  // namespace assetgen
