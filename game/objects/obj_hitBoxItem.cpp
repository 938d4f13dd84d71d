// The hit box of a swung or thrown item: its own resolution event; it draws
// as every hit box does.
#include "game/kit/kit.h"
#include "game/scripts/combat/combat.h"

namespace game {

ZDL_EVENT(obj_hitBoxItem, Other, 10) {
    combat::item_box_resolution();
}

// Drawn as every hit box is.
ZDL_EVENT(obj_hitBoxItem, Draw, 0) {
    bi::event_inherited();
}

}  // namespace game
