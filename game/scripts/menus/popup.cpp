// The notification popup.
#include "game/resources.h"
#include "game/scripts/menus/menus.h"

namespace game {

// Creates a popup at the origin and fills its two texts; the caller gets no id back.
ZDL_SCRIPT(create_popup) {
    const Value popup = bi::instance_create(0, 0, obj::obj_menuPopup);
    for (CInstance* i : with(popup)) {
        (void)i;
        self[text] = args[0];
        self[text2] = args[1];
    }
    return 0;
}

}  // namespace game
