// obj_eneSword: carries a sword, chases the nearest human of another team,
// shields against its attacks and strikes when it stands next to it.
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/enemies/enemies.h"

namespace game {

ZDL_EVENT(obj_eneSword, Other, 13) { enemies::ArmWith(obj::obj_itemSword); }

ZDL_EVENT(obj_eneSword, Other, 11) { enemies::ChaseAI(enemies::Chaser::Sword); }

}  // namespace game
