// A headless device inside a scene for the drawing, surface, pixel and shader
// tests, with the exit hook and the consoles captured.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/core/console.h"
#include "runtime/core/error.h"
#include "runtime/core/memory_manager.h"
#include "runtime/render/batch.h"
#include "runtime/render/device.h"
#include "runtime/render/device_texture.h"
#include "runtime/render/pixel_transfer.h"
#include "runtime/render/surface.h"
#include "runtime/render/texture.h"
#include "runtime/run/error_report.h"

class DrawTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 48;

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        s_current = this;
        previousHook_ = Runtime_SetExitHook(&RecordExit);
        TConsole_SetCapture(&Capture, nullptr);
        Error_ResetState();
        ASSERT_TRUE(GR_D3D_InitHeadless(kWidth, kHeight, 0));
        ASSERT_TRUE(GR_D3D_StartFrame());
    }

    void TearDown() override {
        while (SurfaceStackTop > 0) GR_Surface_ResetTarget();
        GR_D3D_EndFrame(false);
        // Every texture goes before the device (the device must not be dropped with live textures).
        GR_Texture_FreeAll();
        GR_D3D_Shutdown();
        TConsole_SetCapture(nullptr, nullptr);
        Runtime_SetExitHook(previousHook_);
        Error_ResetState();
        s_current = nullptr;
    }

    // Pixels (0xAARRGGBB) of a whole surface, read through the device.
    std::vector<uint32_t> ReadSurface(int id) {
        SurfaceRecord* record = GR_Surface_Get(id);
        EXPECT_NE(record, nullptr);
        if (record == nullptr) return {};
        uint32_t* block = GR_D3D_ReadSurfacePixels(GR_Texture_GetD3D(record->texture), 0, 0, record->width,
                                                   record->height);
        EXPECT_NE(block, nullptr);
        if (block == nullptr) return {};
        std::vector<uint32_t> px(block, block + static_cast<size_t>(record->width) * record->height);
        MEM_FREE(block);
        return px;
    }

    // Pixels of the back buffer through the target read.
    std::vector<uint32_t> ReadBackBuffer() {
        int w = kWidth, h = kHeight;
        uint32_t* block = GR_D3D_ReadTargetPixels(kWidth, kHeight, 0, 0, &w, &h);
        EXPECT_NE(block, nullptr);
        if (block == nullptr) return {};
        std::vector<uint32_t> px(block, block + static_cast<size_t>(w) * h);
        MEM_FREE(block);
        return px;
    }

    // Pixels that differ from `in` inside [l, r) x [t, b) and from `out` elsewhere.
    static int Mismatches(const std::vector<uint32_t>& px, int width, int height, int l, int t, int r, int b,
                          uint32_t in, uint32_t out) {
        int bad = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const bool inside = x >= l && x < r && y >= t && y < b;
                if (px[static_cast<size_t>(y) * width + x] != (inside ? in : out)) ++bad;
            }
        return bad;
    }

    int exitCalls = 0;
    std::string debugText;
    std::string outputText;

    static DrawTest* s_current;

private:
    static void RecordExit(int) {
        if (s_current != nullptr) ++s_current->exitCalls;
    }
    static void Capture(const TConsole* console, const char* text, void*) {
        if (s_current == nullptr) return;
        (console->isDebug ? s_current->debugText : s_current->outputText) += text;
    }
    ExitHook previousHook_ = nullptr;
};
