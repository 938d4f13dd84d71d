// The level-list menu's rows, list changes and fixed row actions.
#include "game/resources.h"
#include "game/scripts/menus/menus.h"
#include "game/scripts/sound/sound.h"

namespace game {

// Holds the level-list menu's cell table, its list changes and its row actions. menu_set spreads a
// row over four neighbouring cells of the list's line in `menu`, so row 2 fills cells 8 to 11;
// menu_swap only records the wanted list and raises a flag. menu_execute acts on a list and row
// directly and never reads those cells.
ZDL_SCRIPT(menu_set) {
    const Value list = args[0].int64();
    const Value row = args[1];
    self[menu](list, row * 4) = args[2];
    self[menu](list, row * 4 + 1) = args[3];
    self[menu](list, row * 4 + 2) = args[4];
    self[menu](list, row * 4 + 3) = args[5];
    return 0;
}

ZDL_SCRIPT(menu_swap) {
    self[menuSwap] = 1;
    self[gotoMenu] = args[0];
    return 0;
}

ZDL_SCRIPT(menu_execute) {
    const Value list = args[0], row = args[1], room = args[2], input = args[3];
    // Outside the cartridge menu room no input has an effect.
    if (!room.is_number() || room != rm::rm_cartMenu) return 0;
    if (!input.is_number()) return 0;
    if (input == 0) {
        scr_sound(snd::snd_wavy);
        if (list == 0 && row == 0) bi::game_end();
    } else if (input == 2 || input == 3) {
        if (list != 1) return 0;
        const int step = input == 2 ? 1 : -1;
        if (row == 4) {
            // Input 2 raises and 3 lowers; the result is held within 0 to 10.
            global[soundVolume] = step > 0 ? bi::min(global[soundVolume] + 1, 10) : bi::max(global[soundVolume] - 1, 0);
            scr_sound(snd::snd_defaultWeakHit);
        } else if (row == 3) {
            global[musicVolume] = step > 0 ? bi::min(global[musicVolume] + 1, 10) : bi::max(global[musicVolume] - 1, 0);
            bi::audio_sound_gain(global[music], global[musicVolume] * 0.1, 0);
        }
    }
    return 0;
}

}  // namespace game
