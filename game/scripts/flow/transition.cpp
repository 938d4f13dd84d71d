// transition_create: starts a room change behind the wipe of obj_transition.
#include "game/resources.h"
#include "game/scripts/flow/flow.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

// (room) or (room, background, hold steps, speed, smooth).
ZDL_SCRIPT(transition_create) {
    const Value t = bi::instance_create(0, 0, obj::obj_transition);
    for (CInstance* i : with(t)) {
        (void)i;
        if (args.count() > 1) {
            self[gotoRoom] = args[0];
            self[background] = args[1];
            self[pause] = args[2];
            self[spd] = args[3];
            self[smooth] = args[4];
        } else {
            self[gotoRoom] = args[0];
        }
        sdm(self[gotoRoom]);
    }
    return 0;
}

}  // namespace game
