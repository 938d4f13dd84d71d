// obj_enePistol, "Pistol Guy": a ranged computer fighter with a pistol that
// fights from far off.
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/enemies/enemies.h"

namespace game {

ZDL_EVENT(obj_enePistol, Create, 0) {
    bi::event_inherited();
    self[attackStyle] = self[asMarksman];
    self[combatRange] = 6400;
}

ZDL_EVENT(obj_enePistol, Other, 13) { enemies::ArmWith(obj::obj_itemPistol); }

ZDL_EVENT(obj_enePistol, Other, 11) {
    bi::event_inherited();
    if (truthy(bi::instance_exists(self[carrying]))) of(self[carrying])[holder] = self[id];
}

}  // namespace game
