// obj_eneShotgun: carries a shotgun and hunts with an AI of its own.
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/enemies/enemies.h"

namespace game {

ZDL_EVENT(obj_eneShotgun, Other, 13) { enemies::ArmWith(obj::obj_itemShotgun); }

ZDL_EVENT(obj_eneShotgun, Other, 11) { enemies::ChaseAI(enemies::Chaser::Shotgun); }

}  // namespace game
