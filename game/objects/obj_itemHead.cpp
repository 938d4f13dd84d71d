// The severed head: an item in its fighter's colours that bleeds from the
// neck, the spray turning as it spins.
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/players/players.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

namespace {
constexpr int kLine = 3, kGaussian = 1, kDisk = 1, kDown = 270;

// The head sprite's own two colours, swapped for the fighter's.
Value source_colour(int row) { return row == 0 ? bi::make_colour_rgb(20, 0, 48) : bi::make_colour_rgb(64, 0, 64); }

Value player_colour(int row) {
    return bi::make_colour_rgb(self[playerColors](row, 0).get(), self[playerColors](row, 1).get(),
                               self[playerColors](row, 2).get());
}

void place_emitter() {
    bi::part_emitter_region(self[Sname], self[emitter1], self[x], self[x], self[y], self[y], kLine, kGaussian);
}

// The blood's system (its emitter with it) and type, and the hold on the
// palette surface: freed once, their handles -1.
void ReleaseBlood() {
    players::ReleasePaletteSurface();
    release_particle_stream();
}
}  // namespace

ZDL_EVENT(obj_itemHead, Create, 0) {
    bi::event_inherited();
    self[palSurf] = -1;
    self[playerColors](1, 2) = 0;
    for (int row = 0; row < 2; ++row) {
        const Value c = source_colour(row);
        self[playerColors](row, 0) = bi::color_get_red(c);
        self[playerColors](row, 1) = bi::color_get_green(c);
        self[playerColors](row, 2) = bi::color_get_blue(c);
    }
    self[Sname] = bi::part_system_create();
    self[particle1] = bi::part_type_create();
    const Value p = self[particle1];
    bi::part_type_shape(p, kDisk);
    bi::part_type_size(p, 0.03, 0.11, -0.005, 0);
    bi::part_type_color1(p, 230);
    bi::part_type_alpha1(p, 1);
    bi::part_type_speed(p, 0.5, 1.2, 0, 0);
    bi::part_type_direction(p, 0, 359, 0, 0);
    bi::part_type_gravity(p, 0.05, kDown);
    bi::part_type_blend(p, false);
    bi::part_type_life(p, 12, 45);
    self[emitter1] = bi::part_emitter_create(self[Sname]);
    place_emitter();
    bi::part_emitter_stream(self[Sname], self[emitter1], p, 1);
    bi::part_system_automatic_draw(self[Sname], false);
}

ZDL_EVENT(obj_itemHead, Step, 1) {
    if (truthy(global[inEditor])) return;
    bi::event_inherited();
    // Broken in that step: its blood and palette are already freed.
    if (!truthy(bi::instance_exists(self[id]))) return;
    place_emitter();
    bi::part_type_direction(self[particle1], self[angle] - 100, self[angle] - 80, 0, 0);
    if (truthy(bi::surface_exists(self[palSurf]))) return;
    // Heads of the same two colours share one palette surface.
    const Value c0 = player_colour(0), c1 = player_colour(1);
    if (!players::HoldPaletteSurface({2, c0.real(), c1.real(), 0})) {
        // As the drawing below leaves it.
        bi::draw_set_colour(c1);
        return;
    }
    bi::surface_set_target(self[palSurf]);
    bi::draw_set_colour(source_colour(0));
    bi::draw_point(0, 0);
    bi::draw_set_colour(c0);
    bi::draw_point(1, 0);
    bi::draw_set_colour(source_colour(1));
    bi::draw_point(0, 1);
    bi::draw_set_colour(c1);
    bi::draw_point(1, 1);
    bi::surface_reset_target();
}

ZDL_EVENT(obj_itemHead, Draw, 0) {
    if (truthy(global[inEditor])) {
        if (truthy(self[placeable])) {
            bi::draw_self();
        } else {
            bi::d3d_set_fog(true, 255, 0, 0);
            bi::draw_self();
            bi::d3d_set_fog(false, 0, 0, 0);
        }
        return;
    }
    bi::part_system_drawit(self[Sname]);
    pal_swap_set(self[palSurf].get(), 1, true);
    bi::draw_self();
    pal_swap_reset();
}

// The blood and the palette go with it, and with the room: a room's end
// removes the head without its Destroy event.
ZDL_EVENT(obj_itemHead, Destroy, 0) {
    bi::event_inherited();
    ReleaseBlood();
}

ZDL_EVENT(obj_itemHead, Other, 5) { ReleaseBlood(); }

}  // namespace game
