// The Workshop stand-in with thousands of subscriptions: the start (reading
// the subscriptions and refreshing each) and the questions the game asks once
// per subscription (its state and its install information). The library is
// the build's own; DRASSEL_STANDIN_LIBRARY names another one to compare with.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "runtime/net/steam.h"
#include "runtime/net/steam_api.h"

namespace bench_steam_standin {

namespace fs = std::filesystem;

namespace {

constexpr uint64_t kUser = 76561198000000001ull;
constexpr uint64_t kFirstItem = 5000000;

// A program folder holding the library and its settings, and a save area
// whose user has `count` subscriptions.
class StandIn {
public:
    explicit StandIn(int count) : count_(count) {
        root_ = fs::temp_directory_path() / ("drassel_bench_standin_" + std::to_string(getpid()));
        fs::remove_all(root_);
        const fs::path program = root_ / "program";
        fs::create_directories(program);
        const char* other = std::getenv("DRASSEL_STANDIN_LIBRARY");
        fs::copy_file(other != nullptr && other[0] != '\0' ? other : STEAM_STANDIN_PATH, program / STEAM_LIBRARY_NAME);
        std::ofstream(program / "steam_appid.txt") << "480\n";
        std::ofstream(program / "steam_standin.ini") << "game_name=Bench\nuser_id=" << kUser << "\n";
        const fs::path user = root_ / "data" / "Bench" / "steam_standin" / ("user_" + std::to_string(kUser));
        fs::create_directories(user);
        std::ofstream subscriptions(user / "subscriptions.txt");
        for (int i = 0; i < count; ++i) subscriptions << "item_" << kFirstItem + i << "=1600000000:0\n";
        subscriptions.close();
        setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
        library_ = dlopen((program / STEAM_LIBRARY_NAME).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library_ == nullptr) return;
        init_ = reinterpret_cast<SteamAPI_InitSafe_t>(dlsym(library_, "SteamAPI_InitSafe"));
        shutdown_ = reinterpret_cast<void (*)()>(dlsym(library_, "SteamAPI_Shutdown"));
        client_ = reinterpret_cast<SteamClient_t>(dlsym(library_, "SteamClient"));
    }
    ~StandIn() {
        if (library_ != nullptr) dlclose(library_);
        fs::remove_all(root_);
    }
    bool Start() { return init_ != nullptr && init_(); }
    void Stop() { shutdown_(); }
    ISteamUGC* Ugc() { return client_()->GetISteamUGC(1, 1, "STEAMUGC_INTERFACE_VERSION007"); }
    PublishedFileId_t Item(int i) const { return kFirstItem + static_cast<uint64_t>(i % count_); }

private:
    int count_;
    fs::path root_;
    void* library_ = nullptr;
    SteamAPI_InitSafe_t init_ = nullptr;
    void (*shutdown_)() = nullptr;
    SteamClient_t client_ = nullptr;
};

// One start and shutdown with the given number of subscriptions.
void BM_StartWithSubscriptions(benchmark::State& state) {
    StandIn standIn(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (!standIn.Start()) {
            state.SkipWithError("the stand-in did not start");
            break;
        }
        standIn.Stop();
    }
}
BENCHMARK(BM_StartWithSubscriptions)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The state and install information of one subscription, as the listing asks.
void BM_InstallInfoPerSubscription(benchmark::State& state) {
    StandIn standIn(static_cast<int>(state.range(0)));
    if (!standIn.Start()) {
        state.SkipWithError("the stand-in did not start");
        return;
    }
    ISteamUGC* ugc = standIn.Ugc();
    int i = 0;
    char folder[512];
    for (auto _ : state) {
        const PublishedFileId_t item = standIn.Item(i++);
        uint64_t size = 0;
        uint32_t stamp = 0;
        benchmark::DoNotOptimize(ugc->GetItemState(item));
        benchmark::DoNotOptimize(ugc->GetItemInstallInfo(item, &size, folder, sizeof(folder), &stamp));
    }
    standIn.Stop();
}
BENCHMARK(BM_InstallInfoPerSubscription)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace bench_steam_standin
