// Breakable and glass blocks: hit points, the hurt box, the shake and blink
// of a hit, and the break into debris thrown the way of the blow.
#include "game/resources.h"
#include "game/scripts/combat/combat.h"
#include "game/scripts/flow/pending.h"
#include "game/scripts/level/level.h"
#include "game/scripts/level/level_objects.h"
#include "game/scripts/movement/movement.h"
#include "game/scripts/sound/sound.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

namespace {

struct Blow {
    Value dir, spd;
};

// The debris follow the blow: a hit box's launch, or the attacker's own
// velocity. An attacker that is gone leaves the controller's default.
Blow blow_of(const Value& attacker) {
    if (!truthy(bi::instance_exists(attacker))) return {kDebrisDirection, kDebrisSpeed};
    if (combat::descends(attacker, obj::obj_parentBox)) {
        Blow b;
        if (truthy(of(attacker)[omniLaunch])) {
            b.dir = bi::point_direction(of(attacker)[x], of(attacker)[y], self[x] + self[image_xscale] / 2,
                                        self[y] + self[image_yscale] / 2);
        } else {
            const Value boxHolder = of(attacker)[holder];
            const bool left = truthy(bi::instance_exists(boxHolder)) && of(boxHolder)[facing] == -1;
            b.dir = left ? Value(180) - of(attacker)[launchAngle] : of(attacker)[launchAngle].get();
        }
        b.spd = (of(attacker)[launchPowerBase] + of(attacker)[launchPower]) * 0.5;
        return b;
    }
    if (!combat::descends(attacker, obj::obj_parentPlayer))
        sdm(bi::object_get_name(of(attacker)[object_index]));
    const Value avx = of(attacker)[vx], avy = of(attacker)[vy];
    return {bi::point_direction(0, 0, avx, avy), bi::min(15, bi::point_distance(0, 0, avx, avy))};
}

}  // namespace

void breakable_create() {
    bi::event_inherited();
    const Value kind = self[object_index];
    self[breakOnImpact] = default_stats(kind, 0);
    self[hpMax] = default_stats(kind, 1);
    self[hp] = self[hpMax];
    self[facing] = 1;
    self[team] = -1;
    self[shake] = 0;
    self[shakeTimer] = 0;
    self[hurtBox] = -4;
    self[particleEffect] = 0;
}

void breakable_make_hurt_box() {
    const Value block = self[id];
    self[hurtBox] = bi::instance_create(self[x], self[y], obj::obj_hurtBoxTerrain);
    for ([[maybe_unused]] CInstance* b : with(self[hurtBox])) {
        self[holder] = block;
        self[active] = 1;
        self[image_xscale] = other[image_xscale];
        self[image_yscale] = other[image_yscale];
    }
}

// A hitter has lowered `hp` and named itself in `attacker`: at 0 the block
// bursts, reports the break and goes.
void breakable_take_hit() {
    if (self[hp] > 0) return;
    Value debris;
    if (self[particleEffect].get().int32() == 1) {
        debris = spr::spr_partGlass;
        scr_sound_random(snd::snd_glassShatter0, snd::snd_glassShatter1, snd::snd_glassShatter2);
    } else {
        debris = spr::spr_partRubble;
        scr_sound_random(snd::snd_rockSmash0);
    }
    const Blow b = blow_of(self[attacker]);
    const Value count = debris_count(self[image_xscale], self[image_yscale]);
    // Too small for one fragment: it breaks without a burst.
    if (count >= 1) {
        const Value controller = bi::instance_create(self[x], self[y], obj::obj_phyParticleController);
        for ([[maybe_unused]] CInstance* c : with(controller)) {
            self[sprite] = debris;
            self[particles] = count;
            self[width] = other[image_xscale];
            self[height] = other[image_yscale];
            self[dir] = b.dir;
            self[spd] = b.spd;
            bi::event_user(0);
        }
    }
    trigger_cause(0);
    bi::instance_destroy();
    request_terrain_redraw();
}

void breakable_shake() {
    const Value before = self[shake];
    scr_shake();
    if (self[shake] != 0 || self[shake] != before) request_terrain_redraw();
}

void breakable_draw() {
    if (truthy(bi::instance_exists(self[hurtBox]))) {
        const Value t = of(self[hurtBox])[invulnTimer];
        self[image_alpha] = bi::floor(t) > 0 && mod(t, 3) == 0 ? Value(0.2) : Value(1);
    }
    if (!truthy(global[inEditor])) {
        const Value s = self[shake];
        draw_sprite_tiled_cropped(spr::spr_blockDestroy, self[image_index], self[x] + bi::random_range(-s, s),
                                  self[y] + bi::random_range(-s, s), self[image_xscale], self[image_yscale],
                                  self[image_blend], self[image_alpha]);
    } else {
        tiled_in_editor(spr::spr_blockDestroy, self[image_index], self[image_alpha]);
    }
}

// Glass is the stretched one-pixel pane: no palette, no blink, no shake.
void glass_draw() {
    with_placement_tint([] {
        bi::draw_sprite_ext(self[sprite_index], self[image_index], self[x], self[y], self[image_xscale],
                            self[image_yscale], 0, self[image_blend], self[image_alpha]);
    });
}

}  // namespace game
