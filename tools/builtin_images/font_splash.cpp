// The overlay font and the splash, set with FreeType from a TrueType file.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>

#include "tools/builtin_images/builtin_images.h"

namespace builtin_images {
namespace {

// The overlay font: a bold sans 12 pixels high, widened to 14 so that "A" is 11
// pixels wide; its lines (ascent and descent rounded up) are 15 pixels high.
constexpr int kFontPixels = 12;
constexpr int kFontPixelWidth = 14;

// Characters 128 to 136 as Windows-1252 has them (129 has none).
uint32_t CodePoint(int c) {
    // Zero marks a code with no character, which DrawFont turns into a blank cell. The table ends
    // at 136, so c must not go beyond it.
    static const uint32_t kHigh[9] = {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6};
    if (c == 127) return 0;
    return c < 128 ? static_cast<uint32_t>(c) : kHigh[c - 128];
}

// Owns both FreeType handles and releases the face before the library it came from. Null handles
// are skipped, so an Open that stopped early still cleans up. Open is meant to be called once per
// object, since a second call would overwrite handles still in use.
struct Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~Face() {
        if (face != nullptr) FT_Done_Face(face);
        if (library != nullptr) FT_Done_FreeType(library);
    }
    // A pixel width of 0 is the height.
    bool Open(const std::string& path, int pixelWidth, int pixels, std::string* error) {
        if (FT_Init_FreeType(&library) != 0) {
            *error = "FreeType cannot start";
            return false;
        }
        if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
            *error = "cannot read the font " + path;
            return false;
        }
        if (FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(pixelWidth), static_cast<FT_UInt>(pixels)) != 0) {
            *error = "the font " + path + " has no size " + std::to_string(pixels);
            return false;
        }
        return true;
    }
};

// Converts FreeType's 26.6 fixed point (64 units to a pixel) to the nearest whole pixel, halves
// going up: 95 gives 1 and 96 gives 2.
int Round26(FT_Pos v) { return static_cast<int>((v + 32) >> 6); }

}  // namespace

// Packs the cells left to right in rows, in character order, so record i belongs to character 32 +
// i. The image must be at least kFontWidth by kFontHeight, because the fit test uses those
// constants and not the image's own size. After a failure the image and the records may be partly
// filled.
bool DrawFont(const std::string& fontPath, AlphaImage* image, Glyph glyphs[kGlyphCount], std::string* error) {
    Face f;
    if (!f.Open(fontPath, kFontPixelWidth, kFontPixels, error)) return false;
    const FT_Size_Metrics& m = f.face->size->metrics;
    const int ascent = Round26(m.ascender);
    // FreeType gives the descender as a negative number below the baseline, hence the sign change.
    const int cellHeight = ascent + Round26(-m.descender);
    // Cells of every character's advance, one texel apart so filtering never mixes neighbours.
    int penX = 1, penY = 1;
    for (int i = 0; i < kGlyphCount; ++i) {
        const int c = kFirstChar + i;
        const uint32_t code = CodePoint(c);
        int advance = 0;
        FT_GlyphSlot slot = nullptr;
        // The index is checked first because FT_Load_Char succeeds for a character the font lacks
        // and would draw its missing-glyph box.
        if (code != 0 && FT_Get_Char_Index(f.face, code) != 0 &&
            FT_Load_Char(f.face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) == 0) {
            slot = f.face->glyph;
            advance = Round26(slot->advance.x);
        }
        // Also taken by glyphs that do not advance the pen. Loading the space replaces the
        // contents of the face's single glyph slot, so slot is cleared to keep the drawing step
        // from using it.
        if (advance <= 0) {
            // No glyph: a blank cell as wide as a space.
            FT_Load_Char(f.face, ' ', FT_LOAD_DEFAULT);
            advance = Round26(f.face->glyph->advance.x);
            slot = nullptr;
        }
        // The extra 1 keeps a free column at the right edge: a cell 11 wide still fits at penX 244
        // but wraps from 245.
        if (penX + advance + 1 > kFontWidth) {
            penX = 1;
            penY += cellHeight + 1;
        }
        // Runs before the record is written, since its fields are single bytes and a larger value
        // would be cut silently. With cells 15 high the rows start at 1, 17, 33 and so on to 97,
        // which makes seven rows.
        if (penY + cellHeight + 1 > kFontHeight || advance > 255 || cellHeight > 255) {
            *error = "the overlay font does not fit its image";
            return false;
        }
        glyphs[i] = Glyph{static_cast<uint8_t>(penX), static_cast<uint8_t>(penY), static_cast<uint8_t>(advance),
                          static_cast<uint8_t>(cellHeight)};
        if (slot != nullptr) {
            const FT_Bitmap& bm = slot->bitmap;
            const int left = penX + slot->bitmap_left;
            // The baseline lies ascent rows below the cell's top, and bitmap_top counts upwards
            // from the baseline to the bitmap's first row.
            const int top = penY + ascent - slot->bitmap_top;
            for (unsigned row = 0; row < bm.rows; ++row)
                for (unsigned col = 0; col < bm.width; ++col) {
                    const int x = left + static_cast<int>(col), y = top + static_cast<int>(row);
                    // Clipped to the glyph's own cell.
                    if (x < penX || x >= penX + advance || y < penY || y >= penY + cellHeight) continue;
                    // Rows are pitch bytes apart, which may differ from the width. The row is made
                    // signed first because pitch can be negative.
                    const uint8_t v = bm.buffer[static_cast<ptrdiff_t>(row) * bm.pitch + col];
                    image->At(x, y) = std::max(image->At(x, y), v);
                }
        }
        penX += advance + 1;
    }
    return true;
}

