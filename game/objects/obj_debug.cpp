// obj_debug, persistent for the whole run: the debug keys and, while the
// global debug switch is on, the overlay on the right of the screen.
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/debug/debug.h"

namespace game {

ZDL_EVENT(obj_debug, Create, 0) { self[target] = 0; }

ZDL_EVENT(obj_debug, Step, 2) { dbg::read_keys(); }

ZDL_EVENT(obj_debug, Draw, 64) {
    if (truthy(global[inEditor])) return;
    const Value text = dbg::overlay_text();
    bi::draw_sprite(spr::spr_guiDebug, 0, 440, 0);
    bi::draw_set_halign(2);
    bi::draw_set_valign(0);
    bi::draw_set_colour(0xFFFFFF);
    bi::draw_set_alpha(1);
    bi::draw_set_font(global[fnt_micro]);
    bi::draw_text(640, 0, text);
}

}  // namespace game
