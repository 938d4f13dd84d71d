// The Workshop stand-in with thousands of subscriptions: the start (reading
// the subscriptions and refreshing each) and the questions the game asks once
// per subscription (its state and its install information); and a Workshop
// of 100,000 item folders: a query over all of them, and a start whose
// subscriptions file holds 4 MiB of them, installed. The library is the
// build's own; DRASSEL_STANDIN_LIBRARY names another one to compare with.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/net/steam.h"
#include "runtime/net/steam_api.h"

namespace bench_steam_standin {

namespace fs = std::filesystem;

namespace {

constexpr uint64_t kUser = 76561198000000001ull;
constexpr uint64_t kFirstItem = 5000000;
constexpr AppId_t kApp = 480;

// A program folder holding the library and its settings, and a save area
// filled by `fill` (given the stand-in's folder and the user's).
class StandIn {
public:
    using Fill = std::function<void(const fs::path& standin, const fs::path& user)>;
    StandIn(const std::string& tag, const Fill& fill) {
        root_ = fs::temp_directory_path() / ("drassel_bench_standin_" + tag + "_" + std::to_string(getpid()));
        fs::remove_all(root_);
        const fs::path program = root_ / "program";
        fs::create_directories(program);
        const char* other = std::getenv("DRASSEL_STANDIN_LIBRARY");
        fs::copy_file(other != nullptr && other[0] != '\0' ? other : STEAM_STANDIN_PATH, program / STEAM_LIBRARY_NAME);
        std::ofstream(program / "steam_appid.txt") << kApp << "\n";
        std::ofstream(program / "steam_standin.ini") << "game_name=Bench\nuser_id=" << kUser << "\n";
        const fs::path standin = root_ / "data" / "Bench" / "steam_standin";
        user_ = standin / ("user_" + std::to_string(kUser));
        fs::create_directories(user_);
        fill(standin, user_);
        setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
        library_ = dlopen((program / STEAM_LIBRARY_NAME).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library_ == nullptr) return;
        init_ = reinterpret_cast<SteamAPI_InitSafe_t>(dlsym(library_, "SteamAPI_InitSafe"));
        shutdown_ = reinterpret_cast<void (*)()>(dlsym(library_, "SteamAPI_Shutdown"));
        pump_ = reinterpret_cast<void (*)()>(dlsym(library_, "SteamAPI_RunCallbacks"));
        client_ = reinterpret_cast<SteamClient_t>(dlsym(library_, "SteamClient"));
    }
    ~StandIn() {
        if (library_ != nullptr) dlclose(library_);
        fs::remove_all(root_);
    }
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;
    bool Start() {
        setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
        return init_ != nullptr && init_();
    }
    void Stop() { shutdown_(); }
    void Pump() { pump_(); }
    // Sets the user's subscriptions aside, or back.
    void Subscriptions(bool on) {
        const fs::path file = user_ / "subscriptions.txt", aside = user_ / "subscriptions.aside";
        if (on) fs::rename(aside, file);
        else fs::rename(file, aside);
    }
    ISteamUGC* Ugc() { return client_()->GetISteamUGC(1, 1, "STEAMUGC_INTERFACE_VERSION007"); }

private:
    fs::path root_;
    fs::path user_;
    void* library_ = nullptr;
    SteamAPI_InitSafe_t init_ = nullptr;
    void (*shutdown_)() = nullptr;
    void (*pump_)() = nullptr;
    SteamClient_t client_ = nullptr;
};

// `count` subscriptions of items that do not exist.
std::unique_ptr<StandIn> Unknown(int count) {
    return std::make_unique<StandIn>("unknown", [count](const fs::path&, const fs::path& user) {
        std::ofstream subscriptions(user / "subscriptions.txt");
        for (int i = 0; i < count; ++i) subscriptions << "item_" << kFirstItem + i << "=1600000000:0\n";
    });
}

// As the game asks at its start and in every carousel listing: the state and
// the install information of every subscription.
int AskEverySubscription(ISteamUGC* ugc) {
    std::vector<PublishedFileId_t> items(ugc->GetNumSubscribedItems());
    items.resize(ugc->GetSubscribedItems(items.data(), static_cast<uint32_t>(items.size())));
    int installed = 0;
    char folder[512];
    for (PublishedFileId_t item : items) {
        uint64_t size = 0;
        uint32_t stamp = 0;
        benchmark::DoNotOptimize(ugc->GetItemState(item));
        installed += ugc->GetItemInstallInfo(item, &size, folder, sizeof(folder), &stamp) ? 1 : 0;
    }
    return installed;
}

// One start and shutdown with the given number of subscriptions.
void BM_StartWithSubscriptions(benchmark::State& state) {
    auto standIn = Unknown(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (!standIn->Start()) {
            state.SkipWithError("the stand-in did not start");
            break;
        }
        standIn->Stop();
    }
}
BENCHMARK(BM_StartWithSubscriptions)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

// The state and install information of one subscription, as the listing asks.
void BM_InstallInfoPerSubscription(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    auto standIn = Unknown(count);
    if (!standIn->Start()) {
        state.SkipWithError("the stand-in did not start");
        return;
    }
    ISteamUGC* ugc = standIn->Ugc();
    int i = 0;
    char folder[512];
    for (auto _ : state) {
        const PublishedFileId_t item = kFirstItem + static_cast<uint64_t>(i++ % count);
        uint64_t size = 0;
        uint32_t stamp = 0;
        benchmark::DoNotOptimize(ugc->GetItemState(item));
        benchmark::DoNotOptimize(ugc->GetItemInstallInfo(item, &size, folder, sizeof(folder), &stamp));
    }
    standIn->Stop();
}
BENCHMARK(BM_InstallInfoPerSubscription)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

// ---- a Workshop at its limits ----

constexpr int kItems = 100000;
constexpr size_t kSubscriptionBytes = 4u << 20;

// 100,000 item folders, each with its record; the user is subscribed to every
// one of them, installed as it is now (a folder with a cartridge file), and to
// items that do not exist, until the subscriptions file holds 4 MiB.
StandIn& Workshop() {
    static StandIn workshop("workshop", [](const fs::path& standin, const fs::path& user) {
        const fs::path items = standin / "workshop" / "items";
        std::string subscriptions;
        for (int i = 0; i < kItems; ++i) {
            const uint64_t id = kFirstItem + static_cast<uint64_t>(i);
            const fs::path folder = items / std::to_string(id);
            fs::create_directories(folder);
            std::ofstream(folder / "item.txt")
                << "id=" << id << "\nowner=" << kUser + 1 + static_cast<uint64_t>(i % 50) << "\nconsumer_app=" << kApp
                << "\ncreator_app=" << kApp << "\nfile_type=0\ntitle=Cartridge " << i
                << "\ndescription=A cartridge of four stages and a boss.\nvisibility=0\ntags=Battle,Adventure"
                << "\ntime_created=" << 1600000000 + i << "\ntime_updated=" << 1600000000 + i
                << "\nvotes_up=" << id * 7919 % 1000 << "\nvotes_down=" << id * 104729 % 300 << "\n";
            const fs::path installed = user / "workshop" / std::to_string(id);
            fs::create_directories(installed);
            std::ofstream(installed / "cart.de") << "[header]\nname=\"Cartridge " << i << "\"\n";
            subscriptions += "item_" + std::to_string(id) + "=1600000000:" + std::to_string(1600000000 + i) + "\n";
        }
        for (uint64_t id = kFirstItem + kItems; subscriptions.size() < kSubscriptionBytes - 40; ++id)
            subscriptions += "item_" + std::to_string(id) + "=1600000000:0\n";
        std::ofstream(user / "subscriptions.txt") << subscriptions;
    });
    return workshop;
}

double Milliseconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The calling thread's CPU time: a pump's cost without the time others took the core.
double ThreadMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The game thread's frames while the stand-in works: the longest pump (CPU
// time of the thread) and the pumps run until `done` holds (checked after
// every `every` pumps).
struct Frames {
    double longest = 0;
    double all = 0;
    int pumps = 0;
    double call = 0;  // the call before them (the send, the start)
    void Add(const Frames& more) {
        longest = std::max(longest, more.longest);
        all += more.all;
        pumps += more.pumps;
        call += more.call;
    }
    // Per iteration; the longest pump of all.
    void Report(benchmark::State& state, const char* call_name) const {
        const auto avg = benchmark::Counter::kAvgIterations;
        state.counters[call_name] = benchmark::Counter(call, avg);
        state.counters["longest_pump_ms"] = longest;
        state.counters["pumps"] = benchmark::Counter(pumps, avg);
        state.counters["pumps_ms"] = benchmark::Counter(all, avg);
    }
};
template <class Done>
Frames PumpUntil(StandIn& standIn, Done done, int every = 1) {
    Frames frames;
    while ((frames.pumps % every != 0 || !done()) && frames.pumps < 1000000) {
        const double start = ThreadMilliseconds();
        standIn.Pump();
        const double took = ThreadMilliseconds() - start;
        frames.longest = std::max(frames.longest, took);
        frames.all += took;
        ++frames.pumps;
    }
    return frames;
}

// The game's Workshop page: every item ranked by votes, then the first page's
// details once the result is in (a library that answers within the send has
// them at once). The send's time, the longest pump and the pumps until the
// result are the game thread's frames.
Frames QueryAll(StandIn& standIn, benchmark::State& state) {
    ISteamUGC* ugc = standIn.Ugc();
    const UGCQueryHandle_t query = ugc->CreateQueryAllUGCRequest(0, 2, 0, kApp, 1);
    SteamUGCDetails_t details;
    const auto start = std::chrono::steady_clock::now();
    ugc->SendQueryUGCRequest(query);
    const double send = Milliseconds(std::chrono::steady_clock::now() - start);
    Frames frames = PumpUntil(standIn, [&] { return ugc->GetQueryUGCResult(query, 0, &details); });
    frames.call = send;
    uint32_t given = 0;
    for (uint32_t i = 0; i < 50; ++i) given += ugc->GetQueryUGCResult(query, i, &details) ? 1 : 0;
    ugc->ReleaseQueryUGCRequest(query);
    if (given != 50) {
        const std::string why = "the page is not whole: " + std::to_string(given) + " after " +
                                std::to_string(frames.pumps) + " pumps";
        state.SkipWithError(why.c_str());
    }
    return frames;
}

// A query over 100,000 item folders, none of them subscribed, the stand-in just started.
void BM_QueryOver100000ItemsFirst(benchmark::State& state) {
    StandIn& workshop = Workshop();
    workshop.Subscriptions(false);
    Frames frames;
    for (auto _ : state) {
        state.PauseTiming();
        if (!workshop.Start()) {
            state.SkipWithError("the stand-in did not start");
            break;
        }
        state.ResumeTiming();
        frames.Add(QueryAll(workshop, state));
        if (state.error_occurred()) break;
        state.PauseTiming();
        workshop.Pump();
        workshop.Stop();
        state.ResumeTiming();
    }
    frames.Report(state, "send_ms");
    workshop.Subscriptions(true);
}
BENCHMARK(BM_QueryOver100000ItemsFirst)->Iterations(3)->Unit(benchmark::kMillisecond);

// The same query again in a later frame, nothing changed since.
void BM_QueryOver100000ItemsRepeated(benchmark::State& state) {
    StandIn& workshop = Workshop();
    workshop.Subscriptions(false);
    if (workshop.Start()) {
        QueryAll(workshop, state);
        Frames frames;
        for (auto _ : state) {
            workshop.Pump();
            frames.Add(QueryAll(workshop, state));
        }
        frames.Report(state, "send_ms");
        workshop.Stop();
    } else {
        state.SkipWithError("the stand-in did not start");
    }
    workshop.Subscriptions(true);
}
BENCHMARK(BM_QueryOver100000ItemsRepeated)->Iterations(5)->Unit(benchmark::kMillisecond);

// The pumps after a start with nothing asked (no subscription, no query): the
// work the start leaves to them, until a pump finds none left (one under 0.1 ms).
void BM_PumpsAfterAStartOver100000Items(benchmark::State& state) {
    StandIn& workshop = Workshop();
    workshop.Subscriptions(false);
    Frames all;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!workshop.Start()) {
            state.SkipWithError("the stand-in did not start");
            break;
        }
        Frames frames;
        frames.call = Milliseconds(std::chrono::steady_clock::now() - start);
        for (double took = 1; took >= 0.1 && frames.pumps < 1000000; ++frames.pumps) {
            const double start = ThreadMilliseconds();
            workshop.Pump();
            took = ThreadMilliseconds() - start;
            frames.longest = std::max(frames.longest, took);
            frames.all += took;
        }
        all.Add(frames);
        state.PauseTiming();
        workshop.Stop();
        state.ResumeTiming();
    }
    all.Report(state, "start_ms");
    workshop.Subscriptions(true);
}
BENCHMARK(BM_PumpsAfterAStartOver100000Items)->Iterations(3)->Unit(benchmark::kMillisecond);

