// The content of the FONT chunk: fonts rasterised at build time with FreeType
// from a TrueType file, their glyph images packed as one image each.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace archive {

struct FontGlyphContent {
    uint16_t ch = 0;
    int16_t x = 0, y = 0, width = 0, height = 0;
    int16_t shift = 0, offset = 0;
    std::vector<std::pair<uint16_t, int16_t>> kerning;  // {left character, amount}
};

struct FontContent {
    std::string name;
    std::string faceName;
    int32_t size = 12;
    bool bold = false, italic = false;
    uint16_t first = 32;
    uint8_t charset = 0;
    uint8_t antialias = 0;  // written as antialias + 1 when given
    bool antialiasGiven = false;
    uint32_t last = 127;
    std::string image;      // the packed image the glyphs are cut from; empty: no page entry
    float xscale = 1.0f, yscale = 1.0f;
    std::vector<FontGlyphContent> glyphs;  // ascending by character
};

// What a manifest asks for: a font file, its size and range.
struct FontSource {
    std::string name;
    std::string file;
    int32_t size = 12;
    bool bold = false, italic = false;
    uint16_t first = 32;
    uint32_t last = 127;
    uint8_t charset = 0;
    uint8_t antialias = 1;
};

// The character each byte code stands for: 0-127 themselves, 128-255 "?".
std::array<uint16_t, 256> Font_DefaultCodeTable();

}  // namespace archive
