// The options panels under the part lists. Each shows one of three things:
// the placed object selected in the world (P, white, with a header naming
// it), the plain part picked in the list (D, grey defaults), or the custom
// variant picked in the list (C, grey values under its EDIT and DELETE
// buttons). The rows are drawn by object_stats_draw.
#include "game/resources.h"
#include "game/scripts/editor/editor.h"
#include "game/scripts/editor/editor_scripts.h"
#include "game/scripts/editor/panel_common.h"
#include "game/scripts/editor/panels.h"
#include "game/scripts/utilities/utilities.h"
#include "game/scripts/variants/variants.h"

namespace game {

namespace panel {

namespace {

using kit::OwnVar;

bool IsOneOf(const Value& object, std::initializer_list<int> objects) {
    for (int o : objects)
        if (object == o) return true;
    return false;
}

// Decides whether the selected object belongs to this panel; Source falls back to the list entry
// when it does not. Enemy and Decoration accept descendants of their parent object, the others
// exact object indices.
bool Accepts(Options panel, const Value& object) {
    switch (panel) {
        case Options::Damaging: return IsOneOf(object, {obj::obj_blockHit, obj::obj_blockHitOmni, obj::obj_spikes});
        case Options::Enemy: return truthy(bi::object_is_ancestor(object, obj::obj_cpuPlayer));
        case Options::Breakable: return IsOneOf(object, {obj::obj_blockDestroy, obj::obj_blockGlass});
        case Options::Vanishing: return object == obj::obj_blockVanish;
        case Options::Door: return object == obj::obj_door;
        case Options::Conceal: return object == obj::obj_blockHide;
        case Options::Spring: return object == obj::obj_spring;
        case Options::Decoration: return truthy(bi::object_is_ancestor(object, obj::obj_decoration));
    }
    return false;
}

// The variables of a placed object that stand for properties 0, 1, ...
std::vector<OwnVar> Properties(Options panel) {
    // The order is a contract: place p here must mean the same as default_stats property p and
    // variant cell 4 + p, since Source reads all three through one p.
    switch (panel) {
        case Options::Damaging: return {damage, launchPowerBase, launchPower, stunPower, isSolid};
        case Options::Breakable: return {breakOnImpact, hp};
        case Options::Vanishing: return {vanished, touch, kit::var::time, justOnce, respawn};
        case Options::Spring: return {bounce};
        case Options::Decoration: return {layer};
        // Door and Conceal read their variables directly in OptionsFor, and Enemy has no rows, so
        // they need no list.
        default: return {};
    }
}

// Where the shown values come from.
class Source {
public:
    explicit Source(Options panel) : vars_(Properties(panel)) {
        const Value cur = self[current];
        // A selection counts only while clickedObjects is clear, the instance exists and the panel
        // accepts it; existence is tested before object_index is read.
        if (!truthy(self[clickedObjects]) && truthy(bi::instance_exists(cur)) &&
            Accepts(panel, kit::of(cur)[object_index].get())) {
            view.mode = 'P';
            current_ = cur;
        } else if (self[blockPart] < Number(self[objectParts], 0, self[blockType])) {
            // A blockPart below the category's part count names a plain part; from that count on
            // the entry is a variant.
            view.mode = 'D';
            object_ = Cell(self[blockObjects], self[blockType], self[blockPart]);
        } else {
            view.mode = 'C';
            const Value ci = get_custom_index();
            view.customRow = ci.is_number() && ci >= 0 ? ci.int32() : -1;
        }
    }
    // Whether there is anything to read (a missing variant has no rows).
    bool readable() const { return view.mode != 'C' || view.customRow >= 0; }
    // Property p of the shown object, part or variant.
    Value operator()(int p) const {
        // at() throws for a p beyond the Properties list, so a new row needs its variable listed
        // there too.
        if (view.mode == 'P') return kit::of(current_)[vars_.at(p)].get();
        if (view.mode == 'D') return default_stats(object_, p);
        // A variant's own values begin at cell 4: property 1 is cell 5. Callers check readable()
        // first, as customRow may be -1.
        return Number(self[customObjects], view.customRow, 4 + p);
    }
    void row(int r, const char* label, int kind, const Value& value) { view.rows.push_back({r, label, kind, value}); }

