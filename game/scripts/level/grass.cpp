// Grass: tufts that lean in a restless wind and are swept aside by whatever
// moves through them, and the small bits of grass that fly off.
#include "game/resources.h"
#include "game/scripts/level/level_objects.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

void grass_create() {
    self[image_speed] = 0;
    self[xskew] = 0;
    self[xset] = 0;
    self[skewmax] = bi::random_range(4, 8);
    self[delay] = 8;
}

// Something faster than a pixel a step flings the tip 2 to 4 pixels its way
// (either way when it only moves up or down).
void grass_step() {
    const Value mover = bi::instance_place(self[x], self[y], obj::obj_parentEntity);
    if (mover == -4) return;
    const Value mvx = of(mover)[vx], mvy = of(mover)[vy];
    if (!(bi::abs(mvx) > 1 || bi::abs(mvy) > 1)) return;
    const Value side = bi::abs(mvx) > 1 ? bi::sign(mvx) : bi::choose(-1, 1);
    self[xskew] = bi::round(bi::random_range(2, 4)) * side;
    self[xset] = self[xskew];
}

// The tip follows its goal at half a pixel a step; the goal rises toward the
// wind lean, which changes every 4 steps.
void grass_end_step() {
    self[xskew] = Approach(self[xskew], self[xset], 0.5);
    self[xset] = bi::min(self[xset] + 0.5, self[skewmax]);
    self[delay] -= 1;
    if (self[delay] <= 0) {
        self[skewmax] = bi::random_range(4, 8);
        self[delay] = 4;
    }
}

void grass_draw() { DrawSpriteSkew(self[sprite_index], self[image_index], self[x], self[y], self[xskew], 0); }

void grass_particle_create() {
    self[image_xscale] = bi::random_range(0.5, 1);
    self[image_yscale] = bi::random_range(0.5, 1.5);
    self[image_angle] = bi::random_range(-45, 45);
    self[vspeed] = -bi::random_range(2, 4);
    self[hspeed] = bi::random_range(-2, 2);
}

// Falls back under gravity while it fades out over 20 steps.
void grass_particle_step() {
    self[vspeed] += 0.5;
    self[image_alpha] -= 0.05;
    if (self[image_alpha] <= 0) bi::instance_destroy();
}

}  // namespace game
