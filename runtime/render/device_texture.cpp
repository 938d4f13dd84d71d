/*
 * Keeps the textures and render targets that drawing uses, each as a wrapper on one linked list
 * that joins a CPU copy or an encoded image to its device objects. Wrappers come from plain
 * pixels, "RAW " blocks, PNG or DDS data, and decoding ends in a locked level that the driver
 * takes over. With CreateTexturesOnDemand set, the device texture is made later by
 * SetupD3DTexture, usually when the wrapper is first bound, and can be dropped and rebuilt from
 * the data kept. Render targets have a table of current wrappers and a stack of saved sets, which
 * freeing and flushing must consult before a wrapper loses its objects. Creation and release also
 * keep the count of held device memory in step.
 */
#include "runtime/render/device_texture.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <unordered_set>

#include "platform/gfx/gfx_device.h"
#include "runtime/core/archive_view.h"
#include "runtime/core/command_line_flags.h"
#include "runtime/core/console.h"
#include "runtime/core/error_report.h"
#include "runtime/core/memory_count.h"
#include "runtime/core/memory_manager.h"
#include "runtime/render/batch.h"
#include "runtime/render/device.h"
#include "runtime/render/png_rgba8.h"
#include "runtime/render/surface_paint.h"
#include "runtime/render/texture_compress.h"

// A little-endian image count, then eight bytes for each image: its size and its offset from the
// start of the table.
extern "C" const uint8_t zindral_builtin_image_table[];
extern "C" const uint8_t zindral_builtin_font_glyphs[];

// Head of a doubly linked list: NewWrapper puts new wrappers in front and Unlink takes them out.
// The set behind LiveWrappers must hold the same wrappers.
DeviceTexture* DeviceTextureList = nullptr;
// Grows when a bound wrapper differs from the one bound before it, whatever the stage: binding A,
// A, B from a fresh start adds two. Binding null neither counts nor forgets the last wrapper.
int GR_FrameTextureSwaps = 0;
// Divisor for PNG sizes that are read with `scaled` set; 1 or less leaves them alone. DDS images
// and "RAW " blocks do not use it.
int TextureGlobalScale = 1;

