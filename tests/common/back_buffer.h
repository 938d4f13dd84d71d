// Reads the device's back buffer after flushing the batch: 0xAARRGGBB pixels,
// rows width apart (the width is written to *width when asked for).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gfx/gfx_device.h"
#include "runtime/render/batch.h"
#include "runtime/render/device.h"

inline std::vector<uint32_t> ReadBackBufferPixels(int* width = nullptr) {
    // Draws still queued in the batch would otherwise be missing from the pixels.
    GR_Batch_Flush();
    GfxSurface bb;
    EXPECT_EQ(D3DDevice->GetBackBuffer(0, &bb), GFX_OK);
    GfxSurfaceDesc desc{};
    D3DDevice->GetSurfaceDesc(bb, &desc);
    GfxSurface sys;
    // The pixels are read through a system memory copy, which needs the size and format of the
    // back buffer.
    EXPECT_EQ(D3DDevice->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, GFX_POOL_SYSTEMMEM, &sys),
              GFX_OK);
    EXPECT_EQ(D3DDevice->GetRenderTargetData(bb, sys), GFX_OK);
    GfxLockedRect lr{};
    EXPECT_EQ(D3DDevice->LockSurface(sys, &lr, nullptr, GFX_LOCK_READONLY), GFX_OK);
    if (width != nullptr) *width = static_cast<int>(desc.Width);
    // Widening first keeps the product from overflowing 32 bits.
    std::vector<uint32_t> px(size_t(desc.Width) * desc.Height);
    // Rows are copied one by one because Pitch, the bytes from row to row, can exceed the width
    // times 4; the result has no such gaps.
    for (uint32_t y = 0; y < desc.Height; ++y)
        std::memcpy(&px[size_t(y) * desc.Width], static_cast<uint8_t*>(lr.pBits) + size_t(y) * lr.Pitch,
                    desc.Width * 4);
    D3DDevice->UnlockSurface(sys);
    D3DDevice->Release(sys);
    D3DDevice->Release(bb);
    return px;
}
