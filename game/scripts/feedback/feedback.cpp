// Pick-up feedback: tokens that fly to the fighter who gains, a rising
// stream of flares, and the hooks collectables and energy pick-ups call.
#include <cmath>

#include "game/resources.h"
#include "game/scripts/feedback/feedback.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

namespace {
constexpr int kGreen = 65280;
}  // namespace

Value heal_receiver() {
    if (truthy(bi::object_is_ancestor(self[object_index], obj::obj_parentPlayer))) {
        if (truthy(bi::instance_exists(self[attacker])))
            self[target] = self[attacker];
        else
            self[target] = bi::instance_nearest(self[x], self[y], obj::obj_hmnPlayer);
    }
    return self[target];
}

// Counted from the tokens themselves in the first question of a step, then
// kept up to date by scr_heal and the arrivals of that step.
Value heal_flying(const Value& receiver) {
    if (!truthy(bi::instance_exists(receiver))) return 0;
    const Value step = static_cast<double>(kit::step_number());
    if (of(receiver)[healFlyingStep] != step) {
        double n = 0;
        for (const Value& token : kit::with_holding(obj::obj_guiCollect0, receiver, {target}))
            if (of(token)[target] == receiver) n += 1;
        of(receiver)[healFlying] = n;
        of(receiver)[healFlyingStep] = step;
    }
    return of(receiver)[healFlying];
}

void heal_arrived(const Value& receiver, const Value& amount) {
    if (!truthy(bi::instance_exists(receiver))) return;
    // A receiver that keeps no damage (not a fighter) takes nothing.
    const Value damage = of(receiver)[dmg];
    if (damage.is_number()) of(receiver)[dmg] = damage - amount;
}

void heal_token_landed(const Value& receiver) {
    if (!truthy(bi::instance_exists(receiver))) return;
    // Not counted yet in this step: the count will not find the token.
    if (of(receiver)[healFlyingStep] != static_cast<double>(kit::step_number())) return;
    const Value n = of(receiver)[healFlying];
    if (n > 0) of(receiver)[healFlying] = n - 1;
}

// With a count: that many green tokens from inside the caller's box fly to
// the receiver (a fighter's attacker, else the nearest human fighter; a
// pick-up's own target), each counted among those flying to it. Past
// the most tokens alive, the rest of the heal reaches the receiver at once.
// Without: one token at the caller's place in view 0.
ZDL_SCRIPT(scr_heal) {
    if (args.count() >= 1) {
        const Value receiver = heal_receiver();
        const double count = std::trunc(args[0].real());
        const bool counted = truthy(bi::instance_exists(receiver));
        const Value flying = counted ? heal_flying(receiver) : Value(0);
        double made = 0;
        for (; made < count && visual_room(obj::obj_guiCollect0); made += 1) {
            const Value token = bi::instance_create(bi::random_range(self[bbox_left], self[bbox_right]),
                                                    bi::random_range(self[bbox_top], self[bbox_bottom]),
                                                    obj::obj_guiCollect0);
            if (token == kit::noone) break;
            of(token)[target] = receiver;
            of(token)[image_blend] = kGreen;
        }
        if (counted && made > 0) of(receiver)[healFlying] = flying + made;
        if (made < count) heal_arrived(receiver, count - made);
    } else {
        if (!visual_room(obj::obj_guiCollect0)) return 0;
        const Value token = bi::instance_create(bi::random_range(self[bbox_left], self[bbox_right]) - self[view_xview][0],
                                                bi::random_range(self[bbox_top], self[bbox_bottom]) - self[view_yview][0],
                                                obj::obj_guiCollect0);
        if (token != kit::noone) of(token)[image_blend] = kGreen;
    }
    return 0;
}

// A stream of flares rising from just below the 640 x 360 screen.
ZDL_SCRIPT(scr_particle) {
    constexpr int pt_shape_flare = 8, ps_shape_rectangle = 0, ps_distr_linear = 0;
    self[Sname] = bi::part_system_create();
    self[particle1] = bi::part_type_create();
    const Value p = self[particle1];
    bi::part_type_shape(p, pt_shape_flare);
    bi::part_type_size(p, 0.1, 0.2, 0, 0);
    bi::part_type_scale(p, 3, 3);
    bi::part_type_color3(p, 16777215, 33023, 8388863);
    bi::part_type_alpha3(p, 0, 1, 0);
    bi::part_type_speed(p, 1, 1, 0, 0);
    bi::part_type_direction(p, 0, 359, 0, 0);
    bi::part_type_gravity(p, 0.1, 90);
    bi::part_type_blend(p, 0);
    bi::part_type_life(p, 120, 120);
    self[emitter1] = bi::part_emitter_create(self[Sname]);
    bi::part_emitter_region(self[Sname], self[emitter1], 0, 640, 360, 400, ps_shape_rectangle, ps_distr_linear);
    bi::part_emitter_stream(self[Sname], self[emitter1], p, 2);
    return 0;
}

// Hooks for what collectables and energy pick-ups give: nothing to do.
ZDL_SCRIPT(scr_ccGet) { return 0; }
ZDL_SCRIPT(scr_ppUp) { return 0; }

}  // namespace game
