// obj_eneRifle: a ranged computer fighter with a rifle.
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/enemies/enemies.h"

namespace game {

ZDL_EVENT(obj_eneRifle, Create, 0) {
    bi::event_inherited();
    self[attackStyle] = self[asMarksman];
    self[combatRange] = 640;
}

ZDL_EVENT(obj_eneRifle, Other, 13) { enemies::ArmWith(obj::obj_itemRifle); }

ZDL_EVENT(obj_eneRifle, Other, 11) {
    bi::event_inherited();
    if (truthy(bi::instance_exists(self[carrying]))) of(self[carrying])[holder] = self[id];
}

}  // namespace game
