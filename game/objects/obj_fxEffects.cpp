// The short-lived effects: hit sparks, hit markers, one-shot sprites, dust
// puffs, small particles and after-images. Each ends itself: a one-shot on
// its last frame, a fading one when its alpha runs out.
#include <cmath>

#include "game/kit/constants.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

namespace {

// The one-shot end: gone in the Draw that reached the last frame.
void end_on_last_frame() {
    if (self[image_index] >= self[image_number] - 1) bi::instance_destroy();
}

// A sprite at the instance's frame, place, scales and angle.
void draw_at_self(const Value& sprite, const Value& alpha) {
    bi::draw_sprite_ext(sprite, self[image_index].get(), self[x].get(), self[y].get(), self[image_xscale].get(),
                        self[image_yscale].get(), self[image_angle].get(), kWhite, alpha);
}
}  // namespace

// Hit spark: lens flares on its first frame, then its shock waves and spark.
ZDL_EVENT(obj_fxHit, Draw, 0) {
    self[image_speed] = 1;
    if (self[image_index] == 0) {
        const double flares = std::trunc(self[image_xscale].get().real() * 6);
        for (double i = 0; i < flares; i += 1)
            bi::draw_sprite_ext(spr::spr_fxLensFlare, 0, self[x].get(), self[y].get(), self[image_xscale].get(),
                                self[image_yscale].get(), bi::random_range(1, 360), kWhite, 1);
    }
    draw_at_self(spr::spr_fxHitShockwave1, 0.2);
    draw_at_self(spr::spr_fxHit, 1);
    bi::draw_self();
    draw_at_self(spr::spr_fxHitShockwave0, 1);
    end_on_last_frame();
}

// Hit marker: never mirrored.
ZDL_EVENT(obj_fxHitMarker, Draw, 0) {
    self[image_speed] = 1;
    self[image_xscale] = 1;
    draw_at_self(spr::spr_fxHitShockwave1, 0.2);
    bi::draw_self();
    end_on_last_frame();
}

// One-shot sprite: cut short by its creator's alarm.
ZDL_EVENT(obj_fxSprite, Alarm, 0) { bi::instance_destroy(); }

// Plays its sprite once, at the alpha its creator asked for.
ZDL_EVENT(obj_fxSprite, Draw, 0) {
    draw_at_self(self[sprite_index].get(), self[image_alpha].get());
    end_on_last_frame();
}

ZDL_EVENT(obj_fxDustDash, Create, 0) {
    self[image_speed] = 0;
    self[image_xscale] = 1;
    self[image_yscale] = 1;
    self[vx] = 0;
    self[fade] = 1;
}

// Widens (never past 1 unmirrored), rises, fades and drifts.
ZDL_EVENT(obj_fxDustDash, Step, 0) {
    self[image_xscale] += bi::sign(self[image_xscale].get()) * 0.025;
    self[image_yscale] += 0.025 * self[fade];
    self[image_xscale] = bi::min(1, self[image_xscale].get());
    self[image_alpha] -= 0.033;
    self[x] += self[vx];
    if (self[image_alpha] <= 0 || self[image_index] > 4) bi::instance_destroy();
}

ZDL_EVENT(obj_fxDustImpact, Create, 0) {
    self[image_speed] = 0;
    self[image_xscale] = 1;
    self[image_yscale] = 1;
    self[image_index] = 0;
    self[fade] = 1;
}

// Widens away from its origin keeping its mirroring, rises and fades.
ZDL_EVENT(obj_fxDustImpact, Step, 0) {
    self[image_xscale] += bi::sign(self[image_xscale].get()) * 0.025;
    self[image_yscale] += 0.025 * self[fade];
    self[image_alpha] -= 0.033;
    if (self[image_alpha] <= 0) bi::instance_destroy();
}

ZDL_EVENT(obj_fxParticle, Create, 0) {
    self[image_speed] = 0;
    self[image_index] = bi::choose(0, 0, 1);
    self[image_xscale] = bi::random_range(0.66, 1.33);
    self[image_yscale] = bi::random_range(0.66, 1.33);
    self[vx] = bi::random_range(-1, 1);
    self[vy] = bi::random_range(-1, 1);
}

// Slows, shrinks; the alpha only times its life.
ZDL_EVENT(obj_fxParticle, Step, 0) {
    self[vx] = Approach(self[vx].get(), 0, 0.1);
    self[vy] = Approach(self[vy].get(), 0, 0.1);
    self[image_xscale] -= 0.025;
    self[image_yscale] -= 0.025;
    self[image_alpha] -= 0.033;
    if (self[image_alpha] <= 0) bi::instance_destroy();
}

ZDL_EVENT(obj_fxParticle, Step, 2) {
    self[x] += self[vx];
    self[y] += self[vy];
}

// Drawn opaque throughout.
ZDL_EVENT(obj_fxParticle, Draw, 0) {
    draw_at_self(self[sprite_index].get(), 1);
    bi::d3d_set_fog(false, kWhite, 0, 0);
}

ZDL_EVENT(obj_fxTrail, Create, 0) {
    self[image_speed] = 0;
    self[player] = 0;
}

ZDL_EVENT(obj_fxTrail, Step, 0) {
    self[image_alpha] = Approach(self[image_alpha].get(), 0, 0.05);
    if (self[image_alpha] <= 0) bi::instance_destroy();
}

// In its fighter's palette column; the palette is put back afterwards so
// what is drawn next is not swapped.
ZDL_EVENT(obj_fxTrail, Draw, 0) {
    pal_swap_set(spr::pal_Drassel, self[player] + 1, false);
    draw_at_self(self[sprite_index].get(), self[image_alpha].get());
    bi::d3d_set_fog(false, kWhite, 0, 0);
    pal_swap_reset();
}

}  // namespace game
