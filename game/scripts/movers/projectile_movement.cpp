// Projectiles fly pixel by pixel, testing their hit box at every pixel, and
// break on terrain with a spark or once their hit has connected.
#include "game/resources.h"
#include "game/scripts/movers/movers.h"
#include "game/scripts/movement/movement.h"
#include "game/scripts/combat/combat.h"
#include "game/kit/kit.h"
#include "game/scripts/movers/pixel_walk.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

namespace {

void sync_hit_box() {
    const Value box = self[hitBox];
    if (!truthy(bi::instance_exists(box))) return;
    of(box)[x] = self[x];
    of(box)[y] = self[y];
}

// True when the projectile's hit has connected: it is destroyed.
bool connected() {
    if (!chain_true(self[hitConnected])) return false;
    const Value box = self[hitBox];
    if (!truthy(bi::instance_exists(box))) return false;
    if (!(truthy(of(box)[outPrioritized]) || truthy(of(box)[hurtCollide]) || truthy(of(box)[shieldCollide])))
        return false;
    bi::instance_destroy();
    return true;
}

// On its first frame a projectile sweeps back from inside its shooter's box to
// where it was spawned, so one spawned behind a wall hits that wall.
void first_frame_sweep() {
    const Value shooter = self[thrower];
    if (self[x] > of(shooter)[bbox_right])
        self[x] = of(shooter)[bbox_right];
    else if (self[x] < of(shooter)[bbox_left])
        self[x] = of(shooter)[bbox_left];
    if (self[y] > of(shooter)[bbox_bottom])
        self[y] = of(shooter)[bbox_bottom];
    else if (self[y] < of(shooter)[bbox_top])
        self[y] = of(shooter)[bbox_top];
    self[vx] = self[xprevious] - self[x];
    self[vy] = self[yprevious] - self[y];
}

}  // namespace

ZDL_SCRIPT(projectile_movement) {
    // A shooter that is gone leaves nothing to sweep from.
    const bool firstFrame = self[image_index] == 0 && truthy(bi::instance_exists(self[thrower]));
    Value savedVx, savedVy;
    if (firstFrame) {
        savedVx = self[vx];
        savedVy = self[vy];
        first_frame_sweep();
    }
    scr_handle_subpixel_movement();
    const Value stepX = bi::sign(self[vxNew]), stepY = bi::sign(self[vyNew]);
    PixelWalk walk(self[vxNew].get().real(), self[vyNew].get().real(), self[x].get().real(),
                   self[y].get().real());
    while (walk.next()) {
        if (Value(walk.targetY()) != self[y]) {
            if (truthy(platform_check())) {
                const Value box = self[hitBox];
                if (truthy(bi::instance_exists(box))) of(box)[y] = of(box)[y] + stepY;
                hitbox_collisions();
                const Value surface = self[platformTarget];
                if (truthy(bi::instance_exists(surface)))
                    bi::instance_create(self[x], truthy(self[onGround]) ? of(surface)[bbox_top] : of(surface)[bbox_bottom],
                                        obj::obj_fxHitMarker);
                bi::instance_destroy();
                return 0;
            }
            self[y] += stepY;
        }
        if (Value(walk.targetX()) != self[x]) {
            if (truthy(bi::place_meeting(self[x] + stepX, self[y], obj::oParSolid))) {
                const Value box = self[hitBox];
                if (truthy(bi::instance_exists(box))) of(box)[x] = self[x] + stepX;
                hitbox_collisions();
                const Value wall = bi::instance_place(self[x] + stepX, self[y], obj::oParSolid);
                if (wall != -4)
                    bi::instance_create(self[vxNew] < 0 ? of(wall)[bbox_right] : of(wall)[bbox_left], self[y],
                                        obj::obj_fxHitMarker);
                sdm(self[vxNew]);
                bi::instance_destroy();
                return 0;
            }
            self[x] += stepX;
        }
        sync_hit_box();
        hitbox_collisions();
        if (connected()) return 0;
    }
    if (self[vxNew] == 0 && self[vyNew] == 0) {
        hitbox_collisions();
        if (connected()) return 0;
    }
    if (firstFrame) {
        self[vx] = savedVx;
        self[vy] = savedVy;
        self[cx] = 0;
        self[cy] = 0;
    }
    screen_wrap();
    return 0;
}

}  // namespace game
