// FONT: font records, their glyph records with kerning pairs, and the
// 256-entry character table that ends the chunk. Fonts are rasterised from a
// TrueType file with FreeType; the glyph images of a font are one packed image.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

#include "tools/archive/archive_builder.h"

namespace archive {

// Turns each requested font into glyph records and one packed image, then serialises all fonts as
// offset tables that point to variable-length records. Font_Rasterise renders every mapped
// character of the range, collects kerning, packs the bitmaps into rows and appends the image and
// the font to the content. WriteChunk_FONT later finds that image again by name in the prepared
// page entries, so both steps must agree on the name. Both also depend on glyphs standing in
// ascending character order. The character table made here fills all 256 codes, with "?" from 128
// up, and the table held in the content is written last.
std::array<uint16_t, 256> Font_DefaultCodeTable() {
    std::array<uint16_t, 256> table{};
    for (int i = 0; i < 256; ++i) table[static_cast<size_t>(i)] = static_cast<uint16_t>(i < 128 ? i : '?');
    return table;
}

namespace {

// Converts FreeType's 26.6 fixed point (64 units to a pixel) to whole pixels, rounding up: 64
// gives 1, 65 gives 2, and -64 gives -1.
int Pixels(FT_Pos v) { return static_cast<int>((v + 63) >> 6); }

// Releases FreeType on every way out of Font_Rasterise, including the throws. The face goes first
// because FT_Done_FreeType destroys the faces of its library, which would leave the face handle
// dangling.
struct Library {
    FT_Library handle = nullptr;
    FT_Face face = nullptr;
    ~Library() {
        if (face != nullptr) FT_Done_Face(face);
        if (handle != nullptr) FT_Done_FreeType(handle);
    }
};

}  // namespace

void Font_Rasterise(const FontSource& source, ArchiveContent& content) {
    const std::string where = "font '" + source.name + "'";
    // Characters are stored in 16 bits, so the range has to end at 0xFFFF or below.
    if (source.first > source.last || source.last > 0xFFFF) throw BuildError(where + ": bad character range");
    Library ft;
    if (FT_Init_FreeType(&ft.handle) != 0) throw BuildError(where + ": FreeType cannot start");
    if (FT_New_Face(ft.handle, source.file.c_str(), 0, &ft.face) != 0)
        throw BuildError(where + ": cannot open " + source.file);
    FT_Face face = ft.face;
    // The size is in points at 96 dpi, passed as 26.6 fixed point: size 12 becomes 768, an em of
    // 16 pixels. The zero width means "same as the height".
    if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(source.size) * 64, 96, 96) != 0)
        throw BuildError(where + ": cannot set size " + std::to_string(source.size));
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) throw BuildError(where + ": no Unicode character map");
    const int ascender = Pixels(face->size->metrics.ascender);

    struct Rendered {
        FontGlyphContent glyph;
        std::vector<uint8_t> coverage;  // width x height, the line's top at row 0
    };
    std::vector<Rendered> rendered;
    // The counter is 32 bits wide because a 16-bit one would wrap at last = 0xFFFF and never end
    // the loop.
    for (uint32_t c = source.first; c <= source.last; ++c) {
        const FT_UInt index = FT_Get_Char_Index(face, c);
        // Characters the font does not map are left out, so the glyph list can have gaps. Only the
        // space is kept regardless, using glyph 0 when it is unmapped.
        if (index == 0 && c != 32) continue;
        // A font without antialiasing is rendered one bit deep: crisp pixel lettering.
        const bool mono = source.antialias == 0;
        if (FT_Load_Glyph(face, index, mono ? FT_LOAD_TARGET_MONO : FT_LOAD_DEFAULT) != 0 ||
            FT_Render_Glyph(face->glyph, mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0)
            throw BuildError(where + ": cannot render character " + std::to_string(c));
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        Rendered r;
        r.glyph.ch = static_cast<uint16_t>(c);
        r.glyph.shift = static_cast<int16_t>(Pixels(slot->advance.x));
        r.glyph.offset = static_cast<int16_t>(slot->bitmap_left);
        // Blank rows above the bitmap put all glyphs on a common baseline: with an ascender of 15
        // and a bitmap top of 11, the image starts at row 4. A glyph that rises above the ascender
        // is clamped to row 0.
        const int top = std::max(0, ascender - slot->bitmap_top);
        // A space has an empty bitmap; the minimum of 1 still gives it a valid rectangle in the
        // packed image.
        const int width = std::max(1, static_cast<int>(bm.width));
        const int height = std::max(1, top + static_cast<int>(bm.rows));
        r.glyph.width = static_cast<int16_t>(width);
        r.glyph.height = static_cast<int16_t>(height);
        r.coverage.assign(static_cast<size_t>(width) * height, 0);
        for (unsigned row = 0; row < bm.rows; ++row)
            for (unsigned col = 0; col < bm.width; ++col) {
                // Rows are stepped by the pitch, not the width, since FreeType may pad them.
                const uint8_t* src = bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch;
                uint8_t a = 0;
                // One-bit bitmaps hold eight pixels to a byte, leftmost in the high bit: column 10
                // is byte 1, mask 0x20. They expand to 0 or 255 so that both modes share one
                // coverage format.
                if (bm.pixel_mode == FT_PIXEL_MODE_MONO) a = (src[col >> 3] & (0x80 >> (col & 7))) ? 255 : 0;
                else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) a = src[col];
                r.coverage[(static_cast<size_t>(top) + row) * width + col] = a;
            }
        rendered.push_back(std::move(r));
    }
    if (FT_HAS_KERNING(face)) {
        // Tries each ordered pair and stores the amount with the right-hand glyph, keyed by the
        // left character. As the list is ascending, so are the left characters of each glyph. A
        // glyph takes at most 128 pairs; further left characters are dropped without an error.
        for (Rendered& right : rendered)
            for (const Rendered& left : rendered) {
                if (right.glyph.kerning.size() >= 128) break;
                FT_Vector k{0, 0};
                if (FT_Get_Kerning(face, FT_Get_Char_Index(face, left.glyph.ch), FT_Get_Char_Index(face, right.glyph.ch),
                                   FT_KERNING_DEFAULT, &k) == 0 &&
                    k.x != 0)
                    right.glyph.kerning.emplace_back(left.glyph.ch, static_cast<int16_t>(Pixels(k.x)));
            }
    }

    // Rows of glyphs one pixel apart, 256 pixels wide (wider for a wider glyph).
    uint32_t imageWidth = 256;
    // The extra pixel matches the gap added after each glyph; a glyph 300 wide makes the image 301
    // wide.
    for (const Rendered& r : rendered) imageWidth = std::max(imageWidth, static_cast<uint32_t>(r.glyph.width) + 1);
    uint32_t x = 0, y = 0, rowHeight = 0;
    for (Rendered& r : rendered) {
        // Only the glyph itself has to fit, not the gap after it: at x = 250 a width of 6 still
        // fits in 256, while 7 starts a new row. The width chosen above guarantees that a glyph
        // fits at x = 0.
        if (x + r.glyph.width > imageWidth) {
            x = 0;
            y += rowHeight + 1;
            rowHeight = 0;
        }
        r.glyph.x = static_cast<int16_t>(x);
        r.glyph.y = static_cast<int16_t>(y);
        x += static_cast<uint32_t>(r.glyph.width) + 1;
        rowHeight = std::max(rowHeight, static_cast<uint32_t>(r.glyph.height));
    }
    const uint32_t imageHeight = std::max<uint32_t>(1, y + rowHeight);
    // Glyph positions are signed 16-bit values, so a taller image would have rows they cannot
    // address. A font without glyphs still gets an image one pixel high.
    if (imageHeight > 0x7FFF) throw BuildError(where + ": the glyph image is too tall");
    PackedImageContent image;
    image.name = "font:" + source.name;
    image.image = Image(imageWidth, imageHeight);
    FontContent font;
    // Pixels are white with the coverage as alpha, so the glyph shape lies in the alpha channel
    // alone.
    for (const Rendered& r : rendered) {
        for (int row = 0; row < r.glyph.height; ++row)
            for (int col = 0; col < r.glyph.width; ++col)
                image.image.Set(static_cast<uint32_t>(r.glyph.x + col), static_cast<uint32_t>(r.glyph.y + row), 255, 255,
                                255, r.coverage[static_cast<size_t>(row) * r.glyph.width + col]);
        font.glyphs.push_back(r.glyph);
    }
    font.name = source.name;
    font.faceName = face->family_name != nullptr ? face->family_name : source.name;
    font.size = source.size;
    font.bold = source.bold;
    font.italic = source.italic;
    font.first = source.first;
    font.last = source.last;
    font.charset = source.charset;
    font.antialias = source.antialias;
    font.antialiasGiven = true;
    // Must be copied before the image is moved into the content below; WriteChunk_FONT looks the
    // image up by this name.
    font.image = image.name;
    content.images.push_back(std::move(image));
    content.fonts.emplace_back(std::move(font));
}