// Paints from back to front: background, text, then the bar. Blending needs the finished
// background under it and leaves alpha at 255. If the font fails, the buffer already holds the
// background.
bool DrawSplash(const std::string& fontPath, std::vector<uint8_t>* rgba, std::string* error) {
    const int n = kSplashSize;
    rgba->assign(static_cast<size_t>(n) * n * 4, 0);
    // Background: a dark blue-grey, lighter towards the middle.
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float dx = (x - n / 2) / static_cast<float>(n), dy = (y - n / 2) / static_cast<float>(n);
            // Light is 1 in the middle and reaches 0 half an image away, so the colour runs from
            // (40, 48, 70) at the centre to (16, 20, 30) there and in the corners.
            const float light = std::max(0.0f, 1.0f - 2.0f * std::sqrt(dx * dx + dy * dy));
            uint8_t* p = &(*rgba)[(static_cast<size_t>(y) * n + x) * 4];
            p[0] = static_cast<uint8_t>(16 + 24 * light);
            p[1] = static_cast<uint8_t>(20 + 28 * light);
            p[2] = static_cast<uint8_t>(30 + 40 * light);
            p[3] = 255;
        }
    auto blend = [&](int x, int y, uint8_t coverage, const uint8_t colour[3]) {
        // Pixels outside the image are dropped, so text that is too large is clipped instead of
        // writing out of bounds.
        if (x < 0 || y < 0 || x >= n || y >= n || coverage == 0) return;
        uint8_t* p = &(*rgba)[(static_cast<size_t>(y) * n + x) * 4];
        // Coverage 255 gives the pure colour. Half coverage of 240 over 40 gives (40 * 127 + 240 *
        // 128) / 255 = 140.
        for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>((p[k] * (255 - coverage) + colour[k] * coverage) / 255);
    };
    Face f;
    // One line of text centred on the row `baseline`.
    auto line = [&](const char* text, int pixels, int baseline, const uint8_t colour[3]) {
        // Works on the shared face, so f must be open before the first call. Each call sets its
        // own size.
        if (FT_Set_Pixel_Sizes(f.face, 0, static_cast<FT_UInt>(pixels)) != 0) return false;
        int width = 0;
        // The first pass only measures. It rounds every advance as the drawing pass does, so the
        // pen ends where the centring expects.
        for (const char* p = text; *p != 0; ++p) {
            // The cast keeps bytes above 127 from turning into huge character codes where char is
            // signed.
            if (FT_Load_Char(f.face, static_cast<unsigned char>(*p), FT_LOAD_DEFAULT) != 0) return false;
            width += Round26(f.face->glyph->advance.x);
        }
        // A width of 700 starts the pen at 162. Text wider than the image starts at a negative pen
        // and loses both ends.
        int pen = (n - width) / 2;
        for (const char* p = text; *p != 0; ++p) {
            if (FT_Load_Char(f.face, static_cast<unsigned char>(*p), FT_LOAD_RENDER) != 0) return false;
            const FT_GlyphSlot g = f.face->glyph;
            for (unsigned row = 0; row < g->bitmap.rows; ++row)
                for (unsigned col = 0; col < g->bitmap.width; ++col)
                    blend(pen + g->bitmap_left + static_cast<int>(col), baseline - g->bitmap_top + static_cast<int>(row),
                          g->bitmap.buffer[static_cast<ptrdiff_t>(row) * g->bitmap.pitch + col], colour);
            pen += Round26(g->advance.x);
        }
        return true;
    };
    if (!f.Open(fontPath, 0, 96, error)) return false;
    static const uint8_t kWhite[3] = {240, 242, 248};
    static const uint8_t kAccent[3] = {232, 160, 64};
    static const uint8_t kGrey[3] = {150, 160, 180};
    if (!line("DRASSEL", 128, 500, kWhite) || !line("engine", 56, 590, kGrey)) {
        *error = "cannot set the splash's text";
        return false;
    }
    // An accent bar between the two lines.
    for (int y = 530; y < 538; ++y)
        for (int x = 312; x < 712; ++x) blend(x, y, 255, kAccent);
    return true;
}

}  // namespace builtin_images
