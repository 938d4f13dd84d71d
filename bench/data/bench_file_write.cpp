// Whole files written the way a frame of the game writes them: an options ini
// closed after a change, and a level buffer saved. Each write goes to a hidden
// file, is synced to the disk and renamed over the old file, and the folder
// is synced; the plain write beside them is the same bytes with none of that.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/core/ibuffer.h"
#include "runtime/data/buffer_manager.h"
#include "runtime/data/ini_file.h"
#include "runtime/data/load_save.h"
#include "runtime/run/runner.h"

namespace {

// A fresh save area in the temporary folder for one benchmark.
class SaveArea {
public:
    SaveArea() {
        folder_ = std::filesystem::temp_directory_path() / ("drassel_bench_write_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        path_ = folder_.string() + "/";
        Runner_SetSavePrePend(path_.c_str());
    }
    ~SaveArea() {
        Runner_SetSavePrePend(nullptr);
        std::error_code error;
        std::filesystem::remove_all(folder_, error);
    }
    const std::string& Path() const { return path_; }

private:
    std::filesystem::path folder_;
    std::string path_;
};

// An options file of 12 keys: one value changes, the file is closed.
void BM_IniClose(benchmark::State& state) {
    SaveArea area;
    ini_open_typed("config.ini");
    for (int i = 0; i < 12; ++i) ini_write_real_typed("options", ("key" + std::to_string(i)).c_str(), i);
    Ini_CloseOpen();
    double value = 0;
    for (auto _ : state) {
        ini_open_typed("config.ini");
        ini_write_real_typed("options", "key0", value += 1);
        Ini_CloseOpen();
    }
}
BENCHMARK(BM_IniClose)->Unit(benchmark::kMicrosecond);

// A level's bytes saved from a buffer (buffer_save).
void BM_BufferSave(benchmark::State& state) {
    SaveArea area;
    const int size = static_cast<int>(state.range(0));
    const int index = BufferManager_Create(size, 0, 1);
    IBuffer* buffer = BufferManager_Get(index);
    for (auto _ : state) benchmark::DoNotOptimize(buffer->Save("levels/Level0.dlv", 0, -1));
    BufferManager_Free(index);
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_BufferSave)->Arg(4 << 10)->Arg(256 << 10)->Unit(benchmark::kMicrosecond);

// The same bytes opened, written and closed under the file's own name.
void BM_PlainWrite(benchmark::State& state) {
    SaveArea area;
    const std::vector<char> bytes(static_cast<size_t>(state.range(0)), 7);
    const std::string path = area.Path() + "Level0.dlv";
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr) {
            state.SkipWithError("the file does not open");
            break;
        }
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainWrite)->Arg(4 << 10)->Arg(256 << 10)->Unit(benchmark::kMicrosecond);

}  // namespace
