/*
 * Moves rectangles of 32-bit pixels between memory and GPU surfaces, and from one surface to
 * another. Each transfer first flushes the batch, so that drawing issued earlier reaches the GPU
 * first, then clips its rectangle. Managed textures are locked and copied directly; other surfaces
 * go through a temporary render target that can be locked, with StretchRect moving the pixels
 * between the two. Failures end a transfer early, after freeing the temporary surface and any
 * block: reads return null, while writes and copies return nothing.
 */
#include "runtime/render/pixel_transfer.h"

#include <cstring>

#include "platform/gfx/gfx_device.h"
#include "runtime/core/memory_manager.h"
#include "runtime/render/batch.h"
#include "runtime/render/device.h"
#include "runtime/render/device_texture.h"
#include "runtime/render/surface.h"
#include "runtime/render/surface_paint.h"
#include "runtime/render/texture.h"

namespace {

// Transfers need a usable device: one whose display mode can be read.
bool DeviceUsable() {
    if (D3DDevice == nullptr) return false;
    GfxDisplayMode mode;
    return GfxSucceeded(D3DDevice->GetDisplayMode(&mode));
}

// Textures made on demand get their device objects first.
void EnsureCreated(DeviceTexture* texture) { GR_D3D_PrefetchTexture(texture); }

// Rounds up to a multiple of 8: 13 becomes 16, and 16 stays 16.
int RoundUp8(int n) { return (n + 7) & ~7; }

// Copies rows of width words from a locked surface into a block (rows width apart).
void CopyRowsOut(const GfxLockedRect& locked, uint32_t* block, int width, int height, int blockStride) {
    // The two row steps differ in unit: Pitch is in bytes and may exceed the row's own size, while
    // blockStride is in words. With width 3 and blockStride 5, row 1 starts at word 5 and words 3
    // and 4 are left as they were.
    const uint8_t* src = static_cast<const uint8_t*>(locked.pBits);
    for (int r = 0; r < height; ++r)
        std::memcpy(block + static_cast<size_t>(r) * static_cast<size_t>(blockStride),
                    src + static_cast<size_t>(r) * static_cast<size_t>(locked.Pitch), static_cast<size_t>(width) * 4);
}

uint32_t* AllocBlock(int width, int height, bool clear) {
    const uint32_t bytes = static_cast<uint32_t>(width) * static_cast<uint32_t>(height) * 4u;
    return static_cast<uint32_t*>(clear ? MEM_ALLOC_CLEAR(bytes) : MEM_ALLOC(bytes));
}

}  // namespace

uint32_t* GR_D3D_ReadTargetPixels(int areaWidth, int areaHeight, int x, int y, int* width, int* height) {
    GR_Batch_Flush();
    if (!DeviceUsable()) return nullptr;
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    int w = *width, h = *height;
    // First clipped to the caller's area and further down to the real size of the source. With an
    // area 100 wide, x 90 and width 20, 10 columns remain.
    if (x + w > areaWidth) w = areaWidth - x;
    if (y + h > areaHeight) h = areaHeight - y;
    if (w <= 0 || h <= 0) return nullptr;

    GfxSurface source;
    bool backBuffer = false;
    int sourceWidth = 0, sourceHeight = 0;
    if (SurfaceTargetIds[0] >= 0) {
        SurfaceRecord* record = GR_Surface_Get(SurfaceTargetIds[0]);
        DeviceTexture* texture = record != nullptr ? GR_Texture_GetD3D(record->texture) : nullptr;
        if (texture == nullptr) return nullptr;
        EnsureCreated(texture);
        if (!texture->surface) return nullptr;
        source = texture->surface;
        sourceWidth = texture->width;
        sourceHeight = texture->height;
    } else {
        if (GfxFailed(D3DDevice->GetBackBuffer(0, &source))) return nullptr;
        // GetBackBuffer hands out a reference that must be released on every path from here on. A
        // texture's surface stays with its texture and must not be released.
        backBuffer = true;
        sourceWidth = BackBufferWidth;
        sourceHeight = BackBufferHeight;
    }
    if (x + w > sourceWidth) w = sourceWidth - x;
    if (y + h > sourceHeight) h = sourceHeight - y;
    if (w <= 0 || h <= 0) {
        if (backBuffer) D3DDevice->Release(source);
        return nullptr;
    }
    *width = w;
    *height = h;

    // The clipped size has already been written back at this point, so a later failure returns
    // null with *width and *height changed.
    GfxSurface temp;
    if (GfxFailed(D3DDevice->CreateRenderTarget(static_cast<uint32_t>(RoundUp8(w)), static_cast<uint32_t>(RoundUp8(h)),
                                                GFX_FMT_A8R8G8B8, 0, 0, true, &temp))) {
        if (backBuffer) D3DDevice->Release(source);
        return nullptr;
    }
    // Both rectangles have the same size, so the linear filter does not scale. The temporary
    // surface may be up to 7 pixels larger each way, and that margin is not read.
    const GfxRect from{x, y, x + w, y + h};
    const GfxRect to{0, 0, w, h};
    const GfxResult stretched = D3DDevice->StretchRect(source, &from, temp, &to, GFX_TEXF_LINEAR);
    // Released before the result is checked, so that success and failure both give the reference
    // back.
    if (backBuffer) D3DDevice->Release(source);
    if (GfxFailed(stretched)) {
        D3DDevice->Release(temp);
        return nullptr;
    }
    uint32_t* block = AllocBlock(w, h, false);
    GfxLockedRect locked{};
    if (GfxFailed(D3DDevice->LockSurface(temp, &locked, &to, GFX_LOCK_READONLY))) {
        MEM_FREE(block);
        D3DDevice->Release(temp);
        return nullptr;
    }
    CopyRowsOut(locked, block, w, h, w);
    D3DDevice->UnlockSurface(temp);
    D3DDevice->Release(temp);
    return block;
}

