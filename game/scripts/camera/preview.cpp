// The level editor's preview of a level: the backdrop, one still copy of each
// scenery strip and every placed object, cut to the 640 x 360 rectangle at
// (32, 32), scaled down to 112 x 63 and saved as an opaque PNG.
#include "game/kit/constants.h"
#include "game/resources.h"
#include "game/scripts/camera/camera.h"
#include "game/scripts/level/level.h"

namespace game {

namespace {

// The backdrop and the scenery, as the game draws them for a 704 x 448 room
// seen from (0, 0), 32 pixels to the right. Gives the time of day.
Value draw_backdrop_and_scenery() {
    Value t = 0;
    if (self[miscOptions](2, 0) == 0) {
        global[dayColor] = kWhite;
        bi::draw_set_colour(bi::make_colour_rgb(self[miscOptions](2, 1), self[miscOptions](2, 2),
                                                self[miscOptions](2, 3)));
        bi::draw_rectangle(0, 0, 704, 448, false);
    } else if (self[miscOptions](2, 0) == 1) {
        t = self[miscOptions](2, 1) / 30;
        global[dayColor] = bi::merge_colour(kWhite, 0, t / 2);
        const Value top = bi::merge_colour(bi::make_colour_rgb(116, 116, 255), bi::make_colour_rgb(26, 14, 50), t);
        const Value bottom = bi::merge_colour(bi::make_colour_rgb(255, 160, 64), bi::make_colour_rgb(36, 20, 70), t);
        bi::draw_rectangle_colour(-96, -96, 799, 543, top, top, bottom, bottom, false);
        bi::draw_sprite_tiled_ext(spr::spr_bgSpace, 0, 32, 32, 1, 1, kWhite, bi::max(t - 0.5, 0));
    }
    if (self[miscOptions](3, 0) != 0) {
        bi::draw_sprite_ext(spr::spr_bgClouds, 0, 32, 0, 1, 1, 0, global[dayColor], 0.75);
        bi::draw_sprite_ext(spr::spr_bgClouds, 0, 32, -64, 1, 1, 0, global[dayColor], 0.5);
        bi::draw_sprite_ext(spr::spr_bgClouds, 0, 32, -128, 1, 1, 0, global[dayColor], 0.25);
    }
    if (self[miscOptions](4, 0) != 0) {
        bi::draw_sprite_ext(spr::spr_mountains0, 0, 32, 48, 1, 1, 0, global[dayColor], 1);
        bi::draw_sprite_ext(spr::spr_mountains1, 0, 32, 98, 1, 1, 0, global[dayColor], 1);
        bi::draw_sprite_ext(spr::spr_mountains2, 0, 32, 148, 1, 1, 0, global[dayColor], 1);
    }
    if (self[miscOptions](5, 0) != 0) {
        const Value tint = bi::merge_colour(global[dayColor], kWhite, 0.25);
        bi::draw_sprite_ext(spr::spr_bgGas, 0, 32, 448, 1, 1, 0, tint, bi::max(1 - t - 0.75, 0));
        bi::draw_sprite_ext(spr::spr_bgGas, 0, 32, 512, 1, 1, 0, tint, bi::max(1 - t - 0.5, 0));
        bi::draw_sprite_ext(spr::spr_bgGas, 0, 32, 576, 1, 1, 0, tint, bi::max(1 - t - 0.25, 0));
    }
    return t;
}

// Every placed object as it looks in play; spawn points as their sprite and
// a glow marker.
void draw_level_objects() {
    self[editorArt] = 0;
    for ([[maybe_unused]] CInstance* i : with(obj::obj_parentGame)) {
        set_depth(0);
        self[image_alpha] = 1;
    }
    for ([[maybe_unused]] CInstance* i : with(obj::obj_parentGame)) {
        const Value o = self[object_index];
        if (o == obj::obj_spawn || o == obj::obj_spawnItem || o == obj::obj_cpuSpawn) {
            const Value glow = o == obj::obj_cpuSpawn ? spr::spr_spawnGlowEnemy : spr::spr_spawnGlow;
            bi::draw_sprite_ext(self[sprite_index], 0, self[x], self[y], self[image_xscale], self[image_yscale],
                                self[angle], self[image_blend], self[image_alpha]);
            bi::draw_sprite_ext(glow, 0, self[x], self[y], self[image_xscale], self[image_yscale], self[angle],
                                self[image_blend], self[image_alpha]);
        } else {
            bi::event_perform(8, 0);
        }
    }
    for ([[maybe_unused]] CInstance* i : with(obj::obj_parentGame)) set_depth(1);
    self[editorArt] = 1;
}

}  // namespace

// argument0: the PNG's path in the save area. Run with the editor as self.
ZDL_SCRIPT(save_battle_screenshot) {
    const Value fileName = args[0];
    const Value surf = bi::surface_create(704, 448);
    if (!truthy(bi::surface_exists(surf))) {
        bi::show_debug_message("save_battle_screenshot: no surface for " + fileName);
        return 0;
    }
    bi::surface_set_target(surf);
    bi::draw_clear_alpha(0, 0);
    draw_backdrop_and_scenery();
    draw_level_objects();
    bi::surface_reset_target();

    const Value picture = bi::sprite_create_from_surface(surf, 32, 32, 640, 360, false, false, 0, 0);
    bi::surface_resize(surf, 112, 63);
    bi::surface_set_target(surf);
    bi::draw_clear_alpha(0, 1);
    bi::draw_set_colour_write_enable(true, true, true, false);
    bi::draw_set_blend_mode_ext(2, 1);
    bi::texture_set_interpolation(true);
    bi::draw_sprite_stretched(picture, 0, 0, 0, 112, 63);
    bi::draw_set_colour_write_enable(true, true, true, true);
    bi::draw_set_blend_mode(0);
    bi::texture_set_interpolation(false);
    bi::surface_reset_target();

    // The folder is made first; a picture that did not reach the file is
    // reported, and no older picture stands in for it.
    const Value folder = bi::filename_dir(fileName);
    if (folder != "" && !truthy(bi::directory_exists(folder))) bi::directory_create(folder);
    if (truthy(bi::file_exists(fileName))) bi::file_delete(fileName);
    bi::surface_save(surf, fileName);
    if (!truthy(bi::file_exists(fileName)))
        bi::show_debug_message("save_battle_screenshot: could not write " + fileName);
    bi::surface_free(surf);
    bi::sprite_delete(picture);
    return 0;
}

}  // namespace game
