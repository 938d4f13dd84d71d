// 2D shapes per second through the batcher on a headless device: filled
// rectangles, filled circles and outlined round rectangles in one colour and
// state, so that consecutive shapes of one kind join one draw call.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "runtime/render/batch.h"
#include "runtime/render/device.h"
#include "runtime/render/draw_state.h"
#include "runtime/render/texture.h"

namespace {

// Times frames of 2,000 shapes and reports shapes per second and draw calls per frame. Each
// benchmark passes Shapes a lambda that draws shape i, and Shapes runs it between the start and
// end of a frame. ShapeScene brings the device up, sets the drawing state once and takes the
// device down when Shapes returns.
constexpr int kShapes = 2000;

struct ShapeScene {
    ShapeScene() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ok = GR_D3D_InitHeadless(256, 256, 0);
        // Circle precision, colour and alpha are set here and not per shape, so the timed loop
        // changes no state.
        GR_Draw_InitCirclePrecision();
        GR_Draw_SetColour(0x40C0FF);
        GR_Draw_SetAlpha(1.0f);
    }
    ~ShapeScene() {
        GR_Texture_FreeAll();
        GR_D3D_Shutdown();
    }
    bool ok = false;
};

// The lambda's type is a template parameter, so the compiler can inline the call and adds little
// cost per shape.
template <typename Draw>
void Shapes(benchmark::State& state, Draw draw) {
    ShapeScene scene;
    if (!scene.ok) {
        state.SkipWithError("no device");
        return;
    }
    int64_t shapes = 0;
    for (auto _ : state) {
        GR_D3D_StartFrame();
        for (int i = 0; i < kShapes; ++i) draw(i);
        GR_D3D_EndFrame(true);
        shapes += kShapes;
    }
    state.counters["shapes/s"] = benchmark::Counter(static_cast<double>(shapes), benchmark::Counter::kIsRate);
    state.counters["draws/frame"] = GR_FrameDrawCalls;
}

void BM_FilledRectangles(benchmark::State& state) {
    Shapes(state, [](int i) {
        // One pixel right per shape and 8 down after every 240, so neighbours overlap: shape 500
        // lands at x 20, y 16.
        const float x = static_cast<float>(i % 240), y = static_cast<float>((i / 240) * 8 % 240);
        GR_Draw_Rectangle(x, y, x + 12, y + 6, false);
    });
}

void BM_FilledCircles(benchmark::State& state) {
    Shapes(state, [](int i) {
        GR_Draw_Circle(static_cast<float>(i % 240), static_cast<float>((i / 240) * 8 % 240), 6, false);
    });
}

void BM_OutlinedRoundRectangles(benchmark::State& state) {
    Shapes(state, [](int i) {
        const float x = static_cast<float>(i % 240), y = static_cast<float>((i / 240) * 8 % 240);
        GR_Draw_RoundRect(x, y, x + 14, y + 10, 4, 4, true);
    });
}

}  // namespace

BENCHMARK(BM_FilledRectangles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilledCircles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OutlinedRoundRectangles)->Unit(benchmark::kMillisecond);
