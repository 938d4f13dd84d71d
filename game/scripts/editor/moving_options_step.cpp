// The moving-block panel's input half: the "<" and ">" buttons of the
// movement rows below the carried kind's rows, edited on the block whether
// the block or one of its waypoints is selected.
#include "game/kit/constants.h"
#include "game/resources.h"
#include "game/scripts/editor/editor_scripts.h"
#include "game/scripts/editor/panel_input.h"
#include "game/scripts/flow/flow.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

namespace {

Value Toggled(const Value& v) { return truthy(v) ? 0 : 1; }

// Rows of the carried kind drawn above the movement rows.
int CarriedRows(const Value& object) {
    if (object == obj::obj_movingHit || object == obj::obj_movingHitOmni) return 4;
    if (object == obj::obj_movingDestroy) return 2;
    if (object == obj::obj_movingVanish) return 5;
    return 0;
}

Value SpeedUp(const Value& spd) {
    if (spd < 0.5) return spd + 0.1;
    if (spd < 1) return spd + 0.25;
    return spd + 1;
}

Value SpeedDown(const Value& spd) {
    if (spd > 1) return spd - 1;
    if (spd > 0.5) return spd - 0.25;
    return spd - 0.1;
}

// The selected waypoint leaves its block: the editor's own waypoint removal
// (trigger actions, the table, the block's place), its registry row, and a
// start point that still names a waypoint.
void DeleteWaypoint(const Value& point, const Value& block) {
    destroy_movingPoint(point);
    remove_editor_object(point);
    const Value count = panel::GuardedCell(self[movingPoints].get(), of(block)[num].get(), 1);
    of(block)[startingPoint] = panel::Within(of(block)[startingPoint].get(), 0, count - 1);
    self[place] = 1;
    bi::instance_destroy(point);
    self[current] = kNoone;
    self[levelSaved] = 0;
}

}  // namespace

// (event): acts on a press (0) only.
ZDL_SCRIPT(moving_options_step) {
    if (truthy(self[clickedObjects])) return 0;
    const Value cur = self[current];
    if (!truthy(bi::instance_exists(cur))) return 0;
    const Value kind = of(cur)[object_index].get();
    if (!truthy(is_moving_object(kind)) && kind != obj::obj_movingPoint) return 0;
    const Value panelX = bi::display_get_gui_width() - self[menuWidth];
    if (!(args[0].is_number() && args[0] == 0)) return 0;

    // A block row that a damaged level left without its block takes no input.
    const Value table = self[movingPoints].get();
    const Value row = of(cur)[num].get();
    const Value block = panel::GuardedCell(table, row, 0, kNoone);
    if (!truthy(bi::instance_exists(block)) || !panel::Has(table, row, 1)) return 0;
    const Value r0 = CarriedRows(of(block)[object_index].get());

    for (int i = 0; i < 7; ++i) {
        const Value top = bi::display_get_gui_height() - 169 + 12 * (r0 + i);
        const bool left = in_gui(panelX + 95, top, panelX + 102, top + 7);
        if (!left && !in_gui(panelX + 143, top, panelX + 150, top + 7)) continue;
        const Value count = self[movingPoints](row, 1);
        auto b = of(block);
        switch (i) {
            case 0:
                b[movement] = Toggled(b[movement]);
                break;
            case 1: {
                const Value speed = b[spd];
                if (left ? !(speed > 0.1) : !(speed < max_value(self[blockType], 1))) return 0;
                b[spd] = left ? SpeedDown(speed) : SpeedUp(speed);
                break;
            }
            case 2:
                b[mode] = left ? dec(b[mode], 1, 2, 0) : inc(b[mode], 1, 2, 0);
                break;
            case 3:
                if (b[mode].get() == 1) return 0;
                b[invert] = Toggled(b[invert]);
                break;
            case 4: {
                // A start point that a damaged level left past the last
                // waypoint comes back into the route.
                const Value next = left ? dec(b[startingPoint], 1, count - 1, 0) : inc(b[startingPoint], 1, count - 1, 0);
                b[startingPoint] = panel::Within(next, 0, count - 1);
                break;
            }
            case 5:
                b[active] = Toggled(b[active]);
                break;
            default:
                if (left) {
                    if (kind != obj::obj_movingPoint || !(count > 2)) return 0;
                    DeleteWaypoint(cur, block);
                    return 0;
                }
                if (!(count < max_value(self[blockType], 0))) return 0;
                self[inputLock] = 1;
                self[blockPart] = 0;
                self[currentMoving] = row;
                return 0;
        }
        self[levelSaved] = 0;
        return 0;
    }
    return 0;
}

}  // namespace game
