// Dragging the selection on the grid and stretching it by an edge, inside the
// level and its border. Control held works on a one-pixel grid.
#include "game/kit/constants.h"
#include "game/resources.h"
#include "game/scripts/editor/editor_scripts.h"
#include "game/scripts/editor/model.h"

namespace game {

namespace {

// While Control is held the grid is one pixel for the call; the editor's
// grid comes back on the way out.
class FineGrid {
public:
    FineGrid() : saved_(self[gridSize]) {
        if (truthy(bi::keyboard_check(vk_control))) self[gridSize] = 0;
    }
    ~FineGrid() {
        if (truthy(bi::keyboard_check(vk_control))) self[gridSize] = saved_;
    }
    FineGrid(const FineGrid&) = delete;
    FineGrid& operator=(const FineGrid&) = delete;

private:
    Value saved_;
};

// A waypoint and its block move together; the wider (taller) of the two
// decides the right (bottom) border.
void keep_route_inside(const Value& point, const Value& block) {
    const Value b = self[borderSize];
    if (of(point)[x] + b < 0) of(point)[x] = -b;
    if (of(point)[y] + b < 0) of(point)[y] = -b;
    of(block)[x] = of(point)[x];
    of(block)[y] = of(point)[y];
    const Value right = self[mapWidth] + b;
    if (of(block)[sprite_width] > of(point)[sprite_width]) {
        if (of(block)[x] + of(block)[sprite_width] >= right) {
            of(block)[x] = right - of(block)[sprite_width];
            of(point)[x] = of(block)[x];
        }
    } else if (of(point)[x] + of(point)[sprite_width] >= right) {
        of(point)[x] = right - of(point)[sprite_width];
        of(block)[x] = of(point)[x];
    }
    const Value bottom = self[mapHeight] + b;
    if (of(block)[sprite_height] > of(point)[sprite_height]) {
        if (of(block)[y] + of(block)[sprite_height] >= bottom) {
            of(block)[y] = bottom - of(block)[sprite_height];
            of(point)[y] = of(block)[y];
        }
    } else if (of(point)[y] + of(point)[sprite_height] >= bottom) {
        of(point)[y] = bottom - of(point)[sprite_height];
        of(block)[y] = of(point)[y];
    }
    if (of(point)[pos] == 0) {
        of(block)[initialX] = of(point)[x];
        of(block)[initialY] = of(point)[y];
    }
}

// Any other object is pushed back by its box; the right and bottom borders
// both stop the last pixel at the level's edge plus the border.
void keep_box_inside(const Value& c) {
    const Value b = self[borderSize];
    if (of(c)[bbox_left] + b < 0)
        of(c)[x] = -b + (of(c)[x] - of(c)[bbox_left]);
    else if (of(c)[bbox_right] >= self[mapWidth] + b)
        of(c)[x] = (self[mapWidth] + b) - ((of(c)[bbox_right] + 1) - of(c)[x]);
    if (of(c)[bbox_top] + b < 0)
        of(c)[y] = -b + (of(c)[y] - of(c)[bbox_top]);
    else if (of(c)[bbox_bottom] >= self[mapHeight] + b)
        of(c)[y] = (self[mapHeight] + b) - ((of(c)[bbox_bottom] + 1) - of(c)[y]);
}

}  // namespace

// Run as obj_editor: `current` follows the mouse by its grab offset on the
// grid; a dragged waypoint carries its block, and waypoint 0 the block's
// start.
ZDL_SCRIPT(move_object) {
    const Value c = self[current];
    if (!model::exists(c)) return 0;
    FineGrid grid;
    of(c)[x] = model::snap(self[mouse_x] - self[clickPosX], self[gridSize]);
    of(c)[y] = model::snap(self[mouse_y] - self[clickPosY], self[gridSize]);
    if (of(c)[object_index] == obj::obj_movingPoint) {
        const Value block = model::moving_block_of(c);
        if (model::exists(block)) {
            keep_route_inside(c, block);
            return 0;
        }
    }
    keep_box_inside(c);
    return 0;
}

// Run as obj_editor: `current` grows or shrinks by the edge in `stretching`
// on the grid, from the position and scales it had when the handle was
// grabbed; Shift squares an object that stretches both ways.
ZDL_SCRIPT(stretch_object) {
    const Value c = self[current];
    if (!model::exists(c)) return 0;
    const Value b = self[borderSize];
    const Value limit = of(c)[object_index] == obj::obj_block
                            ? bi::max(self[room_width], self[room_height]) + 2 * b
                            : Value(512);
    FineGrid grid;
    const Value g = self[gridSize];
    const Value cell = bi::power(2, g);
    const Value mx = self[mouse_x], my = self[mouse_y];
    const Value px = self[clickPosX], py = self[clickPosY];
    const Value edge = self[stretching];
    bool set = false, widthSet = false;
    if (edge == 0) {
        if (mx > px + cell) {
            of(c)[image_xscale] = model::snap(bi::min(bi::min(mx, self[room_width] + b) - px, limit), g);
            set = widthSet = true;
        }
    } else if (edge == 1) {
        const Value bottom = py + self[clickYScale];
        if (my + 1 < bottom - cell) {
            of(c)[image_yscale] = model::snap(bi::min(bottom - bi::max(my + 1, -b), limit), g);
            of(c)[y] = bottom - of(c)[image_yscale];
            set = true;
        }
    } else if (edge == 2) {
        const Value right = px + self[clickXScale];
        if (mx + 1 < right - cell) {
            of(c)[image_xscale] = model::snap(bi::min(right - bi::max(mx + 1, -b), limit), g);
            of(c)[x] = right - of(c)[image_xscale];
            set = widthSet = true;
        }
    } else if (edge == 3) {
        if (my > py + cell) {
            of(c)[image_yscale] = model::snap(bi::min(bi::min(my, self[room_height] + b) - py, limit), g);
            set = true;
        }
    }
    const Value ct = self[currentType], cp = self[currentPart];
    if (set && truthy(bi::keyboard_check(vk_shift)) && truthy(self[xStretchable](ct, cp)) &&
        truthy(self[yStretchable](ct, cp))) {
        if (widthSet) {
            if (py + of(c)[image_xscale] > self[room_height] + b) {
                of(c)[image_yscale] = model::snap(self[room_height] + b - py, g);
                of(c)[image_xscale] = of(c)[image_yscale];
            } else {
                of(c)[image_yscale] = of(c)[image_xscale];
            }
        } else {
            if (px + of(c)[image_yscale] > self[room_width] + b) {
                of(c)[image_xscale] = model::snap(self[room_width] + b - px, g);
                of(c)[image_yscale] = of(c)[image_xscale];
            } else {
                of(c)[image_xscale] = of(c)[image_yscale];
            }
        }
    }
    return 0;
}

}  // namespace game
