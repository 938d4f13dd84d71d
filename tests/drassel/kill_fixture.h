// A game killed part way through writing its save area: the part runs in a child
// program (this test program run again for the one test) under a preloaded
// library that counts its writes, renames, folder creations and removals and
// syncs in the save area, once to count them and then once for every n, killed
// by SIGKILL at the n-th before it takes effect, or cut off as by a power cut
// (what was not synced taken back first, or part of a file's data kept as a disk
// may keep it). After each, a start of its own (no library) lists the cartridges,
// and every cartridge folder of the save area is as it was before the part or as
// the uncut part (and the start after it) left it; a cut after a part whose save
// is done leaves all the part did.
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
    // Files (relative to the save area) that right after every cut are as before the part, as
    // the uncut part left them, or as one of its renames put them in place.
    std::set<std::string> wholeFiles{};
    // The part replaces the files of a cartridge folder that was there before one at a time:
    // after a cut each of them is as before, as the uncut part left it or as a rename of the
    // part put it in place (else the folder is as before or as the uncut part left it).
    bool fileByFile = false;

    // The part ends with its save done (a popup that says saved): a cut at a call after the
    // part leaves every file and folder it made, changed or removed as the uncut part left it.
    bool stays = false;
    // The program's data folder (XDG_DATA_HOME) starts empty and the save area's own making is
    // counted and journaled with what lies in it (a scenario without a part: the first start).
    bool freshDataHome = false;

    // Run after the boot in the child program before the counting starts (e.g. entering the
    // editor); 0 when it was done. What it leaves is where the part starts from: it must leave
    // the same every time.
    std::function<int()> before{};

    // None, or what a run after each cut does next: played in a start of its own on a copy of
    // what the start after the cut left (the whole data folder), with no library; what it found
    // wrong ("" when nothing), which counts as the start's finding.
    std::function<std::string()> next{};
};

// How a run of the part ends at its n-th call.
enum class Cut {
    kKill,      // SIGKILL: what was written stays (the page cache survives)
    kPowerCut,  // what was not synced is taken back, then SIGKILL
};

// What a power cut leaves of a file written since its last sync (CALL_COUNTER_CUT_DATA).
enum class CutData {
    kSynced,  // its size and data at that sync
    kSize,    // its size now, its data at that sync where it had data then, zeros past it
    kTorn,    // its new data up to the end of the 4,096-byte block its first change lies in
};

struct Sweep {
    Cut cut = Cut::kKill;
    CutData data = CutData::kSynced;
    // Cuts only at the calls before which a file holds data its last sync did not keep (the
    // uncut part's library logs them): at the others every CutData leaves the same. The sweep
    // fails when it would cut at none of them.
    bool onlyUnsynced = false;
    // Every stride-th call is cut (1: every call), from the first.
    long stride = 1;
    // Only the cut after the part finished (at a call after the part, which never takes place).
    bool finishedOnly = false;
    // A sync that the part's runs skip on purpose: the first counted sync whose line
    // ("<n> fsync <path relative to the save area>") it accepts; the calls before it are not cut.
    std::function<bool(const std::string& call)> skipSync{};
    // None, or the last call cut: the first counted call whose line ("<n> <call> <path relative
    // to the save area>", in order) it accepts; the calls after it are not cut.
    std::function<bool(const std::string& call)> until{};
};

struct SweepResult {
    long calls = 0;                     // the uncut part's counted calls
    long cut = 0;                       // the runs cut
    long skipped = 0;                   // the sync skipped (0: none)
    std::vector<std::string> failures;  // "<cut at>:\n<what the start found>", in call order
};

// In the child program: boots, plays the part and leaves with its code, and never returns.
// In the test: counts the part's calls, cuts it at each (as the sweep says), and returns what
// the start after each cut found half made, left behind or lost. The last counted call is one
// the fixture makes once the part finished (a folder made where the save area is, which
// changes nothing): after the cut there nothing the uncut part left may be lacking.
SweepResult SweepCuts(const Scenario& scenario, const Sweep& sweep);

