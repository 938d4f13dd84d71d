// The page items of the menus: labels, buttons and Workshop entries.
#include "game/resources.h"
#include "game/scripts/menus/menus.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

// Creates menu page items, all as obj_modMenuSection instances told apart by `type`: 0 for a
// label, 1 for a button, 2 for a Workshop entry. Each script creates the instance first and then
// fills its fields from inside it. A label gets no `sID` here, so a caller that wants one to react
// must set it through the returned id.
ZDL_SCRIPT(menu_create_label) {
    const Value item = bi::instance_create(args[1], args[2], obj::obj_modMenuSection);
    for (CInstance* i : with(item)) {
        (void)i;
        self[type] = 0;
        self[text] = args[0];
        self[page] = args[3];
    }
    return item;
}

ZDL_SCRIPT(menu_create_button) {
    const Value item = bi::instance_create(args[1], args[2], obj::obj_modMenuSection);
    for (CInstance* i : with(item)) {
        (void)i;
        self[type] = 1;
        self[width] = args[3];
        self[height] = args[4];
        self[text] = args[0];
        self[sID] = args[5];
        self[page] = args[6];
    }
    return item;
}

// A Workshop result; the owner's name arrives later through the item's Steam
// event. Returns nothing: its callers keep no id.
ZDL_SCRIPT(menu_create_ws_item) {
    const Value item = bi::instance_create(args[1], args[2], obj::obj_modMenuSection);
    for (CInstance* i : with(item)) {
        (void)i;
        self[type] = 2;
        self[width] = args[3];
        self[height] = args[4];
        self[text] = args[0];
        self[name] = args[5];
        self[wid] = args[6];
        self[votes] = args[7];
        self[creator] = args[8];
        self[new_] = args[11];
        self[isSubscribed] = 0;
        // The request needs the real creator id, so it goes out before the placeholder text
        // replaces that field. `stm` keeps the request's id for matching the reply.
        self[stm] = bi::steam_get_user_persona_name(self[creator]);
        self[creator] = "???";
        // The count turns into text, rounded down: 999 stays "999", 1500 becomes "1K" and 2750000
        // becomes "2M".
        const Value v = self[votes];
        if (v > 999999)
            self[votes] = bi::string(bi::floor(v / 1000000)) + "M";
        else if (v > 999)
            self[votes] = bi::string(bi::floor(v / 1000)) + "K";
        else
            self[votes] = bi::string(v);
        for (CInstance* m : with(obj::obj_mainmenu)) {
            (void)m;
            // Here self is the main menu and `other` the new item, whose `wid` must already be set
            // for the lookup.
            if (bi::ds_list_find_index(self[wsList], other[wid]) != -1) {
                other[isSubscribed] = 1;
                sdm(Value("ISSUB ") + bi::string(other[wid]));
            }
        }
        self[sID] = args[9];
        self[page] = args[10];
    }
    return 0;
}

}  // namespace game
