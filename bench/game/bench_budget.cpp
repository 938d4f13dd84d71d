// Levels at the level budget: as many records of one kind as the budget
// (bytes and frame) lets a level hold (with its floor and spawn point; a
// moving block with its waypoint), played for a few frames. Printed: the records, whether the level loaded or was refused, the
// memory the runtime counts, the C heap in use and the process's resident
// memory, each over the main menu's, and a record's share of them. One more
// record than that is refused with its popup. BUDGET_KIND=<object> picks the
// kind (one a process: resident memory is not given back);
// BUDGET_FRAMES=<n> the frames of play (3).
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/game/bench_input.h"
#include "game/resources.h"
#include "tests/drassel/hostile_levels.h"

namespace {

const char* const kLevelFile = "bench_budget.dlv";
// Records on the 8192 x 8192 map in rows of 128; past them, on the same places.
constexpr int kPlaces = 128 * 128;


double Held() {
    drassel::InSetup as;
    return kit::memory_held();
}

using bench::Megabytes;
using bench::Resident;

std::string PopupText() {
    drassel::InSetup as;
    for ([[maybe_unused]] CInstance* p : kit::with(obj::obj_menuPopup)) return kit::Value(kit::self[kit::var::text]).text();
    return "";
}

// The most records of the kind within the budget, its bytes and its frame,
// with the floor and the spawn point.
int RecordsAtTheBudget(int kind) { return hostile::MostWithinTheBudget(kind); }

void Run(int kind, int frames) {
    const std::string name = bi::object_get_name(kind).text();
    // BUDGET_RECORDS sets a smaller count, to see how a kind's cost grows towards its budget.
    const char* asked = std::getenv("BUDGET_RECORDS");
    const int records = asked != nullptr ? std::min(std::atoi(asked), RecordsAtTheBudget(kind)) : RecordsAtTheBudget(kind);
    malloc_trim(0);
    const double resident0 = Resident(), heap0 = bench::HeapInUse(), held0 = Held();
    hostile::Write(kLevelFile, hostile::OfKind(kind, records, kPlaces));
    const double resident1 = Resident(), heap1 = bench::HeapInUse(), held1 = Held();
    hostile::Play(kLevelFile, frames);
    const bool loaded = drassel::RoomIndex() == rm::rm_blank && drassel::InstanceCount(kind) > 0;
    const double resident = Resident(), heap = bench::HeapInUse(), held = Held();
    std::printf("%s: %d records (counted at %.0f bytes, %.2f GB) %s after %d frames\n", name.c_str(), records,
                game::level_object_bytes(kind), records * game::level_object_bytes(kind) / 1073741824.0,
                loaded ? "played" : "NOT played", frames);
    std::printf("  menu: resident %.1f MB, C heap %.1f MB, counted %.1f MB; the level file written: resident %.1f MB\n",
                Megabytes(resident0), Megabytes(heap0), Megabytes(held0), Megabytes(resident1));
    std::printf("  in play: resident %.1f MB, C heap %.1f MB, counted %.1f MB\n", Megabytes(resident), Megabytes(heap),
                Megabytes(held));
    std::printf("  a record: resident %.0f bytes, C heap %.0f bytes, counted %.0f bytes (over the menu with the file "
                "written)\n",
                (resident - resident1) / records, (heap - heap1) / records, (held - held1) / records);
    std::printf("  %s 2 GB in all\n", resident < 2e9 ? "under" : "PAST");
    hostile::LeavePlay(3);
    // One record more is refused before anything is made.
    hostile::Write(kLevelFile, hostile::OfKind(kind, records + 1, kPlaces));
    drassel::ClearLog();
    hostile::Play(kLevelFile, 2);
    const std::string log = drassel::Log();
    const size_t at = log.find("refused: its ");
    std::printf("  %d records: %s; popup \"%s\"\n", records + 1,
                at == std::string::npos ? "NOT refused" : log.substr(at, log.find('\n', at) - at).c_str(),
                PopupText().c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (!bench::BootToMainMenu(&argc, argv)) return 1;
    const char* kind = std::getenv("BUDGET_KIND");
    const char* frames = std::getenv("BUDGET_FRAMES");
    Run(kit::asset(kind != nullptr ? kind : "obj_eneRifle").int32(), frames != nullptr ? std::atoi(frames) : 3);
    std::fflush(nullptr);
    std::_Exit(0);
}
