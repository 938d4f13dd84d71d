// Making a listed cartridge the active one, and leaving the menus for the
// editor, the stage select or the level list.
#include "game/resources.h"
#include "game/scripts/carts/carts.h"
#include "game/scripts/menus/menus.h"
#include "game/scripts/store/save_folders.h"
#include "game/scripts/store/store.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

ZDL_SCRIPT(cartridge_start) {
    const Value row = args[0], mode = args[1];
    if (!mode.is_number()) return 0;
    if (mode == 0) {
        // A cartridge whose file could not be read is neither played nor
        // edited (a save from the editor would write over it).
        const Value unread = row.is_number() ? Value(self[pkg](row, kCartUnreadColumn)) : Value(0);
        if (unread.is_number() && unread != 0) {
            create_popup(Value("Cart Not Opened#Its cartridge file could not be read") + SaveCauseLines(unread.int32()),
                         "Press any button");
            return 0;
        }
        if (truthy(bi::surface_exists(self[csurf]))) bi::surface_free(self[csurf]);
        global[activeCart] = row;
        global[activeCartType] = self[pkg](row, 9);
        global[activeCartPath] = self[pkg](row, 21);
        // Play time goes only to a cartridge that starts: editing, a new
        // cartridge and a refused start leave none active.
        global[activeCartUID] = "";
        const Value edit = global[cartEdit];
        if ((edit.is_number() && edit == 1) || row == global[createNew]) return 1;
        const Value folder = global[activeCartPath];
        const Value file = (truthy(bi::is_string(folder)) ? folder : Value("")) + "/cart.de";
        safe_ini_open(file, CartKey());
        const Value uid = safe_ini_read_string("header", "uID", "");
        const Value levelcount = safe_ini_read_real("level", "levelcount", 0);
        // No more slots are read than the assembler writes, whatever count
        // the file claims.
        const Value entries = bi::min(levelcount, kCartLevelsMost);
        Value found = 0, gap = 0, bad = 0;
        for (Value i = 0; i < entries; i += 1) {
            const Value entry = safe_ini_read_string("level", Value("level") + bi::string(i), "");
            if (entry != "") {
                found += 1;
                if (truthy(gap)) bad = 1;
            } else if (found > 0) {
                gap = 1;
            }
        }
        sdm(Value("HERE") + bi::string(levelcount) + bi::string(found) + bi::string(bad));
        safe_ini_end_reading();
        if (found < 1 || truthy(bad)) {
            create_popup("Invalid Cart File", "Press any button");
            return 0;
        }
        global[activeCartUID] = uid;
        return 1;
    }
    if (mode == 1) {
        if (row == global[createNew]) bi::room_goto(rm::rm_editor);
        return 0;
    }
    if (mode == 2) {
        const Value edit = global[cartEdit];
        const Value type = global[activeCartType];
        if (edit.is_number() && edit == 1)
            bi::room_goto(rm::rm_editor);
        else if (type.is_string() && type == "BATTLE")
            bi::room_goto(rm::rm_stageSelectTest);
        else if (type.is_string() && type == "ADVENTURE")
            bi::room_goto(rm::rm_advMenu);
    }
    return 0;
}

}  // namespace game
