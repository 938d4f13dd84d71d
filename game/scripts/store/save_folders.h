// The save area's folders: folders made whole in a staging folder and moved
// to their place in one step, the leftovers of saves that a stop cut short,
// and whether the save area takes files at all.
#pragma once

#include <string>

#include "game/kit/kit.h"

namespace game {

// The folder of the save area, beside "carts", in which whole folders are
// made before they take their place. It is the game's own: whatever is in
// it at a start is a leftover.
inline constexpr const char* kStagingFolder = ".staging";

// A new empty folder `name` in the staging folder (an older one of that name
// is removed first); "" when it cannot be made.
Value StagingFolder(const Value& name);

// Removes a staged folder (when it is still there), and the staging folder
// once it holds nothing.
void DropStaged(const Value& staged);

// Moves the folder `from` of the save area to the free name `to` in one
// step, synced; the staging folder goes once it holds nothing. False when it
// did not move, and when the move may not have reached the disk (the folder
// is then at `to`). `cause` (when given) gets the errno of the move's own
// failure.
bool MoveFolderIn(const Value& from, const Value& to, int* cause = nullptr);

// Puts the folder `staged` in the place of the existing folder `target` in
// one step (where the file system cannot exchange two folders, the old one
// is first moved aside) and removes the old one. False when it did not move
// (`staged` is left as it is) or may not have reached the disk.
bool ReplaceFolder(const Value& staged, const Value& target);

// What one look at `name` found: it in the save area (links followed) or,
// when the save area has nothing of that name, in the game's own folder; or
// nothing there; or no answer, with the look's errno (noted), when the save
// area's look failed for another reason than the path not being there
// (ENOENT, ENOTDIR). LookAtFolder finds a folder, LookAtFile a plain file.
enum class SaveLook { kFound, kNone, kUnlooked };
SaveLook LookAtFolder(const Value& name, int* error);
SaveLook LookAtFile(const Value& name, int* error);

// Whether the save area holds the plain file (the game folder not looked at).
bool SaveAreaFileExists(const Value& name);

// A leftover of a save cut short, by name: the hidden file of a one-step
// replacement (".<name>.saving", or its hashed short form), and in the
// folders that hold them the temporary files of the store's older two-step
// writes ("cart.de.tmp", "<level>.dlv.tmp") and the cartridge picture's
// ("cart.new.png").
enum class LeftoverFolder { kPlain, kLevels, kCartridge };
bool SaveLeftover(const std::string& name, LeftoverFolder folder);

// At start: removes every leftover from the folders the game writes (the
// save area itself, "Temp", "carts", each cartridge folder and its "levels"
// and "images") and the staging folder (or a file or link of its name, which
// goes itself, never followed), each with a console line. The levels the
// editor keeps in "Temp" are never touched.
void RemoveSaveLeftovers();

// At start: whether the save area takes a small hidden file, written in one
// step and removed again (the save area and its folders made first, each
// synced into its parent); when not, a console line names the save area and
// the cause the disk gave (as the notice below, else the system's text), and
// one names it too when the file went in but a sync failed.
void CheckSaveArea();
bool SaveAreaWritable();
// The line of the main menu's notice that tells why nothing is saved, by the
// cause the check met: the disk reported an error (EIO), full (no room, no
// quota, too large), read-only (a read-only disk, no permission).
std::string SaveAreaUnwritableLine();
// The same line for the errno of a save's failed call (DiskErrorWatch), as
// a popup names it: for another errno the system's text; "" for 0.
std::string SaveCauseLine(int error);
// That line with the popup's line break before it; "" for 0.
Value SaveCauseLines(int error);
// The cause as a console line names it after what failed: " (full)",
// " (read-only)", " (the disk reported an error)", else the system's text in
// brackets; "" for 0.
std::string SaveCauseNote(int error);
// The first start could not copy every shipped cartridge.
void NoteShippedCartsUncopied();
bool ShippedCartsUncopied();
// True once per run, the first time it is asked after a start whose save
// area cannot be written or whose shipped cartridges were not all copied.
bool SaveAreaNoticeDue();

}  // namespace game
