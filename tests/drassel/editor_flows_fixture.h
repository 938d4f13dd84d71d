// The level editor as a player works it from the boot: the pointer moved in
// window pixels and the left button pressed, held and released through the
// runtime's input, on the side panel's rows (placed as the panel scripts lay
// them out) and on the map (room points through the view). A run counts its
// frames and notes its milestones (cart_flows.h), so a recording and its
// playback can be compared.
#pragma once

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "assembler_fixture.h"
#include "cart_flows.h"
#include "drassel_fixture.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/level/level_file.h"
#include "game/scripts/store/store.h"
#include "instance_access.h"

namespace drassel::editorflows {

namespace var = kit::var;
using flows::FlowRun;
using kit::Value;

// The main menu, the carousel's "Create New Cart" (its only entry), the
// loading room, the assembler; true once the assembler's page is up.
inline bool ToTheAssembler(FlowRun& run) {
    if (!flows::OpenSeededCarousel(run)) return false;
    if (!run.Check(carousel::Num(var::packageTotal) == 1, "the carousel lists more than Create New Cart")) return false;
    run.Tap(flows::Press::Accept);
    run.Tap(flows::Press::Accept);
    if (!run.Check(run.Until(60, [] { return RoomIndex() == rm::rm_loading; }), "no loading room")) return false;
    if (!run.Check(run.Until(10, [] { return RoomIndex() == rm::rm_editor && assembler::Assembler() != nullptr; }),
                   "no assembler"))
        return false;
    run.Step(2);
    run.Mark("assembler");
    return true;
}

inline CInstance* Editor() { return FindInstance(obj::obj_editor); }
inline double Ed(kit::OwnVar v) {
    CInstance* e = Editor();
    return e != nullptr ? access::Num(e, v) : -1;
}
inline double GlobalNum(kit::OwnVar v) {
    InSetup g;
    return kit::global[v].get().real();
}
inline double GlobalNum(kit::BuiltinVar v) {
    InSetup g;
    return kit::global[v].get().real();
}

struct Gui {
    double w = 0, h = 0;
};
inline Gui GuiSize() {
    InSetup g;
    return {bi::display_get_gui_width().real(), bi::display_get_gui_height().real()};
}

// The window pixel whose GUI position is g (the GUI spans the window).
inline int WindowPixel(double g, double guiSize, int windowSize) {
    const double scale = guiSize / windowSize;
    const int guess = static_cast<int>(std::floor(g / scale));
    for (int p = guess - 3; p <= guess + 3; ++p)
        if (std::floor(static_cast<float>(p) * static_cast<float>(scale)) == g) return p;
    return guess;
}
inline void PointGui(double gx, double gy) {
    const Gui gui = GuiSize();
    int ww = 0, wh = 0;
    WindowSize(&ww, &wh);
    MouseMove(WindowPixel(gx, gui.w, ww), WindowPixel(gy, gui.h, wh));
}

// The GUI point over room point (x, y) through view 0.
inline std::pair<double, double> RoomToGui(double x, double y) {
    const Gui gui = GuiSize();
    InSetup g;
    const double vx = kit::global[var::view_xview][0].get().real();
    const double vy = kit::global[var::view_yview][0].get().real();
    const double vw = kit::global[var::view_wview][0].get().real();
    const double vh = kit::global[var::view_hview][0].get().real();
    return {std::floor((x - vx) * gui.w / vw), std::floor((y - vy) * gui.h / vh)};
}

// A left click: pointed at, down one frame, up the next, a frame to settle.
inline void ClickGui(FlowRun& run, double gx, double gy) {
    PointGui(gx, gy);
    run.Step();
    MouseDown(SDL_BUTTON_LEFT);
    run.Step();
    MouseUp(SDL_BUTTON_LEFT);
    run.Step();
}
inline void ClickMap(FlowRun& run, double x, double y) {
    const auto [gx, gy] = RoomToGui(x, y);
    ClickGui(run, gx, gy);
}
// Pressed at one GUI point, held while the pointer moves to another in
// steps, released there.
inline void DragGui(FlowRun& run, std::pair<double, double> from, std::pair<double, double> to, int steps = 6) {
    PointGui(from.first, from.second);
    run.Step();
    MouseDown(SDL_BUTTON_LEFT);
    run.Step();
    for (int i = 1; i <= steps; ++i) {
        PointGui(std::round(from.first + (to.first - from.first) * i / steps),
                 std::round(from.second + (to.second - from.second) * i / steps));
        run.Step();
    }
    MouseUp(SDL_BUTTON_LEFT);
    run.Step();
}

// A click on an item of the assembler's page (laid out on the 640 x 360 view).
inline bool ClickAssembler(FlowRun& run, const std::string& text) {
    const std::vector<assembler::Item> items = assembler::Items();
    const assembler::Item* item = assembler::Find(items, text);
    if (item == nullptr || item->page != -1) return false;
    int ww = 0, wh = 0;
    WindowSize(&ww, &wh);
    MouseMove(static_cast<int>((item->x + item->width / 2) * ww / 640.0),
              static_cast<int>((item->y + item->height / 2) * wh / 360.0));
    run.Step();
    MouseDown(SDL_BUTTON_LEFT);
    run.Step();
    MouseUp(SDL_BUTTON_LEFT);
    run.Step();
    MouseMove(1, 1);
    run.Step();
    return true;
}
inline bool ClickSlot(FlowRun& run, int slot) {
    for (const assembler::Item& i : assembler::Items())
        if (i.sID == 606 && i.lev == slot && i.page == -1) {
            int ww = 0, wh = 0;
            WindowSize(&ww, &wh);
            MouseMove(static_cast<int>((i.x + i.width / 2) * ww / 640.0),
                      static_cast<int>((i.y + i.height / 2) * wh / 360.0));
            run.Step();
            MouseDown(SDL_BUTTON_LEFT);
            run.Step();
            MouseUp(SDL_BUTTON_LEFT);
            run.Step();
            return true;
        }
    return false;
}

// ---- the side panel, 160 pixels wide at the GUI's right ----

inline double PanelX() { return GuiSize().w - 160; }

// The tab row: cells of 40 pixels from the panel's left, 12 high.
inline void ClickTab(FlowRun& run, int tab) { ClickGui(run, PanelX() + 40 * tab + 20, 6); }

// The category list from y 23, rows 29 apart, 24 high, in a view the GUI
// height - 43 tall; a battle stage lists no Goals. A row below the view is
// reached by pressing the scroll bar's foot (the list scrolled to its end).
inline bool ClickCategory(FlowRun& run, int category, bool battle) {
    ClickTab(run, 0);  // the category list, scrolled to the top
    const Gui gui = GuiSize();
    const int goals = 16;
    if (battle && category == goals) return false;
    const int row = battle && category > goals ? category - 1 : category;
    const int rows = battle ? 17 : 18;
    const double view = gui.h - 43;
    double offset = 0;
    if (29.0 * row + 24 > view) {
        ClickGui(run, gui.w - 5, 23 + view - 1);
        offset = std::round(std::max(29.0 * rows - 5 - view, 0.0));
    }
    ClickGui(run, PanelX() + 30, 29.0 * row + 23 - offset + 12);
    return run.Check(Ed(var::blockType) == category && Ed(var::layer) == 1,
                     "category " + std::to_string(category) + " not opened");
}

// A row of a part list that fits its view: from y 40, rows 29 apart. The
// moving-block list starts with its second part.
inline void ClickListRow(FlowRun& run, int row) { ClickGui(run, PanelX() + 30, 40 + 29.0 * row + 12); }

// A category's part, chosen.
inline bool ChoosePart(FlowRun& run, int category, int part, bool battle = false) {
    if (!ClickCategory(run, category, battle)) return false;
    ClickListRow(run, category == 2 ? part - 1 : part);
    return run.Check(Ed(var::blockPart) == part, "part " + std::to_string(part) + " of category " +
                                                      std::to_string(category) + " not chosen");
}

// The selection's box, in room pixels.
struct Box {
    double left = 0, top = 0, right = 0, bottom = 0;  // right, bottom: past the last pixel
};
inline Box BoxOf(double id) {
    CInstance* i = access::Of(id);
    if (i == nullptr) return {};
    return {access::Num(i, var::bbox_left), access::Num(i, var::bbox_top), access::Num(i, var::bbox_right) + 1,
            access::Num(i, var::bbox_bottom) + 1};
}

// Places the chosen part with a click at room point (x, y); the id of the
// new selection (-4 when nothing was placed).
inline double PlaceAt(FlowRun& run, double x, double y) {
    const double before = Ed(var::current);
    ClickMap(run, x, y);
    const double now = Ed(var::current);
    run.Check(now != before && now != -4, "nothing placed at " + std::to_string(x) + "," + std::to_string(y) +
                                              " (place " + std::to_string(Ed(var::place)) + ")");
    return now;
}

// Drags the selection's right (or top) stretch handle to room x (or y).
inline void StretchRight(FlowRun& run, double id, double toX) {
    const Box b = BoxOf(id);
    const auto [rx, my] = RoomToGui(b.right, (b.top + b.bottom) / 2);
    const auto [tx, ty] = RoomToGui(toX, (b.top + b.bottom) / 2);
    DragGui(run, {rx + 2, my}, {tx, ty});
}
inline void StretchUp(FlowRun& run, double id, double toY) {
    const Box b = BoxOf(id);
    const auto [mx, ty0] = RoomToGui((b.left + b.right) / 2, b.top);
    const auto [tx, ty] = RoomToGui((b.left + b.right) / 2, toY);
    DragGui(run, {mx, ty0 - 4}, {tx, ty});
}
// ---- level files, decoded ----

// A level file's entries, "section key=value" sorted, read with the game's
// own store and key; empty when the file is missing or damaged.
inline std::string DecodedLevel(const std::string& file) {
    InSetup g;
    const Value map = game::safe_load(Value(file), game::level_file_key());
    if (!(map >= 0) || !kit::truthy(bi::ds_exists(map, 1))) return "";
    std::vector<std::string> lines;
    for (Value k = bi::ds_map_find_first(map); !kit::truthy(bi::is_undefined(k)); k = bi::ds_map_find_next(map, k))
        lines.push_back(bi::string(k).text() + "=" + bi::string(bi::ds_map_find_value(map, k)).text());
    bi::ds_map_destroy(map);
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

// What a level holds as the play room or the editor has it, for the kinds
// given: each object's kind and position (a kind that moves by itself in
// play only counted; a decoration by its place and layer, as the play room
// gathers them into its two layer holders), sorted.
inline std::string PlacedObjects(const std::vector<int>& kinds) {
    InSetup g;
    std::vector<std::string> rows;
    for (int k : kinds) {
        const bool moves = kit::truthy(bi::object_is_ancestor(k, obj::obj_cpuPlayer)) ||
                           game::level_is_moving_type(k);
        const bool decoration = kit::truthy(bi::object_is_ancestor(k, obj::obj_decoration));
        int count = 0;
        for (CInstance* i : kit::with(k)) {
            if (access::Get(i, var::object_index) != Value(k)) continue;
            ++count;
            if (moves) continue;
            std::ostringstream s;
            if (decoration)
                s << "decoration " << access::Num(i, var::x) << "," << access::Num(i, var::y) << " layer "
                  << access::Num(i, var::layer);
            else
                s << bi::object_get_name(k).text() << " " << access::Num(i, var::x) << "," << access::Num(i, var::y);
            rows.push_back(s.str());
        }
        if (moves) rows.push_back(bi::object_get_name(k).text() + " x" + std::to_string(count));
    }
    for (CInstance* holder : kit::with(obj::obj_decoration)) {
        if (access::Get(holder, var::object_index) != Value(obj::obj_decoration)) continue;
        const Value list = access::Get(holder, var::decorations);
        if (!list.is_array()) continue;
        for (int r = 0; r < bi::array_height_2d(list).int32(); ++r) {
            std::ostringstream s;
            s << "decoration " << list.at(r, 0).real() << "," << list.at(r, 1).real() << " layer "
              << list.at(r, 4).real();
            rows.push_back(s.str());
        }
    }
    std::sort(rows.begin(), rows.end());
    std::string out;
    for (const std::string& r : rows) out += r + "\n";
    return out;
}

}  // namespace drassel::editorflows
