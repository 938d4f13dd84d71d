// 5,000 animated sprites drawn per frame on a headless device: an archive-style
// sprite of 8 frames on one texture page, each instance at its own frame,
// plain and scaled-and-rotated, and with a quarter of them culled off view.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "runtime/core/memory_manager.h"
#include "runtime/graphics/sprite.h"
#include "runtime/render/batch.h"
#include "runtime/render/device.h"
#include "runtime/render/render_seams.h"
#include "runtime/render/texture.h"
#include "runtime/render/view.h"

namespace {

// Times drawing one shared CSprite 5,000 times per frame, without room or instances. Scene sets up
// the device, the texture page and the sprite, and Frames runs the timed loop for the chosen Form.
// The three benchmarks differ only in the draw call used and in where a quarter of the sprites are
// placed, so their figures can be compared.
constexpr int kSprites = 5000;
constexpr int kFrames = 8;
constexpr int kView = 640;

struct Scene {
    Scene() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ok = GR_D3D_InitHeadless(kView, kView * 3 / 4, 0);
        std::vector<uint32_t> pixels(128 * 64);
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
        page = GR_Texture_CreateFromPixels(128, 64, pixels.data(), static_cast<uint32_t>(pixels.size() * 4));
        entries.resize(kFrames);
        for (int f = 0; f < kFrames; ++f) {
            TexturePageEntry& e = entries[f];
            // The frames fill the 128 x 64 page in two rows of four: frame 5 lies at x = 32, y =
            // 32.
            e.x = static_cast<int16_t>((f % 4) * 32);
            e.y = static_cast<int16_t>((f / 4) * 32);
            e.width = e.height = e.cropWidth = e.cropHeight = e.boundWidth = e.boundHeight = 32;
            e.texture = static_cast<int16_t>(page);
        }
        sprite.width = sprite.height = 32;
        sprite.xOrigin = sprite.yOrigin = 16;
        sprite.frameCount = kFrames;
        // Half the diagonal of a 32 x 32 frame is about 22.6, rounded up.
        sprite.radius = 23;
        sprite.pageEntries =
            static_cast<TexturePageEntry**>(MEM_ALLOC(uint32_t(sizeof(TexturePageEntry*)) * kFrames));
        // These pointers go into the entries vector, which must not grow or shrink from here on.
        for (int f = 0; f < kFrames; ++f) sprite.pageEntries[f] = &entries[f];
        GR_SetViewCullRect(0, 0, kView, kView * 3 / 4, 0);
        GR_MarkViewDirty();
    }
    ~Scene() {
        // Runs while entries still exists, as members are destroyed only after this body.
        sprite.Clear();
        GR_Texture_FreeAll();
        GR_D3D_Shutdown();
    }
    bool ok = false;
    int page = -1;
    std::vector<TexturePageEntry> entries;
    CSprite sprite;
};

enum class Form { Plain, Transformed, QuarterCulled };

void Frames(benchmark::State& state, Form form) {
    Scene scene;
    if (!scene.ok) {
        state.SkipWithError("no device");
        return;
    }
    int64_t sprites = 0;
    int tick = 0;
    for (auto _ : state) {
        GR_D3D_StartFrame();
        for (int i = 0; i < kSprites; ++i) {
            // The index is not reduced to the 8 frames here: instance 4999 passes 4999 at tick 0
            // and 5000 at tick 4, so the draw calls must cope with numbers past the last frame.
            const int frame = i + tick / 4;  // every sprite animates, each at its own phase
            float x = float((i * 37) % kView);
            const float y = float((i * 53) % (kView * 3 / 4));
            // Picks 1,250 of the 5,000. With a radius of 23 they reach no further right than -177,
            // well outside the view that starts at 0.
            if (form == Form::QuarterCulled && (i & 3) == 0) x = -200.0f;
            if (form == Form::Transformed)
                scene.sprite.DrawExt(frame, x, y, 1.5f, 0.75f, float(i % 360), 0xFFFFFF, 1.0f);
            else
                scene.sprite.Draw(frame, x, y);
        }
        GR_D3D_EndFrame(true);
        // Counts the culled sprites too, so the rate is of sprites submitted, not of sprites seen.
        sprites += kSprites;
        ++tick;
    }
    state.counters["sprites/s"] = benchmark::Counter(static_cast<double>(sprites), benchmark::Counter::kIsRate);
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // Read once after the loop, so it is not an average over the frames.
    state.counters["draws/frame"] = GR_FrameDrawCalls;
}

void BM_AnimatedSprites_Draw(benchmark::State& state) { Frames(state, Form::Plain); }
void BM_AnimatedSprites_DrawExt(benchmark::State& state) { Frames(state, Form::Transformed); }
void BM_AnimatedSprites_QuarterCulled(benchmark::State& state) { Frames(state, Form::QuarterCulled); }

}  // namespace

BENCHMARK(BM_AnimatedSprites_Draw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnimatedSprites_DrawExt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnimatedSprites_QuarterCulled)->Unit(benchmark::kMillisecond);