namespace {

constexpr uint32_t kRawMagic = 0x20574152u;  // "RAW "

// One saved entry of the target stack. Its surfaces are references taken by the push, which a pop
// or a drop must give back once.
struct RenderTargetSet {
    GfxSurface surfaces[RENDER_TARGET_STAGES];
    GfxSurface depth;
    // Plain pointers without a reference: GR_D3D_FreeTexture refuses a wrapper found here, and
    // GR_D3D_FlushTexture sets the entry to null.
    DeviceTexture* textures[RENDER_TARGET_STAGES];
};

// The wrappers of DeviceTextureList, for the live test without a walk. Never
// destroyed, so wrappers freed during exit still find it.
std::unordered_set<const DeviceTexture*>& LiveWrappers() {
    static auto* live = new std::unordered_set<const DeviceTexture*>;
    return *live;
}

// Only the entries below RenderTargetStackDepth are in use.
RenderTargetSet RenderTargetStack[RENDER_TARGET_STACK_SIZE];
int RenderTargetStackDepth = 0;
// The wrapper last set on each stage; null where there was none, or where it has since been freed
// or flushed.
DeviceTexture* CurrentTargets[RENDER_TARGET_STAGES] = {};
// Compared by address only and not owned. It is cleared when its wrapper goes, so a new wrapper at
// the same address still counts as a swap.
DeviceTexture* LastBoundTexture = nullptr;

const uint8_t* BuiltinImageTable = nullptr;
uint32_t BuiltinImageBytes = 0;

// Reads a little-endian word byte by byte, so the pointer needs no alignment and the host's byte
// order does not matter.
uint32_t ReadU32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

bool IsPNG(const uint8_t* data, uint32_t size) {
    static const uint8_t kSig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return data != nullptr && size >= 8 && std::memcmp(data, kSig, 8) == 0;
}

// The smallest power of two that is not below the size, held to the limit: 300 gives 512, and 5000
// with a limit of 4096 gives 4096. Zero and negative sizes give 1.
int RoundSize(int size, int limit) {
    int p = 1;
    while (p < size && p < limit) p <<= 1;
    return p > limit ? limit : p;
}

int BytesPerPixel(int format) { return format == TEXFMT_A4R4G4B4 ? 2 : 4; }

// Follows the pool bits left by DeviceTexture_SetFlagBits; a wrapper with neither bit set counts
// as managed.
uint32_t DevicePool(const DeviceTexture* t) {
    return (t->flags & DEVTEX_POOL_DEFAULT) ? GFX_POOL_DEFAULT : GFX_POOL_MANAGED;
}

// What the driver takes for a device object besides its pixels (its texture
// or renderbuffer, views and framebuffer records: about 6 KB for the three
// of a render target, measured on the software driver).
constexpr int64_t kDeviceObjectBytes = 2048;

// The bytes of w x h pixels of a device format; 4 a pixel for one not named.
int64_t FormatBytes(uint32_t format, uint32_t w, uint32_t h) {
    // Widened before multiplying: 16384 x 16384 pixels of 16 bytes make 2^32, one more than 32
    // bits can hold.
    const int64_t pixels = int64_t{w} * int64_t{h};
    switch (format) {
        case GFX_FMT_R5G6B5: case GFX_FMT_A1R5G5B5: case GFX_FMT_A4R4G4B4: case GFX_FMT_A8L8: case GFX_FMT_R16F:
        case GFX_FMT_D16:
            return pixels * 2;
        case GFX_FMT_A8: case GFX_FMT_L8:
            return pixels;
        case GFX_FMT_A16B16G16R16F: case GFX_FMT_G32R32F:
            return pixels * 8;
        case GFX_FMT_A32B32G32R32F:
            return pixels * 16;
        case GFX_FMT_DXT1:
            // Compressed formats are stored in 4 x 4 blocks and a partial block takes a whole one:
            // 5 x 5 pixels need 2 x 2 blocks, so 32 bytes in DXT1 and 64 in DXT5.
            return int64_t{(w + 3) / 4} * ((h + 3) / 4) * 8;
        case GFX_FMT_DXT2: case GFX_FMT_DXT3: case GFX_FMT_DXT4: case GFX_FMT_DXT5:
            return int64_t{(w + 3) / 4} * ((h + 3) / 4) * 16;
        default:
            return pixels * 4;
    }
}

int64_t SurfaceBytes(GfxSurface surface) {
    GfxSurfaceDesc desc{};
    if (!surface || GfxFailed(D3DDevice->GetSurfaceDesc(surface, &desc))) return 0;
    // Types 0 and 1 count as one sample. A 256 x 256 surface of 4-byte pixels with 4 samples comes
    // to 2048 + 262144 * 4 = 1050624 bytes.
    const int64_t samples = desc.MultiSampleType >= 2 ? desc.MultiSampleType : 1;
    return kDeviceObjectBytes + FormatBytes(desc.Format, desc.Width, desc.Height) * samples;
}

bool IsRenderTarget(const DeviceTexture* t) { return (t->flags & DEVTEX_RENDERTARGET) != 0; }

// The memory held follows what the wrapper's device objects take in the
// driver: every level of its texture, and a render target's own colour and
// depth surfaces (any other surface is a view of a texture level).
void NoteDeviceObjects(DeviceTexture* t) {
    int64_t bytes = 0;
    if (D3DDevice != nullptr) {
        if (t->texture) {
            bytes += kDeviceObjectBytes;
            const uint32_t levels = D3DDevice->GetLevelCount(t->texture);
            for (uint32_t l = 0; l < levels; ++l) {
                GfxSurfaceDesc desc{};
                // A level that cannot be described counts as nothing.
                if (GfxSucceeded(D3DDevice->GetLevelDesc(t->texture, l, &desc)))
                    bytes += FormatBytes(desc.Format, desc.Width, desc.Height);
            }
        }
        // A plain texture's surface is its own level 0, which the loop above has already counted,
        // so only a render target adds its colour surface.
        if (IsRenderTarget(t)) bytes += SurfaceBytes(t->surface);
        bytes += SurfaceBytes(t->depthSurface);
    }
    // Only the change since the last count is passed on, so calling this again with the same
    // objects adds nothing. From 6144 bytes to 10240 it notes 4096, and after objects have gone
    // the difference is negative.
    Memory_NoteHeld(bytes - t->deviceBytes);
    t->deviceBytes = bytes;
}

// Drops the device side only; the CPU copy and the kept image stay, so SetupD3DTexture can build
// the objects again. With the handles and the count cleared, a second call does nothing.
void ReleaseObjects(DeviceTexture* t) {
    Memory_NoteHeld(-t->deviceBytes);
    t->deviceBytes = 0;
    if (D3DDevice != nullptr) {
        if (t->surface) D3DDevice->Release(t->surface);
        if (t->depthSurface) D3DDevice->Release(t->depthSurface);
        if (t->texture) D3DDevice->Release(t->texture);
    }
    t->surface = GfxSurface{};
    t->depthSurface = GfxSurface{};
    t->texture = GfxTexture{};
}

void Unlink(DeviceTexture* t) {
    // The erase is also the test for membership: a wrapper already taken out returns here, before
    // its cleared links could make the list head null.
    if (LiveWrappers().erase(t) == 0) return;
    if (t->prev != nullptr) t->prev->next = t->next;
    else DeviceTextureList = t->next;
    if (t->next != nullptr) t->next->prev = t->prev;
    t->next = t->prev = nullptr;
}

// The three objects of a render target at the wrapper's size; the last failing result or OK.
GfxResult CreateRenderTargetObjects(DeviceTexture* t) {
    // Drawing goes to the surface and sampling reads the texture; DeviceTexture_Upload copies the
    // one to the other. The colour and depth surfaces share their size and sample type, as
    // Direct3D demands of a pair used together.
    const uint32_t format = TextureFormat_ToDevice(t->format);
    GfxResult r = D3DDevice->CreateTexture(t->width, t->height, 1, GFX_USAGE_RENDERTARGET, format, GFX_POOL_DEFAULT,
                                           &t->texture);
    if (GfxFailed(r)) return r;
    r = D3DDevice->CreateRenderTarget(t->width, t->height, format, static_cast<uint32_t>(MultisampleType), 0, false,
                                      &t->surface);
    // Objects made before a failure stay in the wrapper; DeviceTexture_Create gets rid of them
    // through FreeWrapper.
    if (GfxFailed(r)) return r;
    r = D3DDevice->CreateDepthStencilSurface(t->width, t->height, PresentParams.AutoDepthStencilFormat,
                                             static_cast<uint32_t>(MultisampleType), 0, true, &t->depthSurface);
    NoteDeviceObjects(t);
    return r;
}

// Copies rows of the CPU copy into level `level` of the device texture.
bool UploadFromCopy(DeviceTexture* t, int level) {
    if (D3DDevice == nullptr || !t->texture || t->pixels == nullptr) return false;
    const int bpp = BytesPerPixel(t->format);
    const int w = t->width >> level;
    const int h = t->height >> level;
    // A level whose side shifts down to nothing is refused: level 3 of a 4 x 4 texture would be 4
    // >> 3 = 0 wide.
    if (w <= 0 || h <= 0) return false;
    const size_t rowBytes = static_cast<size_t>(w) * bpp;
    const size_t srcPitch = static_cast<size_t>(t->width) * bpp;
    if (t->flags & DEVTEX_POOL_MANAGED) {
        GfxLockedRect lr;
        if (GfxFailed(D3DDevice->LockRect(t->texture, static_cast<uint32_t>(level), &lr, nullptr, 0))) return false;
        // Row by row, because the driver's pitch may be wider than the packed rows of the copy.
        for (int y = 0; y < h; ++y)
            std::memcpy(static_cast<uint8_t*>(lr.pBits) + static_cast<size_t>(y) * lr.Pitch,
                        t->pixels + static_cast<size_t>(y) * srcPitch, rowBytes);
        D3DDevice->UnlockRect(t->texture, static_cast<uint32_t>(level));
        return true;
    }
    // A default-pool texture is not locked directly. The pixels go into a system-memory texture of
    // the same size and format, and UpdateTexture hands that to the driver.
    GfxTexture staging;
    if (GfxFailed(D3DDevice->CreateTexture(t->width, t->height, 1, 0, TextureFormat_ToDevice(t->format),
                                           GFX_POOL_SYSTEMMEM, &staging))) {
        DebugConsole->Output("Failed CreateTexture on SystemMem");
        return false;
    }
    GfxLockedRect lr;
    bool ok = GfxSucceeded(D3DDevice->LockRect(staging, 0, &lr, nullptr, 0));
    if (ok) {
        for (int y = 0; y < h; ++y)
            std::memcpy(static_cast<uint8_t*>(lr.pBits) + static_cast<size_t>(y) * lr.Pitch,
                        t->pixels + static_cast<size_t>(y) * srcPitch, rowBytes);
        D3DDevice->UnlockRect(staging, 0);
        ok = GfxSucceeded(D3DDevice->UpdateTexture(staging, t->texture));
    }
    // The staging texture belongs to this call and goes whether or not the lock and the update
    // worked.
    D3DDevice->Release(staging);
    return ok;
}

// Scales width x height pixels to the new size by point sampling (the global texture scale).
uint32_t* ScalePixels(const uint32_t* src, int w, int h, int nw, int nh) {
    // The result belongs to the caller, who frees it with MEM_FREE.
    auto* out = static_cast<uint32_t*>(MEM_ALLOC(static_cast<uint32_t>(nw) * static_cast<uint32_t>(nh) * 4u));
    for (int y = 0; y < nh; ++y) {
        // Rounds down, so the source row stays below h: going from 4 rows to 2 takes rows 0 and 2,
        // from 2 to 4 takes 0, 0, 1, 1. The product is 64-bit so that large images do not overflow
        // it.
        const int sy = static_cast<int>(static_cast<int64_t>(y) * h / nh);
        for (int x = 0; x < nw; ++x) out[y * nw + x] = src[sy * w + static_cast<int>(static_cast<int64_t>(x) * w / nw)];
    }
    return out;
}

// Creates a texture of exactly w x h and has `fill` write its pixels (0xAARRGGBB words, rows `pitch`
// bytes apart) into the locked level: the managed texture itself, or the staging copy of a default one.
// False when the device refuses the texture or `fill` fails.
template <class Fill>
bool CreateFilled(DeviceTexture* t, int w, int h, const Fill& fill) {
    if (D3DDevice == nullptr) return false;
    // The pool is chosen once and recorded in the flags, because later updates decide from those
    // bits whether to lock the texture or go through staging.
    const uint32_t pool = static_cast<uint32_t>(ManagedPoolMode) == 1 ? GFX_POOL_MANAGED : GFX_POOL_DEFAULT;
    DeviceTexture_SetFlagBits(t, static_cast<int>(pool));
    GfxResult r = D3DDevice->CreateTexture(static_cast<uint32_t>(w), static_cast<uint32_t>(h), 1, 0,
                                           GFX_FMT_A8R8G8B8, pool, &t->texture);
    if (GfxFailed(r)) return false;
    // Stays true when a lock fails, so once the texture exists only `fill` itself can turn the
    // result into a failure.
    bool filled = true;
    if (pool == GFX_POOL_MANAGED) {
        GfxLockedRect lr;
        if (GfxSucceeded(D3DDevice->LockRect(t->texture, 0, &lr, nullptr, 0))) {
            filled = fill(static_cast<uint8_t*>(lr.pBits), lr.Pitch);
            D3DDevice->UnlockRect(t->texture, 0);
        }
    } else {
        GfxTexture staging;
        if (GfxSucceeded(D3DDevice->CreateTexture(w, h, 1, 0, GFX_FMT_A8R8G8B8, GFX_POOL_SYSTEMMEM, &staging))) {
            GfxLockedRect lr;
            if (GfxSucceeded(D3DDevice->LockRect(staging, 0, &lr, nullptr, 0))) {
                filled = fill(static_cast<uint8_t*>(lr.pBits), lr.Pitch);
                D3DDevice->UnlockRect(staging, 0);
                // Pixels that were only partly decoded are not sent to the texture.
                if (filled) D3DDevice->UpdateTexture(staging, t->texture);
            }
            D3DDevice->Release(staging);
        }
    }
    if (!filled) return false;
    // The wrapper keeps a reference to level 0 as its surface; ReleaseObjects gives it back.
    // DeviceTexture_Upload recognises a plain texture by this surface being level 0 itself.
    D3DDevice->GetSurfaceLevel(t->texture, 0, &t->surface);
    NoteDeviceObjects(t);
    return true;
}

// Fills a managed texture of exactly width x height from decoded pixels.
bool CreateFromDecoded(DeviceTexture* t, const uint32_t* pixels, int w, int h) {
    return CreateFilled(t, w, h, [&](uint8_t* bits, int32_t pitch) {
        for (int y = 0; y < h; ++y)
            std::memcpy(bits + static_cast<size_t>(y) * pitch, pixels + y * w, static_cast<size_t>(w) * 4);
        return true;
    });
}

// DDS files: DXT1..5 and 32-bit RGB, level 0.
struct DDSImage {
    // A view of an encoded or freshly compressed image. The bits are not owned and must stay valid
    // until CreateFromDDS has copied them.
    int width, height, format;
    bool alphaFromMask;  // 32-bit RGB without an alpha mask: alpha 255
    const uint8_t* bits;
    uint32_t bytes;
};

// Checks the header and the amount of data before anything is copied, and writes `out` only on
// success. Cube maps, mip levels and other pixel layouts get no handling of their own: what passes
// is read as one level 0 image.
bool ParseDDS(const uint8_t* data, uint32_t size, DDSImage* out) {
    // The pixels start after 128 bytes: the four of "DDS " and a header that gives its own size as
    // 124.
    if (data == nullptr || size < 128 || ReadU32(data) != 0x20534444u || ReadU32(data + 4) != 124) return false;
    const uint32_t h = ReadU32(data + 12), w = ReadU32(data + 16);
    // The limit also keeps the byte counts below within 32 bits: 16384 x 16384 x 4 is 2^30.
    if (w == 0 || h == 0 || w > 16384 || h > 16384) return false;
    const uint32_t pfFlags = ReadU32(data + 80), fourCC = ReadU32(data + 84);
    DDSImage img{static_cast<int>(w), static_cast<int>(h), 0, false, data + 128, 0};
    // Sides are rounded up to whole blocks: 6 x 6 pixels are 4 blocks, so 32 bytes in DXT1 and 64
    // in the other formats.
    const uint64_t blocks = uint64_t((w + 3) / 4) * ((h + 3) / 4);
    // In the DDS pixel format, flag 0x4 says that the four-character code is valid, 0x40 that the
    // colour masks are, and 0x1 that there is an alpha mask.
    if (pfFlags & 0x4) {
        switch (fourCC) {
            case GFX_FMT_DXT1: img.format = TEXFMT_DXT1; img.bytes = static_cast<uint32_t>(blocks * 8); break;
            case GFX_FMT_DXT2: img.format = TEXFMT_DXT2; img.bytes = static_cast<uint32_t>(blocks * 16); break;
            case GFX_FMT_DXT3: img.format = TEXFMT_DXT3; img.bytes = static_cast<uint32_t>(blocks * 16); break;
            case GFX_FMT_DXT4: img.format = TEXFMT_DXT4; img.bytes = static_cast<uint32_t>(blocks * 16); break;
            case GFX_FMT_DXT5: img.format = TEXFMT_DXT5; img.bytes = static_cast<uint32_t>(blocks * 16); break;
            default: return false;
        }
    } else if ((pfFlags & 0x40) && ReadU32(data + 88) == 32 && ReadU32(data + 92) == 0xFF0000u &&
               ReadU32(data + 96) == 0xFF00u && ReadU32(data + 100) == 0xFFu) {
        img.format = TEXFMT_A8R8G8B8;
        // The fourth byte is taken as alpha only when the header both announces alpha and puts its
        // mask in the top byte; otherwise the upload writes 255 there.
        img.alphaFromMask = !((pfFlags & 0x1) && ReadU32(data + 104) == 0xFF000000u);
        img.bytes = w * h * 4;
    } else {
        return false;
    }
    // The subtraction cannot wrap, as the size is at least 128 here. A file cut short is refused,
    // while extra data such as further mip levels is ignored.
    if (img.bytes > size - 128) return false;
    *out = img;
    return true;
}

bool CreateFromDDS(DeviceTexture* t, const DDSImage& img) {
    if (D3DDevice == nullptr) return false;
    DeviceTexture_SetFlagBits(t, ManagedPoolMode);
    if (GfxFailed(D3DDevice->CreateTexture(static_cast<uint32_t>(img.width), static_cast<uint32_t>(img.height), 1, 0,
                                           TextureFormat_ToDevice(img.format), GFX_POOL_MANAGED, &t->texture)))
        return false;
    const bool compressed = img.format != TEXFMT_A8R8G8B8;
    const uint32_t blockBytes = img.format == TEXFMT_DXT1 ? 8 : 16;
    // For compressed formats a row is a row of blocks. A 10 x 10 DXT1 image has three blocks
    // across, so 24 bytes a row, and three rows.
    const uint32_t rowBytes = compressed ? static_cast<uint32_t>((img.width + 3) / 4) * blockBytes
                                         : static_cast<uint32_t>(img.width) * 4;
    const uint32_t rows = compressed ? static_cast<uint32_t>((img.height + 3) / 4) : static_cast<uint32_t>(img.height);
    GfxLockedRect lr;
    if (GfxSucceeded(D3DDevice->LockRect(t->texture, 0, &lr, nullptr, 0))) {
        for (uint32_t r = 0; r < rows; ++r) {
            uint8_t* dst = static_cast<uint8_t*>(lr.pBits) + static_cast<size_t>(r) * lr.Pitch;
            std::memcpy(dst, img.bits + static_cast<size_t>(r) * rowBytes, rowBytes);
            // Set only for 32-bit images, where each pixel lies as B, G, R, A and the fourth byte
            // is alpha.
            if (img.alphaFromMask)
                for (uint32_t x = 0; x < rowBytes; x += 4) dst[x + 3] = 0xFF;
        }
        D3DDevice->UnlockRect(t->texture, 0);
    }
    D3DDevice->GetSurfaceLevel(t->texture, 0, &t->surface);
    NoteDeviceObjects(t);
    return true;
}

// Size and format of an encoded image (PNG or DDS); false for anything else.
bool ReadImageInfo(const uint8_t* data, uint32_t size, int* width, int* height, int* format) {
    // DDS is tried first; its leading magic number cannot match a PNG, so the order costs nothing
    // but the check.
    DDSImage dds;
    if (ParseDDS(data, size, &dds)) {
        *width = dds.width;
        *height = dds.height;
        *format = dds.format;
        return true;
    }
    *format = TEXFMT_A8R8G8B8;
    // The size as stored in the file; the global scale is applied later, in
    // DeviceTexture_DecodeImage.
    return Image_ReadPNGSize(data, size, width, height, false);
}

// Creates the device texture of an encoded image at the wrapper's size (scaled when smaller).
// "-compresstextures": the image at its file size, block-compressed into DXT5.
bool CreateCompressed(DeviceTexture* t, const uint32_t* pixels, int w, int h) {
    // The blocks are dressed up as a parsed DDS image so that CreateFromDDS can do the upload. The
    // bits are filled in after encoding.
    DDSImage img{w, h, TEXFMT_DXT5, false, nullptr, Texture_DXT5Size(w, h)};
    auto* blocks = static_cast<uint8_t*>(MEM_ALLOC(img.bytes));
    Texture_EncodeDXT5(pixels, w, h, blocks);
    img.bits = blocks;
    const bool ok = CreateFromDDS(t, img);
    MEM_FREE(blocks);
    // Changed only on success, so a failed attempt leaves the wrapper with the format it came
    // with.
    if (ok) t->format = TEXFMT_DXT5;
    return ok;
}

bool CreateFromEncoded(DeviceTexture* t, const uint8_t* data, uint32_t size) {
    DDSImage dds;
    if (ParseDDS(data, size, &dds)) {
        // Files that are already in blocks are uploaded as they are, even with
        // "-compresstextures": only 32-bit pixels are worth encoding.
        if (!CompressTextures || dds.format != TEXFMT_A8R8G8B8) return CreateFromDDS(t, dds);
        auto* pixels = static_cast<uint32_t*>(MEM_ALLOC(static_cast<uint32_t>(dds.width * dds.height) * 4u));
        // Works on a copy because the alpha bytes may have to be filled in, and the file's data is
        // not to be changed.
        std::memcpy(pixels, dds.bits, static_cast<size_t>(dds.width) * dds.height * 4);
        if (dds.alphaFromMask)
            for (int i = 0; i < dds.width * dds.height; ++i) pixels[i] |= 0xFF000000u;
        const bool ok = CreateCompressed(t, pixels, dds.width, dds.height);
        MEM_FREE(pixels);
        return ok;
    }
    int w = 0, h = 0;
    // At its own size a PNG is decoded straight into the texture's locked level.
    if (!CompressTextures && Image_ReadPNGSize(data, size, &w, &h, false) &&
        ((t->width == w && t->height == h) || t->width <= 0 || t->height <= 0))
        return CreateFilled(t, w, h, [&](uint8_t* bits, int32_t pitch) {
            // A failed decode comes back through `fill`, so CreateFilled then reports false as
            // well.
            return Image_DecodePNGInto(data, size, w, h, bits, pitch);
        });
    // The remaining cases need the whole image in memory first, either to encode it or to pick
    // pixels from it.
    uint32_t* pixels = Image_DecodePNG(data, size, &w, &h);
    if (pixels == nullptr) return false;
    bool ok;
    if (CompressTextures) {
        ok = CreateCompressed(t, pixels, w, h);
    } else if ((t->width != w || t->height != h) && t->width > 0 && t->height > 0) {
        // This happens when the global scale has shrunk the wrapper: a 100 x 60 PNG at scale 2 has
        // a 50 x 30 wrapper, which takes every second pixel of every second row.
        uint32_t* scaled = ScalePixels(pixels, w, h, t->width, t->height);
        ok = CreateFromDecoded(t, scaled, t->width, t->height);
        MEM_FREE(scaled);
    } else {
        ok = CreateFromDecoded(t, pixels, w, h);
    }
    MEM_FREE(pixels);
    return ok;
}

DeviceTexture* NewWrapper(int width, int height, int format) {
    // Cleared memory means no device objects, no pixels, no image data and no flags, which is what
    // the release functions take for empty.
    auto* t = static_cast<DeviceTexture*>(MEM_ALLOC_CLEAR(sizeof(DeviceTexture)));
    t->format = format;
    t->width = width;
    t->height = height;
    t->levels = 1;
    t->next = DeviceTextureList;
    t->prev = nullptr;
    if (DeviceTextureList != nullptr) DeviceTextureList->prev = t;
    DeviceTextureList = t;
    LiveWrappers().insert(t);
    return t;
}

// For a wrapper that has not been handed out yet: it does not look at the target stack, the
// current targets or the batch, as GR_D3D_FreeTexture must.
void FreeWrapper(DeviceTexture* t) {
    ReleaseObjects(t);
    Unlink(t);
    // Image data that is not owned belongs to whoever passed it in.
    if (t->ownsImageData) MEM_FREE(const_cast<uint8_t*>(t->imageData));
    MEM_FREE(t->pixelBlock);
    MEM_FREE(t);
}

// A copy of a "RAW " block's pixels in the device's byte order; null for an unknown kind.
uint8_t* ConvertRawBlock(const uint8_t* data, uint32_t size, int* width, int* height, int* format) {
    // The header is four little-endian words: the magic number, the width, the height and the
    // pixel kind.
    if (size < 16) return nullptr;
    const uint32_t w = ReadU32(data + 4), h = ReadU32(data + 8), kind = ReadU32(data + 12);
    if (w == 0 || h == 0 || w > 0x8000 || h > 0x8000) return nullptr;
    // Kind 0 has four bytes a pixel and kind 1 has two; zero marks any other kind, which is
    // refused.
    const uint32_t bpp = kind == 0 ? 4 : kind == 1 ? 2 : 0;
    // Multiplied in 64 bits, so large sides cannot wrap round and pass as a small block.
    if (bpp == 0 || uint64_t(w) * h * bpp > size - 16) return nullptr;
    const uint32_t bytes = w * h * bpp;
    auto* out = static_cast<uint8_t*>(MEM_ALLOC(w * h * 4 + 16));
    std::memcpy(out, data + 16, bytes);
    if (kind == 0) {
        // Exchanges the first and third byte of each pixel and keeps the other two: 11 22 33 44
        // becomes 33 22 11 44.
        for (uint32_t i = 0; i < bytes; i += 4) {
            const uint8_t r = out[i];
            out[i] = out[i + 2];
            out[i + 2] = r;
        }
        *format = TEXFMT_A8R8G8B8;
    } else {
        for (uint32_t i = 0; i < bytes; i += 2) {
            const uint16_t v = uint16_t(out[i] | (out[i + 1] << 8));
            // Reverses the order of the four 4-bit channels: 0x1234 becomes 0x4321, so the lowest
            // channel of the block ends up in the alpha place at the top.
            const uint16_t r = uint16_t(((v & 0xF) << 12) | ((v & 0xF0) << 4) | ((v >> 4) & 0xF0) | (v >> 12));
            out[i] = uint8_t(r & 0xFF);
            out[i + 1] = uint8_t(r >> 8);
        }
        *format = TEXFMT_A4R4G4B4;
    }
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return out;
}

}  // namespace

