// Glyph sprites of the run-time sprite fonts: one frame per character, in the
// order the game's font strings give them.
#include <cmath>

#include "tools/art/catalog.h"

namespace art {

namespace {

Art Make(const std::string& name, int w, int h, Drawer d) { return Art{name, w, h, std::move(d)}; }

const Rgba kWhite{255, 255, 255, 255};

// Code points of ASCII 33..126 without `skip`, then `extra`.
std::vector<uint32_t> Ascii(uint32_t skip, std::vector<uint32_t> extra) {
    std::vector<uint32_t> v;
    for (uint32_t c = 33; c <= 126; ++c)
        if (c != skip) v.push_back(c);
    v.insert(v.end(), extra.begin(), extra.end());
    return v;
}

const std::vector<uint32_t>& TinyGlyphs() {
    static const std::vector<uint32_t> v = Ascii(34, {32, 0xAB, 0xBB, 0xA6, 0xDF, 0xB5, 0xB1, 0xB0, 0x2022});
    return v;
}

// One FreeType glyph, hard pixels, left-aligned at column `left` on `baseline`.
void Glyph(Canvas& c, const std::string& face, int px, int left, int baseline, uint32_t cp) {
    Canvas probe(64, 64);
    DrawGlyph(probe, face, px, 16, 40, cp, kWhite, false);
    // Shift so the ink starts at `left`.
    int minX = 64;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (probe.Get(x, y).a > 0) minX = std::min(minX, x);
    if (minX == 64) return;
    for (int y = 0; y < 64; ++y)
        for (int x = minX; x < 64; ++x)
            if (probe.Get(x, y).a > 0) c.Put(left + x - minX, baseline + y - 40, kWhite);
}

// A 3-pixel-wide font drawn by hand: rows from the frame's second row down,
// '#' ink, '/' between rows; ASCII 33..126 without '#'.
const char* const kThreeWide[93] = {
        ".#./.#./.#./.../.#.",  // !
        "#.#/#.#/.../.../...",  // \"
        ".##/#../.#./..#/##.",  // $
        "#.#/..#/.#./#../#.#",  // %
        ".#./#.#/.#./#.#/.##",  // &
        ".#./.#./.../.../...",  // '
        "..#/.#./.#./.#./..#",  // (
        "#../.#./.#./.#./#..",  // )
        "#.#/.#./#.#/.../...",  // *
        ".../.#./###/.#./...",  // +
        ".../.../.../.../.#./#..",  // ,
        ".../.../###/.../...",  // -
        ".../.../.../.../.#.",  // .
        "..#/..#/.#./#../#..",  // /
        "###/#.#/#.#/#.#/###",  // 0
        ".#./##./.#./.#./###",  // 1
        "##./..#/.#./#../###",  // 2
        "##./..#/.#./..#/##.",  // 3
        "#.#/#.#/###/..#/..#",  // 4
        "###/#../##./..#/##.",  // 5
        ".##/#../###/#.#/###",  // 6
        "###/..#/.#./.#./.#.",  // 7
        "###/#.#/###/#.#/###",  // 8
        "###/#.#/###/..#/##.",  // 9
        ".../.#./.../.#./...",  // :
        ".../.#./.../.#./#..",  // ;
        "..#/.#./#../.#./..#",  // <
        ".../###/.../###/...",  // =
        "#../.#./..#/.#./#..",  // >
        "##./..#/.#./.../.#.",  // ?
        ".#./#.#/###/#../.##",  // @
        ".#./#.#/###/#.#/#.#",  // A
        "##./#.#/##./#.#/##.",  // B
        ".##/#../#../#../.##",  // C
        "##./#.#/#.#/#.#/##.",  // D
        "###/#../##./#../###",  // E
        "###/#../##./#../#..",  // F
        ".##/#../#.#/#.#/.##",  // G
        "#.#/#.#/###/#.#/#.#",  // H
        "###/.#./.#./.#./###",  // I
        "..#/..#/..#/#.#/.#.",  // J
        "#.#/#.#/##./#.#/#.#",  // K
        "#../#../#../#../###",  // L
        "#.#/###/#.#/#.#/#.#",  // M
        "##./#.#/#.#/#.#/#.#",  // N
        ".#./#.#/#.#/#.#/.#.",  // O
        "##./#.#/##./#../#..",  // P
        ".#./#.#/#.#/##./.##",  // Q
        "##./#.#/##./#.#/#.#",  // R
        ".##/#../.#./..#/##.",  // S
        "###/.#./.#./.#./.#.",  // T
        "#.#/#.#/#.#/#.#/###",  // U
        "#.#/#.#/#.#/#.#/.#.",  // V
        "#.#/#.#/###/###/#.#",  // W
        "#.#/#.#/.#./#.#/#.#",  // X
        "#.#/#.#/.#./.#./.#.",  // Y
        "###/..#/.#./#../###",  // Z
        "##./#../#../#../##.",  // [
        "#../#../.#./..#/..#",  // backslash
        ".##/..#/..#/..#/.##",  // ]
        ".#./#.#/.../.../...",  // ^
        ".../.../.../.../###",  // _
        "#../.#./.../.../...",  // `
        ".../.##/#.#/#.#/.##",  // a
        "#../##./#.#/#.#/##.",  // b
        ".../.##/#../#../.##",  // c
        "..#/.##/#.#/#.#/.##",  // d
        ".../.#./###/#../.##",  // e
        "..#/.#./###/.#./.#.",  // f
        ".../.##/#.#/.##/..#/##.",  // g
        "#../##./#.#/#.#/#.#",  // h
        ".#./.../.#./.#./.#.",  // i
        "..#/.../..#/..#/..#/##.",  // j
        "#../#.#/##./##./#.#",  // k
        "##./.#./.#./.#./###",  // l
        ".../##./###/###/#.#",  // m
        ".../##./#.#/#.#/#.#",  // n
        ".../.#./#.#/#.#/.#.",  // o
        ".../##./#.#/#.#/##./#..",  // p
        ".../.##/#.#/#.#/.##/..#",  // q
        ".../#.#/##./#../#..",  // r
        ".../.##/##./.##/##.",  // s
        ".#./###/.#./.#./..#",  // t
        ".../#.#/#.#/#.#/.##",  // u
        ".../#.#/#.#/#.#/.#.",  // v
        ".../#.#/#.#/###/###",  // w
        ".../#.#/.#./.#./#.#",  // x
        ".../#.#/#.#/.##/..#/##.",  // y
        ".../###/.##/#../###",  // z
        ".##/.#./##./.#./.##",  // {
        ".#./.#./.#./.#./.#.",  // |
        "##./.#./.##/.#./##.",  // }
        ".../.##/##./.../...",  // ~
};

// Draws a hand-made glyph with its top row at `top`.
void PixelGlyph(Canvas& c, const char* rows, int top) {
    int x = 0, y = top;
    for (const char* p = rows; *p; ++p) {
        if (*p == '/') {
            x = 0, ++y;
            continue;
        }
        if (*p == '#') c.Put(x, y, kWhite);
        ++x;
    }
}

// The small font's glyph of a code point: the three-wide glyphs, with '#'
// and the eight characters beyond ASCII drawn the same way.
const char* MicroGlyph(uint32_t cp) {
    if (cp >= 33 && cp <= 126 && cp != 35) return kThreeWide[cp < 35 ? cp - 33 : cp - 34];
    switch (cp) {
        case 35: return "#.#/###/#.#/###/#.#";
        case 0xAB: return "..../.#.#/#.#./.#.#/....";
        case 0xBB: return "..../#.#./.#.#/#.#./....";
        case 0xA6: return ".#./.#./.../.#./.#.";
        case 0xDF: return "##./#.#/##./#.#/##./#..";
        case 0xB5: return ".../#.#/#.#/#.#/###/#..";
        case 0xB1: return ".#./###/.#./.../###";
        case 0xB0: return "###/#.#/###/.../...";
        case 0x2022: return ".../###/###/###/...";
        default: return "";  // the space
    }
}

}  // namespace

void AddGlyphArt(std::vector<Art>& out) {
    out.push_back(Make("spr_fnt_tiny", 11, 15, [](Canvas& c, int f, int) {
        Glyph(c, "sans-bold", 12, 1, 11, TinyGlyphs()[static_cast<size_t>(f) % TinyGlyphs().size()]);
    }));
    out.push_back(Make("spr_fnt_micro", 8, 8, [](Canvas& c, int f, int) {
        // Hand-made pixels: a small FreeType face does not hold together at scale 1.
        PixelGlyph(c, MicroGlyph(TinyGlyphs()[static_cast<size_t>(f) % TinyGlyphs().size()]), 1);
    }));
    out.push_back(Make("spr_fnt_5x7", 5, 7, [](Canvas& c, int f, int) {
        static const std::vector<uint32_t> glyphs = Ascii(35, {0x153});
        Glyph(c, "mono", 8, 0, 6, glyphs[static_cast<size_t>(f) % glyphs.size()]);
    }));
    out.push_back(Make("spr_fnt_3x8", 3, 8, [](Canvas& c, int f, int) { PixelGlyph(c, kThreeWide[f % 93], 1); }));
    out.push_back(Make("spr_fnt_bigpixel", 48, 40, [](Canvas& c, int f, int) {
        // Big pixels: a small bold glyph blown up four times.
        static const std::string chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZ!@#$%&0123456789";
        Canvas small(12, 10);
        Glyph(small, "sans-bold", 11, 1, 9, static_cast<uint8_t>(chars[static_cast<size_t>(f) % chars.size()]));
        c.Blit(small, 0, 0, 48, 40);
    }));
    out.push_back(Make("spr_fnt_clock", 24, 43, [](Canvas& c, int f, int) {
        static const std::string chars = "`1234567890:";
        Glyph(c, "mono-bold", 38, 1, 36, static_cast<uint8_t>(chars[static_cast<size_t>(f) % chars.size()]));
    }));
}

}  // namespace art
