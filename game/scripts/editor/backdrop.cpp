// The editor's draw-begin event: under the placed objects, the level's
// backdrop as its settings choose it, the scenery layers, a black frame
// around the bordered room and the 32-pixel grid over the map.
#include "game/kit/constants.h"
#include "game/resources.h"
#include "game/scripts/camera/camera.h"
#include "game/scripts/editor/editor_scripts.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

namespace {

// An entry of the level settings; undefined when the table lacks it.
Value Option(int row, int column) {
    const Value t = self[miscOptions];
    if (!truthy(bi::is_array(t)) || !(Value(row) < bi::array_height_2d(t)) ||
        !(Value(column) < bi::array_length_2d(t, row)))
        return Value();
    return t.at(row, column);
}

// A number of the settings; a missing one is 0 (off, black, dawn).
Value BackdropSetting(int row, int column) {
    const Value v = Option(row, column);
    return v.is_undefined() ? Value(0) : v;
}

}  // namespace

void editor_draw_begin() {
    if (!truthy(global[inEditor])) return;
    const Value b = self[borderSize];
    const Value rw = global[room_width], rh = global[room_height];
    Value t = 0;
    const Value backdrop = Option(2, 0);
    if (backdrop == 0) {
        global[dayColor] = kWhite;
        bi::draw_set_colour(bi::make_colour_rgb(BackdropSetting(2, 1), BackdropSetting(2, 2), BackdropSetting(2, 3)));
        bi::draw_rectangle(-b, -b, rw + b - 1, rh + b - 1, 0);
    } else if (backdrop == 1) {
        t = BackdropSetting(2, 1) / 30;
        global[dayColor] = bi::merge_colour(kWhite, 0, t / 2);
        draw_sky(t);
    }
    draw_clouds(BackdropSetting(3, 0), BackdropSetting(3, 1));
    draw_mountains(BackdropSetting(4, 0), BackdropSetting(4, 1));
    draw_fog(BackdropSetting(5, 0), t, BackdropSetting(5, 1));
    bi::draw_set_colour(0);
    bi::draw_rectangle(-64 - b, -64 - b, rw + b + 64, -1 - b, 0);
    bi::draw_rectangle(-64 - b, rh + b, rw + b + 64, rh + b + 64, 0);
    bi::draw_rectangle(-64 - b, -b, -1 - b, rh + b, 0);
    bi::draw_rectangle(rw + b, -b, rw + b + 64, rh + b, 0);
    if (truthy(self[editorReady]))
        draw_sprite_tiled_bounds_s(spr::spr_grid0, 0, 0, 0, self[mapWidth] / 32, self[mapHeight] / 32);
}

}  // namespace game
