// Loading level files of growing size: levels of 1,000 and 16,000 block
// records, a file of 32,000 entries in a section no object reads, and one
// value of 1 MB of letters and of 4 MB of commas (a record of four million
// fields). Each file is read into the editor by load_level.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "bench/game/bench_input.h"
#include "game/resources.h"
#include "game/scripts/level/level_file.h"
#include "game/scripts/store/store.h"
#include "game/scripts/utilities/utilities.h"
#include "tests/drassel/drassel_fixture.h"

namespace {

using bench::AsSetup;

// A store file written as the store writes one: its JSON text and the
// text's SHA-1 digest, enciphered with RC4 under the level key. Written here
// so that the files are the same whatever the store's own code.
void WriteStore(const char* file, const std::string& members) {
    AsSetup as;
    const std::string json = "{\"_safeini_devID\":\"" + game::StoreDeviceId() + "\"," + members + "}";
    const std::string plain = json + bi::sha1_string_utf8(kit::Value(json)).text();
    const std::string key = game::level_file_key().text();
    uint8_t s[256];
    for (int i = 0; i < 256; ++i) s[i] = static_cast<uint8_t>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + static_cast<uint8_t>(key[static_cast<size_t>(i) % key.size()])) & 255;
        std::swap(s[i], s[j]);
    }
    std::string bytes(plain.size(), '\0');
    for (size_t k = 0, i = 0, j = 0; k < plain.size(); ++k) {
        i = (i + 1) & 255;
        j = (j + s[i]) & 255;
        std::swap(s[i], s[j]);
        bytes[k] = static_cast<char>(static_cast<uint8_t>(plain[k]) ^ s[(s[i] + s[j]) & 255]);
    }
    std::ofstream(drassel::SaveArea() + file, std::ios::binary | std::ios::trunc) << bytes;
}

// The members of a level of `records` blocks in rows of 500 on an 8192 map,
// as save_level writes them.
std::string LevelMembers(int records) {
    std::string m = "\"general~mapWidth\":8192,\"general~mapHeight\":8192,\"obj_block~total\":" +
                    std::to_string(records);
    for (int n = 0; n < records; ++n)
        m += ",\"obj_block~" + std::to_string(n) + "\":\"" + std::to_string(n) + ",-1," +
             std::to_string(16 * (n % 500)) + "," + std::to_string(16 * (n / 500)) + ",0,1,1\"";
    return m;
}

void Load(benchmark::State& state, const char* file) {
    for (auto _ : state) {
        state.PauseTiming();
        kit::Value editor;
        {
            AsSetup as;
            editor = bench::NewEditorMap(8192);
        }
        state.ResumeTiming();
        {
            AsSetup as;
            for ([[maybe_unused]] CInstance* e : kit::with(editor)) game::load_level(file, 1);
        }
        state.PauseTiming();
        state.counters["blocks"] = drassel::InstanceCount(obj::obj_block);
        {
            AsSetup as;
            bi::instance_destroy(obj::obj_parentGame);
            bi::instance_destroy(editor);
        }
        drassel::Frames(1);
        state.ResumeTiming();
    }
}

void BM_Level1000(benchmark::State& state) { Load(state, "bench_1000.dlv"); }
void BM_Level16000(benchmark::State& state) { Load(state, "bench_16000.dlv"); }
void BM_Entries32000(benchmark::State& state) { Load(state, "bench_entries.dlv"); }
void BM_Value1MB(benchmark::State& state) { Load(state, "bench_value.dlv"); }
void BM_Commas4MB(benchmark::State& state) { Load(state, "bench_commas.dlv"); }

BENCHMARK(BM_Level1000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Level16000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Entries32000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Value1MB)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_Commas4MB)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    if (!bench::BootToMainMenu(&argc, argv)) return 1;
    WriteStore("bench_1000.dlv", LevelMembers(1000));
    WriteStore("bench_16000.dlv", LevelMembers(16000));
    std::string entries = LevelMembers(0);
    for (int n = 0; n < 32000; ++n) entries += ",\"unknown~" + std::to_string(n) + "\":" + std::to_string(n);
    WriteStore("bench_entries.dlv", entries);
    WriteStore("bench_value.dlv", LevelMembers(1) + ",\"general~name\":\"" + std::string(1 << 20, 'a') + "\"");
    WriteStore("bench_commas.dlv", "\"obj_block~total\":1,\"obj_block~0\":\"" + std::string(4 << 20, ',') + "\"");
    for (const char* f : {"bench_1000.dlv", "bench_16000.dlv", "bench_entries.dlv", "bench_value.dlv", "bench_commas.dlv"})
        std::printf("%s: %zu bytes\n", f, drassel::ReadSaveFile(f).size());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::fflush(nullptr);
    std::_Exit(0);
}