uint32_t TextureFormat_ToDevice(int format) {
    switch (format) {
        case TEXFMT_NONE: return 0xFFFFFFFFu;
        case TEXFMT_DXT1: return GFX_FMT_DXT1;
        case TEXFMT_DXT2: return GFX_FMT_DXT2;
        case TEXFMT_DXT3: return GFX_FMT_DXT3;
        case TEXFMT_DXT4: return GFX_FMT_DXT4;
        case TEXFMT_DXT5: return GFX_FMT_DXT5;
        case TEXFMT_A8R8G8B8: return GFX_FMT_A8R8G8B8;
        case TEXFMT_D32: return GFX_FMT_D32;
        case TEXFMT_D24S8: return GFX_FMT_D24S8;
        case TEXFMT_R16F: return GFX_FMT_R16F;
        case TEXFMT_R32F: return GFX_FMT_R32F;
        case TEXFMT_A4R4G4B4: return GFX_FMT_A4R4G4B4;
        // Any other value is taken to be a device format already and passes through unchanged.
        default: return static_cast<uint32_t>(format);
    }
}

// Only looks the address up and never reads through it, so a pointer to a freed wrapper may be
// tested. If a new wrapper has taken the same address, the answer is true.
bool DeviceTexture_IsLive(const DeviceTexture* texture) {
    return texture != nullptr && LiveWrappers().count(texture) != 0;
}

