// obj_loading, the loading screen: the title picture fades in while a bar
// fills with a particle stream for a fixed 120 steps, then the chosen
// cartridge's own room is entered.
#include "game/kit/constants.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/carts/carts.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

namespace {
// Paints a rectangle and a particle stream into one surface to make the bar's fill. Create sets
// the counters and the stream; each Step paints the surface from the last fill width, calls the
// cartridge, counts down, then moves the emitter to the new edge. Draw puts the finished surface
// under the bar's frame. Once the countdown is spent, Step also makes the cartridge call that
// takes 2.
constexpr int kLoadBarWidth = 540;
constexpr int kBarHeight = 50;
constexpr int kBarX = 50;
constexpr int kBarY = 280;
constexpr int kPaleCyan = 0xFFFFA8;
constexpr int kAzure = 0xFFA600;
constexpr int kPurple = 0x800080;
constexpr int kPtShapeSquare = 2;
}  // namespace

ZDL_EVENT(obj_loading, Create, 0) {
    self[logoAlpha] = 0;
    self[part] = 0;
    self[loadWait] = 120;
    self[loadWaitT] = 120;
    self[loadSurf] = -1;
    self[Sname] = bi::part_system_create();

    const Value p = bi::part_type_create();
    self[particle1] = p;
    bi::part_type_shape(p, kPtShapeSquare);
    bi::part_type_size(p, 0.05, 0.4, -0.01, 0.1);
    bi::part_type_scale(p, 1, 1);
    bi::part_type_colour3(p, kPaleCyan, kAzure, kPurple);
    bi::part_type_alpha3(p, 1, 1, 0);
    bi::part_type_speed(p, 0.5, 4, 0.01, 0);
    bi::part_type_direction(p, 180, 180, 0, 10);
    bi::part_type_orientation(p, 0, 0, 0, 0, 1);
    bi::part_type_blend(p, 0);
    bi::part_type_life(p, 20, 60);

    self[emitter1] = bi::part_emitter_create(self[Sname]);
    bi::part_emitter_stream(self[Sname], self[emitter1], p, 3);
    // Left on, the stream would also draw itself in room coordinates; Step draws it into the
    // surface, where the emitter's coordinates belong.
    bi::part_system_automatic_draw(self[Sname], 0);
    self[partPos] = 0;
}

ZDL_EVENT(obj_loading, Step, 0) {
    // A surface can be lost at any time, so it is checked every step; the fill is repainted in
    // full, so nothing else needs restoring.
    if (!truthy(bi::surface_exists(self[loadSurf]))) self[loadSurf] = bi::surface_create(kLoadBarWidth, kBarHeight);
    bi::surface_set_target(self[loadSurf]);
    bi::draw_clear_alpha(0, 0);
    bi::draw_set_colour(kPaleCyan);
    bi::draw_rectangle(0, 0, self[partPos], kBarHeight, 0);
    bi::draw_set_colour(kWhite);
    bi::part_system_drawit(self[Sname]);
    bi::surface_reset_target();

    cartridge_start(global[activeCart], 1, self[part]);
    self[part] += 1;
    if (self[logoAlpha] < 1) self[logoAlpha] += 0.02;
    // Step 120 takes loadWait from 1 to 0, so the call with 2 first comes in step 121, when part
    // has reached 121.
    if (self[loadWait] > 0)
        self[loadWait] -= 1;
    else
        cartridge_start(global[activeCart], 2, self[part]);

    // With loadWait at 90, (120 - 90) / 120 of 540 puts the edge at 135 pixels.
    self[partPos] = (Value(1) / self[loadWaitT]) * (self[loadWaitT] - self[loadWait]) * kLoadBarWidth;
    bi::part_emitter_region(self[Sname], self[emitter1], self[partPos], self[partPos], 0, kBarHeight, kPsShapeLine,
                            kPsDistrLinear);
}

ZDL_EVENT(obj_loading, Draw, 0) {
    bi::draw_set_alpha(self[logoAlpha]);
    bi::draw_sprite(spr::spr_title0, 0, 0, 0);
    bi::draw_set_colour(kWhite);
    bi::draw_surface(self[loadSurf], kBarX, kBarY);
    bi::draw_sprite(spr::spr_loadingBar, 0, kBarX, kBarY);
    bi::draw_set_alpha(1);
}

namespace {

// The bar's surface and the particle stream: freed once, their handles -1.
void ReleaseBar() {
    release_surface(self[loadSurf]);
    release_particle_stream();
}

}  // namespace

ZDL_EVENT(obj_loading, Other, 5) { ReleaseBar(); }
ZDL_EVENT(obj_loading, Destroy, 0) { ReleaseBar(); }

}  // namespace game
