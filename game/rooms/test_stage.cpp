// The test stage (an archive of its own: the game's content with rm_testStage
// first): blocks, a hill of slopes, a floating block with ledges, a
// jump-through platform and two human fighters.
#include "game/resources.h"
#include "game/kit/kit.h"

namespace game {

// The stage has no camera: the screen shake it would start and let die down
// starts here and stays as the hits leave it.
ZDL_ROOM_CREATE(rm_testStage) { global[screenShake] = 0; }

// The left slope of the hill rises to the right.
ZDL_INSTANCE_CREATE(rm_testStage, 905) { self[angle] = 90; }

// The fighters enter as the match controller brings in a battle's players:
// appearing, with three lives.
ZDL_INSTANCE_CREATE(rm_testStage, 912) {
    self[state] = self[Spawn];
    self[stock] = 3;
}

// The second fighter: player 2's controls and colours, the other team.
ZDL_INSTANCE_CREATE(rm_testStage, 913) {
    self[player] = 1;
    self[team] = 1;
    self[facing] = -1;
    self[state] = self[Spawn];
    self[stock] = 3;
    self[playerColors](0, 0) = 100;
    self[playerColors](0, 1) = 20;
    self[playerColors](0, 2) = 20;
    self[playerColors](1, 0) = 128;
    self[playerColors](1, 1) = 0;
    self[playerColors](1, 2) = 0;
}

}  // namespace game
