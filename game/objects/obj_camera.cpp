// obj_camera: moves view 0 after the human fighters, shakes it, lets the
// player look down and up, and draws the level: the backdrop and scenery
// behind everything, the back decorations behind the instances, and the
// terrain and front decorations over them, from its chunk surfaces.
#include "game/kit/constants.h"
#include "game/resources.h"
#include "game/scripts/camera/camera.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

namespace {

// One empty chunk row that asks for a layout.
void start_grid(kit::OwnVar grid) {
    self[grid](0, 0) = -4;
    self[grid](0, 1) = 0;
    self[grid](0, 2) = 0;
    self[grid](0, 3) = 0;
    self[grid](0, 4) = 0;
    self[grid](0, 5) = 3;
}

// The middle of the human fighters still in play.
void frame_the_group() {
    Value left = 9999999, top = 9999999, right = -9999999, bottom = -9999999;
    for ([[maybe_unused]] CInstance* p : with(obj::obj_hmnPlayer)) {
        if (self[state] == self[KO]) continue;
        if (self[x] >= right) right = self[x];
        if (self[y] >= bottom) bottom = self[y];
        if (self[x] <= left) left = self[x];
        if (self[y] <= top) top = self[y];
    }
    self[viewpoint_x] = (left + right) / 2;
    self[viewpoint_y] = (top + bottom) / 2;
}

bool outside_view(const Value& px, const Value& py) {
    const Value vx = global[view_xview][0], vy = global[view_yview][0];
    return px < vx - 64 || px > vx + global[view_wview][0] + 64 || py < vy - 64 ||
           py > vy + global[view_hview][0] + 64;
}

// The fighter the view follows: the first player's, else the first one in
// play after it (the last one when all are out). Strays far outside the view
// are brought back to it.
Value choose_and_gather() {
    Value followed = -4;
    for ([[maybe_unused]] CInstance* p : with(obj::obj_hmnPlayer))
        if (self[player] == 0) followed = self[id];
    for ([[maybe_unused]] CInstance* p : with(obj::obj_hmnPlayer)) {
        if (self[id] == followed) continue;
        // Without a first player's fighter the first one visited stands in.
        if (followed == -4 || of(followed)[state] == of(followed)[KO]) {
            followed = self[id];
        } else if (self[state] != self[KO] && outside_view(self[x], self[y])) {
            self[x] = of(followed)[x];
            self[y] = of(followed)[y];
            self[state] = self[Idle];
            self[image_index] = 0;
            bi::event_user(0);
        }
    }
    return followed;
}

// Holding a crouch or a look-up for 30 steps eases the view down or up.
void look(const Value& f) {
    const Value pose = of(f)[sprite];
    if (pose == "_Crouch1_") {
        self[yWait] -= 1;
        if (self[yWait] <= 0) {
            self[viewpoint_y] = Approach(self[viewpoint_y], of(f)[y] + 128, bi::abs(of(f)[vy]) + 10);
            bi::show_debug_message("move cam down");
        } else {
            self[viewpoint_y] = of(f)[y];
        }
    } else if (pose == "_LookUp_") {
        self[yWait] -= 1;
        if (self[yWait] <= 0)
            self[viewpoint_y] = Approach(self[viewpoint_y], of(f)[y] - 128, bi::abs(of(f)[vy]) + 10);
        else
            self[viewpoint_y] = of(f)[y];
    } else {
        self[yWait] = 30;
        self[viewpoint_y] = of(f)[y];
    }
}

}  // namespace

ZDL_EVENT(obj_camera, Create, 0) {
    global[screenShake] = 0;
    self[viewpoint_x] = 0;
    self[viewpoint_y] = 0;
    self[yWait] = 30;
    self[backdrop] = 1;
    self[backdropColor] = bi::make_colour_rgb(128, 128, 128);
    self[tod] = 0;
    self[todc] = 0;
    self[clouds] = 0;
    self[cloudSpeed] = 0;
    self[mountains] = 0;
    self[mountainSpeed] = 0;
    self[fog] = 0;
    self[fogSpeed] = 0;
    start_grid(kit::var::surf1);
    start_grid(kit::var::surf2);
    start_grid(kit::var::surf3);
}

