// Hiding blocks, which fade away while a human fighter is inside, and
// vanishing blocks, which go some time after a touch, stay away, warn by
// blinking and come back when nobody is in the way.
#include "game/resources.h"
#include "game/scripts/flow/pending.h"
#include "game/scripts/level/level.h"
#include "game/scripts/level/level_objects.h"
#include "game/scripts/movement/movement.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

namespace {

constexpr int kAlarm = 2;

// Whether a character stands where the block would be. A gone block has no
// mask of its own, so the test takes its shape for the moment.
bool character_inside() {
    const Value mask = self[mask_index];
    self[mask_index] = self[sprite_index];
    const bool inside = truthy(bi::place_meeting(self[x], self[y], obj::obj_parentCharacter));
    self[mask_index] = mask;
    return inside;
}

// Back as solid terrain.
void come_back() {
    self[mask_index] = self[sprite_index];
    self[vanished] = 0;
    self[blink] = 0;
    request_terrain_redraw();
}

// Toggles the warning blink every `every` steps of the last `within` steps of
// the countdown. An alarm that has just gone off reads 0 for a step: no
// countdown runs then, so no blink follows a return.
void warning_blink(const Value& within, const Value& every) {
    const Value left = self[alarm][0];
    if (left <= 0) {
        self[blink] = 0;
    } else if (left < within && mod(left, every) == 0) {
        self[blink] = truthy(self[blink]) ? 0 : 1;
        request_terrain_redraw();
    }
}

}  // namespace

void hide_create() {
    bi::event_inherited();
    self[reveal] = 0;
    self[justOnce] = 0;
}

void hide_begin_step() {
    if (truthy(global[debug])) {
        self[image_alpha] = 0.5;
        return;
    }
    if (truthy(global[inEditor])) return;
    if (truthy(bi::place_meeting(self[x], self[y], obj::obj_hmnPlayer)))
        self[reveal] = 1;
    else if (!truthy(self[justOnce]))
        self[reveal] = 0;
    self[image_alpha] = Approach(self[image_alpha], truthy(self[reveal]) ? 0 : 1, 0.1);
}

void hide_draw() {
    if (truthy(global[inEditor])) {
        Value dim = 0.4;
        if (truthy(bi::instance_exists(obj::obj_editor))) {
            const Value lock = of(obj::obj_editor)[inputLock];
            if (lock == 2 || lock == 3) dim = 0;
        }
        if (editor_art())
            tiled_in_editor(spr::spr_blockHide, self[image_index], self[image_alpha] - dim);
        else
            scr_draw_stretchable();
        return;
    }
    bi::draw_sprite_ext(self[sprite_index], self[image_index], self[x], self[y], self[image_xscale],
                        self[image_yscale], 0, self[image_blend], self[image_alpha]);
}

void vanish_create() {
    bi::event_inherited();
    const Value kind = self[object_index];
    self[vanished] = default_stats(kind, 0);
    self[touch] = default_stats(kind, 1);
    self[time] = default_stats(kind, 2);
    self[justOnce] = default_stats(kind, 3);
    self[respawn] = default_stats(kind, 4);
    self[blink] = 0;
}

// Asks for a redraw every step; blinks in the last 30 steps before vanishing
// (every 5) and in the last 60 before returning (every 3).
void vanish_begin_step() {
    if (truthy(global[inEditor])) return;
    request_terrain_redraw();
    if (truthy(self[vanished]))
        warning_blink(60, 3);
    else
        warning_blink(30, 5);
}

// The countdown: to vanishing while present, to returning while gone.
void vanish_alarm0() {
    if (truthy(self[vanished])) {
        if (truthy(self[justOnce])) return;
        if (character_inside())
            self[alarm][0] = 1;
        else
            come_back();
        return;
    }
    self[vanished] = 1;
    self[blink] = 0;
    request_terrain_redraw();
    // Collision goes before a return with no wait is tried, so a block that
    // comes back at once is solid again.
    self[mask_index] = spr::spr_blank;
    if (self[respawn] == 0)
        vanish_alarm0();
    else
        self[alarm][0] = self[respawn];
    // The fighters standing on it or clinging to it let go; only those that
    // name it can.
    const Value block = self[id];
    for (const Value& fighter : kit::with_holding(obj::obj_parentPlayer, block, {kit::var::platformTarget, kit::var::wallTarget}))
        for ([[maybe_unused]] CInstance* f : with(fighter)) {
            if (self[platformTarget] == block) self[platformTarget] = -4;
            if (self[wallTarget] == block) self[wallTarget] = -4;
        }
    trigger_cause(0);
}

// A trigger's forced return, retried while somebody is in the way.
void vanish_alarm1() {
    if (!truthy(self[vanished])) return;
    if (character_inside())
        self[alarm][1] = 1;
    else
        come_back();
}

// Present blocks show unless blinking; gone ones show only in their flashes.
void vanish_draw() {
    if (truthy(global[inEditor])) {
        if (editor_art())
            tiled_in_editor(spr::spr_blockVanish, 0, self[image_alpha]);
        else
            scr_draw_stretchable();
        return;
    }
    const bool shown = truthy(self[vanished]) ? truthy(self[blink]) : !truthy(self[blink]);
    if (shown) bi::draw_self();
}

}  // namespace game
