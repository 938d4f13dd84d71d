// Being held, grabbing, and holding a caught fighter.
#include <cmath>
#include <vector>

#include "game/resources.h"
#include "game/scripts/sound/sound.h"
#include "game/scripts/states/hit/hit_states.h"
#include "game/scripts/combat/combat.h"
#include "game/scripts/fighter/fighter.h"
#include "game/kit/kit.h"

namespace game {

using hit::change_state;
using hit::exists;
using hit::get;
using hit::object_name_of;
using hit::put;
using hit::whole_positive;

namespace {
constexpr double kNoone = -4;
}

// The held fighter struggles, and frees itself once its holder is gone.
ZDL_SCRIPT(scr_Drassel_Held) {
    self[noDI] = 1;
    self[canLedgeGrab] = 1;
    self[altLand] = 1;
    self[cancel] = 0;
    self[image_speed] = 1;
    self[sprite] = "_Held_";

    if (!exists(self[holder])) {
        bi::show_debug_message("Held release");
        self[image_index] = 0;
        self[vx] = self[facing] * -3;
        self[holder] = self[id];
        self[state] = self[Stun];
        self[stunTimer] = 30;
        bi::event_user(0);
        return 0;
    }
    if (self[image_index] >= Value(19)) {
        self[image_index] = 0;
    } else {
        bi::show_debug_message(Value("holder: ") + object_name_of(self[holder]));
    }
    if (truthy(self[kAnyPress])) {
        put(self[holder], critCharge, get(self[holder], critCharge) + 1);
        self[shake] = 3;
        self[shakeTimer] = 10;
    }
    return 0;
}

namespace {

// One of the grab's searches: the nearest candidate to the grab point whose
// point lies in the reach rectangle; the earlier one wins a tie.
struct Reach {
    Value left, top, right, bottom;  // the rectangle, edges inside
    Value gx, gy;                    // the grab point
};

struct Nearest {
    Value best = kNoone;
    Value bestDistance = 0;
    bool found = false;
    void offer(const Value& candidate, const Value& px, const Value& py, const Reach& r) {
        if (!truthy(bi::point_in_rectangle(px, py, r.left, r.top, r.right, r.bottom))) return;
        const Value d = bi::point_distance(px, py, r.gx, r.gy);
        if (!found || d < bestDistance) {
            best = candidate;
            bestDistance = d;
            found = true;
        }
    }
};

// The instances of `object` a `with` visits, in its order, whose place moved
// by (dx, dy) can lie in the reach: those within the circle around it.
std::vector<Value> within_reach(int object, const Reach& r, double dx, double dy) {
    const double left = r.left.real(), right = r.right.real(), top = r.top.real(), bottom = r.bottom.real();
    const double radius = 0.5 * std::hypot(right - left, bottom - top) + 2;
    const double cx = 0.5 * (left + right) - dx, cy = 0.5 * (top + bottom) - dy;
    if (std::isfinite(radius) && std::isfinite(cx) && std::isfinite(cy))
        return kit::with_within(object, Value(cx), Value(cy), radius);
    std::vector<Value> all;
    for ([[maybe_unused]] CInstance* i : with(object)) all.push_back(self[id]);
    return all;
}

Reach reach_between(const Value& a, const Value& b, const Value& top) {
    return Reach{bi::min(a, b), top, bi::max(a, b), self[y], self[x] + self[mw] * self[facing], self[y] - self[mh]};
}

bool friendly_fire() {
    const Value enabled = get(obj::obj_game, friendlyFireEnabled);
    return whole_positive(enabled);
}

}  // namespace

// Reaches forward on frames 6 to 9: picks up an item, catches a fighter, or
// (a human fighter) presses a trigger button, the first that succeeds.
ZDL_SCRIPT(scr_Drassel_Grab) {
    self[cancel] = 0;
    self[attacking] = 1;
    self[image_speed] = 1;
    self[sprite] = "_Grab_";

    if (self[image_index] >= Value(6) && self[image_index] <= Value(9)) {
        const Value x0 = self[x], mw0 = self[mw], mh0 = self[mh], f = self[facing], y0 = self[y];

        if (truthy(self[canGetItems])) {
            const Reach r = reach_between(x0 - mw0 * f, x0 + (mw0 + 24) * f, y0 - mh0 * 3);
            Nearest n;
            for (const Value& item : within_reach(obj::obj_item, r, 0, 0))
                for ([[maybe_unused]] CInstance* c : with(item))
                    if (self[holder] == self[id]) n.offer(self[id], self[x], self[y], r);
            if (n.found) {
                const Value t = n.best;
                self[carrying] = t;
                put(t, holder, self[id]);
                self[character] = get(t, name);
                bi::show_debug_message(bi::object_get_name(self[object_index]) + Value(" picked up ") +
                                       object_name_of(t));
                scr_fxSprite(spr::spr_fxGrab, get(t, x), get(t, y), 1, 1, 0, 1);
                scr_sound(snd::snd_tech);
                self[image_index] = self[image_number] - 2;
                return 0;
            }
        }

        if ((whole_positive(self[onGround]) && whole_positive(self[uGrab])) ||
            (self[onGround] <= Value(0.5) && whole_positive(self[uAirGrab]))) {
            const Reach r = reach_between(x0, x0 + mw0 * 3 * f, y0 - mh0 * 2);
            const Value ownTeam = self[team];
            const bool friendly = friendly_fire();
            Nearest n;
            for ([[maybe_unused]] CInstance* c : with(obj::obj_parentPlayer)) {
                // The grabber never catches itself, also with friendly fire on.
                if (self[id] == other[id]) continue;
                const bool live = truthy(get(self[hurtBox], active)) || truthy(get(self[shieldBox], active));
                if (live && (self[team] != ownTeam || friendly)) n.offer(self[id], self[x], self[y] - self[mh], r);
            }
            if (n.found) {
                const Value v = n.best;
                self[carrying] = v;
                self[state] = self[Hold];
                self[image_index] = 0;
                self[noDI] = 1;
                put(v, holder, self[id]);
                put(v, state, self[Held]);
                put(v, image_index, 0);
                put(v, noDI, 1);
                put(v, facing, -self[facing]);
                put(v, vx, 0);
                put(v, vy, 0);
                scr_fxSprite(spr::spr_fxGrab, get(v, x), get(v, y) - get(v, mh), 1, 1, 0, 1);
                scr_sound(snd::snd_tech);
                bi::show_debug_message("grabbed player");
                hit::user_event0_of(v);
                bi::event_user(0);
                return 0;
            }
        }

        if (self[object_index] == Value(obj::obj_hmnPlayer)) {
            const Reach r = reach_between(x0, x0 + (mw0 + 24) * f, y0 - mh0 * 2);
            Nearest n;
            for (const Value& button : within_reach(obj::obj_triggerButton, r, 5, 8))
                for ([[maybe_unused]] CInstance* c : with(button)) n.offer(self[id], self[x] + 5, self[y] + 8, r);
            if (n.found) {
                const Value b = n.best;
                hit::user_event0_of(b);
                scr_fxSprite(spr::spr_fxGrab, get(b, x) + 5, get(b, y) + 8, 1, 1, 0, 1);
                scr_sound(snd::snd_tech);
                self[image_index] = self[image_number] - 2;
                return 0;
            }
        }
    }
    scr_end_animation();
    return 0;
}

// Pins the caught fighter, pummels it on a buffered attack, throws it on a
// direction press, and lets go when time runs out or off the ground.
ZDL_SCRIPT(scr_Drassel_Hold) {
    self[noDI] = 1;
    self[cancel] = 0;
    self[sprite] = "_Hold_";

    if (!exists(self[carrying])) {
        bi::show_debug_message("not carrying");
        change_state(self[Idle]);
        return 0;
    }
    const Value c = self[carrying];
    bi::show_debug_message(Value("carrying: ") + object_name_of(c));

    self[vx] = 0;
    put(c, vx, 0);
    put(c, vy, 0);
    put(c, x, self[x] + self[mw] * self[facing]);
    put(c, y, self[y]);
    put(c, facing, -self[facing]);

    self[critCharge] += 1;

    if (whole_positive(self[kAttackPressBuffer]) || whole_positive(self[kCritPressBuffer])) {
        self[image_speed] = 1;
    } else if (self[image_index] == Value(0)) {
        self[image_speed] = 0;
    }

    if (self[image_index] >= Value(4) && self[image_index] <= Value(6)) {
        self[attacking] = 1;
        for ([[maybe_unused]] CInstance* box : with(self[hitBox])) {
            self[active] = 1;
            self[xpos] = other[facing] * 8;
            self[ypos] = -other[mh];
            self[image_xscale] = 1;
            self[image_yscale] = 1;
            self[launchAngle] = 30;
            self[launchPower] = 0;
            self[launchPowerBase] = 0;
            self[priority] = 1;
            self[damage] = 4;
            self[stunPower] = 0;
            self[hitSound] = snd::snd_strongPunch0;
        }
    }

    const Value f = self[facing];
    const bool left = whole_positive(self[kLeftPress]), right = whole_positive(self[kRightPress]);
    if (truthy(self[kUpPress])) {
        change_state(self[UpThrow]);
        return 0;
    }
    if (truthy(self[kDownPress])) {
        change_state(self[DownThrow]);
        return 0;
    }
    if ((left && f <= Value(0.5)) || (right && whole_positive(f))) {
        change_state(self[FrontThrow]);
        return 0;
    }
    if ((left && whole_positive(f)) || (right && f <= Value(0.5))) {
        change_state(self[BackThrow]);
        return 0;
    }
    if (self[critCharge] >= bi::max(get(c, dmg) + 60, 60)) {
        // Timed release: both fighters stunned, pushed apart.
        bi::show_debug_message("Hold release");
        put(c, image_index, 20);
        put(c, vx, self[facing] * 2);
        put(c, state, self[Stun]);
        put(c, stunTimer, 20);
        put(c, holder, get(c, id));
        hit::user_event0_of(c);
        self[carrying] = kNoone;
        self[vx] = self[facing] * -2;
        self[state] = self[Stun];
        self[stunTimer] = 20;
    }

    if (truthy(self[onGround])) {
        if (self[image_index] >= self[image_number] - 1) {
            self[image_index] = 0;
            self[image_speed] = 0;
        }
        return 0;
    }
    // Off the ground: let go in the air.
    bi::show_debug_message("Hold End");
    if (exists(self[carrying])) {
        const Value held = self[carrying];
        put(held, state, self[Stun]);
        put(held, stunTimer, 30);
        put(held, holder, kNoone);
        hit::user_event0_of(held);
        self[carrying] = kNoone;
    }
    change_state(self[Idle]);
    return 0;
}

}  // namespace game
