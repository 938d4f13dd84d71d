// The gun bullet: fast and light, with a muzzle flash on its first frame.
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/combat/combat.h"
#include "game/scripts/sound/sound.h"
#include "game/scripts/states/basic/guns.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

// The inherited event comes first: it makes the hit box and sets the lifetime to 60 steps, which
// is then cut to 20.
ZDL_EVENT(obj_proBullet0, Create, 0) {
    bi::event_inherited();
    self[alarm][0] = 20;
    scr_sound_random(snd::snd_gunshot1);
    guns::BulletBox(5, 1, 0);
}

ZDL_EVENT(obj_proBullet0, Step, 2) {
    const Value frame = self[image_index];
    if (frame.is_number() && frame == 0) {
        const Value dir = bi::point_direction(0, 0, self[vx], self[vy]);
        scr_fxSprite(spr::spr_fxMuzzleFlash0, self[x].get(), self[y].get(), 1, 1, dir, 1);
        scr_fxSprite(spr::spr_fxLensFlare, self[x] + bi::lengthdir_x(8, dir), self[y] + bi::lengthdir_y(8, dir), 1, 1,
                     dir, 1);
    }
    self[image_angle] = bi::point_direction(0, 0, self[vx], self[vy]);
    // From frame 2 on the picture is held and stretched with speed: at speed 12 the target scale
    // is 3, approached by 0.75 a step. The floor of 1 keeps slow bullets from shrinking.
    if (self[image_index] >= 2) {
        const Value s = bi::max(1, bi::point_distance(0, 0, self[vx], self[vy]) / 4);
        self[image_xscale] = Approach(self[image_xscale].get(), s, s / 4);
        self[image_speed] = 0;
    } else {
        self[image_xscale] = 1;
        self[image_speed] = 1;
    }
    // Last, because the parent copies angle, scale and frame to the hit box and then moves the
    // bullet.
    bi::event_inherited();
}

}  // namespace game
