// The sub-pixel split and the terrain tests of fighters and other movers:
// ground, platforms, walls, ledges and crushing.
#include "game/kit/constants.h"
#include "game/resources.h"
#include "game/scripts/movement/movement.h"
#include "game/scripts/sound/sound.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

namespace {

namespace var = ::kit::var;

// Whether the object of instance inst is obj or descends from it.
bool is_kind(const Value& inst, int obj) {
    const Value o = var_of(inst, var::object_index);
    return o == obj || truthy(bi::object_is_ancestor(o, obj));
}

// A breakable block under a hard impact breaks: its hit points go, the
// fighter is its attacker, and its user event 1 destroys it. True when the
// block is gone, so the caller probes again.
bool break_on_impact(const Value& block, const Value& speed) {
    if (!(bi::abs(speed) >= 4.25) || !is_kind(block, obj::obj_blockDestroy)) return false;
    if (!truthy(var_of(block, var::breakOnImpact))) return false;
    for ([[maybe_unused]] CInstance* i : with(block)) {
        self[var::hp] = 0;
        self[attacker] = other[id];
        bi::event_user(1);
    }
    // A block that survived its break event is ground like any other.
    return !truthy(bi::instance_exists(block));
}

// A vanishing block set to vanish on touch starts its countdown once.
void touch_vanish(const Value& block) {
    if (!is_kind(block, obj::obj_blockVanish)) return;
    for ([[maybe_unused]] CInstance* i : with(block)) {
        const Value countdown = self[alarm][0];
        if (truthy(self[touch]) && countdown.is_number() && countdown == -1)
            self[alarm][0] = self[var::time] == 0 ? Value(1) : self[var::time].get();
    }
}

}  // namespace

ZDL_SCRIPT(scr_handle_subpixel_movement) {
    self[cx] += self[vx];
    self[cy] += self[vy];
    self[vxNew] = self[cx] >= 0 ? bi::floor(self[cx]) : bi::ceil(self[cx]);
    self[vyNew] = self[cy] >= 0 ? bi::floor(self[cy]) : bi::ceil(self[cy]);
    self[cx] -= self[vxNew];
    self[cy] -= self[vyNew];
    return 0;
}

ZDL_SCRIPT(OnGround) {
    const Value p = bi::instance_place(self[x], self[y] + 1, obj::obj_parentJumpThru);
    const Value g = pm(self[x], self[y] + 1, obj::oParSolid);
    if (truthy(g)) return 1;
    if (truthy(bi::instance_exists(p))) return self[y] == var_of(p, var::y) ? 1 : 0;
    return 0;
}

ZDL_SCRIPT(platform_check_player) {
    const bool up = self[vyNew] < 0 || self[vy] < 0;
    self[platformTarget] = bi::instance_place(self[x], up ? self[y] - 1 : self[y] + 1, obj::oParSolid);
    const Value target = self[platformTarget];
    if (truthy(target)) {
        if (break_on_impact(target, self[vy])) return platform_check_player();
        touch_vanish(target);
        self[onGround] = up ? 0 : 1;
        return 1;
    }
    if (!up) {
        self[platformTarget] = bi::instance_place(self[x], self[y] + 1, obj::obj_parentJumpThru);
        const Value platform = self[platformTarget];
        if (chain_true(platform) && !truthy(pm(self[x], self[y], platform))) {
            const bool drop = self[state] == self[Air] && chain_true(self[kDownHold]) && !truthy(self[kWalkHold]);
            if (!drop) {
                self[onGround] = 1;
                return 1;
            }
        }
    }
    self[onGround] = 0;
    return 0;
}

ZDL_SCRIPT(wall_check_player) {
    if (self[vxNew] < 0) {
        self[cLeft] = pm(self[x] - 1, self[y], obj::oParSolid);
        self[cRight] = 0;
        self[wallTarget] = truthy(self[cLeft]) ? bi::instance_place(self[x] - 1, self[y], obj::oParSolid) : Value(kNoone);
    } else if (self[vxNew] > 0) {
        self[cLeft] = 0;
        self[cRight] = pm(self[x] + 1, self[y], obj::oParSolid);
        self[wallTarget] = truthy(self[cRight]) ? bi::instance_place(self[x] + 1, self[y], obj::oParSolid) : Value(kNoone);
    } else if (truthy(self[cLeft])) {
        self[cRight] = 0;
        self[wallTarget] = bi::instance_place(self[x] - 1, self[y], obj::oParSolid);
        if (self[wallTarget] == kNoone) self[cLeft] = 0;
    } else if (truthy(self[cRight])) {
        self[wallTarget] = bi::instance_place(self[x] + 1, self[y], obj::oParSolid);
        if (self[wallTarget] == kNoone) self[cRight] = 0;
    } else {
        self[wallTarget] = kNoone;
    }
    const Value wall = self[wallTarget];
    if (!truthy(wall)) return 0;
    if (break_on_impact(wall, self[vx])) return wall_check_player();
    touch_vanish(wall);

    Value r = 1;
    const Value s = self[state];
    if (var_of(wall, var::object_index) == obj::obj_pushBlock && chain_true(self[onGround]) &&
        chain_true(self[cancel]) && (s == self[Walk] || s == self[Run] || s == self[Push])) {
        if (truthy(self[cLeft])) r = pm(self[x] - 1, self[y], obj::obj_block);
        else if (truthy(self[cRight])) r = pm(self[x] + 1, self[y], obj::obj_block);
    }

    const Value d = self[cRight] - self[cLeft];
    const Value px = self[x] + (self[mw] + 1) * d;
    if (!truthy(bi::position_meeting(px, self[y] - self[mh] - 8, obj::oParSolid)) ||
        !truthy(bi::position_meeting(px, self[y] - self[mh] + 8, obj::oParSolid))) {
        self[cLeft] = 0;
        self[cRight] = 0;
    }
    return r;
}

