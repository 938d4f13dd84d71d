// Decoding pictures a player may receive: a normal PNG, JPEG (baseline and
// progressive) and GIF of 256 x 256 or 512 x 512, and hostile ones of the
// same sizes: a PNG with 96 text chunks that each inflate to 8 MiB, a JPEG
// of 349,116 empty scans and a GIF whose first frame is 16384 x 4096 on a
// 256 x 256 screen, and a 1 MiB 256 x 256 GIF of 2.7 million clear codes
// before its pixels; and at 4096 x 4096 an ordinary GIF against one of a
// clear code before each pixel.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "image_samples.h"
#include "runtime/core/memory_manager.h"
#include "runtime/graphics/image_file.h"

namespace {

using samples::Bytes;

enum class Kind { PNG, JPEG, GIF };

void Decode(benchmark::State& state, Kind kind, const Bytes& data) {
    int decoded = 0;
    for (auto _ : state) {
        int w = 0, h = 0;
        const uint32_t size = static_cast<uint32_t>(data.size());
        if (kind == Kind::PNG) {
            decoded = ReadPNG(data.data(), size, &w, &h, false) != nullptr;
            ReadPNG_Free();
        } else {
            uint32_t* pixels = kind == Kind::JPEG ? JPEG_Decode(data.data(), size, &w, &h)
                                                  : GIF_Decode(data.data(), size, &w, &h);
            decoded = pixels != nullptr;
            MEM_FREE(pixels);
        }
    }
    state.counters["bytes"] = static_cast<double>(data.size());
    state.counters["decoded"] = decoded;
}

const Bytes& PlainPng() {
    static const Bytes b = samples::PNG_RGBA(256, 256, samples::Picture(256, 256));
    return b;
}

void BM_PngPlain256(benchmark::State& state) { Decode(state, Kind::PNG, PlainPng()); }

void BM_PngTextChunks256(benchmark::State& state) {
    const Bytes text = samples::PNG_CompressedText("Comment", 8u << 20);
    Decode(state, Kind::PNG, samples::PNG_InsertChunk(PlainPng(), "IDAT", "zTXt", text, 96));
}

void BM_JpegBaseline512(benchmark::State& state) {
    Decode(state, Kind::JPEG, samples::JPEG_RGB(512, 512, samples::Picture(512, 512), 90));
}

void BM_JpegProgressive512(benchmark::State& state) {
    Decode(state, Kind::JPEG, samples::JPEG_RGB(512, 512, samples::Picture(512, 512), 90, false, true));
}

void BM_JpegEmptyScans512(benchmark::State& state) {
    Decode(state, Kind::JPEG, samples::JPEG_EmptyScans(512, 512, 349116));
}

const std::vector<std::array<uint8_t, 3>>& Colours() {
    static const std::vector<std::array<uint8_t, 3>> map = {{{0, 0, 0}}, {{255, 255, 255}}, {{255, 0, 0}},
                                                            {{0, 0, 255}}};
    return map;
}

void BM_GifPlain256(benchmark::State& state) {
    samples::GIFFrame frame;
    frame.width = frame.height = 256;
    for (int i = 0; i < 256 * 256; ++i) frame.indices.push_back(uint8_t((i / 256 + i % 256 / 16) % 4));
    Decode(state, Kind::GIF, samples::GIF_Make(256, 256, Colours(), {frame}));
}

void BM_GifOversizedFrame(benchmark::State& state) {
    samples::GIFFrame frame;
    frame.width = 16384;
    frame.height = 4096;
    frame.indices.assign(size_t(16384) * 4096, 1);
    Decode(state, Kind::GIF, samples::GIF_Make(256, 256, Colours(), {frame}));
}

// 2,680,000 clear codes of 3 bits, then the pixels: just under 1 MiB.
void BM_GifClearCodes1MiB(benchmark::State& state) {
    Decode(state, Kind::GIF, samples::GIF_ClearCodes(256, 256, 2680000));
}

// 4096 x 4096: an ordinary GIF (the encoder's output of a picture with runs
// and edges), and one that writes every pixel as a clear code and a literal
// (2 x pixels + 1 codes, under the code bound).
void BM_GifPlain4096(benchmark::State& state) {
    static const Bytes gif = [] {
        samples::GIFFrame frame;
        frame.width = frame.height = 4096;
        frame.indices.resize(size_t(4096) * 4096);
        for (size_t i = 0; i < frame.indices.size(); ++i)
            frame.indices[i] = uint8_t((i / 4096 / 8 + i % 4096 / 16 + (i * 2654435761u >> 29)) % 4);
        return samples::GIF_Make(4096, 4096, Colours(), {frame});
    }();
    Decode(state, Kind::GIF, gif);
}

void BM_GifClearCodePerPixel4096(benchmark::State& state) {
    static const Bytes gif = samples::GIF_ClearCodes(4096, 4096, 0, 1);
    Decode(state, Kind::GIF, gif);
}

}  // namespace

BENCHMARK(BM_PngPlain256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngTextChunks256)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_JpegBaseline512)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegProgressive512)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegEmptyScans512)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GifPlain256)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GifOversizedFrame)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GifClearCodes1MiB)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GifPlain4096)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_GifClearCodePerPixel4096)->Unit(benchmark::kMillisecond)->Iterations(1);