// The start with 4 MiB of subscriptions (100,000 of them installed items):
// the library's start, then the game's questions about every subscription, in
// the start's frame (`start_ms`); then the pumps until every installed item is
// known (a library that looks at each within the start knows them at once).
void BM_StartWith4MiBOfSubscriptions(benchmark::State& state) {
    StandIn& workshop = Workshop();
    Frames all;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!workshop.Start()) {
            state.SkipWithError("the stand-in did not start");
            break;
        }
        AskEverySubscription(workshop.Ugc());
        const double call = Milliseconds(std::chrono::steady_clock::now() - start);
        Frames frames = PumpUntil(workshop, [&] { return AskEverySubscription(workshop.Ugc()) == kItems; }, 100);
        frames.call = call;
        all.Add(frames);
        state.PauseTiming();
        workshop.Pump();
        workshop.Stop();
        state.ResumeTiming();
    }
    all.Report(state, "start_ms");
}
BENCHMARK(BM_StartWith4MiBOfSubscriptions)->Iterations(2)->Unit(benchmark::kMillisecond);

// A carousel listing in a later frame, every item known: the same questions again.
void BM_ListingWith4MiBOfSubscriptions(benchmark::State& state) {
    StandIn& workshop = Workshop();
    if (!workshop.Start()) {
        state.SkipWithError("the stand-in did not start");
        return;
    }
    PumpUntil(workshop, [&] { return AskEverySubscription(workshop.Ugc()) == kItems; }, 100);
    for (auto _ : state) {
        workshop.Pump();
        if (AskEverySubscription(workshop.Ugc()) != kItems) state.SkipWithError("not every item installed");
    }
    workshop.Stop();
}
BENCHMARK(BM_ListingWith4MiBOfSubscriptions)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace bench_steam_standin
