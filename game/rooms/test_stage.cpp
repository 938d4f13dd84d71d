// The test stage (an archive of its own: the game's content with rm_testStage
// first): blocks, a hill of slopes, a floating block with ledges, a
// jump-through platform and two human fighters.
#include "game/resources.h"
#include "game/kit/kit.h"

namespace game {

// The left slope of the hill rises to the right.
ZDL_INSTANCE_CREATE(rm_testStage, 905) { self[angle] = 90; }

// The second fighter: player 2's controls, the other team, facing the first.
ZDL_INSTANCE_CREATE(rm_testStage, 913) {
    self[player] = 1;
    self[team] = 1;
    self[facing] = -1;
}

}  // namespace game
