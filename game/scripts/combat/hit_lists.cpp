// Dropping a hit box's list of the bodies and shields its attack touched.
#include "game/scripts/combat/combat.h"

namespace game {

// On a hit box: an inactive box forgets its list.
ZDL_SCRIPT(scr_hitList) {
    if (!truthy(self[active]) && truthy(bi::is_array(self[hitList].get()))) self[hitList] = 0;
    return 0;
}

// On a hit box: the list is dropped.
ZDL_SCRIPT(scr_resetHitList) {
    self[hitList] = 0;
    return 0;
}

}  // namespace game
