// The CPU a frame of play costs with a level full of one kind: the records
// written as bench_budget writes them (rows of 128 on the 8192 x 8192 map,
// with the floor and the spawn point), played for 61 frames; printed, the
// median of frames 30 to 60 in the process's CPU time (the driver's
// rasterizer threads included), the instances alive by then and the frame
// the level's records are counted at. FRAME_KIND=<object> picks the kind (one
// a process: what one level leaves behind would count in the next);
// FRAME_RECORDS=<n> the records (0 for the floor and spawn point alone;
// unset, as many as the level budget accepts); FRAME_LAYOUT=crowd packs
// fighters or items of the kind around the player, in view (EnemyCrowd);
// FRAME_DELAY=<steps> turns an item spawner's timer on at that delay (as
// written, it drops its one head); FRAME_MORE=<n> plays n frames more,
// printing the items alive every hundred. Run it pinned to two cores
// (taskset -c).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/game/bench_input.h"
#include "game/resources.h"
#include "tests/drassel/hostile_levels.h"

namespace {

const char* const kLevelFile = "bench_frame_cost.dlv";
constexpr int kPlaces = 128 * 128;
constexpr int kFirst = 30, kLast = 60;

// The item spawners' timer on, at `delay` steps.
void SpawnEvery(hostile::Level& level, double delay) {
    for (hostile::Entry& e : level.entries) {
        if (e.section != "obj_spawnItem" || e.key == "total") continue;
        std::vector<std::string> f;
        for (size_t at = 0, next = 0; next != std::string::npos; at = next + 1) {
            next = e.value.find(',', at);
            f.push_back(e.value.substr(at, next == std::string::npos ? next : next - at));
        }
        if (f.size() < 9) continue;
        f[7] = "0";
        f[8] = hostile::Number(delay);
        e.value.clear();
        for (size_t i = 0; i < f.size(); ++i) e.value += (i ? "," : "") + f[i];
    }
}

void Run(int kind, int records, double delay, int more) {
    const std::string name = bi::object_get_name(kind).text();
    // FRAME_LAYOUT=crowd: fighters of the kind around the player, all in view.
    const char* layout = std::getenv("FRAME_LAYOUT");
    const bool crowd = layout != nullptr && std::string(layout) == "crowd";
    hostile::Level level =
        crowd ? hostile::EnemyCrowd(records, bi::object_get_name(kind).text()) : hostile::OfKind(kind, records, kPlaces);
    if (kind == obj::obj_spawnItem && delay > 0) SpawnEvery(level, delay);
    hostile::Write(kLevelFile, level);
    hostile::StartPlay(kLevelFile);
    std::vector<double> frames;
    for (int f = 0; f <= kLast && drassel::Running(); ++f) {
        // In a crowd nobody is knocked out: the level plays on unrestarted.
        if (crowd && f > 0) hostile::KeepFightersUnhurt();
        const double t0 = bench::ProcessSeconds();
        drassel::Frames(1);
        frames.push_back(bench::ProcessSeconds() - t0);
    }
    // FRAME_MORE: frames more, the items alive and the frame every hundred.
    for (int f = 1; f <= more && drassel::Running(); ++f) {
        const double t0 = bench::ProcessSeconds();
        drassel::Frames(1);
        if (f % 100 == 0)
            std::printf("  frame %d: %d items, %.1f ms CPU\n", kLast + f, hostile::Count(obj::obj_item),
                        1e3 * (bench::ProcessSeconds() - t0));
    }
    const bool played = drassel::RoomIndex() == rm::rm_blank && hostile::Count(obj::obj_parentGame) > 0;
    if (!played || static_cast<int>(frames.size()) <= kLast) {
        std::printf("%s: %d records NOT played\n", name.c_str(), records);
        return;
    }
    std::vector<double> window(frames.begin() + kFirst, frames.begin() + kLast + 1);
    std::nth_element(window.begin(), window.begin() + window.size() / 2, window.end());
    const double median = window[window.size() / 2];
    const double counted = hostile::OfKindCounted(kind, records).frame;
    std::printf("%s%s: %d records: median frame %.2f ms CPU (frames %d-%d; the first %.1f ms), %d of the kind, "
                "%d items; counted at %.2f ms\n",
                name.c_str(), crowd ? " (crowd)" : "", records, 1e3 * median, kFirst, kLast, 1e3 * frames[0],
                hostile::Count(kind), hostile::Count(obj::obj_item), 1e3 * counted);
}

}  // namespace

int main(int argc, char** argv) {
    if (!bench::BootToMainMenu(&argc, argv)) return 1;
    const char* kind = std::getenv("FRAME_KIND");
    const char* records = std::getenv("FRAME_RECORDS");
    const char* delay = std::getenv("FRAME_DELAY");
    const char* more = std::getenv("FRAME_MORE");
    const int k = kit::asset(kind != nullptr ? kind : "obj_itemHead").int32();
    Run(k, records != nullptr ? std::atoi(records) : hostile::MostWithinTheBudget(k),
        delay != nullptr ? std::atof(delay) : 0, more != nullptr ? std::atoi(more) : 0);
    std::fflush(nullptr);
    std::_Exit(0);
}
