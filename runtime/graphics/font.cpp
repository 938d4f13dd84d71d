/*
 * Builds fonts from four sources (archive records, font files through FreeType, sprite frames and
 * a fixed glyph table) and keeps them in an index-based table apart from the built-in one.
 * Whatever the source, a font ends up with an array of glyph pointers that GetGlyph searches by
 * character. Archive and built-in fonts take their texture from a page entry, while file fonts
 * draw glyphs into a shared cache texture on first lookup. Font_Init has to run before a font file
 * can be opened, and Font_Load sets the character table that Font_AddSprite reads. Ownership flags
 * on each font tell Clear and the destructor what to release.
 */
#include "runtime/graphics/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "runtime/core/archive_view.h"
#include "runtime/core/console.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/run_state.h"
#include "runtime/core/strings.h"
#include "runtime/core/utf8.h"
#include "runtime/data/load_save.h"
#include "runtime/graphics/font_sprite.h"
#include "runtime/render/batch.h"
#include "runtime/render/d3d3d.h"
#include "runtime/render/device_texture.h"
#include "runtime/render/texture.h"
#include "runtime/core/resource_table.h"

// Points into the chunk given to Font_Load, so it is valid only as long as that data. While it is
// null, SpriteCharacters yields "?" for each code it looks up.
const uint8_t* FontCodeTable = nullptr;
// Side in pixels of the square cache texture. It is read when a font file is loaded, so a change
// affects only fonts loaded afterwards.
int FontDynamicTextureSize = 1024;

namespace {

FT_Library FreeTypeLibrary = nullptr;
// Lives outside the font table, so freeing the table in Font_Init or Font_Shutdown leaves it
// alone; Font_DeleteDefault releases it.
CFontZD* DefaultFont = nullptr;
int64_t FontTexturePageSize = 2048;

// The fixed part of a font record is 11 words, or 44 bytes; the glyph offsets begin right after
// it, at byte 44.
constexpr int kFontRecordWords = 11;
// 256 entries of 16 bits each, at the very end of the FONT chunk.
constexpr uint32_t kCodeTableBytes = 512;

// Converts FreeType's 26.6 fixed point to whole pixels, rounding up: 64 gives 1, 65 gives 2 and
// -65 gives -1.
int Pixels(FT_Pos v) { return static_cast<int>((v + 63) >> 6); }

void DeleteFont(CFontZD* font) { delete font; }

ResourceTable<CFontZD>& FontTable() {
    // Created on first use and not destroyed at exit, so the table does not depend on the order in
    // which static objects are built or torn down.
    static auto* table = new ResourceTable<CFontZD>(&DeleteFont, 5);
    return *table;
}

bool ByCharacter(const GlyphRecord* a, const GlyphRecord* b) { return a->ch < b->ch; }

// A pixel of a device texture's CPU copy (0xAARRGGBB).
uint32_t* TexturePixel(DeviceTexture* t, int x, int y) {
    // The offset counts pixels, not bytes, and is widened before the multiplication. There is no
    // bounds check, so callers clip x and y first.
    return reinterpret_cast<uint32_t*>(t->pixels) + static_cast<size_t>(y) * t->width + x;
}

// Reads a whole file; empty on failure.
std::vector<uint8_t> ReadWholeFile(const char* path) {
    std::vector<uint8_t> data;
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return data;
    uint8_t chunk[16384];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) data.insert(data.end(), chunk, chunk + got);
    std::fclose(f);
    return data;
}

}  // namespace


// ---------------------------------------------------------------------------
// Glyph cache

bool GlyphCache::Init(int cellW, int cellH, int side) {
    // A repeated Init starts with an empty cell list. Free touches only the cells, not the texture
    // id.
    Free();
    cellWidth = cellW;
    cellHeight = cellH;
    textureWidth = textureHeight = side;
    if (side <= 0) return false;
    // Zero alpha everywhere, so the gaps and the cells not yet used are transparent.
    std::vector<uint8_t> clear(static_cast<size_t>(side) * static_cast<size_t>(side), 0);
    textureId = GR_Texture_CreateFromAlphaMap(side, side, clear.data());
    // The 4 pixels leave a margin of 2 on each side. With a side of 1024 and a cell plus gap of
    // 22, (1024 - 4) / 22 gives 46 columns.
    const int columns = cellWidth + hgap > 0 ? (side - 4) / (cellWidth + hgap) : 0;
    const int rows = cellHeight + vgap > 0 ? (side - 4) / (cellHeight + vgap) : 0;
    cellCount = columns > 0 && rows > 0 ? columns * rows : 0;
    // Without a usable cell the texture is kept but the list stays empty, so Insert returns null
    // and no glyph is placed.
    if (cellCount < 1 || cellWidth <= 0 || cellHeight <= 0) {
        cellCount = 0;
        return textureId >= 0;
    }
    cells = static_cast<GlyphCacheCell*>(MEM_ALLOC_CLEAR(static_cast<uint32_t>(sizeof(GlyphCacheCell) * cellCount)));
    int x = 2, y = 2;
    for (int i = 0; i < cellCount; ++i) {
        // Wraps to the next row when the cell would cross the right edge. With cells 20 wide and a
        // gap of 2, the 47th would start at 1014, past 1024 - 20, so it goes to x = 2 one row
        // down.
        if (x > side - cellWidth) {
            x = 2;
            y += cellHeight + vgap;
        }
        GlyphCacheCell* c = &cells[i];
        c->x = x;
        c->y = y;
        c->lastFrame = -1;
        // Appends at the tail, so the list runs from the top left cell to the last one. Insert
        // takes from the tail, which means the last cell is filled first.
        c->prev = last;
        if (last != nullptr) last->next = c;
        else first = c;
        last = c;
        x += cellWidth + hgap;
    }
    return textureId >= 0;
}

