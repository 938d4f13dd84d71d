// Frames of 200 lines of text (40 characters each) on a headless device: a
// FreeType file font through its glyph cache, and the built-in font; plus
// measuring a wrapped paragraph, and wrapping texts of 1 KB to 1 MB made of
// one word or of words.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/graphics/font.h"
#include "runtime/graphics/text.h"
#include "runtime/render/batch.h"
#include "runtime/render/d3d3d.h"
#include "runtime/render/device_texture.h"
#include "runtime/render/device.h"
#include "runtime/render/draw_state.h"
#include "runtime/render/texture.h"
#include "runtime/run/runner.h"

namespace {

constexpr int kLines = 200;
const char* const kLine = "The quick brown fox jumps over 13 dogs.";

struct Scene {
    Scene() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ok = GR_D3D_InitHeadless(640, 480, 0);
        // The font file is read from the Debian package's folder as the game folder.
        Runner_SetGameDirectory("/usr/share/fonts/truetype/dejavu/");
        Font_Init();
        font = Font_Add("DejaVuSans.ttf", 10, false, false, 32, 127);
        // A plain overlay image for the built-in font.
        if (ok && StatsFontTexture == nullptr) {
            std::vector<uint32_t> white(256 * 128, 0xFFFFFFFFu);
            StatsFontTexture = DeviceTexture_Create(256, 128, 0, 0, TEXFMT_A8R8G8B8);
            DeviceTexture_CreateFromPixels(StatsFontTexture, 0, 256, 128, white.data());
        }
    }
    ~Scene() {
        GR_Text_Shutdown();
        Font_Shutdown();
        GR_Texture_FreeAll();
        GR_D3D_Shutdown();
    }
    bool ok = false;
    int font = -1;
};

void TextFrames(benchmark::State& state, bool fileFont) {
    Scene scene;
    if (!scene.ok) {
        state.SkipWithError("no device");
        return;
    }
    GR_Text_SetFont(fileFont ? scene.font : -1);
    GR_Draw_SetColour(0xFFFFFF);
    int64_t lines = 0;
    for (auto _ : state) {
        GR_D3D_StartFrame();
        for (int i = 0; i < kLines; ++i) GR_Text_Draw(4.0f + float(i % 4) * 150.0f, float(i / 4) * 9.0f, kLine, -1, -1);
        GR_Batch_Flush();
        GR_D3D_EndFrame(false);
        lines += kLines;
    }
    state.counters["lines/s"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
}

void BM_TextFileFont(benchmark::State& state) { TextFrames(state, true); }
void BM_TextBuiltinFont(benchmark::State& state) { TextFrames(state, false); }

void BM_MeasureWrapped(benchmark::State& state) {
    Scene scene;
    GR_Text_SetFont(scene.font);
    std::string paragraph;
    for (int i = 0; i < 20; ++i) paragraph += std::string(kLine) + " ";
    for (auto _ : state) benchmark::DoNotOptimize(GR_Text_Height(paragraph.c_str(), -1, 200));
}

// Letters a to z over and over; with words, every eighth character a space.
std::string Filler(size_t bytes, bool words) {
    std::string text(bytes, 'a');
    for (size_t i = 0; i < bytes; ++i) text[i] = words && i % 8 == 7 ? ' ' : static_cast<char>('a' + i % 26);
    return text;
}

// The text wrapped at 180 pixels in the file font and its height measured.
void Wrap(benchmark::State& state, bool words) {
    Scene scene;
    GR_Text_SetFont(scene.font);
    const std::string text = Filler(static_cast<size_t>(state.range(0)), words);
    for (auto _ : state) benchmark::DoNotOptimize(GR_Text_Height(text.c_str(), -1, 180));
    const double bytes = static_cast<double>(state.iterations()) * static_cast<double>(text.size());
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    state.counters["s/byte"] = benchmark::Counter(bytes, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_WrapOneWord(benchmark::State& state) { Wrap(state, false); }
void BM_WrapWords(benchmark::State& state) { Wrap(state, true); }

}  // namespace

BENCHMARK(BM_WrapOneWord)->Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WrapWords)->Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextFileFont)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextBuiltinFont)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeasureWrapped)->Unit(benchmark::kMicrosecond);
