// The mouse on the part lists of the Moving Blocks, Spawners and Goals
// categories: choosing a row, the scroll bar and the wheel. Rows are 29
// pixels apart in a view from y 40 that is the GUI height - 235 tall.
#include "game/resources.h"
#include "game/scripts/editor/editor_scripts.h"
#include "game/scripts/editor/panel_common.h"
#include "game/scripts/editor/panels.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

namespace {

// Wheel and held codes shared by the part lists.
void ScrollCodes(const Value& code, const Value& H, const Value& V, const Value& M) {
    if (code == 1) {
        if (H > V && truthy(self[clickedScroll])) self[scrollPos] = thumb_scroll_pos(M, 40, V);
    } else if (code == 2) {
        if (H > V && M < 40 + V) {
            self[scrollPos] = bi::max(0, self[scrollPos] - self[scrollAmount]);
            self[scrollAmount] = 10;
        }
    } else if (code == 3) {
        if (H > V && M < 40 + V) {
            self[scrollPos] = bi::min(100, self[scrollPos] + self[scrollAmount]);
            self[scrollAmount] = 10;
        }
    }
}

// The rows' shift as the list draws them: never negative, so a list that
// fits its view stays in place whatever the scroll bar says.
Value Offset(const Value& H, const Value& V) {
    return panel::ScrollOffset(H.real(), V.real(), panel::ScrollFraction());
}

// A scrolled row n of the view: tested only while it is partly in view.
bool RowHit(const Value& X, const Value& n, const Value& O, const Value& V) {
    if (!(29 * n < V + O && 29 * (n + 1) > O)) return false;
    return truthy(mouse_in_range_gui(X + 10, 41 + 29 * n - O, X + 140, 65 + 29 * n - O, 0));
}

// Spawner and goal lists: the first part is refused while `limit` or more
// instances of `limited` exist.
Value FixedListStep(const Value& code, int limited, int limit) {
    const Value M = bi::device_mouse_y_to_gui(0);
    const Value V = bi::display_get_gui_height() - 235;
    int n = 0;
    while (Value(n) < self[totalParts] && self[blockSprites](self[blockType], n) != 0) ++n;
    const Value H = n == 0 ? Value(0) : Value(29 * n - 3);
    if (code != 0) {
        ScrollCodes(code, H, V, M);
        return 0;
    }
    const Value gw = bi::display_get_gui_width();
    const Value X = gw - self[menuWidth];
    int chosen = -1;
    if (H <= V) {
        for (int i = 0; i < n; ++i)
            if (truthy(mouse_in_range_gui(X + 10, 40 + 29 * i, X + 150, 64 + 29 * i, 0))) chosen = i;
    } else {
        const Value O = Offset(H, V);
        if (truthy(mouse_in_range_gui(X + 10, 40, X + 140, 40 + V, 0))) {
            for (int i = 0; i < n; ++i)
                if (RowHit(X, i, O, V)) chosen = i;
        } else if (truthy(mouse_in_range_gui(gw - 10, 40, gw, 40 + V, 0))) {
            self[clickedScroll] = 1;
            self[scrollPos] = thumb_scroll_pos(M, 40, V);
        }
    }
    if (chosen < 0) return 0;
    if (chosen == 0 && bi::instance_number(limited) >= limit) return 0;
    self[blockPart] = chosen;
    self[currentCustom] = -1;
    self[clickedObjects] = 1;
    return 0;
}

}  // namespace

ZDL_SCRIPT(moving_list_step) {
    const Value code = args[0];
    const Value M = bi::device_mouse_y_to_gui(0);
    const Value V = bi::display_get_gui_height() - 235;
    const MovingVariantGroups g = moving_variant_groups();
    const int c0 = static_cast<int>(g.damaging.size());
    const int c1 = static_cast<int>(g.breakable.size());
    const int c2 = static_cast<int>(g.vanishing.size());
    const Value P = self[objectParts][self[blockType]];
    const Value H = moving_list_height(g);
    if (code != 0) {
        ScrollCodes(code, H, V, M);
        return 0;
    }
    const Value gw = bi::display_get_gui_width();
    const Value X = gw - self[menuWidth];
    const Value O = Offset(H, V);
    auto choose = [&](const Value& part, const Value& row) {
        self[blockPart] = part;
        self[currentCustom] = row;
        self[clickedObjects] = 1;
    };
    if (truthy(mouse_in_range_gui(X + 10, 40, X + 140, 40 + V, 0))) {
        int k = 0;
        for (int i = 1; Value(i) < P; ++i) {
            if (RowHit(X, i - 1 + k, O, V)) {
                choose(i, -1);
                return 0;
            }
            if (i == 3) k += c0;
            if (i == 4) k += c1;
            if (i == 5) k += c2;
        }
        for (int j = 0; j < c0; ++j)
            if (RowHit(X, 3 + j, O, V)) {
                choose(P + j, g.damaging[j]);
                return 0;
            }
        for (int j = 0; j < c1; ++j)
            if (RowHit(X, 4 + c0 + j, O, V)) {
                choose(P + c0 + j, g.breakable[j]);
                return 0;
            }
        for (int j = 0; j < c2; ++j)
            if (RowHit(X, 5 + c0 + c1 + j, O, V)) {
                choose(P + c0 + c1 + j, g.vanishing[j]);
                return 0;
            }
    } else if (truthy(mouse_in_range_gui(gw - 10, 40, gw, 40 + V, 0))) {
        self[clickedScroll] = 1;
        self[scrollPos] = thumb_scroll_pos(M, 40, V);
    }
    return 0;
}

ZDL_SCRIPT(spawn_list_step) { return FixedListStep(args[0], obj::obj_spawn, 4); }

// The Goals list: "Goal" is refused while a goal exists (its row is greyed).
ZDL_SCRIPT(goal_list_step) { return FixedListStep(args[0], obj::obj_goal, 1); }

}  // namespace game