namespace {

void FreeChunkSurfaces() {
    for (kit::OwnVar grid : {kit::var::surf1, kit::var::surf2, kit::var::surf3}) {
        for (Value r = 0; r < bi::array_height_2d(self[grid]); r = r + 1)
            if (truthy(bi::surface_exists(self[grid](r, 0)))) bi::surface_free(self[grid](r, 0));
    }
    forget_chunk_grids();
}

}  // namespace

ZDL_EVENT(obj_camera, Destroy, 0) { FreeChunkSurfaces(); }

// A room's end removes the camera without its Destroy event (a level restart,
// leaving the level): its chunk surfaces go with it all the same, or every
// restart would keep a whole level's worth of them.
ZDL_EVENT(obj_camera, Other, 5) { FreeChunkSurfaces(); }

ZDL_EVENT(obj_camera, Step, 0) {
    if (!truthy(bi::surface_exists(global[terrainPal]))) set_terrain_color();
    const Value fighters = bi::instance_number(obj::obj_hmnPlayer);
    if (fighters == 0) return;

    if (fighters >= 2 && global[gameMode] != 0) {
        frame_the_group();
    } else {
        const Value f = choose_and_gather();
        look(f);
        self[viewpoint_x] = of(f)[x];
    }

    Value s = global[screenShake];
    if (s != 0)
        s = bi::sign(s) - s;
    else
        s = 0;
    if (bi::abs(s) > 20) s = 20 * bi::sign(s);
    global[screenShake] = s;

    global[view_xview][0] =
        bi::floor((7 * global[view_xview][0] + self[viewpoint_x] - global[view_wview][0] / 2) / 8 + s);
    global[view_yview][0] =
        bi::floor((5 * global[view_yview][0] + self[viewpoint_y] - global[view_hview][0] / 2) / 6 + s);

    if (global[view_xview][0] > global[room_width] - global[view_wview][0])
        global[view_xview][0] = global[room_width] - global[view_wview][0];
    if (global[view_xview][0] < 0) global[view_xview][0] = 0;
    if (global[view_yview][0] > global[room_height] - global[view_hview][0])
        global[view_yview][0] = global[room_height] - global[view_hview][0];
    if (global[view_yview][0] < 0) global[view_yview][0] = 0;
}

// The backdrop and the scenery strips, under every instance; the time of day
// moves on and turns at day and night.
ZDL_EVENT(obj_camera, Draw, 72) {
    if (self[backdrop] == 0) {
        bi::draw_set_colour(self[backdropColor]);
        bi::draw_rectangle(0, 0, global[room_width], global[room_height], false);
        global[dayColor] = kWhite;
    } else {
        global[dayColor] = bi::merge_colour(kWhite, 0, self[tod] / 2);
        draw_sky(self[tod]);
    }
    draw_clouds(self[clouds], self[cloudSpeed]);
    draw_mountains(self[mountains], self[mountainSpeed]);
    draw_fog(self[fog], self[tod], self[fogSpeed]);
    if (truthy(global[debug])) bi::draw_sprite_tiled(spr::spr_bgGrid, 0, 0, 0);
    self[tod] += self[todc];
    if (self[tod] >= 1) self[todc] = -self[todc];
    if (self[tod] <= 0) self[todc] = -self[todc];
}

// Keeps the three chunk grids, then shows the back decorations.
ZDL_EVENT(obj_camera, Draw, 0) {
    keep_chunk_grid(kit::var::surf1);
    keep_chunk_grid(kit::var::surf2);
    keep_chunk_grid(kit::var::surf3);
    draw_visible_chunks(kit::var::surf1);
}

// Over the instances: the moving blocks, the terrain chunks and the
// concealing blocks in the level's terrain colours, then the front
// decorations.
ZDL_EVENT(obj_camera, Draw, 73) {
    paint_chunks_now_shown(kit::var::surf2);
    paint_chunks_now_shown(kit::var::surf3);
    pal_swap_set(global[terrainPal], 1, true);
    for (int object : {obj::obj_movingBlock, obj::obj_movingHit, obj::obj_movingHitOmni, obj::obj_movingDestroy,
                       obj::obj_movingVanish, obj::obj_movingPlatform, obj::obj_pushBlock}) {
        for ([[maybe_unused]] CInstance* i : with(object)) bi::event_perform(8, 0);
    }
    draw_visible_chunks(kit::var::surf2);
    for ([[maybe_unused]] CInstance* i : with(obj::obj_blockHide)) bi::event_perform(8, 0);
    pal_swap_reset();
    draw_visible_chunks(kit::var::surf3);
}

}  // namespace game