// Takes the cell at the tail, moves it to the head, evicts the glyph it held and draws the new one
// into it. A lookup of a resident glyph does not move its cell, so cells are reused in the order
// they were filled. Returns null when there are no cells or no glyph.
GlyphCacheCell* GlyphCache::Insert(GlyphRecord* glyph, int64_t frame, int ascender) {
    if (last == nullptr || glyph == nullptr) return nullptr;
    GlyphCacheCell* cell = last;
    // With a single cell the head is also the tail; relinking it would make the cell its own
    // neighbour, so the step is skipped.
    if (cell != first) {
        last = cell->prev;
        last->next = nullptr;
        cell->prev = nullptr;
        cell->next = first;
        first->prev = cell;
        first = cell;
    }
    if (cell->glyph != nullptr) {
        // Quads queued earlier in this frame may still sample the old glyph from this cell, so
        // they are drawn before its pixels are overwritten.
        if (cell->lastFrame == frame) GR_Batch_Flush();
        // Marks the evicted glyph as not resident. GetGlyph then places it again, replacing its
        // stale cacheCells entry before using it.
        cell->glyph->x = GLYPH_NOT_CACHED;
        cell->glyph->y = GLYPH_NOT_CACHED;
    }
    cell->glyph = glyph;
    glyph->x = static_cast<int16_t>(cell->x);
    glyph->y = static_cast<int16_t>(cell->y);
    cell->lastFrame = frame;

    DeviceTexture* t = GR_Texture_GetD3D(textureId);
    // Without a CPU copy nothing can be drawn, but the glyph already has its position and the cell
    // counts as taken.
    if (t == nullptr || t->pixels == nullptr) return cell;
    const int w = std::min(cellWidth, t->width - cell->x);
    const int h = std::min(cellHeight, t->height - cell->y);
    // Wipes the whole cell first, or the edges of a larger previous glyph would show around a
    // smaller new one. The colour stays white and only alpha carries the shape.
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) *TexturePixel(t, cell->x + col, cell->y + row) = 0x00FFFFFFu;

    auto ftFace = static_cast<FT_Face>(face);
    if (ftFace != nullptr) {
        const FT_UInt index = FT_Get_Char_Index(ftFace, glyph->ch);
        if (FT_Load_Glyph(ftFace, index, FT_LOAD_DEFAULT) == 0 &&
            FT_Render_Glyph(ftFace->glyph, FT_RENDER_MODE_NORMAL) == 0) {
            const FT_Bitmap& bm = ftFace->glyph->bitmap;
            // Drops the bitmap so that all glyphs share one baseline. With an ascender of 1152 (18
            // pixels) and a bearing of 896 (14 pixels), the bitmap starts 4 rows below the cell
            // top.
            const int top = Pixels(ascender - ftFace->glyph->metrics.horiBearingY);
            // The copy stays inside the cell (a glyph larger than its cell is cut).
            for (unsigned row = 0; row < bm.rows; ++row) {
                const int ty = top + static_cast<int>(row);
                if (ty < 0 || ty >= h) continue;
                // Rows are stepped by pitch, the bytes per row, because it can differ from the
                // width in pixels.
                const uint8_t* src = bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch;
                for (unsigned col = 0; col < bm.width; ++col) {
                    if (static_cast<int>(col) >= w) break;
                    int a;
                    switch (bm.pixel_mode) {
                        // One bit per pixel, leftmost in the highest bit: column 10 is byte 1,
                        // mask 0x20.
                        case FT_PIXEL_MODE_MONO: a = (src[col >> 3] & (0x80 >> (col & 7))) ? 255 : 0; break;
                        case FT_PIXEL_MODE_GRAY:
                        case FT_PIXEL_MODE_LCD:
                        case FT_PIXEL_MODE_LCD_V: a = src[col]; break;
                        case FT_PIXEL_MODE_GRAY2: a = ((src[col >> 2] >> (6 - 2 * (col & 3))) & 3) * 63; break;
                        case FT_PIXEL_MODE_GRAY4: a = ((src[col >> 1] >> (4 - 4 * (col & 1))) & 15) * 7; break;
                        default: a = 0; break;
                    }
                    *TexturePixel(t, cell->x + static_cast<int>(col), cell->y + ty) = (uint32_t(a) << 24) | 0xFFFFFFu;
                }
            }
        }
    }
    // Passes on the whole cell, not just the glyph's bitmap, because the cleared pixels around it
    // changed too.
    GR_D3D_UpdateTextureRect(t, cell->x, cell->y, cellWidth, cellHeight);
    return cell;
}

void GlyphCache::Free() {
    MEM_FREE(cells);
    cells = nullptr;
    first = last = nullptr;
    cellCount = 0;
}

// ---------------------------------------------------------------------------
// CFontZD

