// Being held, grabbing, and holding a caught fighter.
#include <cmath>
#include <vector>

#include "game/kit/constants.h"
#include "game/resources.h"
#include "game/scripts/sound/sound.h"
#include "game/scripts/states/hit/hit_states.h"
#include "game/scripts/combat/combat.h"
#include "game/scripts/fighter/fighter.h"
#include "game/kit/kit.h"

namespace game {

namespace {
}

// The held fighter struggles, and frees itself once its holder is gone.
ZDL_SCRIPT(scr_Drassel_Held) {
    self[noDI] = 1;
    self[canLedgeGrab] = 1;
    self[altLand] = 1;
    self[cancel] = 0;
    self[image_speed] = 1;
    self[sprite] = "_Held_";

    if (!hit::exists(self[holder])) {
        bi::show_debug_message("Held release");
        self[image_index] = 0;
        // Grab turned the caught fighter toward its holder, so a speed against its facing carries
        // it away from where the holder stood.
        self[vx] = self[facing] * -3;
        // Its own id in holder marks an instance as free, the same mark Grab looks for on items.
        self[holder] = self[id];
        self[state] = self[Stun];
        self[stunTimer] = 30;
        bi::event_user(0);
        return 0;
    }
    if (self[image_index] >= Value(19)) {
        self[image_index] = 0;
    } else {
        bi::show_debug_message(Value("holder: ") + hit::object_name_of(self[holder]));
    }
    if (truthy(self[kAnyPress])) {
        // Each step with a press adds 1 to the clock that Hold itself raises by 1 per step: from 0
        // to a limit of 60 takes 60 steps without presses and 30 with one on every step.
        hit::put(self[holder], critCharge, hit::get(self[holder], critCharge) + 1);
        self[shake] = 3;
        self[shakeTimer] = 10;
    }
    return 0;
}

namespace {

// One of the grab's searches: the nearest candidate to the grab point whose
// point lies in the reach rectangle; the earlier one wins a tie.
struct GrabReach {
    Value left, top, right, bottom;  // the rectangle, edges inside
    Value gx, gy;                    // the grab point
};

// Keeps the closest candidate offered so far. found is needed because bestDistance starts at 0,
// which no first distance could beat.
struct Nearest {
    Value best = kNoone;
    Value bestDistance = 0;
    bool found = false;
    void offer(const Value& candidate, const Value& px, const Value& py, const GrabReach& r) {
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
std::vector<Value> within_reach(int object, const GrabReach& r, double dx, double dy) {
    const double left = r.left.real(), right = r.right.real(), top = r.top.real(), bottom = r.bottom.real();
    // Half the diagonal makes a circle around the whole rectangle, with 2 pixels to spare: 40 by
    // 30 gives 0.5 * 50 + 2 = 27. The exact test is left to offer.
    const double radius = 0.5 * std::hypot(right - left, bottom - top) + 2;
    // Instances are searched by origin but tested at origin plus (dx, dy), so the centre moves
    // back by that much: with 5 and 8, a centre at (100, 50) becomes (95, 42).
    const double cx = 0.5 * (left + right) - dx, cy = 0.5 * (top + bottom) - dy;
    if (std::isfinite(radius) && std::isfinite(cx) && std::isfinite(cy))
        return kit::with_within(object, Value(cx), Value(cy), radius);
    // With infinite or NaN bounds no usable circle exists, so every instance that with visits
    // becomes a candidate.
    std::vector<Value> all;
    for ([[maybe_unused]] CInstance* i : with(object)) all.push_back(self[id]);
    return all;
}

// Facing left swaps the two ends, and min and max put them in order: for an item, x 100, mw 8 and
// facing -1 give 108 and 68, so the reach is 68 to 108. It reads the grabber's fields through
// self, so it must be called outside a with loop over candidates.
GrabReach reach_between(const Value& a, const Value& b, const Value& top) {
    return GrabReach{bi::min(a, b), top, bi::max(a, b), self[y], self[x] + self[mw] * self[facing], self[y] - self[mh]};
}

bool friendly_fire() {
    const Value enabled = hit::get(obj::obj_game, friendlyFireEnabled);
    return hit::whole_positive(enabled);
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
            const GrabReach r = reach_between(x0 - mw0 * f, x0 + (mw0 + 24) * f, y0 - mh0 * 3);
            Nearest n;
            // An item whose holder is its own id is free; the link written below takes it out of
            // later searches.
            for (const Value& item : within_reach(obj::obj_item, r, 0, 0))
                for ([[maybe_unused]] CInstance* c : with(item))
                    if (self[holder] == self[id]) n.offer(self[id], self[x], self[y], r);
            if (n.found) {
                const Value t = n.best;
                self[carrying] = t;
                hit::put(t, holder, self[id]);
                self[character] = hit::get(t, name);
                bi::show_debug_message(bi::object_get_name(self[object_index]) + Value(" picked up ") +
                                       hit::object_name_of(t));
                scr_fxSprite(spr::spr_fxGrab, hit::get(t, x), hit::get(t, y), 1, 1, 0, 1);
                scr_sound(snd::snd_tech);
                // Moves on to the last frame but one, index 10 of 12 for instance, instead of
                // playing the frames between.
                self[image_index] = self[image_number] - 2;
                return 0;
            }
        }

        if ((hit::whole_positive(self[onGround]) && hit::whole_positive(self[uGrab])) ||
            (self[onGround] <= Value(0.5) && hit::whole_positive(self[uAirGrab]))) {
            const GrabReach r = reach_between(x0, x0 + mw0 * 3 * f, y0 - mh0 * 2);
            // Read before the loop, where self becomes the candidate.
            const Value ownTeam = self[team];
            const bool friendly = friendly_fire();
            Nearest n;
            for ([[maybe_unused]] CInstance* c : with(obj::obj_parentPlayer)) {
                // The grabber never catches itself, also with friendly fire on.
                if (self[id] == other[id]) continue;
                // Either box is enough, so a fighter with an active shield box can be caught,
                // while one with both boxes inactive cannot.
                const bool live = truthy(hit::get(self[hurtBox], active)) || truthy(hit::get(self[shieldBox], active));
                // The point offered is one mh above the origin, the same height offset as the grab
                // point.
                if (live && (self[team] != ownTeam || friendly)) n.offer(self[id], self[x], self[y] - self[mh], r);
            }
            if (n.found) {
                const Value v = n.best;
                self[carrying] = v;
                self[state] = self[Hold];
                self[image_index] = 0;
                self[noDI] = 1;
                // Both sides of the link are written before either script runs: Held lets go at
                // once if its holder does not exist, and Hold goes back to Idle without a carried
                // fighter.
                hit::put(v, holder, self[id]);
                hit::put(v, state, self[Held]);
                hit::put(v, image_index, 0);
                hit::put(v, noDI, 1);
                hit::put(v, facing, -self[facing]);
                hit::put(v, vx, 0);
                hit::put(v, vy, 0);
                scr_fxSprite(spr::spr_fxGrab, hit::get(v, x), hit::get(v, y) - hit::get(v, mh), 1, 1, 0, 1);
                scr_sound(snd::snd_tech);
                bi::show_debug_message("grabbed player");
                hit::user_event0_of(v);
                bi::event_user(0);
                return 0;
            }
        }

        if (self[object_index] == Value(obj::obj_hmnPlayer)) {
            const GrabReach r = reach_between(x0, x0 + (mw0 + 24) * f, y0 - mh0 * 2);
            Nearest n;
            // The same 5 and 8 go to the coarse search and the exact test; if they differed, a
            // button in reach could be left out.
            for (const Value& button : within_reach(obj::obj_triggerButton, r, 5, 8))
                for ([[maybe_unused]] CInstance* c : with(button)) n.offer(self[id], self[x] + 5, self[y] + 8, r);
            if (n.found) {
                const Value b = n.best;
                hit::user_event0_of(b);
                scr_fxSprite(spr::spr_fxGrab, hit::get(b, x) + 5, hit::get(b, y) + 8, 1, 1, 0, 1);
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

    if (!hit::exists(self[carrying])) {
        bi::show_debug_message("not carrying");
        hit::change_state(self[Idle]);
        return 0;
    }
    const Value c = self[carrying];
    bi::show_debug_message(Value("carrying: ") + hit::object_name_of(c));

    self[vx] = 0;
    hit::put(c, vx, 0);
    hit::put(c, vy, 0);
    // Placed anew on each step, one mw ahead and face to face, so the caught fighter follows its
    // holder.
    hit::put(c, x, self[x] + self[mw] * self[facing]);
    hit::put(c, y, self[y]);
    hit::put(c, facing, -self[facing]);

    self[critCharge] += 1;

    // A buffered press starts the pummel. Without one the animation is stopped at index 0 only, so
    // a pummel under way plays on to its end.
    if (hit::whole_positive(self[kAttackPressBuffer]) || hit::whole_positive(self[kCritPressBuffer])) {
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
    const bool left = hit::whole_positive(self[kLeftPress]), right = hit::whole_positive(self[kRightPress]);
    // Up and down are tested first, so they win over a side press in the same step.
    if (truthy(self[kUpPress])) {
        hit::change_state(self[UpThrow]);
        return 0;
    }
    if (truthy(self[kDownPress])) {
        hit::change_state(self[DownThrow]);
        return 0;
    }
    // Toward facing is the front throw, against it the back throw: with facing -1, left throws
    // forward and right throws back.
    if ((left && f <= Value(0.5)) || (right && hit::whole_positive(f))) {
        hit::change_state(self[FrontThrow]);
        return 0;
    }
    if ((left && hit::whole_positive(f)) || (right && f <= Value(0.5))) {
        hit::change_state(self[BackThrow]);
        return 0;
    }
    // More damage means a longer hold: dmg 0 gives a limit of 60, dmg 40 one of 100, and max keeps
    // it from going under 60.
    if (self[critCharge] >= bi::max(hit::get(c, dmg) + 60, 60)) {
        // Timed release: both fighters stunned, pushed apart.
        bi::show_debug_message("Hold release");
        hit::put(c, image_index, 20);
        hit::put(c, vx, self[facing] * 2);
        hit::put(c, state, self[Stun]);
        hit::put(c, stunTimer, 20);
        hit::put(c, holder, hit::get(c, id));
        hit::user_event0_of(c);
        self[carrying] = kNoone;
        self[vx] = self[facing] * -2;
        self[state] = self[Stun];
        self[stunTimer] = 20;
    }

    if (truthy(self[onGround])) {
        if (self[image_index] >= self[image_number] - 1) {
            // Back to index 0 and stopped until the next buffered attack.
            self[image_index] = 0;
            self[image_speed] = 0;
        }
        return 0;
    }
    // Off the ground: let go in the air.
    bi::show_debug_message("Hold End");
    // Asked again because the timed release above may have emptied carrying in this step.
    if (hit::exists(self[carrying])) {
        const Value held = self[carrying];
        hit::put(held, state, self[Stun]);
        hit::put(held, stunTimer, 30);
        hit::put(held, holder, kNoone);
        hit::user_event0_of(held);
        self[carrying] = kNoone;
    }
    hit::change_state(self[Idle]);
    return 0;
}

}  // namespace game
