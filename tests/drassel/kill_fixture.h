// A game killed part way through writing its save area: the part runs in a child
// program (this test program run again for the one test) under a preloaded
// library that counts its writes, renames, folder creations and removals and
// syncs in the save area, once to count them and then once for every n, killed
// by SIGKILL at the n-th before it takes effect. After each, a start of its own
// (no library) lists the cartridges, and every cartridge folder of the save area
// is as it was before the part or as the uncut part (and the start after it) left it.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "drassel_fixture.h"

namespace drassel::kill {

// A folder's entries: path relative to it -> contents (a folder: its path ending with '/', "").
using Tree = std::map<std::string, std::string>;
Tree TreeOf(const std::string& folder);

struct Scenario {
    // The options of every start (the save area and the program's data folder are set per run).
    BootOptions boot{};
    // Makes the save area the part starts from, in a child process of its own: it boots
    // (drassel::Boot(options)) when it needs the game, writes files, and returns 0 when done.
    // None: an empty save area.
    std::function<int(const BootOptions& options)> prepare{};
    // The part that is killed: run once the game has booted in the child program (for a
    // part that is the start itself, nothing); 0 when it was done.
    std::function<int()> part{};
    // Folders (relative to the save area, ending with '/') the uncut part leaves that a
    // killed one may lack; every other folder the uncut part leaves is there after the
    // start that follows a kill.
    std::set<std::string> mayLack{};
    // The part makes one cartridge folder whose name is its own each time (a copy's id):
    // compared under the name of the one the uncut part made.
    bool newCartName = false;
    // Changes a run's save area (its path given) before the start that follows the run.
    std::function<void(const std::string& saveArea)> beforeStart{};
    // Counts the calls of the start before the part too (a scenario without a part always does).
    bool countStart = false;
    // Counts the removals (unlink, rmdir) too.
    bool removals = false;
};

// In the child program: boots, plays the part and leaves with its code, and never returns.
// In the test: counts the part's calls, kills it at each, and records a failure for every n
// after which the start found something half made, something left behind or something lost.
void EveryKill(const Scenario& scenario);

// A part played once in the child program (this test program run again for the one test)
// with the preloaded library failing every folder sync (fsync of a folder) under one folder.
struct FaultRun {
    BootOptions boot{};
    // As a scenario's: makes the save area, in a child process of its own.
    std::function<int(const BootOptions& options)> prepare{};
    // Run once the game has booted in the child program: what it found (the player was told,
    // a save's result).
    std::function<std::string()> part{};
};

// In the child program: boots, plays the part, and never returns. In the test: what the part
// found with every sync of a folder under `under` (relative to the save area, "" for all of
// it) failing with the error.
std::string WithFolderSyncsFailing(const FaultRun& run, const std::string& under, int error);

// The program's data folder (XDG_DATA_HOME) a run's save area lies in: the save area is
// "<data>/Drassel Engine/", where the Steam stand-in keeps its own folder too.
inline constexpr const char* kGameFolder = "Drassel Engine";

}  // namespace drassel::kill
