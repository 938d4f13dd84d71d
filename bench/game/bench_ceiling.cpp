// Play stopped at the memory ceiling: a level is played, then enemies are
// made one after another as a spawner makes them until instance_create
// answers noone, and one more frame runs, in which play goes back to the
// main menu. Printed: the enemies made, the memory the count held at the
// refusal, the process's resident memory and the C heap in use then, and the
// CPU time of the stopping frame. CEILING_MB=<n> sets another ceiling (the
// game's own is 2048 MB).
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "bench/game/bench_input.h"
#include "game/resources.h"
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
    StopAtTheCeiling();
    std::fflush(nullptr);
    std::_Exit(0);
}
