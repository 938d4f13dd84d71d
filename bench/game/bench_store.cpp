// Loading level files of growing size: levels of 1,000 and 16,000 block
// records, a file of 32,000 entries in a section no object reads, and one
// value of 1 MB of letters and of 4 MB of commas. Each file is read into the
// editor by load_level; the time grows with the file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/game/bench_input.h"
#include "game/resources.h"
#include "game/scripts/level/level_file.h"
#include "game/scripts/store/store.h"
#include "game/scripts/utilities/utilities.h"
#include "tests/drassel/drassel_fixture.h"

namespace {

using bench::AsSetup;

// A level file of the map and `records` blocks in rows of 500, laid out as
// the editor writes them, plus `extra` entries.
template <class F>
void WriteLevelFile(const char* file, int records, F&& extra) {
    AsSetup as;
    const kit::Value map = bi::ds_map_create();
    bi::ds_map_set(map, "general~mapWidth", 8192);
    bi::ds_map_set(map, "general~mapHeight", 8192);
    for (int n = 0; n < records; ++n) {
        const std::string record = std::to_string(n) + ",-1," + std::to_string(16 * (n % 500)) + "," +
                                   std::to_string(16 * (n / 500)) + ",0,1,1";
        bi::ds_map_set(map, kit::Value("obj_block~") + kit::Value(std::to_string(n)), kit::Value(record));
    }
    bi::ds_map_set(map, "obj_block~total", records);
    extra(map);
    if (game::safe_save(file, map, game::level_file_key()) != 1) std::fprintf(stderr, "%s not written\n", file);
    bi::ds_map_destroy(map);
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
    WriteLevelFile("bench_1000.dlv", 1000, [](const kit::Value&) {});
    WriteLevelFile("bench_16000.dlv", 16000, [](const kit::Value&) {});
    WriteLevelFile("bench_entries.dlv", 0, [](const kit::Value& map) {
        for (int n = 0; n < 32000; ++n)
            bi::ds_map_set(map, kit::Value("unknown~") + kit::Value(std::to_string(n)), n);
    });
    WriteLevelFile("bench_value.dlv", 1, [](const kit::Value& map) {
        bi::ds_map_set(map, "general~name", kit::Value(std::string(1 << 20, 'a')));
    });
    WriteLevelFile("bench_commas.dlv", 0, [](const kit::Value& map) {
        bi::ds_map_set(map, "obj_block~0", kit::Value(std::string(4 << 20, ',')));
        bi::ds_map_set(map, "obj_block~total", 1);
    });
    for (const char* f : {"bench_1000.dlv", "bench_16000.dlv", "bench_entries.dlv", "bench_value.dlv", "bench_commas.dlv"})
        std::printf("%s: %zu bytes\n", f, drassel::ReadSaveFile(f).size());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::fflush(nullptr);
    std::_Exit(0);
}
