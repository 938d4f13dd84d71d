// Damaging blocks and spikes: the numbers of their hits and their red
// markings. The hurting itself is done by the terrain hit box that level
// preparation gives each of them.
#include "game/kit/constants.h"
#include "game/resources.h"
#include "game/scripts/flow/pending.h"
#include "game/scripts/level/level.h"
#include "game/scripts/level/level_objects.h"

namespace game {

namespace {

void line(const Value& x1, const Value& y1, const Value& x2, const Value& y2) {
    bi::draw_rectangle(x1, y1, x2, y2, false);
}

}  // namespace

bool editor_art() {
    if (!chain_true(global[inEditor])) return false;
    if (!truthy(bi::instance_exists(obj::obj_editor))) return false;
    return chain_true(of(obj::obj_editor)[editorArt]);
}

void hit_block_create() {
    bi::event_inherited();
    self[hitBox] = -4;
    const Value kind = self[object_index];
    self[damage] = default_stats(kind, 0);
    self[launchPowerBase] = default_stats(kind, 1);
    self[launchPower] = default_stats(kind, 2);
    self[stunPower] = default_stats(kind, 3);
    self[isSolid] = default_stats(kind, 4);
}

// The block, then a red line on its damaging face: its own outermost row or
// column in the editor, the one given up to the hit box in play.
void hit_block_draw() {
    scr_draw_stretchable();
    bi::draw_set_colour(kRed);
    bi::draw_set_alpha(self[image_alpha]);
    const Value x0 = self[x], y0 = self[y], w = self[image_xscale], h = self[image_yscale];
    const Value a = self[angle];
    const bool editing = truthy(global[inEditor]);
    if (a == 0) {
        const Value c = editing ? x0 + w - 1 : x0 + w;
        line(c, y0, c, y0 + h - 1);
    } else if (a == 90) {
        const Value r = editing ? y0 : y0 - 1;
        line(x0, r, x0 + w - 1, r);
    } else if (a == 180) {
        const Value c = editing ? x0 : x0 - 1;
        line(c, y0, c, y0 + h - 1);
    } else if (a == 270) {
        const Value r = editing ? y0 + h - 1 : y0 + h;
        line(x0, r, x0 + w - 1, r);
    }
    bi::draw_set_colour(kWhite);
    bi::draw_set_alpha(1);
}

// Every face hurts: the editor shows the block with its four edges marked,
// play one red rectangle over the whole hurting area.
void hit_block_omni_draw() {
    bi::draw_set_colour(kRed);
    bi::draw_set_alpha(self[image_alpha]);
    const Value x0 = self[x], y0 = self[y], w = self[image_xscale], h = self[image_yscale];
    if (editor_art()) {
        scr_draw_stretchable();
        line(x0, y0, x0 + w - 1, y0);
        line(x0, y0, x0, y0 + h - 1);
        line(x0 + w - 1, y0, x0 + w - 1, y0 + h - 1);
        line(x0, y0 + h - 1, x0 + w - 1, y0 + h - 1);
    } else {
        line(x0 - 1, y0 - 1, x0 + w + 1, y0 + h + 1);
    }
    bi::draw_set_colour(kWhite);
    bi::draw_set_alpha(1);
}

// The spikes' picture turned by `angle` on its cell, red while it cannot be
// placed.
void spikes_draw() {
    with_placement_tint([] { draw_quarter_turned(spr::spr_spikes); });
}

}  // namespace game