ZDL_SCRIPT(platform_check) {
    const bool up = self[vyNew] < 0 || self[vy] < 0;
    self[platformTarget] = bi::instance_place(self[x], up ? self[y] - 1 : self[y] + 1, obj::oParSolid);
    if (truthy(self[platformTarget])) {
        self[onGround] = up ? 0 : 1;
        return 1;
    }
    if (!up) {
        self[platformTarget] = bi::instance_place(self[x], self[y] + 1, obj::obj_parentJumpThru);
        const Value platform = self[platformTarget];
        if (chain_true(platform) && !truthy(pm(self[x], self[y], platform))) {
            self[onGround] = 1;
            return 1;
        }
    }
    self[onGround] = 0;
    return 0;
}

ZDL_SCRIPT(collision_check_projectile) {
    const bool rising = self[vy] < 0;
    const Value s = bi::instance_place(self[x], self[y] + bi::sign(self[vy]), obj::oParSolid);
    if (truthy(s)) {
        self[platformTarget] = s;
        self[onGround] = rising ? 0 : 1;
        return 1;
    }
    if (rising) self[platformTarget] = kNoone;

    const Value remembered = self[platformTarget];
    if (truthy(bi::instance_exists(remembered))) {
        if (truthy(remembered) && truthy(pm(self[x], self[y] + 1, remembered)) &&
            !truthy(pm(self[x], self[y], remembered))) {
            self[onGround] = 1;
            return 1;
        }
        self[platformTarget] = 0;
    } else {
        self[platformTarget] = 0;
    }

    if (!rising) {
        const Value p = bi::instance_nearest(self[x], self[y], obj::obj_parentJumpThru);
        if (p != kNoone) {
            const Value mover = self[id];
            bool rests = false;
            for ([[maybe_unused]] CInstance* i : with(p))
                rests = truthy(pm(self[x], self[y] - 1, mover)) && !truthy(pm(self[x], self[y], mover));
            if (rests) {
                self[platformTarget] = p;
                self[onGround] = 1;
                return 1;
            }
        }
    }
    self[platformTarget] = kNoone;
    self[onGround] = 0;
    return 0;
}

ZDL_SCRIPT(scr_ledge_check) {
    const Value fighter = self[id];
    // Only the ledges whose boxes meet the fighter's, grown a pixel for the
    // rounding of their edges, in the order a walk over all of them takes,
    // and those the walk's tests would recompute a box of.
    for (const int ledge : {obj::obj_ledgeR, obj::obj_ledgeL}) {
        for (const Value& near : kit::with_near_as_walked(ledge, fighter, 1, kNoone))
            for ([[maybe_unused]] CInstance* i : with(near))
                if (truthy(pm(self[x], self[y], fighter))) return self[id].get();
    }
    return kNoone;
}

ZDL_SCRIPT(scr_ledge_check_below) {
    if (truthy(pm(self[x] + self[mw], self[y] + 1, obj::obj_ledgeR))) return 1;
    if (truthy(pm(self[x] - self[mw], self[y] + 1, obj::obj_ledgeL))) return 1;
    return 0;
}

ZDL_SCRIPT(scr_crushed) {
    if (self[state] == self[KO] || !truthy(pm(self[x], self[y], obj::oParSolid))) return 0;
    sdm("scr_crushed");
    if (truthy(self[onGround])) {
        sdm("get to crouchin");
        self[state] = self[Crouch];
        self[image_index] = 0;
        self[sprite] = "_Crouch1_";
        bi::event_user(0);
        set_var_of(self[hurtBox], var::active, 1);
    }
    if (truthy(pm(self[x], self[y], obj::oParSolid))) {
        sdm("get to crushin");
        scr_sound(snd::snd_gore0);
        bi::instance_create(self[x], self[y] - self[mh], obj::obj_explosionMed);
        global[screenShake] = 10;
        self[state] = self[KO];
        bi::event_user(0);
    }
    return 0;
}

}  // namespace game
