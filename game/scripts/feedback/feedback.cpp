// Pick-up feedback: tokens that fly to the fighter who gains, a rising
// stream of flares, and the hooks collectables and energy pick-ups call.
#include "game/resources.h"
#include "game/scripts/feedback/feedback.h"

namespace game {

namespace {
constexpr int kGreen = 65280;
}  // namespace

// With a count: that many green tokens from inside the caller's box fly to
// the receiver (a fighter's attacker, else the nearest human fighter; a
// pick-up's own target). Without: one token at the caller's place in view 0.
ZDL_SCRIPT(scr_heal) {
    if (args.count() >= 1) {
        if (truthy(bi::object_is_ancestor(self[object_index], obj::obj_parentPlayer))) {
            if (truthy(bi::instance_exists(self[attacker])))
                self[target] = self[attacker];
            else
                self[target] = bi::instance_nearest(self[x], self[y], obj::obj_hmnPlayer);
        }
        const Value receiver = self[target];
        const long count = static_cast<long>(args[0].real());
        for (long i = 0; i < count; ++i) {
            const Value token = bi::instance_create(bi::random_range(self[bbox_left], self[bbox_right]),
                                                    bi::random_range(self[bbox_top], self[bbox_bottom]),
                                                    obj::obj_guiCollect0);
            if (token == kit::noone) break;
            of(token)[target] = receiver;
            of(token)[image_blend] = kGreen;
        }
    } else {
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
