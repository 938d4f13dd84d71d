// obj_triggerButton: fires when a fighter's grab presses it, and pops up
// again 30 steps later.
#include "game/resources.h"
#include "game/scripts/level/level.h"
#include "game/scripts/movement/movement.h"
#include "game/scripts/sound/sound.h"

namespace game {

ZDL_EVENT(obj_triggerButton, Create, 0) {
    bi::event_inherited();
    self[pressedTimer] = 0;
}

ZDL_EVENT(obj_triggerButton, Step, 1) {
    if (self[pressedTimer] > 0) {
        self[pressedTimer] -= 1;
        // The picture changes back only in the step that reaches 0, so the release asks for one
        // redraw.
        if (self[pressedTimer] == 0) {
            self[image_index] = 0;
            request_terrain_redraw();
        }
    }
}

// Pressed.
ZDL_EVENT(obj_triggerButton, Other, 10) {
    if (truthy(global[inEditor])) return;
    // A one-time button that has already fired gives no sound and does not move.
    if (chain_true(self[justOnce]) && chain_true(self[triggered])) return;
    scr_sound(snd::snd_buttonPress);
    trigger_effect();
    // A press while the button is still down fires again and restarts the count: with 12 steps
    // left it returns to 30.
    self[pressedTimer] = 30;
    self[image_index] = 1;
    request_terrain_redraw();
}

ZDL_EVENT(obj_triggerButton, Draw, 0) { scr_draw_terrain(); }

}  // namespace game
