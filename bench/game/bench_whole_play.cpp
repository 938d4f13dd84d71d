// Whole plays of levels within the level budget that cost the most in
// play: each played for frames 0 to 1,200 (frame 0 loads it) with every
// fighter kept unhurt, printed the median and the slowest frame of frames 2
// to 1,200 in CPU time of the main thread and of the process
// (play_frames.h), beside the frame the game counts the level's records at.
// PLAY_SHAPE=<name> picks the level (one a process):
//   vanish       70,000 vanishing blocks and 1,000 punching enemies packed
//                round the spawn point, the blocks clear of the player's
//                place, the punchers standing on them,
//                the blocks set off 99 a chain each time a shuttle reaches
//                its far waypoint (frame 40, then every 80 frames; back 180
//                frames later, when nobody is in the way);
//   pistols      pistol enemies packed round the spawn point, as many as the
//                budget holds (their shots fly through each other);
//   spawners     22,000 enemy spawners in rows waiting for a trigger, and
//                1,069 punching enemies packed round the spawn point;
//   pushblocks   24,000 push blocks at one point beside the spawn point;
//   pair-<kind>  punching enemies packed round the spawn point with a kind
//                they touch packed among them: vanish (set off by chains as
//                above), moving, push, energy, healing, items (pistols),
//                projectiles (pistol enemies), spawners (waiting). The
//                fighters take the most that fits in half the frame budget,
//                the kind the most that fits with them in the whole budget
//                (bytes and frame, as the game counts the level);
//   pair-triggers  chain triggers and their targets, vanishing blocks packed
//                round the spawn point, one of each a pair, as many pairs as the budget holds
//                (each kind at half of it), all set off by the shuttle.
//   slopes-<n>   n obj_slope45 scaled 500 (8,000 px) stacked at one point,
//                1,000 punching enemies round the spawn point standing in
//                their empty half on the floor (300, 1000, 10000, 70000);
//   slopes-70000-alone  the same 70,000 slopes with the player alone;
//   pistols-<n>  n pistol enemies packed round the spawn point (256, 1499);
//   spawn-in-block-<n>  n still blocks over an 8,192 px map, one over the
//                spawn point: the level restarts every frame (70000, 140000);
//   below-<n>    n obj_slope45 scaled 500 over a 1,400 px map, the spawn point
//                100 px below its bottom edge and 1,000 punching enemies packed
//                round it: the human falls out of the map in its first step
//                and the level restarts every frame (1000, 70000);
//   below-<n>-alone  the same with the player alone;
//   blocks-over-view-<n>  n still blocks of 800 x 350 px stacked over the
//                human's view above it (20000);
//   decorations-<n>  n obj_decoBrick of 800 x 400 px stacked over the view
//                (1000; 3000, 5000 and 30000, which the budget refuses).
// The frame guard plays as in the game (PLAY_GUARD=<scale> scales its
// limits, 0 switches it off); a play it stops ends the run there, the
// frame and the guard's line printed.
// PLAY_FRAMES=<n> sets the last frame (1,200), PLAY_SECONDS=<s> a wall time
// after which the run stops (unset: none). Run it pinned to two cores:
//   PLAY_SHAPE=vanish taskset -c 2,3 build/bench/bench_whole_play
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench/game/bench_input.h"
#include "bench/game/play_frames.h"
#include "bench/game/play_levels.h"
#include "game/resources.h"
#include "tests/drassel/hostile_levels.h"

