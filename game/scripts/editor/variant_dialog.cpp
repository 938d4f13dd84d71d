// The custom-variant dialog's part of obj_editor's Step: its rectangle, the
// hand-over of the mouse to the variant kind's editor, and CANCEL and SAVE.
#include <vector>

#include "game/resources.h"
#include "game/scripts/editor/editor_scripts.h"
#include "game/scripts/editor/variant_dialog.h"
#include "game/scripts/players/players.h"
#include "game/scripts/utilities/utilities.h"
#include "game/scripts/variants/variants.h"

namespace game {

namespace {

bool WholeIn(const Value& v, const Value& end) { return v.is_number() && v >= 0 && v < end && v == bi::floor(v); }

Value VariantRows() { return bi::array_height_2d(self[customObjects]); }

// The row's column `column` when the row has it.
bool HasCell(const Value& row, int column) {
    return truthy(bi::is_array(self[customObjects])) && WholeIn(row, VariantRows()) &&
           bi::array_length_2d(self[customObjects], row) > column;
}

Value Co(const Value& row, int column) { return self[customObjects](row, column); }

// The kind's editor gets the press (mode 0) or the held button (mode 1).
void RunEditor(const Value& x, const Value& y, const Value& w, const Value& h, int mode) {
    if (self[inputLock] == 5) {
        enemy_custom_step(x, y, w, h, mode);
        return;
    }
    const Value first = self[blockObjects](self[blockType], 0);
    if (first == obj::obj_blockHit) damaging_custom_step(x, y, w, h, mode);
    else if (first == obj::obj_blockDestroy) breakable_custom_step(x, y, w, h, mode);
    else if (first == obj::obj_blockVanish) vanishing_custom_step(x, y, w, h, mode);
    else if (first == obj::obj_spring) spring_custom_step(x, y, w, h, mode);
}

void Cancel() {
    self[inputLock] = 0;
    if (truthy(self[newCustom])) {
        self[customObjects] = delete_from_array(self[customObjects], VariantRows() - 1, -1);
        // The removed row was currentCustom: go back to the variant the list
        // shows, so a placement never reads the row that is gone.
        const bool listVariant = self[blockPart] >= self[objectParts][self[blockType]];
        self[currentCustom] = listVariant ? get_custom_index() : Value(-1);
        return;
    }
    const Value r = self[currentCustom];
    if (!HasCell(r, 0)) return;
    const Value temp = self[customTemp];
    const Value kept = truthy(bi::is_array(temp)) ? bi::array_length_1d(temp) : Value(0);
    for (Value i = 0; i < bi::array_length_2d(self[customObjects], r) && i < kept; i += 1)
        self[customObjects](r, i) = temp[i];
}

// A new variant: its final serial and name, and the list entry after the
// category's parts and its earlier variants.
void SaveNew(const Value& r) {
    if (!HasCell(r, 2)) return;
    Value serial = 0, earlier = 0;
    for (Value i = 0; i < r; i += 1) {
        if (!HasCell(i, 2) || Co(i, 0) != Co(r, 0)) continue;
        earlier += 1;
        if (Co(i, 1) == Co(r, 1) && Co(i, 2) >= serial) serial = Co(i, 2) + 1;
    }
    self[customObjects](r, 2) = serial;
    self[customObjects](r, 3) = Value("Custom ") + variant_part_name(Co(r, 1)) + " " + bi::string(serial + 1);
    self[blockPart] = self[objectParts][self[blockType]] + earlier;
    self[clickedObjects] = 1;
}

// An edited variant: its values go into every placed object of its part and
// serial and, for an enemy, into the spawners set to it.
void SaveEdited(const Value& r) {
    if (!HasCell(r, 2) || !variant_part_slot(Co(r, 1))) return;
    const Value object = self[blockObjects](self[blockType], Co(r, 1));
    const Value serial = Co(r, 2);
    std::vector<Value> users;
    for ([[maybe_unused]] CInstance* i : with(object))
        if (self[object_index] == object && self[custom] == serial) users.push_back(self[id]);
    for (const Value& u : users) {
        set_custom_stats(u, r);
        // Its palette is made again from the new colours.
        if (truthy(bi::object_is_ancestor(of(u)[object_index].get(), obj::obj_cpuPlayer)))
            for ([[maybe_unused]] CInstance* i : with(u)) players::ReleasePaletteSurface();
    }
    if (self[inputLock] != 5) return;
    std::vector<Value> enemyRows;
    if (truthy(bi::is_array(self[customObjects])))
        for (Value i = 0; i < VariantRows(); i += 1)
            if (HasCell(i, 0) && Co(i, 0) == 14) enemyRows.push_back(i);
    const Value builtIn = self[objectParts][14];
    const Value width = bi::array_length_2d(self[customObjects], r);
    const Value editor = self[id];
    for ([[maybe_unused]] CInstance* i : with(obj::obj_cpuSpawn)) {
        const Value k = self[spawnType] - builtIn;
        // A spawner set past the end of the list (a later variant was
        // deleted) matches no variant.
        if (!WholeIn(k, static_cast<double>(enemyRows.size())) || enemyRows[k.int32()] != r) continue;
        for (Value j = 4; j < width; j += 1) self[spawnStats][j] = of(editor)[customObjects](r, j).get();
    }
}

void Save() {
    const Value r = self[currentCustom];
    if (truthy(self[newCustom])) SaveNew(r);
    else SaveEdited(r);
    self[inputLock] = 0;
    self[levelSaved] = 0;
}

}  // namespace

bool variant_part_slot(const Value& part) { return WholeIn(part, self[totalParts]); }

Value variant_part_name(const Value& part) {
    return variant_part_slot(part) ? Value(self[blockNames](self[blockType], part)) : bi::string(part);
}

bool variant_has_cell(int column) { return HasCell(self[currentCustom], column); }

// Run by obj_editor's Step after the panel pass while the dialog is open.
void editor_dialog_pass() {
    if (self[inputLock] != 4 && self[inputLock] != 5) return;
    const Value W = bi::display_get_gui_width(), H = bi::display_get_gui_height();
    Value x = W / 2 - 150, y = H / 2 - 100, w = 300, h = 200;
    if (self[inputLock] == 5) {
        x = 50;
        y = 25;
        w = W - 100;
        h = H - 50;
    }
    if (truthy(bi::mouse_check_button_pressed(1))) {
        RunEditor(x, y, w, h, 0);
        if (truthy(mouse_in_range_gui(x + 1, y + h - 11, x + 45, y + h, 0)))
            Cancel();
        else if (truthy(mouse_in_range_gui(x + w - 45, y + h - 11, x + w, y + h, 0)))
            Save();
    } else if (truthy(bi::mouse_check_button(1))) {
        RunEditor(x, y, w, h, 1);
    } else {
        self[clickedSlider] = 0;
    }
}

}  // namespace game
