// The two scripts that open a modal popup (obj_popup lays itself out, reads
// the input, runs the callback and closes).
#include "game/resources.h"
#include "game/scripts/flow/flow.h"

namespace game {

// (text): one "OKAY" button, no callback.
ZDL_SCRIPT(popup_create) {
    const Value p = bi::instance_create(0, 0, obj::obj_popup);
    for (CInstance* i : with(p)) {
        (void)i;
        self[text] = args[0];
    }
    return 0;
}

// (text, callback script, button count, label 0, label 1, ...).
ZDL_SCRIPT(popup_create_ext) {
    const Value p = bi::instance_create(0, 0, obj::obj_popup);
    for (CInstance* i : with(p)) {
        (void)i;
        self[text] = args[0];
        self[callback] = args[1];
        self[buttonCount] = args[2];
        for (int k = args.count() - 1; k > 2; --k) self[buttonText][k - 3] = args[k];
    }
    return 0;
}

}  // namespace game
