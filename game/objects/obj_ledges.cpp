// obj_ledgeL, obj_ledgeR: grab points at the edges of platforms. A fighter
// that reaches the grab zone hangs from the ledge; nothing collides with it.
#include "game/resources.h"
#include "game/scripts/level/level.h"

namespace game {

namespace {

struct LedgeSprites {
    int art, grabZone, editingMask, editorArt;
};
constexpr LedgeSprites kLedgeLeft{spr::spr_ledgeLv, spr::spr_ledgeL, spr::spr_maskLedgeL, spr::spr_ledgeLe};
constexpr LedgeSprites kLedgeRight{spr::spr_ledgeRv, spr::spr_ledgeR, spr::spr_maskLedgeR, spr::spr_ledgeRe};

void ledge_create() {
    bi::event_inherited();
    self[holderID] = -4;
}

// The editor picks a ledge by its editing mask; in play the mask is the grab zone.
void ledge_end_step(const LedgeSprites& s) {
    self[mask_index] = truthy(global[inEditor]) ? s.editingMask : s.grabZone;
}

void ledge_draw(const LedgeSprites& s) {
    if (truthy(global[debug])) {
        bi::draw_sprite(s.grabZone, 0, self[x], self[y]);
        return;
    }
    bool editorArt = false;
    if (chain_true(global[inEditor])) {
        for ([[maybe_unused]] CInstance* e : with(obj::obj_editor)) {
            editorArt = chain_true(self[kit::var::editorArt]);
            break;
        }
    }
    if (editorArt) {
        with_placement_tint([&] {
            bi::draw_sprite_ext(s.editorArt, 0, self[x], self[y], self[image_xscale], self[image_yscale],
                                self[angle], self[image_blend], self[image_alpha]);
        });
        return;
    }
    scr_draw_terrain();
}

}  // namespace

ZDL_EVENT(obj_ledgeL, Create, 0) { ledge_create(); }
ZDL_EVENT(obj_ledgeL, Step, 2) { ledge_end_step(kLedgeLeft); }
ZDL_EVENT(obj_ledgeL, Draw, 0) { ledge_draw(kLedgeLeft); }

ZDL_EVENT(obj_ledgeR, Create, 0) { ledge_create(); }
ZDL_EVENT(obj_ledgeR, Step, 2) { ledge_end_step(kLedgeRight); }
ZDL_EVENT(obj_ledgeR, Draw, 0) { ledge_draw(kLedgeRight); }

}  // namespace game
