// obj_eneShield: carries a shield and closes in on the nearest human of
// another team with it held up.
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/enemies/enemies.h"

namespace game {

ZDL_EVENT(obj_eneShield, Other, 13) { enemies::ArmWith(obj::obj_itemShield); }

ZDL_EVENT(obj_eneShield, Other, 11) { enemies::ChaseAI(enemies::Chaser::Shield); }

}  // namespace game
