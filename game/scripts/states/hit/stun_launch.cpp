// Hit-stun and the knock-back flight.
#include "game/scripts/states/hit/hit_states.h"
#include "game/scripts/combat/combat.h"
#include "game/scripts/fighter/fighter.h"
#include "game/kit/kit.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

// A struck fighter that cannot act: it hands over to Launch as soon as it
// moves fast, and returns to Idle when its stun has run out.
ZDL_SCRIPT(scr_Drassel_Stun) {
    self[altLand] = 1;
    self[cancel] = 0;
    self[image_speed] = 1;
    self[sprite] = "_Stun_";
    self[disableUpSpecial] = 0;
    self[disableSideSpecial] = 0;
    self[disableAirDefend] = 0;
    self[tempAccel] = 0.02;
    self[tempFric] = 0;
    if (bi::abs(self[vx]) + bi::abs(self[vy]) >= Value(7)) {
        hit::change_state(self[Launch]);
        return 0;
    }
    if (self[stunTimer] <= Value(0)) {
        hit::change_state(self[Idle]);
        return 0;
    }
    return 0;
}

// The flight of a launched fighter: out of control, trailing dust, its body a
// weapon for whoever launched it, until it slows into a tumble.
ZDL_SCRIPT(scr_Drassel_Launch) {
    self[noDI] = 1;
    self[cancel] = 0;
    self[attacking] = 1;
    self[image_speed] = 1;
    self[sprite] = "_Launch_";
    self[disableUpSpecial] = 0;
    self[disableSideSpecial] = 0;
    self[disableAirDefend] = 0;
    sdm(Value("vx") + bi::string(self[vx]));
    self[tempAccel] = 0.1;
    self[tempFric] = 0.1;

    // Dust thrown off the body, mirrored about the horizontal.
    const Value d = -bi::point_direction(self[x], self[y], self[x] + self[vx], self[y] + self[vy]);
    const Value px = bi::random_range(self[bbox_left], self[bbox_right]);
    const Value py = bi::random_range(self[bbox_top], self[bbox_bottom]);
    scr_dust2(px, py, bi::random(1), d);
    scr_dust2(px, py, bi::random(2), d);

    if (bi::sqrt(bi::sqr(self[vx]) + bi::sqr(self[vy])) <= Value(6)) {
        self[state] = self[Tumble];
        self[image_index] = 0;
        self[tumbleTimer] = 10;
        bi::event_user(0);
        return 0;
    }

    // The body hits on behalf of its launcher.
    const Value launcher = self[thrower];
    if (hit::exists(launcher) && launcher != self[id]) {
        for ([[maybe_unused]] CInstance* box : with(self[hitBox])) {
            self[active] = 1;
            self[thrower] = other[thrower];
            self[team] = hit::get(self[thrower], team);
            self[xpos] = 0;
            self[ypos] = -other[mh];
            self[image_xscale] = 2;
            self[image_yscale] = 2;
            self[launchAngle] = bi::point_direction(self[xprevious], self[yprevious], self[x], self[y]);
            self[facing] = 1;
            self[launchPower] = 0;
            self[launchPowerBase] = (bi::abs(other[vx]) + bi::abs(other[vy])) * 0.25;
            self[damage] = bi::floor(bi::abs(other[vx]) + bi::abs(other[vy]) * 0.25);
            self[priority] = 1;
        }
    }

    if (truthy(self[hitConnected])) self[dmg] += 3;
    return 0;
}

}  // namespace game
