// The Switch type's selection: it only picks up a free item within reach or
// throws what it carries.
#include "game/scripts/selection/selection.h"

namespace game {

ZDL_SCRIPT(scr_Switch_initiate_attacks) {
    if (!selection::ItemGate()) return 0;
    if (chain_true(self[kGrabPress]) && !chain_true(self[carrying])) {
        const Value item = selection::NearestItem();
        if (selection::WithinReach(item)) {
            if (selection::ItemIsFree(item)) selection::StartNow(Grab);
            return 0;
        }
    }
    if (truthy(self[kGrabPress])) {
        if (truthy(self[carrying])) selection::StartNow(ThrowItem);
    }
    return 0;
}

}  // namespace game
