// obj_eneBoss0, the boss: the default computer AI on full energy and 200 hit
// points, with its charged side attack swapped for a random other attack, its
// neutral attack chained at close range, and a status panel of its own.
#include "game/kit/kit.h"
#include "game/scripts/enemies/enemies.h"

namespace game {

ZDL_EVENT(obj_eneBoss0, Create, 0) {
    bi::event_inherited();
    self[color] = 9;
    self[character] = "Boss";
}

ZDL_EVENT(obj_eneBoss0, Other, 11) {
    bi::event_inherited();
    self[pp] = 100;
    self[aiTimer] = 0;
    self[hpMax] = 200;
    self[color] = 9;
    if (self[state] == self[Jump0] || self[state] == self[Jump1] || self[state] == self[Jump2]) self[kJumpHold] = 1;
    if (self[state] == self[SideAttackCrit])
        self[state] = bi::choose(self[NeutralAttack], self[SideAttack], self[UpAttack], self[DownAttack],
                                 self[UpSpecial], self[NeutralSpecial], self[DownSpecial]);
    // A target that no longer exists is never measured: no chain then.
    if (self[state] == self[NeutralAttack] && self[image_index] < 27 && truthy(bi::instance_exists(self[target])) &&
        bi::point_distance(self[x], self[y], of(self[target])[x], of(self[target])[y]) < 32) {
        self[kAttackPress] = 1;
        self[kAttackPressBuffer] = 1;
        self[kAttackHold] = 1;
    }
}

ZDL_EVENT(obj_eneBoss0, Draw, 64) { enemies::BossPanel(); }

}  // namespace game