void CFontZD::ClearFields() {
    // Sets raw pointers and ids to empty values without freeing anything. Constructors that call
    // Clear must run this first, since Clear releases whatever the members hold.
    name = nullptr;
    alphaMap = {0, nullptr};
    pageEntry = nullptr;
    glyphs = nullptr;
    glyphCount = 0;
    fileData = nullptr;
    fileSize = 0;
    cacheCells = nullptr;
    texture = -1;
}

CFontZD::CFontZD() {
    ClearFields();
    Clear();
}

CFontZD::CFontZD(const char* file, int fontSize, bool isBold, bool isItalic, int firstChar, int lastChar) {
    ClearFields();
    Clear();
    // Set after Clear, which would otherwise free it. LoadFreeType uses it as the file name.
    name = String_Copy(file);
    size = fontSize;
    bold = isBold;
    italic = isItalic;
    // The range is only clamped and stored here; LoadFreeType makes records for every character in
    // the font's character map, whatever the range.
    first = firstChar < 0 ? 0 : firstChar;
    last = lastChar > 255 ? 255 : lastChar;
    charset = 0;
    antialias = 3;
    LoadFreeType();
    if (texture == -1) InitTexture();
}

// Maps the nth character of the string to the nth frame of the sprite. If the sprite does not
// exist, the object stays an empty font with no glyphs and line height 0.
CFontZD::CFontZD(int spriteIndex, const char* chars, bool proportional, int separation) {
    ClearFields();
    Clear();
    if (!Sprite_Exists(spriteIndex)) return;
    CSprite* spr = Sprite_Get(spriteIndex);
    if (spr == nullptr) return;
    sprite = spriteIndex;
    const int frames = CSprite_GetFrameCount(spr);
    const int spriteWidth = CSprite_GetWidth(spr);
    const int spriteHeight = CSprite_GetHeight(spr);
    std::vector<int> characters;
    bool hasSpace = false;
    const char* p = chars != nullptr ? chars : "";
    const int n = UTF8_Length(p);
    for (int i = 0; i < n; ++i) {
        // Characters are cut to 16 bits, the width of the glyph record's character field.
        const int c = UTF8_DecodeAndAdvance(&p) & 0xFFFF;
        if (c == ' ') hasSpace = true;
        characters.push_back(c);
    }
    // Characters beyond the last frame have no image and are dropped.
    if (static_cast<int>(characters.size()) > frames) characters.resize(frames > 0 ? static_cast<size_t>(frames) : 0);
    // A string without a space gets one as an extra last glyph; its advance is filled in after the
    // loop.
    if (!hasSpace) characters.push_back(' ');
    const int count = static_cast<int>(characters.size());
    // A sprite without frames and a string with a space of its own: no glyphs.
    if (count == 0) {
        lineHeight = spriteHeight;
        return;
    }
    // One allocation holds the pointer array followed by the records, so freeing glyphs releases
    // both. That is why ownsGlyphs_ is set below and ownsRecords_ is not.
    auto* block = static_cast<uint8_t*>(
        MEM_ALLOC_CLEAR(static_cast<uint32_t>(count * (sizeof(GlyphRecord*) + sizeof(GlyphRecord)))));
    glyphs = reinterpret_cast<GlyphRecord**>(block);
    auto* records = reinterpret_cast<GlyphRecord*>(block + count * sizeof(GlyphRecord*));
    int widest = 0;
    for (int i = 0; i < count; ++i) {
        // Starts with the full sprite width; a proportional font narrows it to the used part of
        // the frame. With xOffset 3, cropWidth 10 and separation 2, the advance becomes 12 and the
        // offset -3.
        int left = 0, right = spriteWidth;
        const bool appendedSpace = !hasSpace && i == count - 1;
        if (i < frames && proportional && !appendedSpace) {
            if (TexturePageEntry* e = CSprite_GetFramePageEntry(spr, i)) {
                left = e->xOffset;
                right = e->xOffset + e->cropWidth;
            } else {
                int box[4] = {0, 0, 0, 0};
                CSprite_GetFrameBBox(spr, i, box);
                left = box[0];
                right = box[2];
            }
        }
        GlyphRecord& g = records[i];
        g.ch = static_cast<uint16_t>(characters[static_cast<size_t>(i)]);
        // For sprite fonts this field holds the frame number, not a width in pixels. It has to be
        // stored because sorting breaks the link between array position and frame.
        g.width = static_cast<int16_t>(i);
        g.height = static_cast<int16_t>(spriteHeight);
        g.shift = static_cast<int16_t>(right - left + separation);
        g.offset = static_cast<int16_t>(-left);
        if (!appendedSpace) widest = std::max(widest, static_cast<int>(g.shift));
        glyphs[i] = &g;
    }
    // The added space advances as far as the widest real glyph, or 0 if there is none. The index
    // still finds it because the sort below moves pointers, not records.
    if (!hasSpace) records[count - 1].shift = static_cast<int16_t>(widest);
    glyphCount = count;
    ownsGlyphs_ = true;
    lineHeight = spriteHeight;
    // GetGlyph does a binary search, so the array must be in ascending character order.
    std::sort(glyphs, glyphs + count, ByCharacter);
    first = glyphs[0]->ch;
    last = first + glyphCount;
}