namespace {

using bench::levels::Builder;
using bench::levels::Layout;
using hostile::Level;

const char* const kLevelFile = "bench_whole_play.dlv";

Level Vanish(int blocks, int punchers) {
    Builder b("vanishing blocks in chains with punchers");
    b.SetOff(obj::obj_blockVanish, b.AddMany(obj::obj_blockVanish, blocks, Layout::Below), 0);
    b.AddMany(obj::obj_enePunch0, punchers, Layout::Above);
    return b.level();
}

Level Pistols(int count) {
    Builder b("pistol enemies round the spawn");
    b.AddMany(obj::obj_enePistol, count, Layout::Square);
    return b.level();
}

Level Spawners(int spawners, int punchers) {
    Builder b("waiting spawners with punchers");
    b.AddMany(obj::obj_cpuSpawn, spawners, Layout::Rows);
    b.AddMany(obj::obj_enePunch0, punchers, Layout::Square);
    return b.level();
}

Level PushBlocks(int count) {
    Builder b("push blocks at one point");
    b.AddMany(obj::obj_pushBlock, count, Layout::Point);
    return b.level();
}

// A pair: `fighters` punching enemies and `count` of the kind, both packed
// round the spawn point (solids below, the fighters standing on them; the
// others among the fighters); vanishing blocks set off by chains.
Level Pair(int kind, int fighters, int count) {
    Builder b("fighters with a kind they touch");
    const bool solid = kit::truthy(bi::object_is_ancestor(kind, obj::oParSolid));
    b.AddMany(obj::obj_enePunch0, fighters, solid ? Layout::Above : Layout::Square);
    const std::vector<int> ids = b.AddMany(kind, count, solid ? Layout::Below : Layout::Square);
    if (kind == obj::obj_blockVanish) b.SetOff(kind, ids, 0);
    return b.level();
}

// `pairs` chain triggers, each setting off its own vanishing block.
Level Triggers(int pairs) {
    Builder b("chain triggers with their targets");
    b.SetOff(obj::obj_blockVanish, b.AddMany(obj::obj_blockVanish, pairs, Layout::Below), 0, 1);
    return b.level();
}

// `count` slopes scaled 500 at one point up and left of the spawn point: the
// fighters round it stand in their empty upper right half.
Level Slopes(int count, int punchers) {
    Builder b("large slopes over fighters");
    for (int i = 0; i < count; ++i)
        b.Append("obj_slope45", [](double n) { return hostile::Fields({n, -1, 2000, 7000, 0, 500, 500}); });
    b.AddMany(obj::obj_enePunch0, punchers, Layout::Square);
    return b.level();
}

// A level that restarts every frame: `blocks` still 16 x 16 blocks on a grid
// over an 8,192 x 8,192 map, one 32 x 32 over the spawn point, so the human
// is crushed in its first step and obj_game's End Step restarts the room.
Level SpawnInBlock(int blocks) {
    constexpr double kSide = 8192;
    Level level{"spawn inside a block", {{"general", "mapWidth", "8192"}, {"general", "mapHeight", "8192"}}};
    std::vector<std::string> still{hostile::Fields({0, -1, 784, 7980, 0, 32, 32})};
    int columns = 1;
    while (columns * columns < blocks) ++columns;
    const double step = kSide / columns;
    for (int i = 1; i < blocks; ++i)
        still.push_back(hostile::Fields({static_cast<double>(i), -1, (i % columns) * step, (i / columns) * step, 0, 16, 16}));
    hostile::Records(level, "obj_block", still);
    hostile::Records(level, "obj_spawn", {hostile::Fields({0, -1, 800, 8000, 0, 1, 1, 0})});
    return level;
}

// `count` slopes scaled 500 over a 1,400 x 1,400 map, the spawn point 100 px
// below the map and `punchers` packed round it, so the human is knocked out
// past the map's bottom edge in its first step and the room restarts.
Level Below(int count, int punchers) {
    constexpr double kSide = 1400, kSpawnX = 700, kSpawnY = kSide + 100;
    Level level{"slopes with the spawn below the map",
                {{"general", "mapWidth", hostile::Number(kSide)}, {"general", "mapHeight", hostile::Number(kSide)}}};
    std::vector<std::string> slopes;
    slopes.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) slopes.push_back(hostile::Fields({static_cast<double>(i), -1, 0, 0, 0, 500, 500}));
    hostile::Records(level, "obj_slope45", slopes);
    hostile::Records(level, "obj_spawn", {hostile::Fields({0, -1, kSpawnX, kSpawnY, 0, 1, 1, 0})});
    std::vector<std::string> fighters;
    int columns = 1;
    while (columns * columns < punchers) ++columns;
    for (int i = 0; i < punchers; ++i)
        fighters.push_back(hostile::Fields({static_cast<double>(i), -1, kSpawnX - 2.0 * columns + 4.0 * (i % columns),
                                            kSpawnY - 2.0 * columns + 4.0 * (i / columns), 0, 1, 1, -1}));
    if (punchers > 0) hostile::Records(level, "obj_enePunch0", fighters);
    return level;
}