uint32_t* GR_D3D_ReadSurfacePixels(DeviceTexture* surface, int x, int y, int width, int height) {
    GR_Batch_Flush();
    if (surface == nullptr || !DeviceUsable()) return nullptr;
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    if (width <= 0 || height <= 0) return nullptr;
    EnsureCreated(surface);
    int cw = width, ch = height;
    // Clips only the part that is read; the block keeps the requested size. On a texture 64 wide,
    // x 60 and width 10 read 4 columns, and the other 6 of each row stay 0. A rectangle wholly
    // outside returns null, not a block of zeros.
    if (cw > surface->width - x) cw = surface->width - x;
    if (ch > surface->height - y) ch = surface->height - y;
    if (cw <= 0 || ch <= 0) return nullptr;

    uint32_t* block = AllocBlock(width, height, true);
    const GfxRect part{x, y, x + cw, y + ch};
    if (surface->flags & DEVTEX_POOL_MANAGED) {
        GfxLockedRect locked{};
        if (!surface->texture || GfxFailed(D3DDevice->LockRect(surface->texture, 0, &locked, &part, GFX_LOCK_READONLY))) {
            MEM_FREE(block);
            return nullptr;
        }
        // Rows are cw words long but sit width words apart, as the caller expects.
        CopyRowsOut(locked, block, cw, ch, width);
        D3DDevice->UnlockRect(surface->texture, 0);
        return block;
    }

    GfxSurface temp;
    if (!surface->surface || GfxFailed(D3DDevice->CreateRenderTarget(static_cast<uint32_t>(width),
                                                                     static_cast<uint32_t>(height), GFX_FMT_A8R8G8B8,
                                                                     0, 0, true, &temp))) {
        MEM_FREE(block);
        return nullptr;
    }
    // The part outside the texture reads as 0, as on the managed path.
    D3DDevice->ColorFill(temp, nullptr, 0);
    const GfxRect to{0, 0, cw, ch};
    GfxLockedRect locked{};
    if (GfxFailed(D3DDevice->StretchRect(surface->surface, &part, temp, &to, GFX_TEXF_LINEAR)) ||
        GfxFailed(D3DDevice->LockSurface(temp, &locked, nullptr, GFX_LOCK_READONLY))) {
        D3DDevice->Release(temp);
        MEM_FREE(block);
        return nullptr;
    }
    // The temporary surface has the full requested size and was filled with 0, so it is copied
    // whole, border included.
    CopyRowsOut(locked, block, width, height, width);
    D3DDevice->UnlockSurface(temp);
    D3DDevice->Release(temp);
    return block;
}

