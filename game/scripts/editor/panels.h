// The editor's side panel: the layout arithmetic that a list's draw half and
// its mouse half share, the rows each list shows, the rows of the options
// panels and of the level settings page. Everything runs with obj_editor as
// self and is recomputed on every call.
#pragma once

#include <string>
#include <vector>

#include "game/kit/kit.h"

namespace game::panel {

using kit::Value;

// A cell of a two-dimensional table; undefined when the table is no array or
// the cell lies outside it (tables read from a level file can be ragged).
Value Cell(const Value& table, const Value& row, const Value& column);
// The same, 0 in place of a missing or non-numeric cell.
Value Number(const Value& table, const Value& row, const Value& column);

// Makes the surface held in an editor variable exist at that size: created
// when it is lost (or was never made), resized when its size differs.
void KeepSurface(kit::OwnVar surface, double width, double height);

// ---- scrolling (every list) ----

// scrollPos as a fraction of the scroll range, kept within 0..1.
double ScrollFraction();
// The rows' shift: never negative, at most listHeight - viewHeight.
double ScrollOffset(double listHeight, double viewHeight, double fraction);
// The 15-pixel thumb's top below the track's top.
double ThumbTop(double viewHeight, double fraction);
// The track at the panel's right edge from `top` down, and the thumb on it
// (dark grey, then grey: the colour the list leaves set).
void DrawScrollBar(double guiWidth, double top, double viewHeight, double fraction);
// scrollPos for a pointer at GUI y on a track from `top`, `viewHeight` high:
// the pointer places the thumb's centre; 0 when the track is no taller than
// the thumb.
double ScrollFromPointer(double y, double top, double viewHeight);
// One wheel notch up (-1) or down (1): scrollPos moves by scrollAmount
// within 0..100, and the next notch soon after moves by 10.
void Wheel(int direction);
// Whether row k (29-pixel pitch) shows in a view `viewHeight` high.
bool RowVisible(double k, double viewHeight, double offset);

// ---- the category list ----

double CategoryViewHeight();  // GUI height - 43
struct CategoryRow {
    int category;
    int row;
};
// The categories that take a row (the Goals category is hidden in battles).
std::vector<CategoryRow> CategoryRows();
// 29 per row, less the last gap of 5.
double CategoryListHeight();

// ---- the part lists ----

double ListViewHeight();  // GUI height - 235

struct ListRow {
    int k = 0;                 // the row's place from the top
    Value sprite;              // icon
    Value name;                // name as stored
    Value selection = -1;      // the blockPart value that highlights it; -1 none
    bool greyed = false;       // drawn grey, never highlighted
    bool create = false;       // "Create New Object"
    bool enemyColour = false;  // icon drawn in the enemy's body colour
    Value red = 0, green = 0, blue = 0;
    double nameLimit = 0;      // > 0: the name is cut to that width
    int customRow = -1;        // the customObjects row of a variant row
};

// The rows of customObjects that belong to `category`, in row order (rows
// too short to name a category, part and number are left out, as
// get_custom_index leaves them out).
std::vector<int> CustomRows(const Value& category);

// The general object list (and the enemy list, which draws on its grid).
std::vector<ListRow> ObjectListRows();
double ObjectListHeight();  // 29 per row - 3
// The moving-block list: parts 1 up, each family's variants after its part.
std::vector<ListRow> MovingListRows();
double MovingListHeight();
// The spawner and goal lists: parts up to the first without an icon.
std::vector<ListRow> PlainListRows(bool greyFirst);
double PlainListHeight();
// Whether the first row of the Goals list is greyed (a goal exists), which
// also keeps it from being picked.
bool GoalRowRefused();
// The enemy list: the object list's rows with their body colours.
std::vector<ListRow> EnemyListRows();

// ---- options panels ----

struct OptionRow {
    int row;
    std::string label;
    int kind;
    Value value;
};
struct OptionsView {
    char mode = 'D';  // 'P' placed object, 'D' plain part, 'C' custom variant
    int customRow = -1;
    std::vector<OptionRow> rows;
};
enum class Options { Damaging, Enemy, Breakable, Vanishing, Door, Conceal, Spring, Decoration };
OptionsView OptionsFor(Options panel);
// The header over a placed object's rows: its part's or variant's name cut
// to 110 pixels in the current font, a space and its number among its kind.
Value HeaderText();

// ---- level settings page ----

struct MiscRow {
    int row;
    std::string label;
    int kind;  // 0 heading, 1 choice, 2 slider
    Value value;
    double minimum = 0, maximum = 0;
};
std::vector<MiscRow> MiscRows();
double MiscListHeight();

}  // namespace game::panel