// The same sweep under each way of keeping a file's data (its `data` left out), run together: the
// save area they start from, the uncut part and the start after it are made once. A result for each.
std::vector<SweepResult> SweepCutsOfEach(const Scenario& scenario, const Sweep& sweep,
                                         const std::vector<CutData>& data);

// A sweep of kills, at every stride-th call, that records a failure for every cut the start
// found a fault after.
void EveryKill(const Scenario& scenario, long stride = 1);
// The same with power cuts, at every stride-th call.
void EveryPowerCut(const Scenario& scenario, long stride = 1);
// Power cuts that leave a file's new size without its data, then ones that tear its new data at
// a block boundary, each at every stride-th of the calls before which a file holds unsynced data.
void EveryDataCut(const Scenario& scenario, long stride = 1);

// A part played once in the child program (this test program run again for the one test)
// with the preloaded library failing every folder sync (fsync of a folder) under one folder.
struct FaultRun {
    BootOptions boot{};
    // As a scenario's: makes the save area, in a child process of its own.
    std::function<int(const BootOptions& options)> prepare{};
    // Run once the game has booted in the child program: what it found (the player was told,
    // a save's result).
    std::function<std::string()> part{};
    // None, or the next start: run once the game has booted again in a child program of its
    // own after the part, its syncs working; what it found.
    std::function<std::string()> after{};
    // The looks or reads a run fails (WithLooksFailing, WithOneStatFailing, WithReadsFailing)
    // fail from the child program's start, its boot included, not from StartLooksFailing on.
    bool faultsFromTheStart = false;
};

// In the child program: boots, plays the part (or the next start), and never returns. In the
// test: what the part found with every sync of a folder under `under` (relative to the save
// area, "" for all of it, "../" for the data folder that holds it) failing with the error, then
// " / " and what the next start found.
std::string WithFolderSyncsFailing(const FaultRun& run, const std::string& under, int error);
// The same with every call that would change a file or folder under `under` failing with the
// error (an open for writing, a write, a rename, a folder made, a sync), as on a disk that is
// full, read-only or failing there.
std::string WithChangesFailing(const FaultRun& run, const std::string& under, int error);
// The same with only the writes of data under `under` failing (its files open, folders are
// made and moved), as on a disk that fills while a file is written.
std::string WithWritesFailing(const FaultRun& run, const std::string& under, int error);
// The same with every write of data under `under` taking half its count (rounded down), so that a
// write of one byte takes none and returns 0, as on a disk that fills while a file is written.
std::string WithShortWrites(const FaultRun& run, const std::string& under);
// The same with every stat, lstat and fstatat of a path under `under` failing with the error,
// as on a disk that cannot read the entries there, from the point where the part calls
// StartLooksFailing (false: the library is not loaded).
std::string WithLooksFailing(const FaultRun& run, const std::string& under, int error);
bool StartLooksFailing();
// The same with only the first look that follows links (a stat) of a path under `under` failing
// once StartLooksFailing was called: the lstats before it and every look after it pass.
std::string WithOneStatFailing(const FaultRun& run, const std::string& under, int error);
// The same with only the first stat of `path` itself failing (the looks below it pass).
std::string WithOneStatFailingAt(const FaultRun& run, const std::string& path, int error);
// The same with every open for reading of a file under `under` failing with the error once
// StartLooksFailing was called (its looks pass), as on a disk that cannot read the file.
std::string WithReadsFailing(const FaultRun& run, const std::string& under, int error);

// The call counter library the child programs are started with (LD_PRELOAD).
const char* CallCounterLibrary();

// The program's data folder (XDG_DATA_HOME) a run's save area lies in: the save area is
// "<data>/Drassel Engine/", where the Steam stand-in keeps its own folder too.
inline constexpr const char* kGameFolder = "Drassel Engine";

}  // namespace drassel::kill