// Builds a font from a table of x, y, width and height bytes, which must have a row for each
// character from firstChar to lastChar. The range 32 to 127 would need 96 rows. Clear is not
// called here, so the fields it would set to defaults are assigned directly.
CFontZD::CFontZD(const uint8_t (*table)[4], int firstChar, int lastChar, int textureId) {
    ClearFields();
    name = String_Copy("debug");
    size = 10;
    bold = italic = 0;
    charset = 0;
    antialias = 3;
    first = firstChar;
    last = lastChar;
    sprite = -1;
    xscale = yscale = 1.0f;
    pixelBias = 0.5f;
    glyphCount = lastChar - firstChar + 1;
    auto* block = static_cast<uint8_t*>(
        MEM_ALLOC_CLEAR(static_cast<uint32_t>(glyphCount * (sizeof(GlyphRecord*) + sizeof(GlyphRecord)))));
    glyphs = reinterpret_cast<GlyphRecord**>(block);
    auto* records = reinterpret_cast<GlyphRecord*>(block + glyphCount * sizeof(GlyphRecord*));
    lineHeight = 0;
    for (int i = 0; i < glyphCount; ++i) {
        GlyphRecord& g = records[i];
        g.ch = static_cast<uint16_t>(firstChar + i);
        g.x = table[i][0];
        g.y = table[i][1];
        g.width = table[i][2];
        g.height = table[i][3];
        // The table has no advance of its own, so glyphs sit edge to edge. Characters are
        // generated in ascending order and need no sort.
        g.shift = g.width;
        g.offset = 0;
        lineHeight = std::max(lineHeight, static_cast<int32_t>(g.height));
        glyphs[i] = &g;
    }
    ownsGlyphs_ = true;
    // This entry covers the whole 256 by 128 image and belongs to the font, unlike the archive
    // entry that LoadFromChunk points to. ownsPageEntry_ records the difference for the
    // destructor.
    pageEntry = static_cast<TexturePageEntry*>(MEM_ALLOC_CLEAR(sizeof(TexturePageEntry)));
    pageEntry->width = pageEntry->cropWidth = pageEntry->boundWidth = 256;
    pageEntry->height = pageEntry->cropHeight = pageEntry->boundHeight = 128;
    pageEntry->texture = static_cast<int16_t>(textureId);
    ownsPageEntry_ = true;
    textureWidth = 256;
    textureHeight = 128;
}

CFontZD::~CFontZD() {
    // Clear leaves the page entry alone, so an owned one is released here, and it is unregistered
    // while its memory is still valid.
    Clear();
    cache.Free();
    if (ownsPageEntry_) {
        GR_TPE_Unregister(pageEntry);
        MEM_FREE(pageEntry);
    }
}

// Releases what the font owns and restores the defaults, so the object can be filled again. Each
// freed pointer is reset, which lets the destructor call this after an earlier Clear.
void CFontZD::Clear() {
    MEM_FREE(name);
    name = nullptr;
    // The face reads from fileData for as long as it exists, so it must be closed before that
    // buffer is freed.
    if (cache.face != nullptr) {
        FT_Done_Face(static_cast<FT_Face>(cache.face));
        cache.face = nullptr;
    }
    MEM_FREE(fileData);
    fileData = nullptr;
    fileSize = 0;
    // File fonts allocate each record separately, so those go first, while the pointer array and
    // glyphCount are still intact. Other fonts own at most the array block.
    if (ownsRecords_)
        for (int i = 0; i < glyphCount; ++i) MEM_FREE(glyphs[i]);
    if (ownsGlyphs_ || ownsRecords_) MEM_FREE(glyphs);
    glyphs = nullptr;
    glyphCount = 0;
    ownsGlyphs_ = ownsRecords_ = false;
    MEM_FREE(cacheCells);
    cacheCells = nullptr;
    cache.Free();
    // In a file font the cache and the font share one texture id. The comparison keeps it from
    // being freed twice.
    if (cache.textureId >= 0 && cache.textureId != texture) GR_Texture_Free(cache.textureId);
    cache.textureId = -1;
    if (texture >= 0) GR_Texture_Free(texture);
    texture = -1;
    MEM_FREE(alphaMap.data);
    alphaMap = {0, nullptr};
    size = 12;
    bold = italic = 0;
    first = 32;
    last = 128;
    xscale = yscale = 1.0f;
    pixelBias = 0.0f;
    sprite = -1;
    lineHeight = 0;
}

