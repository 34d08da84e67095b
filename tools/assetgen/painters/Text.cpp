// Pictures of words: banners, window titles and button captions, in English and Russian.
#include "painters/Text.h"

#include "core/Draw.h"
#include "painters/Ui.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace assetgen {

namespace {

// Turns a table of phrases into pictures in two languages. localizedPictures picks the entries
// whose atlas matches, and paint uses the entry's Kind to choose the function that lays out the
// words; addLocalizedPictures moves the results into an atlas before its generator writes it. The
// layout functions share one pattern: fill a TextStyle, measure where width matters, then paint. A
// new Kind needs an enumerator here and a case in paint.
enum class Kind { Banner, BannerGlow, Title, Caption, VideoButton, InfoText, MakerText };

// The atlas field is the lookup key and must equal an atlas stem exactly. The stem field becomes
// the frame name once _en.png or _ru.png is added.
struct Entry {
    const char* atlas;
    const char* stem;
    Kind kind;
    Rgb tone;
    const char* en;
    const char* ru;
};

// A _glow row must repeat the words and tone of its banner, because bannerGlow paints the banner
// again from its own row to get the shape.
const Entry kEntries[] = {
    {"kv4_ingame_parts", "complete", Kind::Banner, palette::kBlue, "WELL DONE!", "ОТЛИЧНО!"},
    {"kv4_ingame_parts", "complete_glow", Kind::BannerGlow, palette::kBlue, "WELL DONE!", "ОТЛИЧНО!"},
    {"kv4_ingame_parts", "gameover", Kind::Banner, palette::kRed, "GAME OVER", "ИГРА ОКОНЧЕНА"},
    {"kv4_ingame_parts", "gameover_glow", Kind::BannerGlow, palette::kRed, "GAME OVER", "ИГРА ОКОНЧЕНА"},
    {"kv4_ingame_parts", "perfect", Kind::Banner, palette::kGold, "PERFECT!", "ИДЕАЛЬНО!"},
    {"kv4_ingame_parts", "perfect_glow", Kind::BannerGlow, palette::kGold, "PERFECT!", "ИДЕАЛЬНО!"},
    {"kv4_map_parts", "continue", Kind::Title, palette::kBlue, "To be continued...", "Продолжение следует..."},
    {"kv4_new_parts", "level_complete_title", Kind::Title, palette::kBlue, "Level complete!", "Уровень пройден!"},
    {"kv4_new_parts", "no_lives_title", Kind::Title, palette::kRed, "Out of lives", "Нет жизней"},
    {"kv4_new_parts", "buy_text", Kind::Caption, palette::kGreen, "Buy lives", "Купить"},
    {"-", "watch_video_button", Kind::VideoButton, palette::kGreen, "Watch video", "Смотреть видео"},
    {"kv4_new_parts", "free_boost", Kind::Title, palette::kGold, "Free boost!", "Бесплатный бонус!"},
    {"kv4_new_parts", "watch_video_text", Kind::VideoButton, palette::kGreen, "Watch", "Смотреть"},
    {"kv4_new_parts", "next_text", Kind::Caption, palette::kGreen, "Next", "Далее"},
    {"kv4_new_parts", "send_text", Kind::Caption, palette::kGreen, "Send", "Отправить"},
    {"kv4_new_parts", "how_can_we_improve", Kind::Title, palette::kBlue, "How can we improve?", "Что нам улучшить?"},
    {"kv4_new_parts", "info_text", Kind::InfoText, palette::kBlue, "", ""},
    {"kv4_nakladki", "maker_text", Kind::MakerText, palette::kBlue, "More games from our studio", "Другие игры нашей студии"},
};

Canvas banner(const std::string& text, Rgb tone) {
    TextStyle style;
    style.face = Face::CondensedBold;
    style.size = 80;
    style.top = lighter(tone, 0.75);
    style.bottom = tone;
    style.outline = 6;
    style.outlineColor = darker(tone, 0.7);
    style.shadow = 6;
    double w, h;
    // Measured at full size first; a text 650 wide gives 80 * 520 / 650 = 64. Only the letter size
    // shrinks, while outline and shadow keep their thickness.
    measureText(text, style, w, h);
    if (w > 520) style.size *= 520 / w;  // long Russian words still fit the 640-unit screen
    return textPicture(text, style, 10);
}

Canvas bannerGlow(const std::string& text, Rgb tone) {
    Canvas shape = banner(text, tone);
    // Adds 18 units on every side so that the glow has room to spread beyond the letters. The glow
    // stays concentric with its banner when both are placed by their centres.
    Canvas big(shape.width() + 36, shape.height() + 36);
    big.drawCanvas(shape, 18, 18);
    return glowOf(big, 14, lighter(tone, 0.4), 1.6);
}

Canvas title(const std::string& text, Rgb tone) {
    TextStyle style;
    style.size = 44;
    style.top = {1, 1, 1};
    style.bottom = lighter(tone, 0.7);
    style.outline = 3.5;
    style.outlineColor = darker(tone, 0.65);
    style.shadow = 3;
    double w, h;
    measureText(text, style, w, h);
    // Same fitting as in banner with a limit of 540: a title measured at 720 drops from size 44 to
    // 33.
    if (w > 540) style.size *= 540 / w;
    return textPicture(text, style, 4);
}

Canvas caption(const std::string& text, Rgb tone) {
    TextStyle style;
    style.size = 36;
    style.outline = 2.5;
    style.outlineColor = darker(tone, 0.65);
    style.shadow = 2;
    double w, h;
    measureText(text, style, w, h);
    // A caption measured at 275 drops from size 36 to 28.8. Shorter texts are not enlarged.
    if (w > 220) style.size *= 220 / w;
    return textPicture(text, style, 3);
}

// Here the button grows to fit the words instead of the words shrinking. The 90 extra units hold
// the play icon and the margins, and 200 is the least width.
Canvas videoButton(const std::string& text, Rgb tone) {
    TextStyle style;
    style.size = 32;
    style.outline = 2;
    style.outlineColor = darker(tone, 0.65);
    double w, h;
    measureText(text, style, w, h);
    int width = std::max(200, static_cast<int>(w) + 90), height = 74;
    Canvas canvas = buttonPicture(width, height, tone, Icon::None, false);
    drawIcon(canvas.cr(), Icon::Play, 40, height / 2.0 - 1, 34);
    // Centres the text in the part right of x = 40, where the icon is centred. For a text 150 wide
    // the button is 240 wide, the text centre is 140 and the words run from 65 to 215.
    drawText(canvas.cr(), text, style, 40 + (width - 40) / 2.0, height / 2.0 - 1);
    return canvas;
}

// The text half of the power-up help: it lies over "bonuses_info_icons.png", both placed from
// the window's lower-left corner, so both are window-sized (640 x 620) and mostly transparent.
Canvas infoText(bool russian) {
    Canvas canvas(640, 620);
    // Both tables need the same four rows in the same order, since the loop below indexes either
    // one with a fixed count and the rows have to line up with the icons.
    static const char* const kEn[][2] = {{"Magnet", "pulls every block to the platform"},
                                        {"Colour swap", "turns a blue block red, a red one blue"},
                                        {"Freeze", "turns a block into solid ice"},
                                        {"Colour mix", "shuffles the colours of the tower"}};
    static const char* const kRu[][2] = {{"Магнит", "притягивает блоки к платформе"},
                                        {"Смена цвета", "синий блок станет красным и наоборот"},
                                        {"Заморозка", "превращает блок в лёд"},
                                        {"Смешивание", "перемешивает цвета башни"}};
    TextStyle head;
    head.size = 34;
    head.outline = 2.5;
    head.outlineColor = darker(palette::kBlue, 0.7);
    TextStyle body;
    body.face = Face::Sans;
    body.size = 22;
    body.top = body.bottom = {0.88, 0.95, 1};
    for (int i = 0; i < 4; ++i) {
        const char* const* row = russian ? kRu[i] : kEn[i];
        double y = 170 + i * 104;  // rows match the icons' rows
        double w, h;
        measureText(row[0], head, w, h);
        // drawText centres on the given x, so adding half the measured width makes every row start
        // at x = 190.
        drawText(canvas.cr(), row[0], head, 190 + w / 2, y - 16);
        measureText(row[1], body, w, h);
        // The style is shared by all rows, so its size is saved here and put back at the end of
        // the pass; otherwise one long line would shrink every row after it.
        double size = body.size;
        if (w > 400) body.size *= 400 / w;
        measureText(row[1], body, w, h);
        drawText(canvas.cr(), row[1], body, 190 + w / 2, y + 22);
        body.size = size;
    }
    return canvas;
}

Canvas makerText(const std::string& text) {
    TextStyle style;
    style.size = 28;
    style.outline = 2;
    style.outlineColor = darker(palette::kBlue, 0.7);
    return textPicture(text, style, 3);
}

// There is no default case, which lets a compiler warn when an enumerator is not handled. Each
// present Kind returns from the switch, so the empty canvas at the end just gives the function a
// value on every path.
Canvas paint(const Entry& e, bool russian) {
    std::string text = russian ? e.ru : e.en;
    switch (e.kind) {
        case Kind::Banner: return banner(text, e.tone);
        case Kind::BannerGlow: return bannerGlow(text, e.tone);
        case Kind::Title: return title(text, e.tone);
        case Kind::Caption: return caption(text, e.tone);
        case Kind::VideoButton: return videoButton(text, e.tone);
        case Kind::InfoText: return infoText(russian);
        case Kind::MakerText: return makerText(text);
    }
    return Canvas();
}

}  // namespace

// Paints afresh on each call, in table order with English before Russian. A stem that matches no
// entry gives an empty list and no error, so a misspelt atlas name shows up only as absent frames.
std::vector<LocalizedPicture> localizedPictures(const std::string& atlas) {
    std::vector<LocalizedPicture> pictures;
    for (const Entry& e : kEntries) {
        if (atlas != e.atlas) continue;
        for (int russian = 0; russian < 2; ++russian)
            pictures.push_back({std::string(e.stem) + (russian ? "_ru.png" : "_en.png"), paint(e, russian != 0),
                                e.kind == Kind::InfoText});
    }
    return pictures;
}

void addLocalizedPictures(Atlas& atlas) {
    // The returned list stays alive for the whole loop, so each picture can be moved out of it
    // without copying.
    for (LocalizedPicture& p : localizedPictures(atlas.stem())) atlas.add(p.name, std::move(p.picture), p.trim);
}

// Uses the words and tone of the English "perfect" entry, so both must change together for the two
// pictures to stay alike.
Canvas perfectBannerEnglish() { return banner("PERFECT!", palette::kGold); }

}  // namespace assetgen
