// The rooms' creation code: the boot room, the menu relay and the play room.
#include "game/resources.h"
#include "game/scripts/flow/flow.h"
#include "game/scripts/flow/pending.h"

namespace game {

// After obj_setup's create event: on to the main menu.
ZDL_ROOM_CREATE(rm_intro) { bi::room_goto(rm::rm_mainMenu); }

// The placed obj_game of rm_goto_menu passes on to the cartridge menu.
ZDL_INSTANCE_CREATE(rm_goto_menu, 827) { bi::room_goto(rm::rm_cartMenu); }

// Every entry loads the level of activeCartLevelPath; a file that cannot be
// loaded wipes back to the main menu. A level refused (for its size, or a
// file the store cannot read) is not prepared either: the room stays empty
// until the menu comes.
ZDL_ROOM_CREATE(rm_blank) {
    const Value r = load_level(global[activeCartLevelPath], false);
    if (!truthy(r)) transition_create(rm::rm_mainMenu);
    if (r >= 0) prepare_level();
}

}  // namespace game