// `count` records of a kind w x h px at one place over the view of a fighter
// standing at the left end of a 1,024 px map's floor.
Level OverView(const char* name, const std::string& kind, int count, double y, double w, double h) {
    Level level = hostile::Base(name, 1024);
    std::vector<std::string> records;
    records.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) records.push_back(hostile::Fields({static_cast<double>(i), -1, 0, y, 0, w, h, 0}));
    hostile::Records(level, kind, records);
    return level;
}

// The most records the budget could hold of a kind costing `each` a frame.
int Most(double each) { return static_cast<int>(game::kLevelFrameBudget / each) + 2; }

bool Within(const game::LevelObjectCount& c) { return c.within(); }

struct Pairing {
    const char* name;
    int kind;
};
const Pairing kPairs[] = {
    {"vanish", obj::obj_blockVanish}, {"moving", obj::obj_movingBlock},   {"push", obj::obj_pushBlock},
    {"energy", obj::obj_energyField}, {"healing", obj::obj_healingField}, {"items", obj::obj_itemPistol},
    {"projectiles", obj::obj_enePistol}, {"spawners", obj::obj_cpuSpawn},
};

// The level of the shape, its description; false for no such shape.
bool Make(const std::string& shape, Level* level, std::string* what) {
    if (shape == "vanish") {
        *level = Vanish(70000, 1000);
        *what = "70000 obj_blockVanish packed among the fighters in chains of 99, 1000 obj_enePunch0";
    } else if (shape == "pistols") {
        const int count = bench::levels::MostWithin(Pistols, Within, Most(game::kArmedFighterFrame));
        *level = Pistols(count);
        *what = std::to_string(count) + " obj_enePistol";
    } else if (shape == "spawners") {
        *level = Spawners(22000, 1069);
        *what = "22000 obj_cpuSpawn waiting, 1069 obj_enePunch0";
    } else if (shape == "pushblocks") {
        *level = PushBlocks(24000);
        *what = "24000 obj_pushBlock at one point";
    } else if (shape.rfind("slopes-", 0) == 0) {
        const bool alone = shape.size() > 6 && shape.substr(shape.size() - 6) == "-alone";
        const int count = std::atoi(shape.c_str() + 7);
        if (count <= 0) return false;
        *level = Slopes(count, alone ? 0 : 1000);
        *what = std::to_string(count) + " obj_slope45 scaled 500 at one point, " +
                (alone ? std::string("the player alone") : std::string("1000 obj_enePunch0 in their empty half"));
    } else if (shape.rfind("below-", 0) == 0) {
        const bool alone = shape.size() > 6 && shape.substr(shape.size() - 6) == "-alone";
        const int count = std::atoi(shape.c_str() + 6);
        if (count <= 0) return false;
        *level = Below(count, alone ? 0 : 1000);
        *what = std::to_string(count) + " obj_slope45 scaled 500 over a 1400 px map, the spawn point below it" +
                (alone ? std::string(", the player alone") : std::string(", 1000 obj_enePunch0 round it"));
    } else if (shape.rfind("blocks-over-view-", 0) == 0) {
        const int count = std::atoi(shape.c_str() + 17);
        if (count <= 0) return false;
        *level = OverView("large blocks over the view", "obj_block", count, 100, 800, 350);
        *what = std::to_string(count) + " still obj_block of 800 x 350 over the view";
    } else if (shape.rfind("decorations-", 0) == 0) {
        const int count = std::atoi(shape.c_str() + 12);
        if (count <= 0) return false;
        *level = OverView("large decorations over the view", "obj_decoBrick", count, 200, 800, 400);
        *what = std::to_string(count) + " obj_decoBrick of 800 x 400 over the view";
    } else if (shape.rfind("spawn-in-block-", 0) == 0) {
        const int count = std::atoi(shape.c_str() + 15);
        if (count <= 0) return false;
        *level = SpawnInBlock(count);
        *what = std::to_string(count) + " still obj_block over an 8192 px map, one over the spawn point";
    } else if (shape.rfind("pistols-", 0) == 0) {
        const int count = std::atoi(shape.c_str() + 8);
        if (count <= 0) return false;
        *level = Pistols(count);
        *what = std::to_string(count) + " obj_enePistol";
    } else if (shape == "pair-triggers") {
        const int pairs = bench::levels::MostWithin(Triggers, Within, Most(2 * game::kStillObjectFrame));
        *level = Triggers(pairs);
        *what = std::to_string(pairs) + " obj_triggerChain each with its obj_blockVanish";
    } else {
        for (const Pairing& p : kPairs) {
            if (shape != std::string("pair-") + p.name) continue;
            const double each = game::level_object_frame(p.kind) +
                                (game::level_is_moving_type(p.kind) ? 2 * game::kStillObjectFrame : 0);
            const int fighters = bench::levels::MostWithin(
                [](int n) { return Pair(obj::obj_enePunch0, n, 0); },
                [](const game::LevelObjectCount& c) { return c.frame <= game::kLevelFrameBudget / 2; },
                Most(game::kFighterFrame));
            const int count = bench::levels::MostWithin([&](int n) { return Pair(p.kind, fighters, n); }, Within,
                                                        Most(each));
            *level = Pair(p.kind, fighters, count);
            *what = std::to_string(fighters) + " obj_enePunch0, " + std::to_string(count) + " " +
                    bi::object_get_name(p.kind).text();
            return true;
        }
        return false;
    }
    return true;
}

