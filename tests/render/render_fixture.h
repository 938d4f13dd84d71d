// A headless device started the way the program starts it, in an open frame, with helpers to
// read the back buffer and to make textures and texture-page entries.
#pragma once

#include <gtest/gtest.h>

#include <png.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "common/back_buffer.h"
#include "platform/gfx/gfx_device.h"
#include "runtime/render/batch.h"
#include "runtime/render/device.h"
#include "runtime/render/device_texture.h"
#include "runtime/render/gpu_state.h"
#include "runtime/render/matrix.h"
#include "runtime/render/texture.h"
#include "runtime/render/view.h"
#include "runtime/run/command_line.h"

class RenderTest : public ::testing::Test {
protected:
    static constexpr int kSize = 64;

    void SetUp() override {
        VertexBufferMethod = 0;
        ASSERT_TRUE(GR_D3D_InitHeadless(kSize, kSize, 0));
        ASSERT_NE(D3DDevice, nullptr);
        ASSERT_TRUE(GR_D3D_StartFrame());
        D3DDevice->Clear(0, nullptr, GFX_CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    }

    void TearDown() override {
        if (D3DDevice != nullptr) GR_D3D_EndFrame(false);
        GR_Texture_FreeAll();
        GR_D3D_Shutdown();
        VertexBufferMethod = 0;
        CornerIdEnabled = false;
    }

    std::vector<uint32_t> ReadBackBuffer() { return ReadBackBufferPixels(&width); }

    uint32_t At(const std::vector<uint32_t>& px, int x, int y) const { return px[size_t(y) * width + x]; }

    // Pixels of [l, r) x [t, b) that are not `in`, plus pixels outside that are not `out`.
    int RectMismatches(const std::vector<uint32_t>& px, int l, int t, int r, int b, uint32_t in, uint32_t out) const {
        int bad = 0;
        const int height = static_cast<int>(px.size()) / width;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const bool inside = x >= l && x < r && y >= t && y < b;
                if (At(px, x, y) != (inside ? in : out)) ++bad;
            }
        return bad;
    }

    // A PNG of w x h 0xAARRGGBB pixels.
    static std::vector<uint8_t> MakePNG(int w, int h, const std::vector<uint32_t>& argb) {
        png_image image;
        std::memset(&image, 0, sizeof(image));
        image.version = PNG_IMAGE_VERSION;
        image.width = static_cast<png_uint_32>(w);
        image.height = static_cast<png_uint_32>(h);
        image.format = PNG_FORMAT_BGRA;
        png_alloc_size_t size = 0;
        EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, argb.data(), 0, nullptr));
        std::vector<uint8_t> out(size);
        EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, argb.data(), 0, nullptr));
        out.resize(size);
        return out;
    }

    // A distinct opaque colour for each page pixel.
    static uint32_t PagePixel(int x, int y) {
        return 0xFF000000u | (uint32_t(x * 16 + 8) << 16) | (uint32_t(y * 16 + 8) << 8) | uint32_t((x ^ y) * 9 + 40);
    }

    // A 16 x 16 texture page of PagePixel colours; its texture id.
    int MakePage() {
        std::vector<uint32_t> px(16 * 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) px[size_t(y) * 16 + x] = PagePixel(x, y);
        page = MakePNG(16, 16, px);
        return GR_Texture_CreateFromImageFile(page.data(), static_cast<int>(page.size()), 0, 0);
    }

    std::vector<uint8_t> page;
    int width = kSize;
};
