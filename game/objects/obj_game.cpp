// obj_game, the match controller: its pool of short visual effects (the
// rest of the controller comes with the match flow).
#include "game/kit/kit.h"

namespace game {

ZDL_EVENT(obj_game, Create, 0) {
    self[effectCount] = 500;
    for (int i = 500; i >= 0; --i)
        for (int j = 12; j >= 0; --j) self[effect](i, j) = 0;
}

// Plays the pool: moving effects slow down, every effect draws its frame and
// advances, and one past its last frame frees its row.
ZDL_EVENT(obj_game, Draw, 0) {
    for (int i = 0; Value(i) < self[effectCount]; ++i) {
        if (!truthy(self[effect](i, 0))) continue;
        if (truthy(self[effect](i, 9))) {
            self[effect](i, 2) += self[effect](i, 10);
            self[effect](i, 3) += self[effect](i, 11);
            self[effect](i, 10) *= 0.9;
            self[effect](i, 11) *= 0.9;
        }
        bi::draw_sprite_ext(self[effect](i, 4), self[effect](i, 1), self[effect](i, 2), self[effect](i, 3),
                            self[effect](i, 5), self[effect](i, 6), 0, 0xFFFFFF, 1);
        self[effect](i, 1) += self[effect](i, 7);
        if (self[effect](i, 1) > self[effect](i, 8)) self[effect](i, 0) = 0;
    }
}

}  // namespace game
