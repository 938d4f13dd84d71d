// The engine's built-in image table, drawn by our own code: the unused entry 0, the fourteen
// particle shapes, the debug overlay's font (with its glyph records) and the splash.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace builtin_images {

constexpr int kImageCount = 17;
constexpr int kShapeSize = 64;
constexpr int kFontWidth = 256;
constexpr int kFontHeight = 128;
constexpr int kSplashSize = 1024;
// The overlay font holds the characters 32 to 136.
constexpr int kFirstChar = 32;
constexpr int kGlyphCount = 105;

// One channel of coverage per pixel, row by row.
struct AlphaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> alpha;
    AlphaImage(int w, int h) : width(w), height(h), alpha(static_cast<size_t>(w) * h, 0) {}
    uint8_t& At(int x, int y) { return alpha[static_cast<size_t>(y) * width + x]; }
};

struct Glyph {
    uint8_t x, y, width, height;
};

// Shape n (0 pixel ... 13 snow) as 64 x 64 coverage.
AlphaImage DrawShape(int shape);
// The overlay font from a TrueType file; false when FreeType cannot read it or the glyphs do not fit.
bool DrawFont(const std::string& fontPath, AlphaImage* image, Glyph glyphs[kGlyphCount], std::string* error);
// The splash as RGBA pixels (kSplashSize square), its title set in the given font.
bool DrawSplash(const std::string& fontPath, std::vector<uint8_t>* rgba, std::string* error);

// A DDS file in DXT5 of white pixels whose alpha is the coverage (width and height multiples of 4).
std::vector<uint8_t> Dds_EncodeWhiteDXT5(const AlphaImage& image);
// A DDS file in DXT5 of opaque 8 x 8 cells alternating two RGB565 colours (entry 0).
std::vector<uint8_t> Dds_EncodeCheckerDXT5(int width, int height, uint16_t first, uint16_t second);

// The table: u32 count, count pairs {u32 size, u32 offset from the table start}, the files.
std::vector<uint8_t> Table_Pack(const std::vector<std::vector<uint8_t>>& images);

}  // namespace builtin_images
