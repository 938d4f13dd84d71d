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
#include "runtime/render/device_texture.h"
#include "runtime/render/surface.h"
#include "runtime/run/run_state.h"
#include "tests/drassel/hostile_levels.h"

namespace {

const char* const kLevelFile = "bench_ceiling.dlv";

double ProcessSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}


using bench::Megabytes;
using bench::Resident;

void Play(const hostile::Level& level) {
    hostile::Write(kLevelFile, level);
    hostile::Play(kLevelFile, 30);
}

// A line of /proc/self/status in bytes ("VmHWM", "VmRSS").
double Status(const char* name) {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
        if (word == std::string(name) + ":") {
            double kb = 0;
            status >> kb;
            return kb * 1024;
        }
    return 0;
}

double Held() {
    drassel::InSetup as;
    return kit::memory_held();
}

double HeapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd);
}

// The level of a kind: records enough to pass the ceiling `above` the menu
// were each counted at only what the memory manager holds of it.
hostile::Level KindLevel(int kind, double above) {
    if (kind != obj::obj_spawnItem) {
        const double counted = kind == obj::obj_itemHead ? 9 * 1024 : 38 * 1024;
        const int records = static_cast<int>(1.5 * above / counted) + 1;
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
    while (frames < 3000 && drassel::Running()) {
        drassel::Frames(1);
        ++frames;
        peakHeld = std::max(peakHeld, Held());
        peakHeap = std::max(peakHeap, HeapInUse());
        if (frames > 2 && drassel::RoomIndex() == rm::rm_mainMenu) {
            left = true;
            break;
        }
    }
    const double peakResident = Status("VmHWM");
    std::printf("%s: ceiling %.1f MB above the menu's %.1f MB counted (%.1f MB resident, %.1f MB C heap)\n",
                kindName, Megabytes(above), Megabytes(menuHeld), Megabytes(menuResident), Megabytes(menuHeap));
    std::printf("%s after %d frames; peak counted %.1f MB, peak C heap %.1f MB, peak resident %.1f MB\n",
                left ? "stopped" : "NOT stopped", frames, Megabytes(peakHeld), Megabytes(peakHeap),
                Megabytes(peakResident));
    std::printf("resident / count at the stop %.2f; resident grown over the ceiling's room %.2f\n",
                peakResident / peakHeld, (peakResident - menuResident) / above);
    std::fflush(stdout);
}

void ProbeObject(const char* name, int n) {
    if (std::getenv("CEILING_NOPIXELS")) drassel::DrawPixels(false);
    drassel::Frames(2);
    malloc_trim(0);
    const double h0 = Held(), r0 = Resident(), c0 = HeapInUse();
    const struct mallinfo2 m0 = mallinfo2();
    {
        drassel::InSetup as;
        const int kind = kit::Value(bi::asset_get_index(name)).int32();
        for (int i = 0; i < n; ++i) bi::instance_create(64.0 + 62 * (i % 128), 100.0 + 62 * ((i / 128) % 128), kind);
    }
    drassel::Frames(std::getenv("CEILING_FRAMES") ? std::atoi(std::getenv("CEILING_FRAMES")) : 3);
    const double t0 = ProcessSeconds();
    for (int i = 0; i < 100; ++i) (void)mallinfo2();
    std::printf("mallinfo2: %.1f us a call\n", (ProcessSeconds() - t0) * 1e4);
    const struct mallinfo2 m1 = mallinfo2();
    std::printf("%d %s: one counted %.0f B, C heap %.0f B, resident %.0f B, free in heap %.0f B, arena %.0f B mmap %.0f B\n", n, name,
                (Held() - h0) / n, (HeapInUse() - c0) / n, (Resident() - r0) / n,
                (static_cast<double>(m1.fordblks) - static_cast<double>(m0.fordblks)) / n,
                (static_cast<double>(m1.arena) - static_cast<double>(m0.arena)) / n, (static_cast<double>(m1.hblkhd) - static_cast<double>(m0.hblkhd)) / n);
    std::fflush(stdout);
}

void DeviceCensus(const char* when) {
    int n = 0;
    double bytes = 0;
    for (DeviceTexture* t = DeviceTextureList; t != nullptr; t = t->next) {
        ++n;
        bytes += static_cast<double>(t->deviceBytes);
    }
    std::printf("%s: %d device textures, %.1f MB in the driver, held %.1f MB, surfaces %d\n", when, n, Megabytes(bytes), Megabytes(Held()), SurfaceIdCounter);
}

void Probe(const char* what) {
    if (what[0] == 'h') {
        for (int records : {1024, 2048}) {
            hostile::Write(kLevelFile, hostile::OfKind(obj::obj_itemHead, records, 1024));
            DeviceCensus("menu");
            hostile::Play(kLevelFile, 3);
            DeviceCensus("play");
            hostile::LeavePlay(3);
        }
        return;
    }
    if (what[0] == 'o') {
        char name[64] = {};
        int n = 1000;
        std::sscanf(what, "%63[^:]:%d", name, &n);
        ProbeObject(name, n);
        return;
    }
    int w = 2, h = 3, n = 10000, target = 0;
    std::sscanf(what, "%d:%d:%d:%d", &w, &h, &n, &target);
    drassel::Frames(2);
    malloc_trim(0);
    const double h0 = Held(), r0 = Resident(), c0 = HeapInUse();
    const struct mallinfo2 m0 = mallinfo2();
    {
        drassel::InSetup as;
        for (int i = 0; i < n; ++i) {
            const kit::Value s = bi::surface_create(w, h);
            if (target) {
                bi::surface_set_target(s);
                bi::draw_clear_alpha(0, 0);
                bi::surface_reset_target();
            }
        }
    }
    drassel::Frames(1);
    const struct mallinfo2 m1 = mallinfo2();
    std::printf("%d surfaces %dx%d: a surface counted %.0f B, C heap %.0f B, resident %.0f B, free in heap %.0f B, arena+mmap %.0f B\n", n, w, h,
                (Held() - h0) / n, (HeapInUse() - c0) / n, (Resident() - r0) / n,
                (static_cast<double>(m1.fordblks) - static_cast<double>(m0.fordblks)) / n,
                (static_cast<double>(m1.arena + m1.hblkhd) - static_cast<double>(m0.arena + m0.hblkhd)) / n);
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
    const struct mallinfo2 m = mallinfo2();
    std::printf("refused after %ld enemies: held %.1f MB, resident %.1f MB, C heap in use %.1f MB\n", made,
                Megabytes(held), Megabytes(Resident()), Megabytes(static_cast<double>(m.uordblks + m.hblkhd)));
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
    if (const char* probe = std::getenv("CEILING_PROBE"))
        Probe(probe);
    else if (const char* kind = std::getenv("CEILING_KIND"))
        StopKindAtTheCeiling(kind);
    else
        StopAtTheCeiling();
    std::fflush(nullptr);
    std::_Exit(0);
}
