// The sky behind a level and its three kinds of scenery strips: clouds,
// mountains and fog, each still, following the camera or drifting.
#include <cmath>
#include <cstdint>

#include "game/kit/constants.h"
#include "game/resources.h"
#include "game/scripts/camera/camera.h"

namespace game {

// Draws the backdrop in layers that shift at different rates to suggest depth. Each strip script
// first turns its mode and speed into three left offsets; any mode but 1 or 2 leaves them unset
// and the script draws nothing. It then repeats its sprites across the first view at whole widths
// from those offsets. Tints come from the shared day colour, which must be set before the strips
// are drawn.
bool scenery_offsets(const Value& mode, const Value& speed, Value out[3]) {
    const Value vx = global[view_xview][0];
    if (mode == 1) {
        // A strip that keeps 0.75 of the camera's movement slides only a quarter of it on screen,
        // so the first offset looks farthest; speed is ignored here.
        out[0] = bi::floor(vx * 0.75);
        out[1] = bi::floor(vx * 0.5);
        out[2] = bi::floor(vx * 0.33);
        return true;
    }
    if (mode == 2) {
        // At frame 600 and speed 3, s is 300 and the last two strips sit at 150 and 225.
        const Value s = global[frameCount] * speed / 6;
        out[0] = bi::floor(s * 0.33);
        out[1] = bi::floor(s * 0.5);
        out[2] = bi::floor(s * 0.75);
        return true;
    }
    return false;
}

Value scenery_copy_x(const Value& L, int W, int i) {
    const Value vx = global[view_xview][0];
    // Counts whole widths between strip and view, cut toward zero. With vx 3000, L 990 and W 1024
    // it is 1, so copy 0 starts at 2014, left of the view.
    const int64_t q = static_cast<int64_t>(std::trunc((vx - L).real())) / W;
    return L + W * i + Value(static_cast<double>(W) * static_cast<double>(q));
}

namespace {

// The last copy index of a row of copies W apart over the view.
int last_copy(int W) { return bi::ceil(global[view_wview][0] / W).int32(); }

// The colour as a whole number, cut toward zero.
Value whole_colour(const Value& c) { return std::trunc(c.real()); }

}  // namespace

ZDL_SCRIPT(draw_sky) {
    const Value t = args[0];
    const Value top = bi::merge_colour(bi::make_colour_rgb(116, 116, 255), bi::make_colour_rgb(26, 14, 50), t);
    const Value bottom = bi::merge_colour(bi::make_colour_rgb(255, 160, 64), bi::make_colour_rgb(36, 20, 70), t);
    bi::draw_rectangle_colour(-96, -96, global[room_width] + 95, global[room_height] + 95, top, top, bottom, bottom,
                              false);
    // Tiling from the view's corner pins the stars to the screen; they stay invisible until t
    // passes 0.5.
    bi::draw_sprite_tiled_ext(spr::spr_bgSpace, 0, global[view_xview][0], global[view_yview][0], 1, 1, kWhite,
                              bi::max(t - 0.5, 0));
    return 0;
}

ZDL_SCRIPT(draw_clouds) {
    Value L[3];
    if (!scenery_offsets(args[0], args[1], L)) return 0;
    constexpr int W = 1024;
    const Value colour = whole_colour(global[dayColor]);
    // Copy -1 covers the left edge when a drifting offset lies right of the view: L 100 at vx 0
    // puts copy 0 at 100.
    for (int i = -1; i <= last_copy(W); ++i) {
        bi::draw_sprite_ext(spr::spr_bgClouds, 0, scenery_copy_x(L[0], W, i), 0, 1, 1, 0, colour, 0.75);
        bi::draw_sprite_ext(spr::spr_bgClouds, 0, scenery_copy_x(L[1], W, i), -64, 1, 1, 0, colour, 0.5);
        bi::draw_sprite_ext(spr::spr_bgClouds, 0, scenery_copy_x(L[2], W, i), -128, 1, 1, 0, colour, 0.25);
    }
    return 0;
}

ZDL_SCRIPT(draw_mountains) {
    Value L[3];
    if (!scenery_offsets(args[0], args[1], L)) return 0;
    constexpr int W = 640;
    const Value vy = global[view_yview][0], rh = global[room_height];
    const Value yA = bi::floor(vy / 200 + rh - 400);
    const Value yB = bi::floor(vy / 100 + rh - 350);
    const Value yC = bi::floor(vy / 50 + rh - 300);
    const Value colour = global[dayColor];
    // Each range finishes before the nearer one starts, otherwise a farther copy could cover its
    // neighbour's nearer peaks.
    for (int i = -1; i <= last_copy(W); ++i)
        bi::draw_sprite_ext(spr::spr_mountains0, 0, scenery_copy_x(L[0], W, i), yA, 1, 1, 0, colour, 1);
    for (int i = -1; i <= last_copy(W); ++i)
        bi::draw_sprite_ext(spr::spr_mountains1, 0, scenery_copy_x(L[1], W, i), yB, 1, 1, 0, colour, 1);
    for (int i = -1; i <= last_copy(W); ++i)
        bi::draw_sprite_ext(spr::spr_mountains2, 0, scenery_copy_x(L[2], W, i), yC, 1, 1, 0, colour, 1);
    return 0;
}

ZDL_SCRIPT(draw_fog) {
    Value L[3];
    const Value t = args[1];
    if (!scenery_offsets(args[0], args[2], L)) return 0;
    constexpr int W = 1024;
    const Value rh = global[room_height];
    for (int i = -1; i <= last_copy(W); ++i) {
        // Strips fade out from the top as t grows: at 0.25 the alphas are 0, 0.25 and 0.5, and
        // from 0.75 on all are 0.
        bi::draw_sprite_ext(spr::spr_bgGas, 0, scenery_copy_x(L[0], W, i), rh, 1, 1, 0,
                            bi::merge_colour(global[dayColor], kWhite, 0.25), bi::max(1 - t - 0.75, 0));
        bi::draw_sprite_ext(spr::spr_bgGas, 0, scenery_copy_x(L[1], W, i), rh + 64, 1, 1, 0,
                            bi::merge_colour(global[dayColor], kWhite, 0.25), bi::max(1 - t - 0.5, 0));
        bi::draw_sprite_ext(spr::spr_bgGas, 0, scenery_copy_x(L[2], W, i), rh + 128, 1, 1, 0,
                            bi::merge_colour(global[dayColor], kWhite, 0.25), bi::max(1 - t - 0.25, 0));
    }
    return 0;
}

}  // namespace game
