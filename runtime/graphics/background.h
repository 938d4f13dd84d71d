// The background resource: one image drawn whole, scaled, stretched, in part,
// with four corner colours or tiled. Archive backgrounds draw from a texture-
// page entry of the archive; backgrounds made at run time own a CBitmap32, a
// texture and a page entry of their own. New-layout archives add the tile-set
// words the tile-map code reads.
#pragma once

#include <cstdint>

class CBitmap32;
class IBitmap;
struct TexturePageEntry;

// Single-precision pi of the degree-to-radian conversion of the drawers.
constexpr float BACKGROUND_PI = 3.1415927f;

// The BGND record's fixed part: five words (name, three flags, page entry),
// then in new-layout archives the version word.
constexpr uint32_t BACKGROUND_RECORD_WORDS = 5;
constexpr uint32_t BACKGROUND_RECORD_WORDS_LAYERS = 6;
// Version 2 and later records carry the tile-set words 6 to 15 and the frame
// table from word 16.
constexpr uint32_t BACKGROUND_TILESET_VERSION = 2;
constexpr uint32_t BACKGROUND_TILESET_TABLE_WORD = 16;

class CBackground {
public:
    CBackground();
    ~CBackground();
    CBackground(const CBackground&) = delete;
    CBackground& operator=(const CBackground&) = delete;

    // Releases the bitmap, texture and own page entry; size, flags and tile-set
    // words 0.
    void Clear();
    // Clear, then the object is freed.
    static void Delete(CBackground* background);

    // Fills the background from its BGND record (the record's address; offsets
    // from the archive base). False (after a damage report) when the page entry
    // or the tile-set part does not lie inside the archive. newLayout: the
    // archive has layers (the version word and the tile-set words exist).
    bool LoadFromChunk(const uint8_t* record, uint8_t* base, bool newLayout);

    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    bool GetTransparent() const { return transparent_ != 0; }
    bool GetSmooth() const { return smooth_ != 0; }
    bool GetPreload() const { return preload_ != 0; }
    // The page entry's handle when there is an entry, else the texture id.
    int32_t GetTexture() const;
    // The page entry (null when none) and the own texture (-1 when none).
    TexturePageEntry* GetTexturePageEntry() const { return entry_; }
    int GetTextureId() const { return texture_; }
    bool OwnsTexturePageEntry() const { return ownsEntry_; }
    const CBitmap32* GetBitmap() const { return bitmap_; }

    void FreeTexture();
    void CreateTexture();
    TexturePageEntry* CreateTexturePageEntry();

    // Reads the file at a resolved path and decodes it by content (JPEG, GIF,
    // then PNG only for data beginning 89 "PNG"); always true.
    bool LoadFromFile(const char* path, bool transparent, bool smooth, bool preload, bool keepAlpha);
    bool LoadFromPNG(const uint8_t* data, uint32_t size, bool transparent, bool smooth, bool preload, bool keepAlpha);
    bool LoadFromJPEG(const uint8_t* data, uint32_t size, bool transparent, bool smooth, bool preload,
                      bool keepAlpha);
    bool LoadFromGIF(const uint8_t* data, uint32_t size, bool transparent, bool smooth, bool preload, bool keepAlpha);
    bool CreateFromImage(const uint32_t* pixels, int width, int height, bool transparent, bool smooth, bool preload,
                         bool keepAlpha);
    void CreateFromBitmap(IBitmap* image, bool transparent, bool smooth, bool preload, bool keepAlpha);
    void CreateFromColour(int width, int height, uint32_t colour, bool preload);
    void CreateGradient(int width, int height, uint32_t colour1, uint32_t colour2, int kind, bool preload);
    void SetAlphaFrom(const CBackground& other);
    void Assign(const CBackground& source);
    bool CreateBitmapFromTexture();

    // Angles in degrees; colours 0xBBGGRR.
    void Draw(float x, float y);
    void DrawExt(float x, float y, float xscale, float yscale, float angle, uint32_t colour, float alpha);
    void DrawStretched(float x, float y, float width, float height, uint32_t colour, float alpha);
    void DrawPart(float left, float top, float width, float height, float x, float y, float xscale, float yscale,
                  uint32_t colour, float alpha);
    void DrawGeneral(float left, float top, float width, float height, float x, float y, float xscale, float yscale,
                     float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha);
    void DrawTiled(float x, float y, float xscale, float yscale, bool htiled, bool vtiled, float left, float top,
                   float width, float height, uint32_t colour, float alpha);

    // Tile-set words (new-layout archives, record version 2 and later).
    int32_t tileWidth = 0;
    int32_t tileHeight = 0;
    int32_t tileHBorder = 0;
    int32_t tileVBorder = 0;
    int32_t tileColumns = 0;
    int32_t tileFramesPerTile = 0;
    int32_t tileCount = 0;
    int64_t tileFrameTime = 0;  // microseconds
    // tileCount x tileFramesPerTile int32 frame words in the archive.
    const uint8_t* tileFrameTable = nullptr;

private:
    void BuildImage(CBitmap32* bitmap, bool preload);

    int32_t width_ = 0;
    int32_t height_ = 0;
    uint8_t transparent_ = 0;
    uint8_t smooth_ = 0;
    uint8_t preload_ = 0;
    int32_t texture_ = -1;
    CBitmap32* bitmap_ = nullptr;
    TexturePageEntry* entry_ = nullptr;
    bool ownsEntry_ = false;
};
