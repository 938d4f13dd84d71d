// Items move by their velocity pixel by pixel: they land, bounce with their
// own bounce factor or embed themselves, and leave a level that does not wrap.
#include "game/resources.h"
#include "game/scripts/movers/movers.h"
#include "game/scripts/movement/movement.h"
#include "game/scripts/combat/combat.h"
#include "game/kit/kit.h"
#include "game/scripts/movers/pixel_walk.h"

namespace game {

namespace {

// An item at rest or nearly so hurts nobody any more.
void calm_if_slow() {
    if (bi::abs(self[vy]) + bi::abs(self[vx]) < 3) self[thrower] = self[id];
}

// An item with bounce -1 sticks one pixel into what it hit.
void embed() {
    self[vy] = 0;
    self[cy] = 0;
    self[vx] = 0;
    self[cx] = 0;
}

}  // namespace

// There is no limit above the top: a thrown item falls back.
void leave_room_or_wrap() {
    if (truthy(screen_wrap())) return;
    if (self[x] > self[room_width] + 96 || self[x] < -96 || self[y] > self[room_height] + 96)
        bi::instance_destroy();
}

ZDL_SCRIPT(item_movement) {
    scr_handle_subpixel_movement();
    if (bi::sign(self[vx]) != 0) self[facing] = bi::sign(self[vx]);
    const Value stepX = bi::sign(self[vxNew]), stepY = bi::sign(self[vyNew]);
    PixelWalk walk(self[vxNew].get().real(), self[vyNew].get().real(), self[x].get().real(),
                   self[y].get().real());
    while (walk.next()) {
        if (Value(walk.targetY()) != self[y]) {
            if (!truthy(platform_check())) {
                self[y] += stepY;
            } else if (bi::abs(self[vy]) >= 1) {
                if (self[bounce] == -1) {
                    embed();
                    self[y] += stepY;
                    self[thrower] = self[id];
                } else {
                    self[vy] = self[vy] * -self[bounce];
                    self[cy] = self[cy] * -self[bounce];
                    calm_if_slow();
                }
                break;
            } else {
                self[vy] = 0;
                self[cy] = 0;
            }
        }
        if (Value(walk.targetX()) != self[x]) {
            if (!truthy(bi::place_meeting(self[x] + stepX, self[y], obj::oParSolid))) {
                self[x] += stepX;
            } else if (bi::abs(self[vx]) >= 1) {
                if (self[bounce] == -1) {
                    embed();
                    self[x] += stepX;
                    self[thrower] = self[id];
                } else {
                    self[vx] = self[vx] * -self[bounce];
                    self[facing] = -self[facing];
                    calm_if_slow();
                }
                break;
            } else {
                self[vx] = 0;
                self[cx] = 0;
            }
        }
    }
    if (self[vyNew] == 0) platform_check();
    leave_room_or_wrap();
    return 0;
}

}  // namespace game
