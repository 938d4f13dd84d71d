// obj_eneShuriken: carries throwing stars, chases like the shield enemy,
// shields after a reaction delay and strikes when free to.
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/enemies/enemies.h"

namespace game {

ZDL_EVENT(obj_eneShuriken, Other, 13) { enemies::ArmWith(obj::obj_itemShuriken); }

ZDL_EVENT(obj_eneShuriken, Other, 11) { enemies::ChaseAI(enemies::Chaser::Shuriken); }

}  // namespace game