int GR_D3D_MaxTextureSize() {
    // Without known device limits, 8192 stands in for the largest side.
    if (DeviceCaps.MaxTextureWidth == 0 || DeviceCaps.MaxTextureHeight == 0) return 8192;
    const uint32_t m = DeviceCaps.MaxTextureWidth < DeviceCaps.MaxTextureHeight ? DeviceCaps.MaxTextureWidth
                                                                                : DeviceCaps.MaxTextureHeight;
    return static_cast<int>(m);
}

// Zero selects the default pool and any other value the managed one. Both bits are cleared first,
// so exactly one is set afterwards; the other flags are kept.
void DeviceTexture_SetFlagBits(DeviceTexture* texture, int pool) {
    texture->flags &= ~(DEVTEX_POOL_DEFAULT | DEVTEX_POOL_MANAGED);
    texture->flags |= pool == 0 ? DEVTEX_POOL_DEFAULT : DEVTEX_POOL_MANAGED;
}

DeviceTexture* DeviceTexture_Create(int width, int height, int, uint32_t flags, int format) {
    const bool renderTarget = (flags & DEVTEX_CREATE_RENDERTARGET) != 0;
    const int limit = GR_D3D_MaxTextureSize();
    int w = width, h = height;
    // Plain textures made at once get power-of-two sides: 300 x 200 becomes 512 x 256. Render
    // targets and textures made on demand keep the size asked for.
    if (!renderTarget && !CreateTexturesOnDemand) {
        w = RoundSize(width, limit);
        h = RoundSize(height, limit);
    }
    if (w < 1) w = 1;
    if (h < 1) h = 1;
    DeviceTexture* t = NewWrapper(w, h, format);
    if (renderTarget) t->flags |= DEVTEX_RENDERTARGET;
    // An on-demand render target has no CPU copy. All other wrappers made here get a cleared one
    // with four bytes a pixel, whatever the format, and 16 spare bytes for the alignment below.
    if (!(renderTarget && CreateTexturesOnDemand)) {
        t->pixelBlock = static_cast<uint8_t*>(MEM_ALLOC_CLEAR(static_cast<uint32_t>(w) * static_cast<uint32_t>(h) * 4u + 16u));
        if (t->pixelBlock == nullptr) {
            DebugConsole->Output("CreateTexture failed - out of memory\n");
            FreeWrapper(t);
            return nullptr;
        }
        // Rounds up to a multiple of 16: a block at 0x1008 has its pixels at 0x1010. Only
        // pixelBlock is the address to free.
        t->pixels = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(t->pixelBlock) + 15) & ~uintptr_t(15));
    }
    // Render targets go in the default pool, the only one in which Direct3D allows them.
    const int pool = renderTarget ? 0 : ManagedPoolMode;
    if (!CreateTexturesOnDemand) {
        // Starts as a failure, so that a missing device ends in the same clean-up as a refused
        // texture.
        GfxResult r = GFX_E_FAIL;
        if (D3DDevice != nullptr) {
            if (renderTarget)
                r = CreateRenderTargetObjects(t);
            else
                r = D3DDevice->CreateTexture(static_cast<uint32_t>(w), static_cast<uint32_t>(h), 1, 0,
                                             TextureFormat_ToDevice(format), static_cast<uint32_t>(pool), &t->texture);
        }
        if (GfxFailed(r)) {
            DebugConsole->Output("CreateTexture failed - %08x\n", static_cast<uint32_t>(r));
            FreeWrapper(t);
            return nullptr;
        }
        // A render target already has a colour surface of its own; a plain texture takes its level
        // 0.
        if (!t->surface) D3DDevice->GetSurfaceLevel(t->texture, 0, &t->surface);
        NoteDeviceObjects(t);
    }
    DeviceTexture_SetFlagBits(t, pool);
    return t;
}

