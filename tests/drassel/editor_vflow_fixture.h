// Custom variants worked in the editor with the mouse: the block variant
// dialog and the custom-enemy dialog laid out as their scripts lay them out,
// the cells of customObjects read back, and the saved file's custom records.
#pragma once

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "editor_flows_fixture.h"
#include "runtime/core/random.h"

namespace drassel::vflow {

using namespace drassel::editorflows;

// A cell of the editor's customObjects (undefined when missing).
inline Value Cell(int row, int column) {
    InSetup g;
    CInstance* e = Editor();
    if (e == nullptr) return Value();
    const Value table = kit::Inst(e)[var::customObjects].get();
    if (!table.is_array() || row >= bi::array_height_2d(table).int32() ||
        column >= bi::array_length_2d(table, row).int32())
        return Value();
    return table.at(row, column);
}
inline double CellNum(int row, int column) { return Cell(row, column).real(); }

// The rows of customObjects, one text line each, in table order.
inline std::vector<std::string> CustomRows() {
    InSetup g;
    std::vector<std::string> rows;
    CInstance* e = Editor();
    if (e == nullptr) return rows;
    const Value table = kit::Inst(e)[var::customObjects].get();
    if (!table.is_array()) return rows;
    for (int r = 0; r < bi::array_height_2d(table).int32(); ++r) {
        std::string line;
        for (int c = 0; c < bi::array_length_2d(table, r).int32(); ++c)
            line += bi::string(table.at(r, c)).text() + ",";
        rows.push_back(line);
    }
    return rows;
}
inline std::string Joined(std::vector<std::string> rows) {
    std::sort(rows.begin(), rows.end());
    std::string out;
    for (const std::string& r : rows) out += r + "\n";
    return out;
}

// The decoded level's custom records: keys "<object>~c<n>".
inline std::string CustomRecords(const std::string& decoded) {
    std::istringstream in(decoded);
    std::string line, out;
    while (std::getline(in, line)) {
        const size_t eq = line.find('='), sep = line.find('~');
        if (eq == std::string::npos || sep == std::string::npos || sep > eq || sep + 2 >= eq) continue;
        if (line[sep + 1] != 'c') continue;
        if (!std::all_of(line.begin() + static_cast<long>(sep) + 2, line.begin() + static_cast<long>(eq),
                         [](char ch) { return ch >= '0' && ch <= '9'; }))
            continue;
        out += line + "\n";
    }
    return out;
}

// ---- the block variant dialog: 300 x 200 in the GUI's middle ----
struct BlockDialog {
    double x, y, w, h;
    static BlockDialog Now() {
        const Gui g = GuiSize();
        return {g.w / 2 - 150, g.h / 2 - 100, 300, 200};
    }
    double Line(int line) const { return y + 33 + 12 * line; }
    // A stepper row's arrows, a slider row's arrows and track.
    void Inc(FlowRun& run, int line) const { ClickGui(run, x + w - 14, Line(line) + 3); }
    void SliderInc(FlowRun& run, int line) const { ClickGui(run, x + w - 14, Line(line) + 12 + 3); }
    void SliderAt(FlowRun& run, int line, double fraction) const {
        ClickGui(run, std::floor(x + 96 + 182 * fraction), Line(line) + 12 + 3);
    }
    void Save(FlowRun& run) const { ClickGui(run, x + w - 20, y + h - 5); }
    void Cancel(FlowRun& run) const { ClickGui(run, x + 20, y + h - 5); }
};

// ---- the custom-enemy dialog: the GUI less 50 pixels on each side ----
struct EnemyDialog {
    double x, y, w, h;
    static EnemyDialog Now() {
        const Gui g = GuiSize();
        return {50, 25, g.w - 100, g.h - 50};
    }
    double ColX(int pc) const { return pc != 0 ? x + w / 2 + 10 : x + 10; }
    double ColW() const { return w / 2 - 20; }
    double RowY(int n) const { return y + 46 + 12 * n; }
    void Tab(FlowRun& run, int tab) const {
        const double cw = (w - 20) / 5;
        ClickGui(run, std::floor(x + 10 + cw * tab + cw / 2), y + 28);
    }
    void Plus(FlowRun& run, int pc, int n) const {
        ClickGui(run, std::floor(ColX(pc) + ColW() - 7) + 3, RowY(n) + 3);
    }
    // A press on a slider's track at a fraction of its width.
    void SliderAt(FlowRun& run, int pc, int n, double fraction) const {
        const double left = ColX(pc) + ColW() / 2 + 22, width = ColW() / 2 - 34;
        ClickGui(run, std::floor(left + width * fraction), RowY(n) + 3);
    }
    void Save(FlowRun& run) const { ClickGui(run, x + w - 20, y + h - 5); }
    void Cancel(FlowRun& run) const { ClickGui(run, x + 20, y + h - 5); }
};

// Row `row` of an open part list of `rows` rows in its view, GUI height
// less 235 pixels: a list taller than that is scrolled to its end first by
// a press on the scroll bar's foot.
inline void ClickListRowOf(FlowRun& run, int row, int rows) {
    const Gui gui = GuiSize();
    const double view = gui.h - 235, height = 29.0 * rows - 3;
    if (height <= view) {
        ClickListRow(run, row);
        return;
    }
    ClickGui(run, gui.w - 5, 40 + view - 1);
    const double offset = std::round(std::max(height - view, 0.0) * std::clamp(Ed(var::scrollPos) / 100, 0.0, 1.0));
    ClickGui(run, PanelX() + 30, 29.0 * row + 41 - offset + 12);
}

// EDIT and DELETE of the variant chosen in the part list.
inline void ClickEdit(FlowRun& run) { ClickGui(run, PanelX() + 30, GuiSize().h - 180); }

}  // namespace drassel::vflow
