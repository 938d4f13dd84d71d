// The editor's panel pass: the side panel's input routing, test play, saving,
// a new level and the hand-back to the cartridge assembler. One routine that
// the Step and the room-end events of obj_editor both run.
#pragma once

#include <vector>

#include "game/kit/kit.h"

namespace game {

// The side-panel step scripts that take the panel's input.
enum class PanelScript {
    category_list_step,
    object_list_step,
    moving_list_step,
    spawn_list_step,
    misc_step,
    object_options_step,
    moving_options_step,
    door_options_step,
    conceal_options_step,
    trigger_options_step,
    spawn_options_step,
};

// Panel input modes: the left button went down this frame, is held, the
// wheel turned up, down.
inline constexpr int kPanelPress = 0;
inline constexpr int kPanelHeld = 1;
inline constexpr int kPanelWheelUp = 2;
inline constexpr int kPanelWheelDown = 3;

// The scripts that get input of `mode` on the page (`tab`, `layer`) with the
// category `blockType`, in calling order. The press rows of the "OPTIONS"
// page and the object list's "GO BACK" are not scripts and not listed.
std::vector<PanelScript> panel_route(const kit::Value& tab, const kit::Value& layer, const kit::Value& blockType,
                                     int mode);
// The script's name.
const char* panel_script_name(PanelScript script);
// Run as the editor: calls the script with the mode (object_options_step
// takes none).
void panel_call(PanelScript script, int mode);

// Run as the editor, on a left press over the panel:
// "TEST LEVEL": the level saved to the test play's file, torn down and
// loaded back as a played level.
void editor_test_level();
// The "OPTIONS" page's file rows ("START NEW LEVEL", "SAVE LEVEL", "RETURN
// TO MENU") and its room-size rows with "GO BACK".
void editor_file_rows(const kit::Value& panelX);
void editor_size_rows(const kit::Value& panelX);
// The editor hands the room back to the cartridge assembler: editing ends,
// the level is emptied, the view goes to the origin and the assembler's page
// is built again ("RETURN TO MENU", and the pause menu's way back).
void editor_return_to_assembler();

// Run as the editor: whether the level may be tested and saved (spawners and
// goal for the game mode, the selection placeable, no input mode).
bool editor_level_testable();
// "Temp\Level" + the assembler's selected slot + extension (".dlv", ".png"):
// a relative name, so the file layer keeps it in the save area.
kit::Value editor_temp_file(const char* extension);
// "Temp\TestLevel" + the assembler's selected slot + ".dlv": the level as it
// was when its test play began, read back when the test ends. No slot names
// it, so a test never changes what a cartridge is saved with.
kit::Value editor_test_play_file();
// Why SAVE LEVEL asks before the editor's level goes over the file of the
// slot `slotNotLoaded` names (its `slotNotLoadedCause`). The first three
// mean the editor holds only a part of the slot's level: only START NEW
// LEVEL, a save the player's YES let write the file, or a slot opened whole
// clear them. After the last the editor was emptied, and what it holds is
// the player's own: a test play that comes back whole clears it too.
enum class SlotGuard {
    kNone = 0,
    kCutAtOpening = 1,    // the memory ceiling refused objects as the slot opened
    kLeftOutAtOpening = 2,  // the slot's file loaded with records left out
    kCutOnReturn = 3,     // a test play's level came back without all of it
    kEmptied = 4,         // the slot's level did not load, or a test play's did not come back
};
// Run as the editor.
void editor_guard_slot(const kit::Value& slot, SlotGuard cause);
void editor_clear_guard();
SlotGuard editor_guard_cause();
// The guard of a whole test play's return: kept while the editor holds a
// part of the slot's level, cleared after an emptied editor.
void editor_guard_whole_return();

// The file a slot's level is saved to: the slot's entry when it is a bare
// file name inside the cartridge's levels folder ("carts/<id>/levels/") or
// the slot's temporary file `temp`; anything else (empty, not a string, a
// path that leaves the folder) gives `temp`. Run as the assembler.
kit::Value editor_slot_save_path(const kit::Value& entry, const kit::Value& temp);

}  // namespace game
