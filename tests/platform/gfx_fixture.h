// A 32x32 headless device in a scene, with helpers to draw and read pixels back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/gfx_device.h"

// Vertex layouts, matrix helpers and a test fixture that draws small pictures and checks them
// pixel by pixel. SetUp creates the device, opens a scene and clears it to kBlack, so a test body
// can draw at once in pixel coordinates. Rect and TexRect send four vertices through the
// projection that SetUp installs. ReadBackBuffer then hands the back buffer to ReadSurface, which
// returns tightly packed rows for At and RectMismatches to index. TearDown ends the scene before
// it destroys the device.
struct V16 {
    float x, y, z;
    uint32_t c;
};

struct V24 {
    float x, y, z;
    uint32_t c;
    float u, v;
};

// The flags must describe the matching struct field for field, since the draws pass sizeof of that
// struct as the stride: 12 bytes of position and 4 of colour here, and 8 more of texture
// coordinates in kFvf24.
constexpr uint32_t kFvf16 = GFX_FVF_XYZ | GFX_FVF_DIFFUSE;
constexpr uint32_t kFvf24 = GFX_FVF_XYZ | GFX_FVF_DIFFUSE | GFX_FVF_TEX1;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// Copies the bits instead of casting the pointer, which would break the aliasing rules. 1.0f gives
// 0x3F800000.
inline uint32_t FloatBits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// Target pixels to clip space, y down, z unchanged (the renderer's 2D view without the
// half-pixel adjustment).
inline GfxMatrix PixelOrtho(float w, float h) {
    GfxMatrix m{};
    m.m[0] = 2.0f / w;
    m.m[5] = -2.0f / h;
    m.m[10] = 1.0f;
    // Elements 12 and 13 are the translation, as vectors are rows multiplied from the left. With w
    // = 32, x = 0 maps to -1 and x = 32 to 1; with h = 32, y = 0 maps to 1 and y = 32 to -1.
    m.m[12] = -1.0f;
    m.m[13] = 1.0f;
    m.m[15] = 1.0f;
    return m;
}

// Element 12 of the input lands in element 3 of the result, so a translation moves from the last
// row to the last column.
inline GfxMatrix Transposed(const GfxMatrix& a) {
    GfxMatrix t{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) t.m[c * 4 + r] = a.m[r * 4 + c];
    return t;
}

inline GfxMatrix IdentityMatrix() {
    GfxMatrix m{};
    m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1.0f;
    return m;
}

class GfxTest : public ::testing::Test {
protected:
    static constexpr int kSize = 32;