int Run(const std::string& shape) {
    Level level;
    std::string what;
    if (!Make(shape, &level, &what)) {
        std::fprintf(stderr, "bench_whole_play: no shape \"%s\"\n", shape.c_str());
        return 1;
    }
    const game::LevelObjectCount counted = bench::levels::Counted(level);
    std::printf("%s: %s; counted at %.3f s a frame (the budget %.2f s), %.2f GB; %s\n", shape.c_str(), what.c_str(),
                counted.frame, game::kLevelFrameBudget, counted.bytes / 1073741824.0,
                counted.within() ? "within the budget" : "PAST the budget");
    std::fflush(stdout);
    const char* frames = std::getenv("PLAY_FRAMES");
    hostile::Write(kLevelFile, level);
    drassel::ClearLog();
    hostile::StartPlay(kLevelFile);
    const auto stopped = [] { return drassel::Log().find("frame guard: ") != std::string::npos; };
    const bench::play::Run run = bench::play::PlayFrames(frames != nullptr ? std::atoi(frames) : 1200, true,
                                                         bench::play::TimeLimit(), bench::play::Held, stopped);
    const bool refused = drassel::Log().find("refused") != std::string::npos;
    if (refused) {
        const std::string& log = drassel::Log();
        const size_t at = log.rfind('\n', log.find("refused")) + 1;
        std::printf("REFUSED %s: popup \"%s\": %s\n", shape.c_str(), hostile::PopupText().c_str(),
                    log.substr(at, log.find('\n', at) - at).c_str());
    }
    if (run.ended >= 0) {
        const std::string& log = drassel::Log();
        const size_t at = log.find("frame guard: ");
        std::printf("GUARD %s: play stopped after frame %d, popup \"%s\": %s\n", shape.c_str(), run.ended,
                    hostile::PopupText().c_str(), log.substr(at, log.find('\n', at) - at).c_str());
    }
    bench::play::PrintSummary(shape, run, counted, (bench::play::Playing() || run.ended >= 0) && !refused);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (!bench::BootToMainMenu(&argc, argv)) return 1;
    const char* guard = std::getenv("PLAY_GUARD");
    kit::set_frame_guard(guard != nullptr ? std::atof(guard) : FRAME_GUARD_BUILD_SCALE);
    const char* shape = std::getenv("PLAY_SHAPE");
    const int status = Run(shape != nullptr ? shape : "vanish");
    std::fflush(nullptr);
    std::_Exit(status);
}