// Fills the font from an archive record. The page entry and glyph records are used in place and
// not owned; only the pointer array and the name are allocated. On damage it returns false with
// the font partly filled, and LoadFontRecord deletes it.
bool CFontZD::LoadFromChunk(const uint8_t* record, uint8_t* base) {
    Clear();
    (void)base;
    const uint32_t entryOffset = Archive_U32(record + 28);
    pageEntry = nullptr;
    // Offset 0 means the font has no page entry, which is allowed; a nonzero offset that cannot be
    // resolved fails the load.
    if (entryOffset != 0) {
        pageEntry = reinterpret_cast<TexturePageEntry*>(
            Archive_Record(entryOffset, sizeof(TexturePageEntry), "FONT page entry"));
        if (pageEntry == nullptr) return false;
    }
    size = Archive_I32(record + 8);
    bold = Archive_U32(record + 12) != 0;
    italic = Archive_U32(record + 16) != 0;
    // Packs three values: the first character in the low 16 bits, then the charset, then antialias
    // plus one. 0x04010020 gives first 32, charset 1 and antialias 3. A zero byte leaves its field
    // unchanged.
    const uint32_t word5 = Archive_U32(record + 20);
    first = static_cast<int32_t>(word5 & 0xFFFF);
    if ((word5 >> 16) & 0xFF) charset = static_cast<int32_t>((word5 >> 16) & 0xFF);
    if (word5 >> 24) antialias = static_cast<int32_t>(word5 >> 24) - 1;
    last = Archive_I32(record + 24);
    textureWidth = pageEntry != nullptr ? pageEntry->width : 0;
    textureHeight = pageEntry != nullptr ? pageEntry->height : 0;
    xscale = Archive_F32(record + 32);
    yscale = Archive_F32(record + 36);
    const uint32_t count = Archive_U32(record + 40);
    const uint32_t recordOffset = Archive_OffsetOf(record);
    // The limit also keeps the allocation size below within 32 bits: at most 0x1FFFFFFF pointers
    // of 8 bytes, plus 1, is 0xFFFFFFF9. The range check is done in 64 bits so it cannot wrap.
    if (count > 0x7FFFFFFFu / 4 || !Archive_RangeOk(recordOffset, 44 + uint64_t(count) * 4)) {
        Archive_ReportDamage("FONT: glyph count %u runs past the archive", count);
        return false;
    }
    // The extra byte keeps the request above zero for a font without glyphs.
    glyphs = static_cast<GlyphRecord**>(MEM_ALLOC_CLEAR(static_cast<uint32_t>(count * sizeof(GlyphRecord*) + 1)));
    ownsGlyphs_ = true;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t off = Archive_U32(record + 44 + 4 * i);
        auto* g = reinterpret_cast<GlyphRecord*>(Archive_Record(off, sizeof(GlyphRecord), "FONT glyph"));
        if (g == nullptr) return false;
        // Each kerning pair takes 4 bytes behind the record. The count can be read only once the
        // record itself is known to lie inside the archive.
        if (!Archive_RangeOk(off, sizeof(GlyphRecord) + uint64_t(g->kerningCount) * 4)) {
            Archive_ReportDamage("FONT: kerning of glyph %u runs past the archive", i);
            return false;
        }
        // Records keep the order of the archive, which must be ascending by character for GetGlyph
        // to find them.
        glyphs[i] = g;
        // Counts only the slots filled so far, so an early return does not expose null pointers to
        // code that walks the array.
        glyphCount = static_cast<int32_t>(i + 1);
        lineHeight = std::max(lineHeight, static_cast<int32_t>(g->height));
    }
    const char* face = nullptr;
    if (!Archive_Text(Archive_U32(record + 4), &face, "FONT face name")) return false;
    name = String_Copy(face);
    return true;
}

