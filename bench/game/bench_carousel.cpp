// The cartridge carousel over 2,000 cartridges, each with a 256 x 256
// picture (the cartridge picture limit): the selection moved a row at a time
// to the last cartridge and back, three frames a row; and the selection moved
// between the first row and the ninth and back ten times over, where every
// box that comes back into view was shown a moment before. Memory is the
// process's resident size, sampled after every row. Last, every picture made
// a 1 MiB 256 x 256 GIF of 2.7 million clear codes before its pixels: the
// menu entered, and the selection moved to the fourth row and back.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/game/bench_input.h"
#include "runtime/instance/instance.h"
#include "tests/drassel/carousel_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace drassel::carousel;

constexpr int kCartridges = 2000;

long ResidentKB() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, 6, "VmRSS:") == 0) return std::atol(line.c_str() + 6);
    return -1;
}

// One saved cartridge with a 256 x 256 picture, linked into 1,999 more folders.
void MakeCartridges() {
    SaveCart("-1_KB0000", "Bench", {0});
    const std::string carts = drassel::SaveArea() + "carts/";
    drassel::Frame f;
    f.width = f.height = 256;
    f.rgba.resize(256 * 256 * 4);
    for (size_t i = 0; i < f.rgba.size(); ++i) f.rgba[i] = (i & 3) == 3 ? 255 : uint8_t(i * 7 + i / 1024);
    drassel::WritePng(f, carts + "-1_KB0000/cart.png");
    for (int n = 1; n < kCartridges; ++n) {
        char id[16];
        std::snprintf(id, sizeof id, "-1_KB%04d", n);
        for (const auto& e : fs::recursive_directory_iterator(carts + "-1_KB0000")) {
            const fs::path to = carts + id + "/" + fs::relative(e.path(), carts + "-1_KB0000").string();
            if (e.is_directory())
                fs::create_directories(to);
            else
                fs::create_hard_link(e.path(), to);
        }
    }
}

void BM_Carousel2000ScrolledEndToEndAndBack(benchmark::State& state) {
    EnterMainMenu();
    drassel::Frames(2);
    const long atMenu = ResidentKB();
    long peak = atMenu;
    const int total = static_cast<int>(Num(var::actTotal));
    for (auto _ : state) {
        for (int pass = 0; pass < 2; ++pass)
            for (int row = 0; row <= (total - 1) / 5; ++row) {
                Set(var::packageSelected, pass == 0 ? row * 5 : (total - 1) / 5 * 5 - row * 5);
                drassel::Frames(3);
                peak = std::max(peak, ResidentKB());
            }
    }
    state.counters["entries"] = total;
    state.counters["resident_at_menu_MB"] = double(atMenu) / 1024;
    state.counters["resident_peak_MB"] = double(peak) / 1024;
    state.counters["growth_MB"] = double(peak - atMenu) / 1024;
}

void BM_Carousel2000ScrolledBackAndForthOverNineRows(benchmark::State& state) {
    EnterMainMenu();
    drassel::Frames(2);
    const long atMenu = ResidentKB();
    long peak = atMenu;
    for (auto _ : state) {
        for (int trip = 0; trip < 10; ++trip)
            for (int pass = 0; pass < 2; ++pass)
                for (int row = 0; row <= 8; ++row) {
                    Set(var::packageSelected, (pass == 0 ? row : 8 - row) * 5);
                    drassel::Frames(3);
                    peak = std::max(peak, ResidentKB());
                }
    }
    state.counters["round_trips"] = 10;
    state.counters["growth_MB"] = double(peak - atMenu) / 1024;
}

// A 256 x 256 GIF of two colours with codes of 3 bits: `clearCodes` clear
// codes, then a clear code before each pair of pixels, then the end code.
std::string ClearCodeGif(uint32_t clearCodes) {
    std::string b = "GIF89a";
    b += std::string("\x00\x01\x00\x01\x80\x00\x00\x00\x00\x00\xFF\xFF\xFF", 13);
    b += std::string("\x2C\x00\x00\x00\x00\x00\x01\x00\x01\x00\x02", 11);
    std::string raster;
    uint32_t word = 0;
    int held = 0;
    auto put = [&](uint32_t code) {
        word |= code << held;
        for (held += 3; held >= 8; held -= 8, word >>= 8) raster += static_cast<char>(word & 0xFF);
    };
    for (uint32_t i = 0; i < clearCodes; ++i) put(4);
    for (int i = 0; i < 256 * 256; i += 2) {
        put(4);
        put(uint32_t(i & 1));
        put(uint32_t((i + 1) & 1));
    }
    put(5);
    if (held > 0) raster += static_cast<char>(word & 0xFF);
    for (size_t at = 0; at < raster.size(); at += 255) {
        const size_t n = std::min<size_t>(255, raster.size() - at);
        b += static_cast<char>(n);
        b += raster.substr(at, n);
    }
    return b + std::string("\x00\x3B", 2);
}

// Every cartridge's picture (one file linked into every folder) made the GIF.
void BM_CarouselOfClearCodeGifsScrolledBack(benchmark::State& state) {
    std::ofstream(drassel::SaveArea() + "carts/-1_KB0000/cart.png", std::ios::binary | std::ios::trunc)
        << ClearCodeGif(2680000);
    const std::clock_t start = std::clock();
    EnterMainMenu();
    drassel::Frames(2);
    const double menuMs = 1000.0 * double(std::clock() - start) / CLOCKS_PER_SEC;
    for (auto _ : state) {
        for (int position : {15, 0}) {
            Set(var::packageSelected, position);
            drassel::Frames(40);
        }
    }
    state.counters["menu_entry_cpu_ms"] = menuMs;
}

BENCHMARK(BM_Carousel2000ScrolledEndToEndAndBack)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Carousel2000ScrolledBackAndForthOverNineRows)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CarouselOfClearCodeGifsScrolledBack)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    if (!bench::BootToMainMenu(&argc, argv)) return 1;
    MakeCartridges();
    bench::RunAndExit();
}
