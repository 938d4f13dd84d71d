// Game helpers: the effect pool, placement tests that skip one instance, GUI
// hit tests and debug messages.
#include "game/scripts/utilities/utilities.h"

namespace game {

namespace {

uint64_t effectRowsRead = 0;

// The first free row of self's effect pool from `row` on; the pool's count
// when every row from there is in use.
Value next_free_effect_row(Value row) {
    for (; row < self[effectCount]; row += 1) {
        ++effectRowsRead;
        if (!truthy(self[effect](row, 0))) break;
    }
    return row;
}

}  // namespace

uint64_t effect_rows_read() { return effectRowsRead; }

// Adds an effect to the first free row of obj_game's effect pool; a full
// pool or no obj_game drops it. The pool keeps its first free row and how
// many rows are free (obj_game's Create and Draw set them), so a full pool
// is known without reading a row.
ZDL_SCRIPT(effect_create) {
    Value last = args[6];
    if (last.is_number() && last == -1) last = bi::sprite_get_number(args[2]) - 1;
    // The match controller is looked up by its name until the game's objects
    // give it an index. Without it (a negative target would mean self) nothing happens.
    const Value controller = kit::asset("obj_game");
    if (!(controller >= 0)) return 0;
    for (CInstance* i : with(controller)) {
        (void)i;
        const Value row = self[effectFirstFree];
        if (!(row < self[effectCount])) continue;
        self[effect](row, 0) = 1;
        self[effect](row, 1) = 0;
        self[effect](row, 2) = args[0];
        self[effect](row, 3) = args[1];
        self[effect](row, 4) = args[2];
        self[effect](row, 5) = args[3];
        self[effect](row, 6) = args[4];
        self[effect](row, 7) = args[5];
        self[effect](row, 8) = last;
        self[effect](row, 9) = args[7];
        self[effect](row, 10) = args[8];
        self[effect](row, 11) = args[9];
        // The rows before it are in use: the next free one is past it, if any is left.
        self[effectFree] -= 1;
        self[effectFirstFree] = self[effectFree] > 0 ? next_free_effect_row(row + 1) : self[effectCount].get();
        return 0;
    }
    return 0;
}

bool visual_room(int object, int most) { return kit::instances_listed(object) < most; }

void release_particle_stream() {
    if (self[Sname].get().is_number() && self[Sname] >= 0) {
        bi::part_type_destroy(self[particle1]);
        bi::part_system_destroy(self[Sname]);
    }
    self[Sname] = -1;
    self[particle1] = -1;
    self[emitter1] = -1;
}

void release_surface(kit::VarRef surface, double none) {
    const Value s = surface;
    if (s.is_number() && truthy(bi::surface_exists(s))) bi::surface_free(s);
    surface = none;
}

ZDL_SCRIPT(place_meeting_exception) {
    const Value x = args[0], y = args[1], except = args[3];
    // An object: only the instances whose boxes can meet self's there.
    const Value of = args[2];
    if (of.is_number() && of.real() >= 0 && of.real() < 100000) {
        for (const Value& inst : kit::with_near_place(of.int32(), x, y))
            if (inst != except && truthy(bi::place_meeting(x, y, inst))) return 1;
        return 0;
    }
    for (CInstance* i : with(args[2])) {
        (void)i;
        const Value inst = self[id];
        if (inst != except) {
            for (CInstance* caller : with(-2)) {
                (void)caller;
                if (truthy(bi::place_meeting(x, y, inst))) return 1;
            }
        }
    }
    return 0;
}

ZDL_SCRIPT(mouse_in_range_gui) {
    const Value mx = bi::device_mouse_x_to_gui(args[4]);
    const Value my = bi::device_mouse_y_to_gui(args[4]);
    return mx >= args[0] && mx < args[2] && my >= args[1] && my < args[3] ? 1 : 0;
}

ZDL_SCRIPT(sdm) {
    bi::show_debug_message(args[0]);
    return 0;
}

}  // namespace game
