// Sprites (textured quads from a texture page) per second through the batcher, on a headless
// device: all of one texture and state, and with a state change between every two sprites.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "platform/gfx/gfx_device.h"
#include "runtime/render/batch.h"
#include "runtime/render/device.h"
#include "runtime/render/gpu_state.h"
#include "runtime/render/render_seams.h"
#include "runtime/render/texture.h"
#include "runtime/run/command_line.h"

namespace {

// Draws frames of 2,000 sprites cut from one 64 x 64 texture and reports sprites per second and
// draw calls per frame. Scene holds the device, the texture and its 16 entries for one call of
// Sprites, which times whole frames from start to end. The two benchmarks differ only in the blend
// mode switch, and their argument goes to VertexBufferMethod.
constexpr int kSprites = 2000;

struct Scene {
    Scene(int method) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // Set before the device is brought up, so that initialisation already runs with the chosen
        // method.
        VertexBufferMethod = method;
        ok = GR_D3D_InitHeadless(256, 256, 0);
        std::vector<uint32_t> pixels(64 * 64, 0xFF808080u);
        page = GR_Texture_CreateFromPixels(64, 64, pixels.data(), static_cast<uint32_t>(pixels.size() * 4));
        for (int i = 0; i < 16; ++i) {
            TexturePageEntry e{};
            // Cuts the page into a 4 x 4 grid: entry 6 starts at x 32, y 16.
            e.x = static_cast<int16_t>((i % 4) * 16);
            e.y = static_cast<int16_t>((i / 4) * 16);
            e.width = e.height = e.cropWidth = e.cropHeight = e.boundWidth = e.boundHeight = 16;
            e.texture = static_cast<int16_t>(page);
            entries.push_back(e);
        }
    }
    // Also runs after a failed start, when Sprites returns early; textures go before the device.
    ~Scene() {
        GR_Texture_FreeAll();
        GR_D3D_Shutdown();
    }
    bool ok = false;
    int page = -1;
    std::vector<TexturePageEntry> entries;
};

void Sprites(benchmark::State& state, int method, bool stateChanges) {
    Scene scene(method);
    if (!scene.ok) {
        state.SkipWithError("no device");
        return;
    }
    int64_t sprites = 0;
    for (auto _ : state) {
        GR_D3D_StartFrame();
        for (int i = 0; i < kSprites; ++i) {
            // Alternates 0 and 1, so each sprite's mode differs from the one before.
            if (stateChanges) GR_SetBlendMode(i & 1);
            GR_TPE_DrawExt(&scene.entries[i & 15], 8, 8, float(i % 240), float((i / 240) * 8 % 240), 1.0f, 1.0f,
                           float(i) * 0.01f, 0xFFFFFF, 1.0f);
        }
        GR_D3D_EndFrame(true);
        sprites += kSprites;
    }
    state.counters["sprites/s"] = benchmark::Counter(static_cast<double>(sprites), benchmark::Counter::kIsRate);
    // Read after the loop, so it is the last frame's count and not an average.
    state.counters["draws/frame"] = GR_FrameDrawCalls;
}

void BM_Sprites_OneBatch(benchmark::State& state) { Sprites(state, static_cast<int>(state.range(0)), false); }
void BM_Sprites_StateChangeEach(benchmark::State& state) { Sprites(state, static_cast<int>(state.range(0)), true); }

}  // namespace

BENCHMARK(BM_Sprites_OneBatch)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sprites_StateChangeEach)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