bool DeviceTexture_CreateFromPixels(DeviceTexture* t, int level, int width, int height, const void* pixels) {
    // Wrappers without a CPU copy, such as those that keep an encoded image, have nothing to write
    // into.
    if (t == nullptr || pixels == nullptr || t->pixels == nullptr) return false;
    SurfacePaint_TextureChanged(t);
    if (t->format == TEXFMT_A4R4G4B4) {
        const int w = width < t->width ? width : t->width;
        const int h = height < t->height ? height : t->height;
        // One piece when the sizes agree; otherwise the rows that fit.
        if (w == width && h == height && width == t->width) {
            std::memcpy(t->pixels, pixels, static_cast<size_t>(width) * height * 2);
        } else {
            for (int y = 0; y < h; ++y)
                std::memcpy(t->pixels + static_cast<size_t>(y) * t->width * 2,
                            static_cast<const uint8_t*>(pixels) + static_cast<size_t>(y) * width * 2,
                            static_cast<size_t>(w) * 2);
        }
    } else {
        // The source rows are `width` pixels apart and the copy's rows t->width, so only the part
        // common to both is copied. With 300 x 200 pixels in a 512 x 256 wrapper, 300 pixels in
        // each of 200 rows change and the rest stays as it was.
        const int w = width < t->width ? width : t->width;
        const int h = height < t->height ? height : t->height;
        for (int y = 0; y < h; ++y)
            std::memcpy(t->pixels + static_cast<size_t>(y) * t->width * 4,
                        static_cast<const uint8_t*>(pixels) + static_cast<size_t>(y) * width * 4,
                        static_cast<size_t>(w) * 4);
    }
    // The first fill on demand makes the device texture as well; SetupD3DTexture uploads the copy
    // just written, so no second upload is needed.
    if (CreateTexturesOnDemand && !t->texture) {
        SetupD3DTexture(t);
        return static_cast<bool>(t->texture);
    }
    return UploadFromCopy(t, level);
}

DeviceTexture* DeviceTexture_CreateFromRaw(const uint32_t* pixels, int width, int height, TextureImageInfo* info) {
    const int limit = GR_D3D_MaxTextureSize();
    // The same rounding as in DeviceTexture_Create, so that `info` reports the size the wrapper
    // will really have.
    const int tw = CreateTexturesOnDemand ? width : RoundSize(width, limit);
    const int th = CreateTexturesOnDemand ? height : RoundSize(height, limit);
    if (info != nullptr) *info = TextureImageInfo{tw, th, 32, 0, TEXFMT_A8R8G8B8, -1, 6};
    DeviceTexture* t = DeviceTexture_Create(width, height, 0, 0, TEXFMT_A8R8G8B8);
    if (t == nullptr) return nullptr;
    if (!DeviceTexture_CreateFromPixels(t, 0, width, height, pixels)) {
        // Creation went through; only the upload failed: the wrapper stays, as the texture does.
    }
    return t;
}

