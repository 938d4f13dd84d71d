// The "MISC" tab: the level's terrain colours, backdrop and scenery layers,
// drawn as rows 12 pixels apart through menuSurf with a scroll bar.
#include <algorithm>

#include "game/resources.h"
#include "game/scripts/editor/editor_scripts.h"
#include "game/scripts/editor/panels.h"

namespace game {

namespace panel {

namespace {

// Turns the level's miscOptions into a scrollable list of rows. MiscRows decides which rows exist
// and where they stand, MiscListHeight computes the matching pixel height, and misc_draw uses that
// height for the scroll offset before sending each row to misc_stats_draw. Rows are painted onto
// menuSurf, which clips them to the panel, and the surface is then copied to the GUI. The two list
// functions read the same options separately, so a change to the layout of one must be made in the
// other.
struct Scenery {
    int group;
    int row;
    const char* label;
};
// group is the first index into miscOptions; row is the position before any shift by optional rows
// above.
constexpr Scenery kScenery[] = {{3, 23, "Clouds:"}, {4, 25, "Mountains:"}, {5, 27, "Fog:"}};
// Indexed by the mode stored in member 0 of the group.
constexpr const char* kSceneryModes[] = {"OFF", "PARALLAX", "SCROLL"};

}  // namespace

std::vector<MiscRow> MiscRows() {
    const Value m = self[miscOptions];
    std::vector<MiscRow> rows;
    // Counts the rows inserted so far. With a solid backdrop it becomes 2, so Clouds moves from
    // row 23 to 25; if Clouds scrolls, its slider takes row 26, the shift grows to 4 and Mountains
    // lands on row 29.
    int shift = 0;
    auto heading = [&](int row, const char* label) { rows.push_back({row + shift, label, 0, Value()}); };
    auto choice = [&](int row, const char* label, const char* text) { rows.push_back({row + shift, label, 1, text}); };
    // A slider fills two rows, its label and the bar below, so the next entry must start two rows
    // on.
    auto slider = [&](int row, const char* label, int group, int member, double lo, double hi) {
        rows.push_back({row + shift, label, 2, Number(m, group, member), lo, hi});
    };
    heading(0, "TERRAIN COLOR 1");
    slider(1, "Red:", 0, 0, 0, 255);
    slider(3, "Green:", 0, 1, 0, 255);
    slider(5, "Blue:", 0, 2, 0, 255);
    heading(8, "TERRAIN COLOR 2");
    slider(9, "Red:", 1, 0, 0, 255);
    slider(11, "Green:", 1, 1, 0, 255);
    slider(13, "Blue:", 1, 2, 0, 255);
    heading(16, "BACKDROP");
    const Value backdrop = Cell(m, 2, 0);
    if (backdrop == 0) {
        choice(17, "Type:", "SOLID");
        slider(18, "Red:", 2, 1, 0, 255);
        slider(20, "Green:", 2, 2, 0, 255);
        slider(22, "Blue:", 2, 3, 0, 255);
        // A solid backdrop has three sliders where the sky has two; the extra one pushes the
        // scenery down.
        shift += 2;
    } else if (backdrop == 1) {
        choice(17, "Type:", "SKY");
        slider(18, "Time:", 2, 1, 0, 30);
        slider(20, "Speed:", 2, 2, 0, 30);
    }
    for (const Scenery& s : kScenery) {
        const Value mode = Cell(m, s.group, 0);
        // A mode outside 0 to 2 adds no row.
        for (int k = 0; k < 3; ++k)
            if (mode == k) choice(s.row, s.label, kSceneryModes[k]);
        if (mode == 2) {
            slider(s.row + 1, "Speed:", s.group, 1, -50, 50);
            shift += 2;
        }
    }
    return rows;
}

double MiscListHeight() {
    const Value m = self[miscOptions];
    int n = Cell(m, 2, 0) == 0 ? 1 : 0;
    for (const Scenery& s : kScenery)
        if (Cell(m, s.group, 0) == 2) ++n;
    // The 28 rows are 0 to 27, Fog being the last; each solid backdrop or scrolling layer adds
    // two. One of each gives n = 2 and 12 * 32 - 5 = 379 pixels.
    return 12.0 * (28 + 2 * n) - 5;
}

}  // namespace panel

ZDL_SCRIPT(misc_draw) {
    using namespace panel;
    const double guiWidth = bi::display_get_gui_width().real();
    const double menuX = guiWidth - self[menuWidth].get().real();
    // The 43 covers the 23 pixels above the list and 20 below it.
    const double menuHeight = bi::display_get_gui_height().real() - 43;
    const double scrollFraction = ScrollFraction();
    const double scrollOffset = ScrollOffset(MiscListHeight(), menuHeight, scrollFraction);
    // A GUI too short for the panel shows no rows, only the bar.
    if (menuHeight >= 1) {
        // Surfaces are volatile and can be lost between frames, so this must come before the
        // surface becomes the target.
        KeepSurface(menuSurf, 130, menuHeight);
        bi::surface_set_target(self[menuSurf]);
        // Clears last frame's rows to full transparency, which lets the panel background show
        // through.
        bi::draw_clear_alpha(16777215, 0);
        bi::draw_set_colour(16777215);
        for (const MiscRow& r : MiscRows()) {
            if (r.kind == 2)
                misc_stats_draw(scrollOffset, menuHeight, r.row, r.label, r.kind, r.value, r.minimum, r.maximum);
            else if (r.kind == 1)
                misc_stats_draw(scrollOffset, menuHeight, r.row, r.label, r.kind, r.value);
            else
                misc_stats_draw(scrollOffset, menuHeight, r.row, r.label, r.kind);
        }
        // The target must be released first, or the surface would be drawn onto itself.
        bi::surface_reset_target();
        bi::draw_surface(self[menuSurf], menuX + 10, 23);
    }
    DrawScrollBar(guiWidth, 23, menuHeight, scrollFraction);
    return 0;
}

ZDL_SCRIPT(misc_stats_draw) {
    using namespace panel;
    const Value scrollOffset = args[0], menuHeight = args[1], row = args[2], label = args[3], kind = args[4];
    Value y = row * 12;
    // Skips rows wholly outside the surface. The 24 allows for a slider's two rows: at scroll
    // offset 100, row 6 (y 72) ends at -4 and is skipped, while row 7 (y 84) ends at 8 and is
    // drawn.
    if (y - scrollOffset > menuHeight || y + 24 - scrollOffset < 0) return 0;
    y = y - scrollOffset;
    bi::draw_set_font(global[fnt_pixel5x7]);
    bi::draw_set_halign(0);
    // Arguments from the sixth on are read only for kinds 1 and 2, so headings may omit them.
    if (kind == 0) {
        bi::draw_set_halign(1);
        bi::draw_text(65, y, label);
    } else if (kind == 1) {
        bi::draw_text(0, y, label);
        bi::draw_sprite_ext(spr::spr_editorButtons0, 2, 65, y, 1, 1, 0, 16777215, 1);
        bi::draw_set_halign(1);
        bi::draw_text(97, y, bi::string(args[5]));
        bi::draw_sprite_ext(spr::spr_editorButtons0, 3, 123, y, 1, 1, 0, 16777215, 1);
    } else if (kind == 2) {
        bi::draw_text(0, y, label);
        bi::draw_set_halign(2);
        bi::draw_text(130, y, bi::string(args[5]));
        draw_slider(0, y + 12, 130, args[5], args[6], args[7]);
    }
    return 0;
}

}  // namespace game
