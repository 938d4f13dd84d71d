// The font resource: a sorted table of glyph records saying where each
// character's image lies and how far the pen moves after it, and the image the
// glyphs are cut from. Archive fonts cut their glyphs from a texture-page
// entry, sprite fonts from a sprite's frames, file fonts render them with
// FreeType into a glyph cache texture of their own, and the built-in font
// "debug" uses the renderer's overlay font image.
//
// The font table (archive fonts and those added at run time) lives here too.
#pragma once

#include <cstdint>

struct TexturePageEntry;
class CSprite;

// 16 bytes, little-endian, followed directly by kerningCount pairs
// {u16 left character, i16 amount}. Archive records are used in place.
struct __attribute__((packed)) GlyphRecord {
    uint16_t ch;
    int16_t x;       // 0xFFFF (-1): a file font's glyph not in the cache
    int16_t y;
    int16_t width;   // a sprite font's frame
    int16_t height;
    int16_t shift;   // pen advance
    int16_t offset;  // pen to the glyph's left edge
    uint16_t kerningCount;
};
static_assert(sizeof(GlyphRecord) == 16, "glyph records are 16 bytes");
constexpr int16_t GLYPH_NOT_CACHED = -1;
constexpr int GLYPH_MAX_KERNING_PAIRS = 128;
// The box character a missing character is shown as.
constexpr int GLYPH_MISSING_BOX = 0x25AF;

struct GlyphCacheCell {
    GlyphCacheCell* next;
    GlyphCacheCell* prev;
    GlyphRecord* glyph;
    int x, y;
    int64_t lastFrame;
};

// File fonts: equal cells on one texture, most recently filled first.
struct GlyphCache {
    GlyphCacheCell* first = nullptr;
    GlyphCacheCell* last = nullptr;
    int textureId = -1;
    int cellCount = 0;
    void* face = nullptr;  // FT_Face
    int cellWidth = 0, cellHeight = 0;
    int textureWidth = 0, textureHeight = 0;
    int hgap = 2, vgap = 2;
    GlyphCacheCell* cells = nullptr;  // the block every cell lives in

    bool Init(int cellW, int cellH, int side);
    // Places the glyph in the oldest cell, renders it there and answers the cell.
    GlyphCacheCell* Insert(GlyphRecord* glyph, int64_t frame, int ascender);
    void Free();
};

class CFontZD {
public:
    // Archive form: empty; LoadFromChunk fills it.
    CFontZD();
    // File form (FreeType).
    CFontZD(const char* file, int size, bool bold, bool italic, int first, int last);
    // Sprite form: one frame per character of the UTF-8 string.
    CFontZD(int sprite, const char* chars, bool proportional, int separation);
    // Bitmap form: glyph table {x, y, width, height} of characters first..last on a texture.
    CFontZD(const uint8_t (*table)[4], int first, int last, int textureId);
    ~CFontZD();
    CFontZD(const CFontZD&) = delete;
    CFontZD& operator=(const CFontZD&) = delete;

    // Fills the font from a FONT record (words in place); false when the record
    // or a glyph it names does not lie inside the archive.
    bool LoadFromChunk(const uint8_t* record, uint8_t* base);
    void LoadFreeType();
    void Clear();
    void InitTexture();
    void FreeTexture();

    // Null when the character and the box character are both missing. Makes a
    // file font's glyph resident.
    GlyphRecord* GetGlyph(int ch);
    int GetCharWidth(int ch);
    int TextWidth(const uint16_t* text);
    int TextHeight(const uint16_t* text) const;

    const char* GetName() const { return name; }
    int GetSize() const { return size; }
    bool GetBold() const { return bold != 0; }
    bool GetItalic() const { return italic != 0; }
    int GetFirst() const { return first; }
    int GetLast() const { return last; }
    // The page entry's handle, else the texture id.
    int32_t GetTexture() const;

    // Lines (UTF-16, zero-terminated); colours 0xBBGGRR; angle in degrees.
    void DrawLine(float x, float y, const uint16_t* line, uint32_t colour, float alpha);
    void DrawLineTransformed(float x, float y, const uint16_t* line, float xscale, float yscale, float angle,
                             uint32_t colour, float alpha);
    void DrawLineColour(float x, float y, const uint16_t* line, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                        float alpha);
    void DrawLineTransformedColour(float x, float y, const uint16_t* line, float xscale, float yscale, float angle,
                                   uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha);

    char* name = nullptr;
    int32_t size = 12;
    uint8_t bold = 0, italic = 0;
    int32_t charset = 0;
    int32_t antialias = 0;
    int32_t first = 32, last = 128;
    int32_t sprite = -1;
    int32_t textureWidth = 0, textureHeight = 0;
    int32_t lineHeight = 0;
    struct {
        int32_t size;
        uint8_t* data;
    } alphaMap{0, nullptr};
    int32_t texture = -1;
    TexturePageEntry* pageEntry = nullptr;
    int32_t glyphCount = 0;
    GlyphRecord** glyphs = nullptr;
    float xscale = 1.0f, yscale = 1.0f;
    float pixelBias = 0.0f;
    uint8_t* fileData = nullptr;
    int32_t fileSize = 0;
    GlyphCache cache;
    GlyphCacheCell** cacheCells = nullptr;

private:
    void ClearFields();
    // What the glyph quads are cut from: a device texture and the rectangle
    // origin on it; false when there is none.
    bool Source(struct DeviceTexture** device, float* tw, float* th, float* px, float* py);
    void DrawGlyphsColour(float x, float y, const uint16_t* line, float xscale, float yscale, float angle,
                          uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha);
    bool ownsGlyphs_ = false;     // glyph array (and records) are the font's own blocks
    bool ownsRecords_ = false;    // each record is a block of its own (file fonts)
    bool ownsPageEntry_ = false;  // the built-in font's entry
};

// --- The built-in font ---
// Characters 32..136 on the 256 x 128 overlay font image, with the image's
// own glyph records.
constexpr int DEFAULT_FONT_FIRST = 32;
constexpr int DEFAULT_FONT_LAST = 136;
// Makes the built-in font once; later calls do nothing.
void Font_CreateDefault();
CFontZD* Font_GetDefault();
// Deletes the built-in font (text shutdown).
void Font_DeleteDefault();

// --- The font table ---
// FreeType, then every font deleted (before the chunk walk).
void Font_Init();
bool Font_Load(uint8_t* data, uint32_t length, uint8_t* base);
void Font_InitTextures();
void Font_Shutdown();
bool Font_Exists(int index);
CFontZD* Font_Get(int index);
const char* Font_Name(int index);
int Font_Count();
int Font_FindByName(const char* name);
int Font_Add(const char* file, int size, bool bold, bool italic, int first, int last);
int Font_AddSprite(int sprite, int first, bool proportional, int separation);
int Font_AddSpriteExt(int sprite, const char* chars, bool proportional, int separation);
bool Font_ReplaceSprite(int font, int sprite, int first, bool proportional, int separation);
bool Font_ReplaceSpriteExt(int font, int sprite, const char* chars, bool proportional, int separation);
bool Font_Delete(int index);
// The 256 character codes of the FONT chunk's last 512 bytes; null without one.
extern const uint8_t* FontCodeTable;

// Side of a file font's glyph cache texture (font_set_dynamic_texture_size).
extern int FontDynamicTextureSize;
// font_texture_page_size.
int64_t Font_GetTexturePageSize();
void Font_SetTexturePageSize(int64_t size);

// The font_* members of the resource family.
void InitFontFunctions();
