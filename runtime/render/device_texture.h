// Device textures: the wrapper of one device texture (size, format, CPU copy, creation on
// demand), binding to sampler stages, render targets with their stack of saved target sets,
// and the images built into the engine.
#pragma once

#include <cstdint>

#include "platform/gfx/gfx_types.h"

// Engine texture-format codes.
enum : int {
    TEXFMT_NONE = 0,
    TEXFMT_DXT1 = 1,
    TEXFMT_DXT2 = 2,
    TEXFMT_DXT3 = 3,
    TEXFMT_DXT4 = 4,
    TEXFMT_DXT5 = 5,
    TEXFMT_A8R8G8B8 = 6,
    TEXFMT_D32 = 7,
    TEXFMT_D24S8 = 8,
    TEXFMT_R16F = 9,
    TEXFMT_R32F = 10,
    TEXFMT_A4R4G4B4 = 11,
};
// The device format of an engine code (codes above 11 are device formats themselves).
uint32_t TextureFormat_ToDevice(int format);

// DeviceTexture_Create flags.
enum : uint32_t {
    DEVTEX_CREATE_RENDERTARGET = 2,
    DEVTEX_CREATE_DEPTH = 8,
};

// DeviceTexture::flags.
enum : uint32_t {
    DEVTEX_NEEDS_UPLOAD = 1u << 0,  // a render target drew into the surface; copy before sampling
    DEVTEX_PAGE_EXTRA = 1u << 4,    // texture page with an extra word
    DEVTEX_RENDERTARGET = 1u << 8,
    DEVTEX_POOL_DEFAULT = 1u << 16,
    DEVTEX_POOL_MANAGED = 1u << 17,
};

struct DeviceTexture {
    int format;
    int width;   // of the device texture
    int height;
    int levels;
    uint32_t flags;
    GfxTexture texture;        // none until created (on demand) or after a flush
    GfxSurface surface;        // render target: its own surface; otherwise level 0
    GfxSurface depthSurface;   // render target only
    uint8_t* pixelBlock;       // CPU copy: width x height x 4 + 16 bytes (memory manager)
    uint8_t* pixels;           // pixelBlock rounded up to 16; rows width x 4 apart
    const uint8_t* imageData;  // kept encoded image or "RAW " block (on demand)
    uint32_t imageSize;
    bool ownsImageData;
    int64_t deviceBytes;  // what its device objects hold in the driver, as counted held
    DeviceTexture* next;
    DeviceTexture* prev;  // null for the list's first
};

struct TextureImageInfo {
    int width;
    int height;
    int bitsPerPixel;
    int mipLevels;
    int format;
    int resourceType;
    int fileKind;
};

// Newest first.
extern DeviceTexture* DeviceTextureList;
// Textures are made at their first use while CreateTexturesOnDemand (runtime/run/command_line.h)
// is set; it is read once at start.
// The frame's texture-swap count (frame statistics).
extern int GR_FrameTextureSwaps;
// The global texture scale (texture_global_scale), 1 by default.
extern int TextureGlobalScale;

// Whether the texture is a live wrapper (stray pointers are refused).
bool DeviceTexture_IsLive(const DeviceTexture* texture);

DeviceTexture* DeviceTexture_Create(int width, int height, int unused, uint32_t flags, int format);
DeviceTexture* DeviceTexture_CreateFromRaw(const uint32_t* pixels, int width, int height, TextureImageInfo* info);
// "RAW " block or encoded image (PNG); null on failure.
DeviceTexture* GR_D3D_CreateTextureFromImage(const uint8_t* data, uint32_t size, TextureImageInfo* info, int format,
                                             int unused);
bool DeviceTexture_CreateFromPixels(DeviceTexture* texture, int level, int width, int height, const void* pixels);
bool GR_D3D_UpdateTextureRect(DeviceTexture* texture, int x, int y, int width, int height);
void SetupD3DTexture(DeviceTexture* texture);
void DeviceTexture_EnsureCreated(DeviceTexture* texture);
void DeviceTexture_DecodeImage(DeviceTexture* texture);
void DeviceTexture_SetFlagBits(DeviceTexture* texture, int pool);
void DeviceTexture_Upload(DeviceTexture* texture);

// Binds the texture (or none) on stage 0..8.
void GR_D3D_SetTexture(int stage, DeviceTexture* texture);
void GR_D3D_SetTextureBlending(bool modulate);

// Render targets.
constexpr int RENDER_TARGET_STAGES = 4;
constexpr int RENDER_TARGET_STACK_SIZE = 8;
bool GR_D3D_SetRenderTarget(int stage, DeviceTexture* texture);
bool GR_D3D_PushRenderTarget();
bool GR_D3D_PopRenderTarget();
void GR_D3D_PopAllRenderTargets();
// Drops every saved set without restoring (scene begin and end).
void GR_D3D_DropRenderTargets();
int GR_D3D_RenderTargetDepth();
// The texture set as render target on the stage (null: the back buffer).
DeviceTexture* GR_D3D_GetRenderTarget(int stage);

void GR_D3D_FreeTexture(DeviceTexture* texture);
void GR_D3D_FlushTexture(DeviceTexture* texture);
void GR_D3D_PrefetchTexture(DeviceTexture* texture);
int GR_D3D_MaxTextureSize();
void GR_D3D_Texture_PreLoad(DeviceTexture* texture);
void GR_D3D_Texture_SetPriority(DeviceTexture* texture, uint32_t priority);

// Built-in images: u32 count, count pairs {u32 size, u32 offset from the table start}, the files.
// The program's table (drawn at build time) holds 17: 0 an unused magenta and black checkerboard,
// 1 to 14 the 64 x 64 particle shapes, 15 the 256 x 128 overlay font (DXT5 DDS files), 16 the
// 1024 x 1024 splash (PNG).
constexpr int BUILTIN_IMAGE_COUNT = 17;
const uint8_t* GR_BuiltinImages_Table();
void GR_BuiltinImages_Init(const uint8_t* table);
// Null before GR_BuiltinImages_Init; null after a runtime error that is not fatal for an index
// outside the table.
DeviceTexture* GR_BuiltinImages_CreateTexture(int index);
bool GR_BuiltinImages_Contains(const void* address);

// The overlay font's glyph records (image 15), made with its image: characters 32 to 136, in
// texels of the 256 x 128 texture.
struct BuiltinGlyph {
    uint8_t x, y, width, height;
};
constexpr int BUILTIN_FONT_FIRST_CHAR = 32;
constexpr int BUILTIN_FONT_GLYPHS = 105;
const BuiltinGlyph* GR_BuiltinFont_Glyphs();

// PNG decoding into 0xAARRGGBB pixels (memory manager block, rows width x 4 apart); null on failure.
uint32_t* Image_DecodePNG(const uint8_t* data, uint32_t size, int* width, int* height);
// Decodes a PNG of exactly width x height into rows pitch bytes apart, as Image_DecodePNG's words;
// false when it is no PNG, another size, or broken.
bool Image_DecodePNGInto(const uint8_t* data, uint32_t size, int width, int height, uint8_t* rows, int32_t pitch);
// The size in a PNG header; -1, -1 and false for data that is no PNG. scaled divides by
// TextureGlobalScale.
bool Image_ReadPNGSize(const uint8_t* data, uint32_t size, int* width, int* height, bool scaled);
