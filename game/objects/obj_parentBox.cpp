// The parent of every combat box: the fields all boxes share, and the
// rule that shows a box only in debug view while it is active.
#include "game/kit/kit.h"

namespace game {

ZDL_EVENT(obj_parentBox, Create, 0) {
    self[holder] = -4;
    self[facing] = 1;
    self[xpos] = 0;
    self[ypos] = 0;
    self[showSprite] = 0;
    self[active] = 0;
    self[activePrev] = 0;
}

// End Step: visible only while both the debug switch and `active` are 1 or more.
ZDL_EVENT(obj_parentBox, Step, 2) {
    self[visible] = kit::chain_true(global[debug]) && kit::chain_true(self[active]) ? 1 : 0;
}

}  // namespace game
