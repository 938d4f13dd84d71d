// The texture table, texture-page entries and the textured quads every image ends in.
//
// A texture handle names a texture id (a row of the table) or a texture-page entry. Entry
// handles are checked numbers above TPE_HANDLE_BASE, never addresses: GR_TPE_ToHandle gives an
// entry's handle and GR_TPE_FromHandle refuses any number that names no registered entry.
#pragma once

#include <cstdint>

struct DeviceTexture;

struct TextureRecord {
    DeviceTexture* texture;  // null when creation failed or after release
    int16_t width;           // of the image (the used part of the device texture)
    int16_t height;
    float texelWidth;        // 1 / device texture width
    float texelHeight;
    uint8_t used;
};

struct TextureTableRec {
    TextureRecord** records;
    int count;
    int capacity;
};
extern TextureTableRec TextureTable;

// One image on a texture page (22 bytes, read in place from the archive; fields signed).
struct __attribute__((packed)) TexturePageEntry {
    int16_t x;            // source rectangle on the page
    int16_t y;
    int16_t width;
    int16_t height;
    int16_t xOffset;      // target: the stored (trimmed) image inside the full image
    int16_t yOffset;
    int16_t cropWidth;
    int16_t cropHeight;
    int16_t boundWidth;   // the full, untrimmed image
    int16_t boundHeight;
    int16_t texture;      // page index in the archive; texture id after loading
};
static_assert(sizeof(TexturePageEntry) == 22, "TexturePageEntry is 22 bytes");

// Handles of entries: TPE_HANDLE_BASE + registration index (above 16384, within int32).
constexpr int32_t TPE_HANDLE_BASE = 0x20000000;
int32_t GR_TPE_ToHandle(TexturePageEntry* entry);
TexturePageEntry* GR_TPE_FromHandle(int32_t handle);
// Forgets an entry (its memory is going away); its handle names nothing afterwards.
void GR_TPE_Unregister(const TexturePageEntry* entry);
// Forgets every entry (the archive is unloaded).
void GR_TPE_ClearHandles();

// A texture handle resolved: a texture id (entry null) or an entry (textureId its texture).
// False for -1 and for numbers that name neither.
bool GR_TextureHandle_Resolve(int32_t handle, int* textureId, TexturePageEntry** entry);

// Corner marks in quad colours (shader_enable_corner_id).
extern bool CornerIdEnabled;

// --- Table and creation ---
int GR_Texture_AllocSlot();
int GR_Texture_Create(int width, int height, bool renderTarget, bool withDepth, int surfaceFormat);
int GR_Texture_Register(DeviceTexture* texture, int width, int height);
int GR_Texture_CreateFromPixels(int width, int height, const void* data, uint32_t size);
class CBitmap32;
// -1 for a null bitmap.
int GR_Texture_CreateFromBitmap(const CBitmap32* bitmap);
int GR_Texture_CreateFromImageFile(const uint8_t* data, int length, int unused, uint32_t flags);
// A newer-layout page's extra word: the level count, flags bit 4.
void GR_Texture_SetPageExtra(int textureId, uint32_t extra);
int GR_Texture_CreateFromAlphaMap(int width, int height, const uint8_t* coverage);

// --- Queries and upkeep ---
bool GR_Texture_Exists(int id);
TextureRecord* GR_Texture_Get(int id);  // null for a bad or unused id
DeviceTexture* GR_Texture_GetD3D(int id);
float GR_Texture_GetWidth(int id);
float GR_Texture_GetHeight(int id);
void GR_Texture_Preload(int id);
void GR_Texture_SetPriority(int id, uint32_t priority);
void GR_Texture_Free(int id);
void GR_Texture_FlushAll();
void GR_Texture_FreeTable();
void GR_Texture_FreeAll();
// The 1x1 opaque white texture.
extern int WhiteTextureId;

// --- Quads (true when drawn or nothing to draw, false for an invalid handle) ---
// Positions, scales f32; colours engine 0xBBGGRR; alpha 0..1; angles radians.
bool GR_Texture_Draw(int id, float x, float y);
bool GR_Texture_DrawExt(int id, float xorigin, float yorigin, float x, float y, float xscale, float yscale,
                        float angle, uint32_t colour, float alpha);
bool GR_Texture_DrawPart(int id, float left, float top, float width, float height, float x, float y, float xscale,
                         float yscale, float angle, uint32_t colour, float alpha);
bool GR_Texture_DrawGeneral(int id, float left, float top, float width, float height, float x, float y,
                            float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                            uint32_t c4, float alpha);
bool GR_Texture_DrawTiled(int id, float xorigin, float yorigin, float x, float y, float xscale, float yscale,
                          bool htiled, bool vtiled, float left, float top, float width, float height,
                          uint32_t colour, float alpha);
// Corners top-left, top-right, bottom-right, bottom-left; colours are device words.
bool GR_Texture_DrawQuad(DeviceTexture* texture, float x1, float y1, float x2, float y2, float x3, float y3,
                         float x4, float y4, float u0, float v0, float u1, float v1, uint32_t c1, uint32_t c2,
                         uint32_t c3, uint32_t c4);
bool GR_TPE_Draw(TexturePageEntry* entry, float x, float y);
bool GR_TPE_DrawExt(TexturePageEntry* entry, float xorigin, float yorigin, float x, float y, float xscale,
                    float yscale, float angle, uint32_t colour, float alpha);
bool GR_TPE_DrawPart(TexturePageEntry* entry, float left, float top, float width, float height, float x, float y,
                     float xscale, float yscale, float angle, uint32_t colour, float alpha);
bool GR_TPE_DrawGeneral(TexturePageEntry* entry, float left, float top, float width, float height, float x,
                        float y, float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                        uint32_t c4, float alpha);
bool GR_TPE_DrawTiled(TexturePageEntry* entry, float xorigin, float yorigin, float x, float y, float xscale,
                      float yscale, bool htiled, bool vtiled, float left, float top, float width, float height,
                      uint32_t colour, float alpha);
bool GR_TPE_DrawPos(TexturePageEntry* entry, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                    float y4, uint32_t colour, float alpha);

// --- Embedded images (EMBI) ---
struct EmbeddedImage {
    const char* name;
    TexturePageEntry* entry;
};
extern EmbeddedImage* EmbeddedImages;
extern int EmbeddedImageCount;
bool GR_EmbeddedImages_Load(uint8_t* data, uint32_t length, uint8_t* base);
EmbeddedImage* GR_EmbeddedImage_Find(const char* name, bool partial);