// Opens the file named by the font, looking in the save location before the read location, and
// builds a record for each mapped character. Metrics are read now, while images are drawn by
// GlyphCache::Insert on first use. A failure is logged and leaves the font without glyphs; Clear
// later releases whatever was already stored.
void CFontZD::LoadFreeType() {
    char path[1024];
    path[0] = 0;
    if (name != nullptr && LoadSave_SaveFileExists(name)) {
        LoadSave_GetSaveFileName(path, sizeof path, name);
    } else if (name != nullptr && LoadSave_ReadFileExists(name)) {
        LoadSave_GetReadFileName(path, sizeof path, name);
    } else {
        DebugConsole->Output("FreeType :: unable to find font file %s\n", name != nullptr ? name : "");
        return;
    }
    std::vector<uint8_t> bytes = ReadWholeFile(path);
    // The size has to fit the signed 32-bit fileSize.
    if (bytes.empty() || bytes.size() > 0x7FFFFFFF) {
        DebugConsole->Output("FreeType :: unable to find font file %s\n", name);
        return;
    }
    fileSize = static_cast<int32_t>(bytes.size());
    // FreeType does not copy a memory font, so this buffer must outlive the face and is kept in
    // the font, not in the local vector.
    fileData = static_cast<uint8_t*>(MEM_ALLOC(static_cast<uint32_t>(fileSize)));
    std::memcpy(fileData, bytes.data(), bytes.size());

    FT_Face face = nullptr;
    // If the library failed to start, an error code stands in for the call and the ordinary
    // failure path handles it.
    FT_Error err = FreeTypeLibrary != nullptr ? FT_New_Memory_Face(FreeTypeLibrary, fileData, fileSize, 0, &face)
                                              : FT_Err_Invalid_Library_Handle;
    if (err != 0) {
        DebugConsole->Output("FreeType :: error = %08x(%d) :: Unable to open font file %s\n", err, err, name);
        return;
    }
    // Stored before the remaining setup so that Clear closes the face even if a later step returns
    // early.
    cache.face = face;
    // The size is in points at 96 dpi: size 12 is passed as 768 and comes out as 16 pixels per em.
    err = FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(size) * 64, 96, 96);
    if (err != 0) {
        DebugConsole->Output("FreeType :: error = %08x(%d) :: Unable to set font pixel size\n", err, err);
        return;
    }
    err = FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    if (err != 0) {
        DebugConsole->Output("FreeType :: error = %08x(%d) :: Unable to select unicode font character map\n", err,
                             err);
        return;
    }
    std::vector<std::pair<FT_ULong, FT_UInt>> chars;
    FT_UInt gindex = 0;
    // FreeType signals the end of the character map with glyph index 0, so the index is tested and
    // not the character code.
    for (FT_ULong c = FT_Get_First_Char(face, &gindex); gindex != 0; c = FT_Get_Next_Char(face, c, &gindex))
        chars.emplace_back(c, gindex);
    // One more than the map holds, for the space record placed in slot 0.
    const int count = static_cast<int>(chars.size()) + 1;
    glyphs = static_cast<GlyphRecord**>(MEM_ALLOC_CLEAR(static_cast<uint32_t>(count * sizeof(GlyphRecord*))));
    ownsRecords_ = true;
    glyphCount = count;
    // Added even if the font maps a space itself. It has an advance but no size, and the stable
    // sort keeps it ahead of the font's own space.
    auto* space = static_cast<GlyphRecord*>(MEM_ALLOC_CLEAR(sizeof(GlyphRecord)));
    space->ch = 32;
    if (FT_Load_Glyph(face, FT_Get_Char_Index(face, 32), FT_LOAD_DEFAULT) == 0)
        space->shift = static_cast<int16_t>(Pixels(face->glyph->advance.x));
    glyphs[0] = space;
    const FT_Pos ascender = face->size->metrics.ascender;
    const bool kerning = FT_HAS_KERNING(face);
    std::vector<uint8_t> pairs;
    for (size_t i = 0; i < chars.size(); ++i) {
        FT_Load_Glyph(face, chars[i].second, FT_LOAD_DEFAULT);
        const FT_Glyph_Metrics& m = face->glyph->metrics;
        pairs.clear();
        uint16_t pairCount = 0;
        if (kerning) {
            for (size_t j = 0; j < i && pairCount < GLYPH_MAX_KERNING_PAIRS; ++j) {
                FT_Vector k{0, 0};
                // The pair is stored with the right-hand glyph and names the left-hand one. Pairs
                // without a horizontal adjustment are left out.
                if (FT_Get_Kerning(face, chars[j].second, chars[i].second, FT_KERNING_DEFAULT, &k) == 0 && k.x != 0) {
                    const auto other = static_cast<uint16_t>(chars[j].first);
                    const auto amount = static_cast<int16_t>(Pixels(k.x));
                    // Each pair is four bytes, low byte first: the character, then the signed
                    // amount in pixels. Character 0x41 with -2 becomes 41 00 FE FF.
                    pairs.push_back(static_cast<uint8_t>(other));
                    pairs.push_back(static_cast<uint8_t>(other >> 8));
                    pairs.push_back(static_cast<uint8_t>(amount));
                    pairs.push_back(static_cast<uint8_t>(static_cast<uint16_t>(amount) >> 8));
                    ++pairCount;
                }
            }
        }
        // The pairs share the record's allocation and follow it directly, the same layout as in
        // the archive, so a single free per glyph is enough.
        auto* g = static_cast<GlyphRecord*>(MEM_ALLOC_CLEAR(static_cast<uint32_t>(sizeof(GlyphRecord) + pairs.size())));
        g->ch = static_cast<uint16_t>(chars[i].first);
        // Tells GetGlyph that the image has no place in the cache texture yet.
        g->x = g->y = GLYPH_NOT_CACHED;
        g->width = static_cast<int16_t>(Pixels(m.width));
        // Measured from the top of the line to the bottom of the glyph, since Insert lowers the
        // bitmap within its cell. With ascender 18, bearing 14 and bitmap height 16 this gives 20.
        g->height = static_cast<int16_t>(Pixels(m.height - m.horiBearingY + ascender));
        g->shift = static_cast<int16_t>(Pixels(m.horiAdvance));
        g->offset = static_cast<int16_t>(Pixels(m.horiBearingX));
        g->kerningCount = pairCount;
        if (!pairs.empty()) std::memcpy(reinterpret_cast<uint8_t*>(g) + sizeof(GlyphRecord), pairs.data(), pairs.size());
        glyphs[i + 1] = g;
    }
    std::stable_sort(glyphs, glyphs + count, ByCharacter);
    lineHeight = Pixels(face->size->metrics.height);
    // Parallel to glyphs: slot n holds the cell of glyph n. The array must therefore not be
    // reordered from here on.
    cacheCells = static_cast<GlyphCacheCell**>(MEM_ALLOC_CLEAR(static_cast<uint32_t>(count * sizeof(GlyphCacheCell*))));
    cache.Init(Pixels(face->size->metrics.max_advance), lineHeight, FontDynamicTextureSize);
    // Both fields now name the same texture, which Clear, InitTexture and FreeTexture take into
    // account when releasing it.
    texture = cache.textureId;
    pixelBias = 0.0f;
}

void CFontZD::InitTexture() {
    if (texture >= 0) GR_Texture_Free(texture);
    texture = -1;
    // The cache's id named the texture freed above, so it is dropped without a second free.
    if (cache.textureId >= 0) cache.textureId = -1;
    // Only a named font with an alpha map gets a texture here. Sprite fonts draw from frames, and
    // archive fonts rely on their page entry.
    if (sprite < 0 && name != nullptr && name[0] != 0 && alphaMap.data != nullptr)
        texture = GR_Texture_CreateFromAlphaMap(textureWidth, textureHeight, alphaMap.data);
}

void CFontZD::FreeTexture() {
    if (texture >= 0) GR_Texture_Free(texture);
    // Compared before texture is reset, because a shared id has to be cleared in both places to
    // avoid a second free in Clear.
    if (cache.textureId == texture) cache.textureId = -1;
    texture = -1;
}