// A "RAW " block is converted at once. Other images are either decoded here or, with textures made
// on demand, only noted in the wrapper and decoded by SetupD3DTexture.
DeviceTexture* GR_D3D_CreateTextureFromImage(const uint8_t* data, uint32_t size, TextureImageInfo* info, int format,
                                             int) {
    if (data == nullptr || size == 0) return nullptr;
    if (size >= 4 && ReadU32(data) == kRawMagic) {
        int w = 0, h = 0, fmt = TEXFMT_A8R8G8B8;
        uint8_t* converted = ConvertRawBlock(data, size, &w, &h, &fmt);
        if (converted == nullptr) return nullptr;
        if (info != nullptr)
            *info = TextureImageInfo{w, h, fmt == TEXFMT_A4R4G4B4 ? 16 : 32, 0, fmt, -1, 6};
        if (CreateTexturesOnDemand) {
            // The converted copy stands for the block: "RAW " header, then the pixels.
            auto* block = static_cast<uint8_t*>(MEM_ALLOC(16u + static_cast<uint32_t>(w) * h * 4u));
            // The header goes along because SetupD3DTexture tells such a block by its magic number
            // and expects the pixels 16 bytes in.
            std::memcpy(block, data, 16);
            std::memcpy(block + 16, converted, static_cast<size_t>(w) * h * (fmt == TEXFMT_A4R4G4B4 ? 2 : 4));
            MEM_FREE(converted);
            DeviceTexture* t = NewWrapper(w, h, fmt);
            t->imageData = block;
            t->imageSize = 16u + static_cast<uint32_t>(w) * h * 4u;
            // The block was made here, so freeing the wrapper must free it too.
            t->ownsImageData = true;
            DeviceTexture_SetFlagBits(t, ManagedPoolMode);
            return t;
        }
        DeviceTexture* t = DeviceTexture_Create(w, h, 0, 0, fmt);
        if (t != nullptr) DeviceTexture_CreateFromPixels(t, 0, w, h, converted);
        MEM_FREE(converted);
        return t;
    }
    int w = 0, h = 0, fileFormat = TEXFMT_A8R8G8B8;
    if (!ReadImageInfo(data, size, &w, &h, &fileFormat)) {
        DebugConsole->Output("an error occured");
        return nullptr;
    }
    if (!CreateTexturesOnDemand) {
        DeviceTexture* t = NewWrapper(w, h, format);
        // The format found in the file replaces the one the caller passed.
        t->format = fileFormat;
        // An image that cannot be decoded still gives a wrapper, with its size but no texture; the
        // result is not null in that case.
        if (!CreateFromEncoded(t, data, size)) ReleaseObjects(t);
        DeviceTexture_SetFlagBits(t, ManagedPoolMode);
        if (info != nullptr) *info = TextureImageInfo{w, h, 32, 1, fileFormat, 3, 3};
        return t;
    }
    // The 1 x 1 size only lasts until the image's header has been read below.
    DeviceTexture* t = NewWrapper(1, 1, format);
    // Only the pointer is kept, without ownership, so the caller's data must stay in place as long
    // as the wrapper may have to build its texture.
    t->imageData = data;
    t->imageSize = size;
    if (IsPNG(data, size)) {
        // A PNG gets its size with the global scale applied, while a DDS image keeps the size in
        // its file.
        DeviceTexture_DecodeImage(t);
    } else {
        t->width = w;
        t->height = h;
        t->format = fileFormat;
    }
    DeviceTexture_SetFlagBits(t, ManagedPoolMode);
    if (info != nullptr) *info = TextureImageInfo{t->width, t->height, t->format == TEXFMT_A8R8G8B8 ? 32 : 16, 1,
                                                  t->format, 3, 3};
    return t;
}

// Reads only the header, to set the wrapper's size and format; the pixels are decoded in
// CreateFromEncoded. If the header is bad, the wrapper stays as it was.
void DeviceTexture_DecodeImage(DeviceTexture* t) {
    int w, h;
    if (!Image_ReadPNGSize(t->imageData, t->imageSize, &w, &h, true)) {
        DebugConsole->Output("an error occured");
        return;
    }
    t->width = w;
    t->height = h;
    t->format = TEXFMT_A8R8G8B8;
}

// Builds the device objects from whatever the wrapper keeps: a "RAW " block, then an encoded
// image, then the CPU copy, and a render target last. A wrapper that has its texture is left
// alone, so it may be called before each use.
void SetupD3DTexture(DeviceTexture* t) {
    if (t == nullptr || D3DDevice == nullptr || t->texture) return;
    GfxResult r = GFX_OK;
    if (t->imageData != nullptr && t->imageSize >= 16 && ReadU32(t->imageData) == kRawMagic) {
        r = D3DDevice->CreateTexture(t->width, t->height, static_cast<uint32_t>(t->levels), 0,
                                     TextureFormat_ToDevice(t->format), DevicePool(t), &t->texture);
        if (GfxSucceeded(r)) {
            // Upload straight from the kept block's pixels.
            uint8_t* savedPixels = t->pixels;
            // UploadFromCopy reads from t->pixels, so that pointer is aimed past the block's
            // header for the one call and then put back. The block itself is only read.
            t->pixels = const_cast<uint8_t*>(t->imageData) + 16;
            UploadFromCopy(t, 0);
            t->pixels = savedPixels;
        }
    } else if (t->imageData != nullptr) {
        if (!CreateFromEncoded(t, t->imageData, t->imageSize)) r = GFX_E_FAIL;
    } else if (t->pixels != nullptr && !IsRenderTarget(t)) {
        r = D3DDevice->CreateTexture(t->width, t->height, static_cast<uint32_t>(t->levels), 0,
                                     TextureFormat_ToDevice(t->format), DevicePool(t), &t->texture);
        if (GfxSucceeded(r)) UploadFromCopy(t, 0);
    } else {
        r = CreateRenderTargetObjects(t);
    }
    if (GfxFailed(r)) {
        DebugConsole->Output("SetupD3DTexture failed - %08x\n", static_cast<uint32_t>(r));
        return;
    }
    // CreateFromEncoded and the render target branch have set a surface already; the other two
    // branches need level 0 taken here.
    if (!t->surface && t->texture) D3DDevice->GetSurfaceLevel(t->texture, 0, &t->surface);
    NoteDeviceObjects(t);
}

void DeviceTexture_EnsureCreated(DeviceTexture* t) {
    if (t != nullptr && !t->texture) SetupD3DTexture(t);
}

// Brings the device texture into line with a part of the CPU copy that has been changed; the
// pixels must already be in the copy.
bool GR_D3D_UpdateTextureRect(DeviceTexture* t, int x, int y, int width, int height) {
    if (t == nullptr || t->pixels == nullptr) return false;
    SurfacePaint_TextureChanged(t);
    // Nothing is lost without a device texture: the whole copy is uploaded when one is made.
    if (!t->texture) return true;
    int x0 = x < 0 ? 0 : x, y0 = y < 0 ? 0 : y;
    // The far edge is counted from the x passed in, not the clipped one: x -4 with width 10 covers
    // columns 0 to 5. A rectangle wholly outside counts as done.
    int x1 = x + width > t->width ? t->width : x + width;
    int y1 = y + height > t->height ? t->height : y + height;
    if (x1 <= x0 || y1 <= y0) return true;
    // A default-pool texture cannot be locked for a part, so its whole level is sent again.
    if (!(t->flags & DEVTEX_POOL_MANAGED)) return UploadFromCopy(t, 0);
    const int bpp = BytesPerPixel(t->format);
    GfxRect rect{x0, y0, x1, y1};
    GfxLockedRect lr;
    if (GfxFailed(D3DDevice->LockRect(t->texture, 0, &lr, &rect, 0))) return false;
    // The locked pointer is already at the rectangle's corner, so device rows count from zero
    // while rows of the copy count from the top of the texture.
    for (int row = y0; row < y1; ++row)
        std::memcpy(static_cast<uint8_t*>(lr.pBits) + static_cast<size_t>(row - y0) * lr.Pitch,
                    t->pixels + (static_cast<size_t>(row) * t->width + x0) * bpp, static_cast<size_t>(x1 - x0) * bpp);
    D3DDevice->UnlockRect(t->texture, 0);
    return true;
}

void DeviceTexture_Upload(DeviceTexture* t) {
    if (t == nullptr || D3DDevice == nullptr || !t->texture || !t->surface) {
        // With nothing to copy the mark still goes, or each bind would try again.
        if (t != nullptr) t->flags &= ~DEVTEX_NEEDS_UPLOAD;
        return;
    }
    GfxSurface level0;
    if (GfxSucceeded(D3DDevice->GetSurfaceLevel(t->texture, 0, &level0))) {
        // A render target draws into a surface of its own, which is copied into the texture here;
        // StretchRect also resolves its samples. A plain texture's surface is level 0 itself and
        // needs no copy.
        if (level0 != t->surface) {
            GfxRect all{0, 0, t->width, t->height};
            D3DDevice->StretchRect(t->surface, &all, level0, &all, GFX_TEXF_LINEAR);
        }
        SurfacePaint_Uploaded(t);
        // Gives back the reference that GetSurfaceLevel took.
        D3DDevice->Release(level0);
    }
    t->flags &= ~DEVTEX_NEEDS_UPLOAD;
}

void GR_D3D_SetTexture(int stage, DeviceTexture* t) {
    if (stage < 0 || stage > 8 || D3DDevice == nullptr) return;
    if (t == nullptr) {
        D3DDevice->SetTexture(static_cast<uint32_t>(stage), GfxTexture{});
        return;
    }
    if (CreateTexturesOnDemand && !t->texture) SetupD3DTexture(t);
    // Must come before the bind, so that sampling sees what was last drawn to a render target. It
    // follows the creation above because it needs the texture.
    if (t->flags & DEVTEX_NEEDS_UPLOAD) DeviceTexture_Upload(t);
    D3DDevice->SetTexture(static_cast<uint32_t>(stage), t->texture);
    if (t != LastBoundTexture) {
        ++GR_FrameTextureSwaps;
        LastBoundTexture = t;
    }
}

