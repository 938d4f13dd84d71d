// After-images, an instance's own shake countdown, and the screen shake.
#include "game/resources.h"
#include "game/scripts/combat/combat.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

// (x, y, sprite, type): one fading after-image of the calling fighter; none
// while the most after-images are alive.
ZDL_SCRIPT(scr_trail) {
    if (!visual_room(obj::obj_fxTrail)) return 0;
    const Value fighterPlayer = self[player];
    const Value fighterFrame = self[image_index];
    const Value fighterFacing = self[facing];
    const Value fx = bi::instance_create(args[0], args[1], obj::obj_fxTrail);
    for (CInstance* i : with(fx)) {
        (void)i;
        self[player] = fighterPlayer;
        self[image_alpha] = 0.5;
        self[sprite_index] = args[2];
        self[image_index] = fighterFrame;
        self[type] = args[3];
        if (args[3].is_string() && args[3].text() == "vapor") self[image_xscale] = bi::random_range(0.66, 1.2);
        self[image_xscale] = self[image_xscale] * fighterFacing;
    }
    return 0;
}

// Counts the caller's shake down; a spent shake stops.
ZDL_SCRIPT(scr_shake) {
    if (bi::floor(self[shakeTimer].get()) > 0)
        self[shakeTimer] -= 1;
    else
        self[shake] = 0;
    return 0;
}

// (ignored, strength): replaces the screen-shake strength.
ZDL_SCRIPT(scr_screen_shake) {
    global[screenShake] = args[1];
    return 0;
}

}  // namespace game
