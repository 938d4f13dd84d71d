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
// FRAME_LAYOUT=point puts every record at one point beside the player, in
// view, and FRAME_LAYOUT=triggered packs them round the player (as a crowd,
// on the 8192 x 8192 map) and sets them off, 99 a chain trigger, each time
// a shuttle reaches its far waypoint (frame 40, then every 80 frames:
// play_levels.h); FRAME_DELAY=<steps> turns an item spawner's
// timer on at that delay (as written, it drops its one head); FRAME_MORE=<n>
// plays n frames more, printing the items alive every hundred.
// FRAME_WITH=<object>:<n>:<scale>[:<x>:<y>] adds n records of a second
// kind at (x, y) (the map's corner unless given), each scaled by <scale>
// (FRAME_LAYOUT=point: fighters standing on pick-ups).
// FRAME_FRAMES=<n> plays frames 0 to n instead (frame 0 loads the level) and
// prints beside the median of frames 30 to 60 the median and the slowest
// frame of frames 2 to n in the main thread's and the process's CPU time
// (the whole play's frame table: FRAME_FRAMES=1200); FRAME_SECONDS=<s> stops
// such a run after s seconds of wall time. Run it pinned to two cores
// (taskset -c).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/game/bench_input.h"
#include "bench/game/play_frames.h"
#include "bench/game/play_levels.h"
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

// The records in the layout asked for; `counted` what the game counts them at.
hostile::Level Laid(int kind, int records, const std::string& layout, game::LevelObjectCount* counted) {
    using bench::levels::Builder;
    using bench::levels::Layout;
    const std::string name = bi::object_get_name(kind).text();
    if (layout == "point" || layout == "triggered") {
        Builder b(name + " " + layout);
        const bool point = layout == "point";
        const std::vector<int> ids = b.AddMany(kind, records, point ? Layout::Point : Layout::Square);
        if (!point) b.SetOff(kind, ids, 0);
        if (const char* with = std::getenv("FRAME_WITH")) {
            char other[64] = {};
            int count = 0;
            double scale = 1, x = 0, y = 0;
            if (std::sscanf(with, "%63[^:]:%d:%lf:%lf:%lf", other, &count, &scale, &x, &y) >= 2) {
                const std::string section = other;
                for (int n = 0; n < count; ++n)
                    b.Append(section, [&](double k) { return hostile::Fields({k, -1, x, y, 0, scale, scale, 0}); });
            }
        }
        *counted = bench::levels::Counted(b.level());
        return b.level();
    }
    *counted = hostile::OfKindCounted(kind, records);
    if (layout == "crowd") {
        hostile::Level level = hostile::EnemyCrowd(records, name);
        *counted = bench::levels::Counted(level);
        return level;
    }
    return hostile::OfKind(kind, records, kPlaces);
}

void Run(int kind, int records, double delay, int more, int last) {
    const std::string name = bi::object_get_name(kind).text();
    const char* asked = std::getenv("FRAME_LAYOUT");
    const std::string layout = asked != nullptr ? asked : "rows";
    // Fighters in view (in a crowd, at one point, or made by spawners set
    // off) are kept unhurt: nobody is knocked out, the level plays on
    // unrestarted.
    const bool unhurt = layout != "rows";
    game::LevelObjectCount counted;
    hostile::Level level = Laid(kind, records, layout, &counted);
    if (kind == obj::obj_spawnItem && delay > 0) SpawnEvery(level, delay);
    hostile::Write(kLevelFile, level);
    hostile::StartPlay(kLevelFile);
    const bench::play::Run run = bench::play::PlayFrames(std::max(last, kLast), unhurt, bench::play::TimeLimit(), bench::play::Held);
    const std::vector<double>& frames = run.process;
    // FRAME_MORE: frames more, the items alive and the frame every hundred.
    for (int f = 1; f <= more && drassel::Running(); ++f) {
        const double t0 = bench::ProcessSeconds();
        drassel::Frames(1);
        if (f % 100 == 0)
            std::printf("  frame %d: %d items, %.1f ms CPU\n", kLast + f, hostile::Count(obj::obj_item),
                        1e3 * (bench::ProcessSeconds() - t0));
    }
    const bool played = bench::play::Playing();
    const std::string label = name + (layout == "rows" ? "" : " (" + layout + ")");
    if (!played || static_cast<int>(frames.size()) <= kLast) {
        std::printf("%s: %d records NOT played\n", label.c_str(), records);
        if (last > kLast) bench::play::PrintSummary(label + " " + std::to_string(records), run, counted, played);
        return;
    }
    std::vector<double> window(frames.begin() + kFirst, frames.begin() + kLast + 1);
    std::nth_element(window.begin(), window.begin() + window.size() / 2, window.end());
    const double median = window[window.size() / 2];
    std::printf("%s: %d records: median frame %.2f ms CPU (frames %d-%d; the first %.1f ms), %d of the kind, "
                "%d items; counted at %.2f ms\n",
                label.c_str(), records, 1e3 * median, kFirst, kLast, 1e3 * frames[0], hostile::Count(kind),
                hostile::Count(obj::obj_item), 1e3 * counted.frame);
    if (last > kLast) bench::play::PrintSummary(label + " " + std::to_string(records), run, counted, played);
}

}  // namespace

int main(int argc, char** argv) {
    if (!bench::BootToMainMenu(&argc, argv)) return 1;
    const char* kind = std::getenv("FRAME_KIND");
    const char* records = std::getenv("FRAME_RECORDS");
    const char* delay = std::getenv("FRAME_DELAY");
    const char* more = std::getenv("FRAME_MORE");
    const char* last = std::getenv("FRAME_FRAMES");
    const int k = kit::asset(kind != nullptr ? kind : "obj_itemHead").int32();
    Run(k, records != nullptr ? std::atoi(records) : hostile::MostWithinTheBudget(k),
        delay != nullptr ? std::atof(delay) : 0, more != nullptr ? std::atoi(more) : 0,
        last != nullptr ? std::atoi(last) : kLast);
    std::fflush(nullptr);
    std::_Exit(0);
}