    OptionsView view;

private:
    std::vector<OwnVar> vars_;
    Value current_;
    Value object_;
};

// A layer in the words of the placed-object rows; undefined for no row.
Value LayerWords(const Value& layerNumber) {
    if (layerNumber == 0) return "BG 1";
    if (layerNumber == 1) return "BG 2";
    if (layerNumber == 2) return "FG";
    return Value();
}

}  // namespace

OptionsView OptionsFor(Options panel) {
    Source s(panel);
    const char mode = s.view.mode;
    switch (panel) {
        case Options::Damaging:
            // With the variant missing the view goes back without rows, though still as mode C, so
            // its buttons are drawn.
            if (!s.readable()) break;
            s.row(0, "DAMAGE:", 0, s(0));
            s.row(1, "LAUNCH BASE:", 0, s(1));
            s.row(2, "LAUNCH GROWTH:", 0, s(2));
            s.row(3, "STUN:", 0, s(3));
            s.row(4, "SOLID:", 0, YesNo(truthy(s(4))));
            break;
        case Options::Enemy: break;
        case Options::Breakable:
            if (!s.readable()) break;
            s.row(0, "BREAK ON IMPACT:", 0, YesNo(truthy(s(0))));
            s.row(1, "HP:", 0, s(1));
            break;
        case Options::Vanishing:
            if (!s.readable()) break;
            // vanished and justOnce are stored as the opposite of what their rows ask, hence the
            // negations.
            s.row(0, "START APPEARED:", 0, YesNo(!truthy(s(0))));
            s.row(1, "DISAPPEAR ON TOUCH:", 0, YesNo(truthy(s(1))));
            // The row number is fixed, so hiding this time leaves a gap and REAPPEAR stays on row
            // 3.
            if (truthy(s(1))) s.row(2, "DISAPPEAR TIME:", 1, s(2));
            s.row(3, "REAPPEAR:", 0, YesNo(!truthy(s(3))));
            if (!truthy(s(3))) s.row(4, "REAPPEAR TIME:", 1, s(4));
            break;
        case Options::Door:
            // Only a placed door has a lock state to read; a list entry shows a fixed NO.
            if (mode == 'P')
                s.row(0, "LOCKED:", 2, YesNo(!truthy(kit::of(self[current])[unlocked])));
            else
                s.row(0, "LOCKED:", 0, "NO");
            break;
        case Options::Conceal:
            if (mode == 'P') {
                const Value cur = self[current];
                // A set reveal means the object starts OFF.
                s.row(0, "START STATE:", 2, truthy(kit::of(cur)[reveal]) ? "OFF" : "ON");
                s.row(1, "RECONCEAL:", 2, YesNo(!truthy(kit::of(cur)[justOnce])));
            } else {
                s.row(0, "START STATE:", 0, "ON");
                s.row(1, "RECONCEAL:", 0, "YES");
            }
            break;
        case Options::Spring:
            if (!s.readable()) break;
            // The shown figure is one below the stored one: 3 reads as 2.
            s.row(0, "BOUNCE:", 0, s(0) - 1);
            break;
        case Options::Decoration: {
            Value words;
            // Cell 1 of the variant's row holds the index of its base part within the category,
            // which leads to the object whose default is read; a missing variant leaves words
            // undefined and draws no row.
            if (mode == 'C') {
                // A variant shows the default layer of the part it is based on.
                if (s.readable())
                    words = LayerWords(default_stats(
                        Cell(self[blockObjects], self[blockType], Cell(self[customObjects], s.view.customRow, 1)), 0));
            } else {
                // A placed decoration shows its own layer; a picked part the layer it starts in.
                words = LayerWords(s(0));
            }
            if (!words.is_undefined()) s.row(0, "LAYER:", 0, words);
            break;
        }
    }
    return s.view;
}

// Expects a selected instance that exists: DrawHeader runs only in mode P, which Source grants
// after checking it.
Value HeaderText() {
    const Value cur = self[current];
    const Value variant = kit::of(cur)[custom];
    Value name = Cell(self[blockNames], self[currentType], self[currentPart]);
    if (variant != -1) {
        const Value ci = get_custom_index(self[currentType], self[currentPart], variant);
        // A variant missing from the table keeps the part's name.
        const Value own = ci.is_number() && ci >= 0 ? Cell(self[customObjects], ci, 3) : Value();
        if (own.is_string()) name = own;
    }
    if (!name.is_string()) name = "";
    // The number counts from 0, so a stored 0 shows as 1. Only the name goes through the limit of
    // 110, so a long one cannot push the number out.
    return string_limit(name, 110) + " " + bi::string(get_object_info(cur, 0) + 1);
}

}  // namespace panel

namespace {

void DrawHeader() {
    using namespace panel;
    const double menuX = bi::display_get_gui_width().real() - self[menuWidth].get().real();
    bi::draw_set_font(global[fnt_pixel5x7]);
    bi::draw_set_colour(16777215);
    bi::draw_set_halign(1);
    bi::draw_text(menuX + self[menuWidth] / 2, bi::display_get_gui_height() - 186, HeaderText());
}

void DrawOptions(panel::Options options) {
    using namespace panel;
    const OptionsView view = OptionsFor(options);
    if (view.mode == 'P') {
        // DrawHeader leaves the draw colour white for the rows that follow, where the other
        // branches set grey.
        DrawHeader();
    } else if (view.mode == 'C') {
        draw_custom_buttons();
        if (options == Options::Enemy) return;
        // Set after the buttons because the draw colour is shared state that drawing them may
        // change.
        bi::draw_set_colour(8421504);
    } else {
        if (options == Options::Enemy) return;
        bi::draw_set_colour(8421504);
    }
    for (const OptionRow& r : view.rows) object_stats_draw(r.row, r.label, r.kind, r.value);
}

}  // namespace

// Each of the panel scripts from here on only picks its Options value; the selection and list
// state are read from self, so they must run as the editor.
ZDL_SCRIPT(damaging_options_draw) {
    using namespace panel;
    DrawOptions(Options::Damaging);
    return 0;
}

ZDL_SCRIPT(enemy_options_draw) {
    using namespace panel;
    DrawOptions(Options::Enemy);
    return 0;
}

ZDL_SCRIPT(breakable_options_draw) {
    using namespace panel;
    DrawOptions(Options::Breakable);
    return 0;
}

ZDL_SCRIPT(vanishing_options_draw) {
    using namespace panel;
    DrawOptions(Options::Vanishing);
    return 0;
}

ZDL_SCRIPT(door_options_draw) {
    using namespace panel;
    DrawOptions(Options::Door);
    return 0;
}

ZDL_SCRIPT(conceal_options_draw) {
    using namespace panel;
    DrawOptions(Options::Conceal);
    return 0;
}

ZDL_SCRIPT(spring_options_draw) {
    using namespace panel;
    DrawOptions(Options::Spring);
    return 0;
}

// Shows one row at most, and none for a layer number other than 0, 1 or 2.
ZDL_SCRIPT(decoration_options_draw) {
    using namespace panel;
    DrawOptions(Options::Decoration);
    return 0;
}

}  // namespace game
