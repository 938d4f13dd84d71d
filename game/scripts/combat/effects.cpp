// Dust puffs, impact dust, particles, the hit spark and one-shot sprites:
// rows of the game controller's effect list, or effect objects set up at once
// (none past the most of their kind alive).
#include "game/resources.h"
#include "game/scripts/combat/combat.h"
#include "game/scripts/sound/sound.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

namespace {
Value rr(const Value& a, const Value& b) { return bi::random_range(a, b); }
}  // namespace

// Four puffs at the caller's y, spread over its bounding box.
ZDL_SCRIPT(scr_dust0) {
    for (int i = 0; i < 4; ++i) {
        const Value px = rr(self[bbox_left].get(), self[bbox_right].get());
        const Value sx = rr(0.33, 2);
        const Value sy = rr(0.33, 2);
        effect_create(px, self[y].get(), spr::spr_dust2, sx, sy, 1, -1, 0, 0, 0);
    }
    return 0;
}

// (x1, y1, x2, y2): four puffs at random points of the rectangle.
ZDL_SCRIPT(scr_dust) {
    for (int i = 0; i < 4; ++i) {
        const Value s = rr(0.13, 2);
        const Value sy = s + rr(-0.5, 0.5);
        const Value px = rr(args[0], args[2]);
        const Value py = rr(args[1], args[3]);
        effect_create(px, py, spr::spr_dust2, s, sy, 1, -1, 0, 0, 0);
    }
    return 0;
}

// (scale, direction): one puff at the caller sliding backwards.
ZDL_SCRIPT(scr_fxDustDash) {
    const Value step = rr(0.8, 1.2);
    effect_create(self[x].get(), self[y].get(), spr::spr_dust2, args[0] * args[1], args[0], step, -1, 1, -args[1], 0);
    return 0;
}

// (x, y, speed, direction): two to seven puffs flying out from the point.
ZDL_SCRIPT(scr_dust2) {
    Value i = 0;
    while (i < bi::irandom(5) + 2) {
        const Value d = args[2] * rr(0.75, 1.25);
        const Value a = args[3] + rr(-10, 10);
        const Value s = rr(0.1, 1);
        const Value step = rr(0.5, 3);
        effect_create(args[0], args[1], spr::spr_dust2, s, s, step, -1, 1, bi::lengthdir_x(d, a),
                      bi::lengthdir_y(d, a));
        i += 1;
    }
    return 0;
}

// The click of an empty gun and a puff in front of the fighter.
ZDL_SCRIPT(scr_fx_no_ammo) {
    scr_sound_random(snd::snd_click);
    scr_dust(self[x] + 16 * self[facing], self[y] - self[mh] - 8, self[x] + 20 * self[facing], self[y] - self[mh]);
    return 0;
}

// (x, y, scale, angle)
ZDL_SCRIPT(scr_fxDustImpact) {
    if (!visual_room(obj::obj_fxDustImpact)) return 0;
    const Value fx = bi::instance_create(args[0], args[1], obj::obj_fxDustImpact);
    for (CInstance* i : with(fx)) {
        (void)i;
        self[image_xscale] = args[2];
        self[image_yscale] = args[2];
        self[image_angle] = args[3];
    }
    return 0;
}

// (x, y, horizontal speed, vertical speed, sprite, count); past the most
// particles alive, no more.
ZDL_SCRIPT(scr_hitParticle) {
    for (Value i = 0; i < args[5] && visual_room(obj::obj_fxParticle); i += 1) {
        const Value fx = bi::instance_create(args[0], args[1], obj::obj_fxParticle);
        for (CInstance* p : with(fx)) {
            (void)p;
            self[sprite_index] = args[4];
            self[vx] = rr(args[2] / -3, args[2]);
            self[vy] = rr(args[3] / -3, args[3]);
        }
    }
    return 0;
}

// (x, y, xscale, yscale, angle, sprite): the hit-marker flash as two rows,
// or a spark object (sprite -1 keeps the object's own).
ZDL_SCRIPT(scr_fxHit) {
    const Value sprite = args[5];
    if (sprite.is_number() && sprite == spr::spr_hitmarkerHit) {
        effect_create(args[0], args[1], spr::spr_hitmarkerHit, 1, 1, 1, -1, 0, 0, 0);
        effect_create(args[0], args[1], spr::spr_fxHitShockwave1, args[2], args[3], 1, -1, 0, 0, 0);
        return 0;
    }
    if (!visual_room(obj::obj_fxHit)) return 0;
    const Value fx = bi::instance_create(args[0], args[1], obj::obj_fxHit);
    for (CInstance* i : with(fx)) {
        (void)i;
        if (!(sprite.is_number() && sprite == -1)) self[sprite_index] = sprite;
        self[image_xscale] = args[2];
        self[image_yscale] = args[3];
        self[image_angle] = args[4] + 45 + rr(-15, 15);
    }
    return 0;
}

// (sprite, x, y [, xscale [, yscale [, angle [, alpha [, image speed]]]]]);
// none while the most one-shot sprites are alive.
ZDL_SCRIPT(scr_fxSprite) {
    if (!visual_room(obj::obj_fxSprite)) return 0;
    const Value fx = bi::instance_create(args[1], args[2], obj::obj_fxSprite);
    const int n = args.count();
    for (CInstance* i : with(fx)) {
        (void)i;
        self[sprite_index] = args[0];
        if (n > 3) self[image_xscale] = args[3];
        if (n > 4) self[image_yscale] = args[4];
        if (n > 5) self[image_angle] = args[5];
        if (n > 6) self[image_alpha] = args[6];
        if (n > 7) self[image_speed] = args[7];
    }
    return 0;
}

}  // namespace game
