// The mouse on the options of a selected door, concealing block or
// decoration: the arrows of their toggle rows, and the EDIT and DELETE
// buttons of a chosen custom variant.
#include <cmath>
#include <vector>

#include "game/resources.h"
#include "game/scripts/editor/editor.h"
#include "game/scripts/editor/editor_scripts.h"
#include "game/scripts/editor/panel_common.h"
#include "game/scripts/level/level.h"
#include "game/scripts/utilities/utilities.h"
#include "game/scripts/variants/variants.h"

namespace game {

namespace {

// Which arrow of toggle row i the mouse is on: -1 left, 1 right, 0 none.
int ArrowUnderMouse(const Value& xx, int i) {
    const Value top = bi::display_get_gui_height() - 169 + 12 * i;
    if (truthy(mouse_in_range_gui(xx + 95, top, xx + 102, top + 7, 0))) return -1;
    if (truthy(mouse_in_range_gui(xx + 143, top, xx + 150, top + 7, 0))) return 1;
    return 0;
}

// The selected instance when the options panel shows it and `accepts` takes
// its object; -4 otherwise.
template <class Accepts>
Value ShownInstance(Accepts accepts) {
    if (truthy(self[clickedObjects])) return -4;
    const Value cur = self[current];
    if (!truthy(bi::instance_exists(cur))) return -4;
    if (!accepts(of(cur)[object_index].get())) return -4;
    return cur;
}

// A moving block back on its kind's own property defaults.
void ResetCarriedStats(const Value& inst) {
    const Value kind = of(inst)[object_index];
    std::vector<kit::OwnVar> vars;
    if (kind == obj::obj_movingHit || kind == obj::obj_movingHitOmni)
        vars = {damage, launchPowerBase, launchPower, stunPower, isSolid};
    else if (kind == obj::obj_movingDestroy)
        vars = {breakOnImpact, hp};
    else if (kind == obj::obj_movingVanish)
        vars = {vanished, touch, time, justOnce, respawn};
    const Value count = default_stats(kind, 99);
    for (size_t p = 0; p < vars.size() && Value(static_cast<double>(p)) < count; ++p)
        of(inst)[vars[p]] = default_stats(kind, static_cast<double>(p));
}

void ToggleFlag(const Value& inst, kit::OwnVar v) {
    // The old value counts by its number (a level file can bring a text).
    of(inst)[v] = of(inst)[v].get().real() > 0.5 ? 0 : 1;
    self[levelSaved] = 0;
}

// Toggle rows of a panel: vars[i] is row i's variable.
Value ToggleRowsStep(const Value& code, int object, std::initializer_list<kit::OwnVar> vars) {
    const Value cur = ShownInstance([object](const Value& o) { return o == object; });
    if (cur == -4) return 0;
    const Value xx = bi::display_get_gui_width() - self[menuWidth];
    if (!code.is_number() || code != 0) return 0;
    int i = 0;
    for (kit::OwnVar v : vars) {
        if (ArrowUnderMouse(xx, i) != 0) {
            ToggleFlag(cur, v);
            return 0;
        }
        ++i;
    }
    return 0;
}

}  // namespace

ZDL_SCRIPT(door_options_step) { return ToggleRowsStep(args[0], obj::obj_door, {unlocked}); }

ZDL_SCRIPT(conceal_options_step) { return ToggleRowsStep(args[0], obj::obj_blockHide, {reveal, justOnce}); }

// "LAYER:" of a decoration: the arrows cycle its layer through the three
// decoration layers (0 and 1 behind, 2 in front) and give it that layer's
// depth. max_value keeps no table for the decorations (it answers 0 there),
// so the layer bound is the decorations' own.
constexpr double kTopDecorationLayer = 2;

ZDL_SCRIPT(decoration_options_step) {
    const Value cur =
        ShownInstance([](const Value& o) { return truthy(bi::object_is_ancestor(o, obj::obj_decoration)); });
    if (cur == -4) return 0;
    const Value xx = bi::display_get_gui_width() - self[menuWidth];
    if (!args[0].is_number() || args[0] != 0) return 0;
    const int arrow = ArrowUnderMouse(xx, 0);
    if (arrow == 0) return 0;
    const Value m = kTopDecorationLayer;
    if (arrow < 0)
        of(cur)[layer] = dec(of(cur)[layer].get(), 1, m, 0);
    else
        of(cur)[layer] = inc(of(cur)[layer].get(), 1, m, 0);
    for (CInstance* d : with(cur)) {
        (void)d;
        set_depth(1);
    }
    self[levelSaved] = 0;
    return 0;
}

// EDIT and DELETE of the custom variant chosen in the part list.
ZDL_SCRIPT(object_options_step) {
    if (std::trunc(self[clickedObjects].get().real()) <= 0 && truthy(bi::instance_exists(self[current]))) return 0;
    const Value P = self[objectParts][self[blockType]];
    if (self[blockPart] < P) return 0;
    const Value W = bi::display_get_gui_width();
    const Value G = bi::display_get_gui_height();
    const Value X = W - self[menuWidth];
    const bool enemies = self[blockObjects](self[blockType], 0) == obj::obj_enePunch0;
    const Value rows = bi::array_height_2d(self[customObjects]);

    if (truthy(mouse_in_range_gui(X + 10, G - 186, X + 55, G - 175, 0))) {
        const Value r = self[currentCustom];
        // A stale choice opens nothing.
        if (!r.is_number() || r < 0 || r >= rows) return 0;
        self[customTemp] = 0;
        const Value n = bi::array_length_2d(self[customObjects], r);
        for (Value i = 0; i < n; i += 1) self[customTemp][i] = self[customObjects](r, i);
        self[newCustom] = 0;
        self[inputLock] = enemies ? 5 : 4;
        return 0;
    }
    if (!truthy(mouse_in_range_gui(W - 55, G - 186, W - 10, G - 175, 0))) return 0;

    self[currentCustom] = get_custom_index();
    const Value r = self[currentCustom];
    if (!r.is_number() || r < 0 || r >= rows || bi::array_length_2d(self[customObjects], r) < 3) {
        self[currentCustom] = -1;
        return 0;
    }
    const Value category = self[customObjects](r, 0);
    const Value part = self[customObjects](r, 1);
    const Value N = self[customObjects](r, 2);
    const bool inCatalogue = category.is_number() && part.is_number() && category >= 0 &&
                             category < self[totalTypes] && part >= 0 && part < self[totalParts];
    const Value B = inCatalogue ? Value(self[blockObjects](category, part)) : Value(-4);
    // The placed objects made from the variant: instances of the base object
    // itself, and the moving blocks that carry it.
    std::vector<Value> doomed, carriers;
    for (CInstance* i : with(B == 0 ? Value(-4) : B)) {
        (void)i;
        if (self[object_index] == B && self[custom] == N) doomed.push_back(self[id]);
    }
    for (CInstance* i : with(obj::obj_parentGame)) {
        (void)i;
        int c = 0, p = 0;
        if (moving_carried_cell(self[object_index].get(), &c, &p) && category == c && part == p && self[custom] == N)
            carriers.push_back(self[id]);
    }
    destroy_plain_objects(doomed);
    // A moving block that carried the variant goes back to its plain kind.
    for (const Value& m : carriers) {
        if (!truthy(bi::instance_exists(m))) continue;
        of(m)[custom] = -1;
        ResetCarriedStats(m);
        self[levelSaved] = 0;
    }
    if (enemies) {
        const Value E = self[blockObjects](self[blockType], 0);
        const Value count = default_stats(E, 99);
        const Value deleted = self[blockPart];
        for (CInstance* i : with(obj::obj_cpuSpawn)) {
            (void)i;
            if (self[spawnType] == deleted) {
                self[spawnType] = 0;
                for (Value k = 0; k < count; k += 1) self[spawnStats][k + 4] = default_stats(E, k);
            } else if (self[spawnType] > deleted) {
                // The custom enemies after the deleted one move up a place.
                self[spawnType] = self[spawnType] - 1;
            }
        }
    }
    self[customObjects] = delete_from_array(self[customObjects], self[currentCustom], -1);
    // The level's variants changed, whether or not an object went with it.
    self[levelSaved] = 0;
    self[blockPart] = self[blockPart] - 1;
    if (self[blockPart] < P)
        self[currentCustom] = -1;
    else
        self[currentCustom] = get_custom_index();
    return 0;
}

}  // namespace game