void GR_D3D_WriteSurfacePixels(const uint32_t* pixels, DeviceTexture* surface, int x, int y, int width, int height) {
    GR_Batch_Flush();
    if (pixels == nullptr || surface == nullptr || !DeviceUsable()) return;
    SurfacePaint_Written(surface);
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    if (width <= 0 || height <= 0) return;
    EnsureCreated(surface);
    int cw = width, ch = height;
    if (cw > surface->width - x) cw = surface->width - x;
    if (ch > surface->height - y) ch = surface->height - y;
    if (cw <= 0 || ch <= 0) return;
    const GfxRect part{x, y, x + cw, y + ch};

    if (surface->flags & DEVTEX_POOL_MANAGED) {
        GfxLockedRect locked{};
        if (!surface->texture || GfxFailed(D3DDevice->LockRect(surface->texture, 0, &locked, &part, 0))) return;
        uint8_t* dst = static_cast<uint8_t*>(locked.pBits);
        // Steps through the caller's pixels by the full width, although only cw words of a row are
        // written. Stepping by cw would slant the picture whenever the right side is clipped.
        for (int r = 0; r < ch; ++r)
            std::memcpy(dst + static_cast<size_t>(r) * static_cast<size_t>(locked.Pitch),
                        pixels + static_cast<size_t>(r) * static_cast<size_t>(width), static_cast<size_t>(cw) * 4);
        D3DDevice->UnlockRect(surface->texture, 0);
        return;
    }

    GfxSurface temp;
    if (!surface->surface || GfxFailed(D3DDevice->CreateRenderTarget(static_cast<uint32_t>(width),
                                                                     static_cast<uint32_t>(height), GFX_FMT_A8R8G8B8,
                                                                     0, 0, true, &temp)))
        return;
    GfxLockedRect locked{};
    // The discard flag fits because every pixel of the temporary surface is about to be
    // overwritten.
    if (GfxSucceeded(D3DDevice->LockSurface(temp, &locked, nullptr, GFX_LOCK_DISCARD))) {
        uint8_t* dst = static_cast<uint8_t*>(locked.pBits);
        for (int r = 0; r < height; ++r)
            std::memcpy(dst + static_cast<size_t>(r) * static_cast<size_t>(locked.Pitch),
                        pixels + static_cast<size_t>(r) * static_cast<size_t>(width), static_cast<size_t>(width) * 4);
        D3DDevice->UnlockSurface(temp);
        // The whole block was placed in the temporary surface; clipping happens here, by taking
        // only its top left cw by ch pixels.
        const GfxRect from{0, 0, cw, ch};
        if (GfxSucceeded(D3DDevice->StretchRect(temp, &from, surface->surface, &part, GFX_TEXF_LINEAR)))
            surface->flags |= DEVTEX_NEEDS_UPLOAD;
    }
    D3DDevice->Release(temp);
}

void GR_D3D_CopySurface(DeviceTexture* destination, int dx, int dy, DeviceTexture* source, int sx, int sy, int width,
                        int height) {
    GR_Batch_Flush();
    if (destination == nullptr || source == nullptr || D3DDevice == nullptr) return;
    SurfacePaint_Written(destination);
    EnsureCreated(destination);
    EnsureCreated(source);
    // Cutting the source on the left shifts the destination by the same amount, so pixels keep
    // their places: sx -3, dx 5 and width 10 become sx 0, dx 8 and width 7.
    if (sx < 0) {
        width += sx;
        dx -= sx;
        sx = 0;
    }
    if (sy < 0) {
        height += sy;
        dy -= sy;
        sy = 0;
    }
    // The same cut for the destination side. It can only raise sx, and the cut above can only
    // raise dx, so neither start is negative afterwards.
    if (dx < 0) {
        sx -= dx;
        width += dx;
        dx = 0;
    }
    if (dy < 0) {
        sy -= dy;
        height += dy;
        dy = 0;
    }
    // The right and bottom limits come after the starts are fixed, because they depend on the
    // final dx, dy, sx and sy.
    if (width > destination->width - dx) width = destination->width - dx;
    if (width > source->width - sx) width = source->width - sx;
    if (height > destination->height - dy) height = destination->height - dy;
    if (height > source->height - sy) height = source->height - sy;
    // A rectangle outside either surface ends up with a width or height below 1, possibly
    // negative, and nothing is copied.
    if (width < 1 || height < 1 || !source->surface || !destination->surface) return;
    const GfxRect from{sx, sy, sx + width, sy + height};
    const GfxRect to{dx, dy, dx + width, dy + height};
    // The flag is set only when the copy succeeded, so a failed one leaves the destination's flags
    // as they were.
    if (GfxSucceeded(D3DDevice->StretchRect(source->surface, &from, destination->surface, &to, GFX_TEXF_LINEAR)))
        destination->flags |= DEVTEX_NEEDS_UPLOAD;
}