    // A failed ASSERT leaves this method early and the test body is skipped, but TearDown still
    // runs, which is why it checks dev for null.
    void SetUp() override {
        GfxPresentParameters pp;
        pp.BackBufferWidth = kSize;
        pp.BackBufferHeight = kSize;
        std::string err;
        ASSERT_EQ(GfxDevice::CreateHeadless(pp, &dev, &err), GFX_OK) << err;
        ASSERT_EQ(dev->BeginScene(), GFX_OK);
        // The renderer's usual 2D set-up.
        dev->SetRenderState(GFX_RS_LIGHTING, 0);
        dev->SetRenderState(GFX_RS_CULLMODE, GFX_CULL_NONE);
        // Without a depth test, a later draw covers an earlier one whatever z the two were given.
        dev->SetRenderState(GFX_RS_ZENABLE, 0);
        GfxMatrix p = PixelOrtho(kSize, kSize);
        dev->SetTransform(GFX_TS_PROJECTION, &p);
        ASSERT_EQ(dev->Clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER | GFX_CLEAR_STENCIL, kBlack, 1.0f, 0),
                  GFX_OK);
    }

    void TearDown() override {
        if (dev) dev->EndScene();
        dev.reset();
    }

    // A filled rectangle from (l, t) to (r, b) in one colour.
    GfxResult Rect(float l, float t, float r, float b, uint32_t colour, float z = 0.0f) {
        // Strip order is top left, top right, bottom left, bottom right; the two triangles share
        // the diagonal from top right to bottom left.
        V16 v[4] = {{l, t, z, colour}, {r, t, z, colour}, {l, b, z, colour}, {r, b, z, colour}};
        dev->SetFVF(kFvf16);
        return dev->DrawPrimitiveUP(GFX_PT_TRIANGLESTRIP, 2, v, sizeof(V16));
    }

    // A textured rectangle with texture coordinates (u0, v0)..(u1, v1).
    GfxResult TexRect(float l, float t, float r, float b, float u0, float v0, float u1, float v1,
                      uint32_t colour = kWhite) {
        V24 v[4] = {{l, t, 0, colour, u0, v0}, {r, t, 0, colour, u1, v0}, {l, b, 0, colour, u0, v1},
                    {r, b, 0, colour, u1, v1}};
        dev->SetFVF(kFvf24);
        return dev->DrawPrimitiveUP(GFX_PT_TRIANGLESTRIP, 2, v, sizeof(V24));
    }

    // Copies the surface into a system memory surface of the same size and format, then locks that
    // copy to read it. The format must have 4 bytes per pixel, as the row copy assumes. The caller
    // still owns s.
    std::vector<uint32_t> ReadSurface(GfxSurface s) {
        GfxSurfaceDesc desc{};
        EXPECT_EQ(dev->GetSurfaceDesc(s, &desc), GFX_OK);
        GfxSurface sys;
        EXPECT_EQ(dev->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, GFX_POOL_SYSTEMMEM, &sys),
                  GFX_OK);
        EXPECT_EQ(dev->GetRenderTargetData(s, sys), GFX_OK);
        GfxLockedRect lr{};
        EXPECT_EQ(dev->LockSurface(sys, &lr, nullptr, GFX_LOCK_READONLY), GFX_OK);
        std::vector<uint32_t> px(size_t(desc.Width) * desc.Height);
        // Goes row by row because Pitch may be larger than Width * 4; the padding is dropped, so
        // pixel (x, y) ends up at y * Width + x.
        for (uint32_t y = 0; y < desc.Height; ++y)
            std::memcpy(&px[size_t(y) * desc.Width], static_cast<uint8_t*>(lr.pBits) + size_t(y) * lr.Pitch,
                        desc.Width * 4);
        dev->UnlockSurface(sys);
        dev->Release(sys);
        return px;
    }

    std::vector<uint32_t> ReadBackBuffer() {
        GfxSurface bb;
        EXPECT_EQ(dev->GetBackBuffer(0, &bb), GFX_OK);
        std::vector<uint32_t> px = ReadSurface(bb);
        dev->Release(bb);
        return px;
    }

    // No bounds check, and width must be that of the surface that was read. At(px, 3, 2) with the
    // default width reads px[67].
    static uint32_t At(const std::vector<uint32_t>& px, int x, int y, int width = kSize) {
        return px[size_t(y) * width + x];
    }

    // Counts the pixels that differ from what the rectangle [l, r) x [t, b) of colour `in` over
    // `out` should give.
    static int RectMismatches(const std::vector<uint32_t>& px, int l, int t, int r, int b, uint32_t in,
                              uint32_t out, int width = kSize, int height = kSize) {
        int bad = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // The right and bottom edges are outside: l = 4 and r = 8 cover columns 4 to 7.
                // When l equals r, the whole picture is expected to be `out`.
                bool inside = x >= l && x < r && y >= t && y < b;
                if (At(px, x, y, width) != (inside ? in : out)) ++bad;
            }
        return bad;
    }

    // A managed A8R8G8B8 texture filled from rows of pixels.
    GfxTexture MakeTexture(uint32_t w, uint32_t h, const std::vector<uint32_t>& pixels) {
        // pixels must hold at least w * h values, row after row without padding. The handle is
        // returned unreleased.
        GfxTexture t;
        EXPECT_EQ(dev->CreateTexture(w, h, 1, 0, GFX_FMT_A8R8G8B8, GFX_POOL_MANAGED, &t), GFX_OK);
        GfxLockedRect lr{};
        EXPECT_EQ(dev->LockRect(t, 0, &lr, nullptr, 0), GFX_OK);
        for (uint32_t y = 0; y < h; ++y)
            std::memcpy(static_cast<uint8_t*>(lr.pBits) + size_t(y) * lr.Pitch, &pixels[size_t(y) * w], w * 4);
        EXPECT_EQ(dev->UnlockRect(t, 0), GFX_OK);
        return t;
    }

    std::unique_ptr<GfxDevice> dev;
};