void GR_D3D_SetTextureBlending(bool modulate) {
    if (D3DDevice == nullptr) return;
    GR_D3D_NoteTextureBlending(modulate);
    if (modulate) {
        // Colour and alpha are both the texel multiplied by the vertex's value.
        D3DDevice->SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_MODULATE);
        D3DDevice->SetTextureStageState(0, GFX_TSS_COLORARG1, GFX_TA_TEXTURE);
        D3DDevice->SetTextureStageState(0, GFX_TSS_COLORARG2, GFX_TA_DIFFUSE);
        D3DDevice->SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_MODULATE);
        D3DDevice->SetTextureStageState(0, GFX_TSS_ALPHAARG1, GFX_TA_TEXTURE);
        D3DDevice->SetTextureStageState(0, GFX_TSS_ALPHAARG2, GFX_TA_DIFFUSE);
    } else {
        // Only the first argument is used, so the vertex colour drops out. The argument itself is
        // not set here: it stays the texture, as the branch above sets it and as Direct3D starts
        // out.
        D3DDevice->SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_SELECTARG1);
        D3DDevice->SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_SELECTARG1);
    }
}

// --- Render targets ---

bool GR_D3D_SetRenderTarget(int stage, DeviceTexture* t) {
    if (D3DDevice == nullptr || t == nullptr) return false;
    // Vertices still waiting were meant for the old target and must be drawn before it changes.
    GR_Batch_Flush();
    if (CreateTexturesOnDemand && !t->texture) SetupD3DTexture(t);
    if (stage < 0 || stage >= RenderTargetCount || stage >= RENDER_TARGET_STAGES) return false;
    GfxResult r = D3DDevice->SetRenderTarget(static_cast<uint32_t>(stage), t->surface);
    // The depth surface goes with stage 0; further colour targets share it.
    if (stage == 0) r = D3DDevice->SetDepthStencilSurface(t->depthSurface);
    CurrentTargets[stage] = t;
    // Drawing will change the surface, so the next bind of this wrapper as a texture has to copy
    // it first.
    t->flags |= DEVTEX_NEEDS_UPLOAD;
    return GfxSucceeded(r);
}

// Saves what is set without changing it; the caller sets new targets afterwards. Each successful
// push needs one pop or a drop, because the entry holds references.
bool GR_D3D_PushRenderTarget() {
    if (RenderTargetStackDepth >= RENDER_TARGET_STACK_SIZE || D3DDevice == nullptr) return false;
    RenderTargetSet& set = RenderTargetStack[RenderTargetStackDepth];
    for (int stage = 0; stage < RENDER_TARGET_STAGES; ++stage) {
        set.surfaces[stage] = GfxSurface{};
        set.textures[stage] = CurrentTargets[stage];
        // Stages the device does not have keep a null surface, and the pop skips them.
        if (stage < RenderTargetCount &&
            GfxFailed(D3DDevice->GetRenderTarget(static_cast<uint32_t>(stage), &set.surfaces[stage])))
            set.surfaces[stage] = GfxSurface{};
    }
    // Having no depth surface is a valid state, kept as null and restored as null.
    if (GfxFailed(D3DDevice->GetDepthStencilSurface(&set.depth))) set.depth = GfxSurface{};
    ++RenderTargetStackDepth;
    return true;
}

bool GR_D3D_PopRenderTarget() {
    if (D3DDevice == nullptr || RenderTargetStackDepth == 0) return false;
    GR_Batch_Flush();
    --RenderTargetStackDepth;
    RenderTargetSet& set = RenderTargetStack[RenderTargetStackDepth];
    bool ok = true;
    for (int stage = 0; stage < RENDER_TARGET_STAGES && stage < RenderTargetCount; ++stage) {
        // After the first failure no further stage is set, but the loop goes on so that every
        // reference is still released.
        if (ok && GfxFailed(D3DDevice->SetRenderTarget(static_cast<uint32_t>(stage), set.surfaces[stage]))) ok = false;
        if (set.surfaces[stage]) D3DDevice->Release(set.surfaces[stage]);
        set.surfaces[stage] = GfxSurface{};
        if (!ok) continue;
        DeviceTexture* t = set.textures[stage];
        // Null when no wrapper was set at the push, or when it was flushed in the meantime; the
        // saved surface is restored all the same.
        CurrentTargets[stage] = t;
        if (t != nullptr) {
            if (CreateTexturesOnDemand && !t->texture) SetupD3DTexture(t);
            // Drawing may go on in the restored target, so its texture must be brought up to date
            // before it is sampled again.
            t->flags |= DEVTEX_NEEDS_UPLOAD;
        }
    }
    if (ok && GfxFailed(D3DDevice->SetDepthStencilSurface(set.depth))) ok = false;
    if (set.depth) D3DDevice->Release(set.depth);
    set.depth = GfxSurface{};
    return ok;
}

void GR_D3D_PopAllRenderTargets() {
    while (RenderTargetStackDepth > 0) {
        // Without a device a pop fails and leaves the depth unchanged, so trying again would never
        // end.
        if (!GR_D3D_PopRenderTarget()) {
            // A set that cannot be restored is dropped with its references.
            GR_D3D_DropRenderTargets();
            break;
        }
    }
}

// Gives back the saved references without setting anything on the device; the current targets stay
// as they are.
void GR_D3D_DropRenderTargets() {
    while (RenderTargetStackDepth > 0) {
        --RenderTargetStackDepth;
        RenderTargetSet& set = RenderTargetStack[RenderTargetStackDepth];
        for (GfxSurface& s : set.surfaces) {
            if (s && D3DDevice != nullptr) D3DDevice->Release(s);
            s = GfxSurface{};
        }
        if (set.depth && D3DDevice != nullptr) D3DDevice->Release(set.depth);
        set.depth = GfxSurface{};
    }
}

int GR_D3D_RenderTargetDepth() { return RenderTargetStackDepth; }

DeviceTexture* GR_D3D_GetRenderTarget(int stage) {
    return (stage < 0 || stage >= RENDER_TARGET_STAGES) ? nullptr : CurrentTargets[stage];
}

// --- Release ---

void GR_D3D_FreeTexture(DeviceTexture* t) {
    // The lookup comes before any access, so a null pointer or a wrapper that has already been
    // freed is ignored.
    if (t == nullptr || !DeviceTexture_IsLive(t)) return;
    SurfacePaint_TextureChanged(t);
    GR_Batch_DropTexture(t);
    // A later pop would put this wrapper back as the current target, so one that is still saved is
    // not freed; it stays whole and usable.
    for (int i = 0; i < RenderTargetStackDepth; ++i)
        for (DeviceTexture* saved : RenderTargetStack[i].textures)
            if (saved == t) {
                Error_ReportRuntime("Cannot free this surface - call surface_reset_target before calling surface_free\n",
                                    false);
                return;
            }
    // A current target may be freed; the table must then forget it, or GR_D3D_GetRenderTarget
    // would return a dead pointer.
    for (DeviceTexture*& current : CurrentTargets)
        if (current == t) current = nullptr;
    if (LastBoundTexture == t) LastBoundTexture = nullptr;
    ReleaseObjects(t);
    if (t->ownsImageData) {
        MEM_FREE(const_cast<uint8_t*>(t->imageData));
        t->ownsImageData = false;
    }
    t->imageData = nullptr;
    // Unlink follows the wrapper's own links, so it must run before the memory goes.
    Unlink(t);
    MEM_FREE(t->pixelBlock);
    MEM_FREE(t);
}

