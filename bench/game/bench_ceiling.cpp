// Play stopped at the memory ceiling: a level is played, then enemies are
// made one after another as a spawner makes them until instance_create
// answers noone, and one more frame runs, in which play goes back to the
// main menu. Printed: the enemies made, the memory the count held at the
// refusal, the process's resident memory and the C heap in use then, and the
// CPU time of the stopping frame. CEILING_MB=<n> sets another ceiling (the
// game's own is 2048 MB).
//
// CEILING_KIND=<object> (obj_eneBoss0, obj_enePistol, obj_itemHead, or
// obj_spawnItem for heads made by item spawners in play) plays instead a level
// of that kind, with the ceiling CEILING_ABOVE_MB (default 256) above what the
// main menu holds, until play stops at it. Printed: the count and the resident
// memory at the menu and at the stop (the peak of play, VmHWM), their ratio,
// and the resident growth over the room the ceiling left.
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "bench/game/bench_input.h"
#include "game/resources.h"
#include "game/scripts/level/level_budget.h"
#include "runtime/run/run_state.h"
#include "tests/drassel/hostile_levels.h"

namespace {

const char* const kLevelFile = "bench_ceiling.dlv";


using bench::HeapInUse;
using bench::Megabytes;
using bench::ProcessSeconds;
using bench::Resident;

void Play(const hostile::Level& level) {
    hostile::Write(kLevelFile, level);
    hostile::Play(kLevelFile, 30);
}

double Held() {
    drassel::InSetup as;
    return kit::memory_held();
}

// The level of a kind: records enough to pass the ceiling `above` the menu
// were each counted at only what the memory manager holds of it.
hostile::Level KindLevel(int kind, double above) {
    if (kind != obj::obj_spawnItem) {
        const double counted = kind == obj::obj_itemHead ? 9 * 1024 : 38 * 1024;
        // Within the level budget (its floor and spawn point besides).
        const int budget = static_cast<int>(game::kLevelObjectBudget / game::level_object_bytes(kind)) - 2;
        const int records = std::min(budget, static_cast<int>(1.5 * above / counted) + 1);
        return hostile::OfKind(kind, records, 8192);
    }
    // Spawners of heads that drop one whenever theirs has fallen away.
    hostile::Level level = hostile::Map8192("spawners");
    std::vector<std::string> records;
    for (int i = 0; i < 4096; ++i)
        records.push_back(hostile::Fields({static_cast<double>(i), -1, 64.0 + 62 * (i % 128),
                                           100.0 + 124 * (i / 128), 0, 1, 1, 0, 1, 7, 1}));
    hostile::Records(level, "obj_spawnItem", records);
    return level;
}

void StopKindAtTheCeiling(const char* kindName) {
    const int kind = [&] {
        drassel::InSetup as;
        return kit::Value(bi::asset_get_index(kindName)).int32();
    }();
    if (kind < 0) {
        std::printf("no object %s\n", kindName);
        return;
    }
    const char* aboveText = std::getenv("CEILING_ABOVE_MB");
    const double above = (aboveText != nullptr ? std::atof(aboveText) : 256) * 1024 * 1024;
    hostile::Write(kLevelFile, KindLevel(kind, above));
    drassel::Frames(2);
    malloc_trim(0);
    const double menuHeld = Held(), menuResident = Resident(), menuHeap = HeapInUse();
    {
        drassel::InSetup as;
        kit::set_memory_ceiling(menuHeld + above);
    }
    {
        std::ofstream reset("/proc/self/clear_refs");
        reset << "5";
    }
    hostile::StartPlay(kLevelFile);
    double peakHeld = 0, peakHeap = 0;
    int frames = 0;
    bool left = false;
    drassel::ClearLog();
    while (frames < 3000 && drassel::Running()) {
        drassel::Frames(1);
        ++frames;
        peakHeld = std::max(peakHeld, Held());
        peakHeap = std::max(peakHeap, HeapInUse());
        if (drassel::Log().find("memory ceiling: play holds ") != std::string::npos) {
            left = true;
            break;
        }
    }
    const double peakResident = drassel::StatusBytes("VmHWM");
    std::printf("%s: ceiling %.1f MB above the menu's %.1f MB counted (%.1f MB resident, %.1f MB C heap)\n",
                kindName, Megabytes(above), Megabytes(menuHeld), Megabytes(menuResident), Megabytes(menuHeap));
    std::printf("%s after %d frames; peak counted %.1f MB, peak C heap %.1f MB, peak resident %.1f MB\n",
                left ? "stopped" : "NOT stopped", frames, Megabytes(peakHeld), Megabytes(peakHeap),
                Megabytes(peakResident));
    std::printf("resident / count at the stop %.2f; resident grown over the ceiling's room %.2f\n",
                peakResident / peakHeld, (peakResident - menuResident) / above);
    const std::string& log = drassel::Log();
    const size_t line = log.find("memory ceiling: play holds ");
    if (line != std::string::npos) std::printf("%s\n", log.substr(line, log.find('\n', line) - line).c_str());
    std::fflush(stdout);
}

void StopAtTheCeiling() {
    Play(hostile::Base("ceiling", 8192));
    if (const char* mb = std::getenv("CEILING_MB")) {
        drassel::InSetup as;
        kit::set_memory_ceiling(std::atof(mb) * 1024 * 1024);
    }
    double ceiling = 0, held = 0;
    {
        drassel::InSetup as;
        ceiling = kit::memory_ceiling();
        held = kit::memory_held();
    }
    std::printf("ceiling %.0f MB; held at the start of play %.1f MB, resident %.1f MB\n", Megabytes(ceiling),
                Megabytes(held), Megabytes(Resident()));
    long made = 0;
    {
        drassel::InSetup as;
        for (;; ++made) {
            const kit::Value e = bi::instance_create(64.0 + 62 * (made % 128), 100.0 + 62 * ((made / 128) % 128),
                                                     obj::obj_enePunch0);
            if (e == kit::noone) break;
        }
        held = kit::memory_held();
    }
    std::printf("refused after %ld enemies: held %.1f MB, resident %.1f MB, C heap in use %.1f MB\n", made,
                Megabytes(held), Megabytes(Resident()), Megabytes(HeapInUse()));
    const double start = ProcessSeconds();
    drassel::Frames(1);
    const double stop = ProcessSeconds() - start;
    std::printf("the stopping frame: %.0f ms CPU; room %s; resident after the next frame ", stop * 1000,
                drassel::RoomIndex() == rm::rm_mainMenu ? "rm_mainMenu" : "not the menu");
    drassel::Frames(1);
    malloc_trim(0);
    std::printf("%.1f MB, held %.1f MB\n", Megabytes(Resident()), [] {
        drassel::InSetup as;
        return Megabytes(kit::memory_held());
    }());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (!bench::BootToMainMenu(&argc, argv)) return 1;
    if (const char* kind = std::getenv("CEILING_KIND"))
        StopKindAtTheCeiling(kind);
    else
        StopAtTheCeiling();
    std::fflush(nullptr);
    std::_Exit(0);
}
