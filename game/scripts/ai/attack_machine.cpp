// The attack chooser: the inputs of one attack by the fighter's attack style
// and where its target stands.
#include "game/scripts/ai/ai.h"

namespace game {

// Writes inputs only and leaves the choice of move to SelectMove. A style that matches none of the
// four sets nothing.
ZDL_SCRIPT(scr_ai_attack_machine) {
    const Value tx = of(self[target])[x], ty = of(self[target])[y];
    const Value style = self[attackStyle];
    if (style == self[asStrong]) {
        self[kWalkHold] = 0;
        if (self[x] > tx) self[kCritLeftPressBuffer] = 1;
        if (self[x] < tx) self[kCritRightPressBuffer] = 1;
    } else if (style == self[asFast]) {
        self[kWalkHold] = 1;
        self[kAttackPressBuffer] = 1;
        // The distance is drawn anew on each call. With combatRange 40 it lies between 10 and 40;
        // at 20 and a target at x 100, left is held beyond 120, right below 80, and neither in
        // between.
        const Value r = bi::random_range(self[combatRange] / 4, self[combatRange]);
        if (self[x] > tx + r) self[kLeftHold] = 1;
        if (self[x] < tx - r) self[kRightHold] = 1;
        if (self[y] > ty + self[mh] * 2) self[kUpHold] = 1;
        if (self[y] < ty - self[mh] * 2) self[kDownHold] = 1;
    } else if (style == self[asMarksman]) {
        // A fighter turned away from its target holds the direction towards it; once it faces the
        // target, or shares its x, it fires the special.
        if (self[x] > tx && chain_true(self[facing])) {
            self[kLeftHold] = 1;
        } else if (self[x] < tx && self[facing] <= 0.5) {
            self[kRightHold] = 1;
        } else {
            self[kSpecialPress] = 1;
            self[kSpecialPressBuffer] = 1;
            self[kSpecialHold] = 1;
        }
    } else if (style == self[asAll]) {
        self[kAttackPressBuffer] = 1;
        const Value r = bi::random_range(32, 64);
        if (self[x] > tx + r) self[kLeftHold] = 1;
        if (self[x] < tx - r) self[kRightHold] = 1;
    }
    return 0;
}

}  // namespace game