void WriteChunk_FONT(const PreparedContent& prepared, ArchiveLayout& layout) {
    const auto& fonts = prepared.content->fonts;
    ByteWriter& out = layout.Out();
    out.U32(static_cast<uint32_t>(fonts.size()));
    const uint32_t table = out.Pos();
    out.Zeros(fonts.size() * 4);
    for (size_t i = 0; i < fonts.size(); ++i) {
        // An empty slot keeps its zero offset, so the fonts after it keep their index.
        if (!fonts[i]) continue;
        const FontContent& f = *fonts[i];
        // Alignment comes before the offset is patched, so that the table points at the record and
        // not at padding.
        out.Align(4);
        out.PatchU32(table + static_cast<uint32_t>(i) * 4, out.Pos());
        layout.StringRef(f.name);
        layout.StringRef(f.faceName);
        out.I32(f.size);
        out.U32(f.bold ? 1 : 0);
        out.U32(f.italic ? 1 : 0);
        // Packs three fields into one word: first in the low 16 bits, charset in the next 8,
        // antialias + 1 in the top 8. First 32, charset 0 and antialias 1 give 0x02000020; a zero
        // top byte is what a font without a given antialias value gets.
        out.U32(uint32_t(f.first) | (uint32_t(f.charset) << 16) |
                (f.antialiasGiven ? (uint32_t(f.antialias + 1) & 0xFF) << 24 : 0));
        out.U32(f.last);
        if (f.image.empty()) {
            out.U32(0);
        } else {
            auto it = prepared.imageEntries.find(f.image);
            if (it == prepared.imageEntries.end())
                throw BuildError("font '" + f.name + "' names image '" + f.image + "', which does not exist");
            layout.PageEntryRef(it->second);
        }
        out.F32(f.xscale);
        out.F32(f.yscale);
        out.U32(static_cast<uint32_t>(f.glyphs.size()));
        const uint32_t glyphTable = out.Pos();
        out.Zeros(f.glyphs.size() * 4);
        for (size_t g = 0; g < f.glyphs.size(); ++g) {
            const FontGlyphContent& glyph = f.glyphs[g];
            // The comparison is strict, so duplicate characters fail as well. Fonts from
            // Font_Rasterise meet this because it walks the range upwards.
            if (g > 0 && glyph.ch <= f.glyphs[g - 1].ch)
                throw BuildError("font '" + f.name + "': glyphs must stand in ascending character order");
            if (glyph.kerning.size() > 0xFFFF) throw BuildError("font '" + f.name + "': too many kerning pairs");
            out.Align(4);
            out.PatchU32(glyphTable + static_cast<uint32_t>(g) * 4, out.Pos());
            out.U16(glyph.ch);
            // Negative values keep their two's complement bits: an offset of -1 is written as
            // 0xFFFF.
            for (int16_t v : {glyph.x, glyph.y, glyph.width, glyph.height, glyph.shift, glyph.offset})
                out.U16(static_cast<uint16_t>(v));
            out.U16(static_cast<uint16_t>(glyph.kerning.size()));
            for (const auto& pair : glyph.kerning) {
                out.U16(pair.first);
                out.U16(static_cast<uint16_t>(pair.second));
            }
        }
    }
    out.Align(4);
    for (uint16_t code : prepared.content->fontCodeTable) out.U16(code);
}

}  // namespace archive