// Binary search by character, with a second pass for GLYPH_MISSING_BOX if the first finds nothing.
// Returns null if that is absent too or the font has no glyphs. In a file font a hit also makes
// the glyph resident in the cache texture.
GlyphRecord* CFontZD::GetGlyph(int ch) {
    for (int pass = 0; pass < 2; ++pass) {
        int lo = 0, hi = glyphCount - 1;
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            GlyphRecord* g = glyphs[mid];
            if (g->ch == ch) {
                if (cache.face != nullptr && cacheCells != nullptr) {
                    // A resident glyph's cell is the one recorded for it; a glyph
                    // whose cell was taken by another is placed again.
                    if (g->x == GLYPH_NOT_CACHED && g->y == GLYPH_NOT_CACHED)
                        cacheCells[mid] = cache.Insert(
                            g, RunState.frameCounter,
                            static_cast<int>(static_cast<FT_Face>(cache.face)->size->metrics.ascender));
                    // The stamp lets Insert see that the cell was used in this frame and that the
                    // batch must be flushed before reusing it.
                    if (cacheCells[mid] != nullptr) cacheCells[mid]->lastFrame = RunState.frameCounter;
                }
                return g;
            }
            if (g->ch < ch) lo = mid + 1;
            else hi = mid - 1;
        }
        // The replacement itself was not found, so another pass would only repeat the search.
        if (ch == GLYPH_MISSING_BOX) return nullptr;
        ch = GLYPH_MISSING_BOX;
    }
    return nullptr;
}

// Goes through GetGlyph, so merely measuring text can draw glyphs into the cache, evict others and
// flush the batch. A missing character counts with the replacement's advance, or 0 without one.
int CFontZD::GetCharWidth(int ch) {
    GlyphRecord* g = GetGlyph(ch);
    return g != nullptr ? g->shift : 0;
}

// Sums the advances up to the terminating zero. Kerning is not applied and line breaks get no
// special treatment.
int CFontZD::TextWidth(const uint16_t* text) {
    if (text == nullptr) return 0;
    int w = 0;
    for (; *text != 0; ++text) w += GetCharWidth(*text);
    return w;
}

// The height of one line, whatever the text contains.
int CFontZD::TextHeight(const uint16_t*) const { return lineHeight; }

int32_t CFontZD::GetTexture() const {
    // A page entry takes precedence; its handle is returned in place of the font's own texture id,
    // which may be -1.
    if (pageEntry != nullptr) return GR_TPE_ToHandle(pageEntry);
    return texture;
}

// ---------------------------------------------------------------------------
// The built-in font

void Font_CreateDefault() {
    // Repeated calls keep the existing font. The image is shared with the overlay through
    // StatsFontTexture and is created here only if that is still null. If it cannot be made, the
    // font gets texture id -1.
    if (DefaultFont != nullptr) return;
    if (StatsFontTexture == nullptr) StatsFontTexture = GR_BuiltinImages_CreateTexture(15);
    const int textureId = StatsFontTexture != nullptr ? GR_Texture_Register(StatsFontTexture, 256, 128) : -1;
    // The glyph records made with the overlay image (4 bytes each: x, y, width, height).
    const auto* table = reinterpret_cast<const uint8_t(*)[4]>(GR_BuiltinFont_Glyphs());
    DefaultFont = new CFontZD(table, DEFAULT_FONT_FIRST, DEFAULT_FONT_LAST, textureId);
}

CFontZD* Font_GetDefault() { return DefaultFont; }

void Font_DeleteDefault() {
    if (DefaultFont == nullptr) return;
    // Read before the delete below, because the destructor frees the page entry that holds the id.
    const int id = DefaultFont->pageEntry != nullptr ? DefaultFont->pageEntry->texture : -1;
    // The overlay image stays the renderer's: only the table row is dropped.
    if (TextureRecord* r = GR_Texture_Get(id)) {
        r->texture = nullptr;
        GR_Texture_Free(id);
    }
    delete DefaultFont;
    DefaultFont = nullptr;
}

// ---------------------------------------------------------------------------
// The font table

void Font_Init() {
    // The library is started once and kept across later calls. After a failure the pointer is null
    // again, so the next Font_Init retries and LoadFreeType reports an error until then.
    if (FreeTypeLibrary == nullptr) {
        const FT_Error err = FT_Init_FreeType(&FreeTypeLibrary);
        if (err != 0) {
            DebugConsole->Output("Error while initialising FreeType %d\n", err);
            FreeTypeLibrary = nullptr;
        }
    }
    FontTable().Free();
    FontCodeTable = nullptr;
}

namespace {

// Called for each font record in the chunk. It takes over name: the table receives it on success,
// and it is freed here on failure.
bool LoadFontRecord(int index, const uint8_t* record, uint8_t* base, char* name, void*) {
    auto* font = new CFontZD();
    if (!font->LoadFromChunk(record, base)) {
        delete font;
        MEM_FREE(name);
        return false;
    }
    FontTable().Set(index, font, name);
    return true;
}

}  // namespace