// Releases the device objects and keeps the wrapper, which SetupD3DTexture rebuilds at its next
// use. This works only with textures made on demand. What was drawn into a render target is lost,
// as no copy of it is kept.
void GR_D3D_FlushTexture(DeviceTexture* t) {
    if (!CreateTexturesOnDemand || t == nullptr) return;
    SurfacePaint_TextureChanged(t);
    GR_Batch_DropTexture(t);
    // Unlike freeing, this does not refuse a saved wrapper: the entry forgets it, and the surface
    // reference held there still lets the pop restore the target.
    for (int i = 0; i < RenderTargetStackDepth; ++i)
        for (DeviceTexture*& saved : RenderTargetStack[i].textures)
            if (saved == t) saved = nullptr;
    for (DeviceTexture*& current : CurrentTargets)
        if (current == t) current = nullptr;
    if (LastBoundTexture == t) LastBoundTexture = nullptr;
    ReleaseObjects(t);
}

// Outside on-demand mode textures are made at creation, so there is nothing to fetch early.
void GR_D3D_PrefetchTexture(DeviceTexture* t) {
    if (CreateTexturesOnDemand) DeviceTexture_EnsureCreated(t);
}

// The device keeps every managed texture resident: preloading and priorities have no effect.
void GR_D3D_Texture_PreLoad(DeviceTexture* t) { DeviceTexture_EnsureCreated(t); }
void GR_D3D_Texture_SetPriority(DeviceTexture*, uint32_t) {}

// --- Built-in images ---

const uint8_t* GR_BuiltinImages_Table() { return zindral_builtin_image_table; }

const BuiltinGlyph* GR_BuiltinFont_Glyphs() {
    // The bytes are read in place as records, so any change in the record's size would shift every
    // glyph after the first.
    static_assert(sizeof(BuiltinGlyph) == 4, "glyph records are 4 bytes");
    return reinterpret_cast<const BuiltinGlyph*>(zindral_builtin_font_glyphs);
}

// The table is kept by pointer and must outlive its use. Passing null switches the built-in images
// off: creating one then returns null and the address test returns false.
void GR_BuiltinImages_Init(const uint8_t* table) {
    BuiltinImageTable = table;
    BuiltinImageBytes = 0;
    if (table == nullptr) return;
    const uint32_t count = ReadU32(table);
    for (uint32_t i = 0; i < count; ++i) BuiltinImageBytes += ReadU32(table + 4 + 8 * i);
}

DeviceTexture* GR_BuiltinImages_CreateTexture(int index) {
    // Before GR_BuiltinImages_Init there is no table to take data from (a device started on its own).
    if (BuiltinImageTable == nullptr) return nullptr;
    // The first word of the table is the count, so valid indices run from 0 to one less.
    if (index < 0 || static_cast<uint32_t>(index) >= ReadU32(BuiltinImageTable)) {
        char message[96];
        std::snprintf(message, sizeof message, "GR_BuiltinImages_CreateTexture: no built-in image %d\n", index);
        Error_ReportRuntime(message, false);
        return nullptr;
    }
    // Entries are eight bytes and start after the count: image 2 has its size at byte 20 and its
    // offset at byte 24.
    const uint32_t size = ReadU32(BuiltinImageTable + 4 + 8 * index);
    const uint32_t offset = ReadU32(BuiltinImageTable + 8 + 8 * index);
    TextureImageInfo info;
    // With textures made on demand, a PNG or DDS wrapper goes on pointing into the table and does
    // not own that data.
    return GR_D3D_CreateTextureFromImage(BuiltinImageTable + offset, size, &info, TEXFMT_NONE, 0);
}

bool GR_BuiltinImages_Contains(const void* address) {
    if (BuiltinImageTable == nullptr) return false;
    const auto* p = static_cast<const uint8_t*>(address);
    return p >= BuiltinImageTable && p < BuiltinImageTable + BuiltinImageBytes;
}

// --- PNG ---

bool Image_ReadPNGSize(const uint8_t* data, uint32_t size, int* width, int* height, bool scaled) {
    *width = -1;
    *height = -1;
    // The 24 bytes are the signature (8), the chunk length (4), "IHDR" (4), the width (4) and the
    // height (4). After a failure both sizes stay at -1.
    if (!IsPNG(data, size) || size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0) return false;
    // PNG stores its numbers with the high byte first: 00 00 01 2C is 300.
    const uint32_t w = (uint32_t(data[16]) << 24) | (uint32_t(data[17]) << 16) | (uint32_t(data[18]) << 8) | data[19];
    const uint32_t h = (uint32_t(data[20]) << 24) | (uint32_t(data[21]) << 16) | (uint32_t(data[22]) << 8) | data[23];
    if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) return false;
    int sw = static_cast<int>(w), sh = static_cast<int>(h);
    // Divides and rounds down, but keeps at least one pixel: 100 x 3 at scale 4 becomes 25 x 1.
    if (scaled && TextureGlobalScale > 1) {
        sw /= TextureGlobalScale;
        sh /= TextureGlobalScale;
        if (sw < 1) sw = 1;
        if (sh < 1) sh = 1;
    }
    *width = sw;
    *height = sh;
    return true;
}

namespace {

// Starts reading a PNG as BGRA words (memory B, G, R, A: 0xAARRGGBB) of a size the decoder takes.
bool BeginPNG(png_image* image, const uint8_t* data, uint32_t size) {
    // On success libpng holds memory for the image, which the caller must end with a finished read
    // or png_image_free. On failure nothing is left to free.
    if (!IsPNG(data, size)) return false;
    std::memset(image, 0, sizeof(*image));
    image->version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(image, data, size)) return false;
    // Set between the two steps of the read: the first fills in the size, and the second converts
    // to the layout asked for here.
    image->format = PNG_FORMAT_BGRA;
    if (image->width == 0 || image->height == 0 || image->width > 16384 || image->height > 16384) {
        png_image_free(image);
        return false;
    }
    return true;
}

}  // namespace

// Tries the direct decoder first and falls back on libpng for what that does not take. Rows are
// `pitch` bytes apart, so it can write straight into a locked texture.
bool Image_DecodePNGInto(const uint8_t* data, uint32_t size, int width, int height, uint8_t* rows, int32_t pitch) {
    if (PngRgba8_Decode(data, size, width, height, rows, pitch)) return true;
    png_image image;
    if (!BeginPNG(&image, data, size)) return false;
    // The rows have room for exactly the size asked for, so an image of another size, or a pitch
    // shorter than a row, must be refused before writing.
    if (image.width != static_cast<uint32_t>(width) || image.height != static_cast<uint32_t>(height) ||
        pitch < width * 4) {
        png_image_free(&image);
        return false;
    }
    if (!png_image_finish_read(&image, nullptr, rows, pitch, nullptr)) {
        png_image_free(&image);
        return false;
    }
    return true;
}

// The result is packed without gaps and belongs to the caller, who frees it with MEM_FREE. On
// failure it is null and both sizes are 0.
uint32_t* Image_DecodePNG(const uint8_t* data, uint32_t size, int* width, int* height) {
    *width = 0;
    *height = 0;
    png_image image;
    if (!BeginPNG(&image, data, size)) return nullptr;
    // Four bytes a pixel in the layout chosen: 300 x 200 needs 240000.
    const uint32_t bytes = PNG_IMAGE_SIZE(image);
    auto* pixels = static_cast<uint32_t*>(MEM_ALLOC(bytes));
    // The direct decoder starts from the file's data, so when it succeeds the read begun in libpng
    // is simply given up. Otherwise libpng finishes it into the same buffer, where a row stride of
    // 0 means packed rows.
    if (PngRgba8_Decode(data, size, static_cast<int>(image.width), static_cast<int>(image.height),
                        reinterpret_cast<uint8_t*>(pixels), static_cast<int32_t>(image.width * 4))) {
        png_image_free(&image);
    } else if (!png_image_finish_read(&image, nullptr, pixels, 0, nullptr)) {
        png_image_free(&image);
        MEM_FREE(pixels);
        return nullptr;
    }
    *width = static_cast<int>(image.width);
    *height = static_cast<int>(image.height);
    return pixels;
}