bool Font_Load(uint8_t* data, uint32_t length, uint8_t* base) {
    uint32_t count = 0;
    const uint8_t* words = nullptr;
    if (!Archive_ChunkTable(data, length, "FONT", &count, &words)) return false;
    // Room for the count, one offset per font and the character table: 3 fonts need at least 4 +
    // 12 + 512 = 528 bytes. Without this check the pointer below could land before the chunk's own
    // table.
    if (length < 4 + uint64_t(count) * 4 + kCodeTableBytes) {
        Archive_ReportDamage("FONT: the chunk has no room for its character table");
        return false;
    }
    FontCodeTable = data + length - kCodeTableBytes;
    // The first test keeps the cast to int from turning a huge count negative.
    if (count > 0x7FFFFFFFu || !FontTable().SetLength(static_cast<int>(count))) {
        Archive_ReportDamage("FONT: count %u is more than the table can hold", count);
        return false;
    }
    int loaded = 0;
    return ResourceChunk_Read(data, length, "FONT", kFontRecordWords * 4, LoadFontRecord, base, nullptr, &loaded);
}

void Font_InitTextures() {
    for (int i = 0; i < FontTable().Count(); ++i)
        if (CFontZD* f = FontTable().Get(i)) f->InitTexture();
}

// Textures go first, while the fonts still exist. FreeTexture resets the ids, so the destructors
// run by Free do not release them again. The FreeType library stays open.
void Font_Shutdown() {
    for (int i = 0; i < FontTable().Count(); ++i)
        if (CFontZD* f = FontTable().Get(i)) f->FreeTexture();
    FontTable().Free();
    FontCodeTable = nullptr;
}

bool Font_Exists(int index) { return FontTable().Exists(index); }
CFontZD* Font_Get(int index) { return FontTable().Get(index); }
const char* Font_Name(int index) { return FontTable().Name(index); }
int Font_Count() { return FontTable().Count(); }
int Font_FindByName(const char* name) { return FontTable().FindByName(name); }

namespace {

// Takes ownership of the font: the table keeps it, or it is deleted when no slot could be added
// and the negative index is returned.
int AddFont(CFontZD* font) {
    const int index = FontTable().Add(font, RESOURCE_NAME_FONT);
    if (index < 0) delete font;
    return index;
}

// The characters first + i (i below the frame count), through the code table
// or taken directly.
char* SpriteCharacters(int sprite, int firstCode, bool throughCodeTable) {
    // A missing sprite counts as having no frames and gives an empty string. The caller frees the
    // result.
    const int frames = Sprite_Exists(sprite) ? CSprite_GetFrameCount(Sprite_Get(sprite)) : 0;
    auto* text = static_cast<char*>(MEM_ALLOC_CLEAR(static_cast<uint32_t>((frames > 0 ? frames : 0) * 3 + 1)));
    char* p = text;
    for (int i = 0; i < frames; ++i) {
        int code = firstCode + i;
        if (throughCodeTable) {
            // Codes past the table's 256 entries have no character: "?".
            code = (FontCodeTable != nullptr && code >= 0 && code < 256) ? Archive_U16(FontCodeTable + 2 * code) : '?';
        }
        UTF8_EncodeAndAdvance(&p, code);
    }
    *p = 0;
    return text;
}

}  // namespace

// A file that cannot be loaded still yields a font with an index, only without glyphs; the failure
// shows in the console output.
int Font_Add(const char* file, int size, bool bold, bool italic, int first, int last) {
    return AddFont(new CFontZD(file, size, bold, italic, first, last));
}

int Font_AddSprite(int sprite, int first, bool proportional, int separation) {
    if (!Sprite_Exists(sprite)) return -1;
    // Goes through the code table, whereas Font_ReplaceSprite takes its codes directly. The string
    // is only needed while the font is being built.
    char* chars = SpriteCharacters(sprite, first, true);
    const int index = AddFont(new CFontZD(sprite, chars, proportional, separation));
    MEM_FREE(chars);
    return index;
}

int Font_AddSpriteExt(int sprite, const char* chars, bool proportional, int separation) {
    if (!Sprite_Exists(sprite)) return -1;
    return AddFont(new CFontZD(sprite, chars, proportional, separation));
}

namespace {

// Takes ownership of the replacement and deletes it if the index is out of range.
bool ReplaceFont(int font, CFontZD* replacement) {
    if (font < 0 || font >= FontTable().Count()) {
        delete replacement;
        return false;
    }
    // The slot keeps its name across the replacement. Set is handed a fresh copy, not the string
    // the slot still holds.
    char* name = FontTable().Names()[font] != nullptr ? String_Copy(FontTable().Names()[font]) : nullptr;
    FontTable().Set(font, replacement, name);
    return true;
}

}  // namespace

bool Font_ReplaceSprite(int font, int sprite, int first, bool proportional, int separation) {
    // Checked before any work, so a bad index or sprite leaves the existing font untouched.
    if (font < 0 || font >= FontTable().Count() || !Sprite_Exists(sprite)) return false;
    char* chars = SpriteCharacters(sprite, first, false);
    const bool ok = ReplaceFont(font, new CFontZD(sprite, chars, proportional, separation));
    MEM_FREE(chars);
    return ok;
}

bool Font_ReplaceSpriteExt(int font, int sprite, const char* chars, bool proportional, int separation) {
    if (font < 0 || font >= FontTable().Count() || !Sprite_Exists(sprite)) return false;
    return ReplaceFont(font, new CFontZD(sprite, chars, proportional, separation));
}

bool Font_Delete(int index) { return FontTable().Delete(index); }

int64_t Font_GetTexturePageSize() { return FontTexturePageSize; }
void Font_SetTexturePageSize(int64_t size) { FontTexturePageSize = size; }
