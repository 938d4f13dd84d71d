// Upper limits of the editor's editable values: one ordered chain of small
// tables entered at a category's first part, with fall-through; a number
// that no table from the entry on holds has the limit 0.
#include <initializer_list>
#include <utility>

#include "game/resources.h"
#include "game/scripts/editor/editor.h"
#include "game/scripts/editor/editor_scripts.h"

namespace game {

namespace {

struct Limits {
    int entry;  // the first part of the category
    std::initializer_list<std::pair<int, double>> entries;
};

const Limits kLimitChain[] = {
    {obj::obj_blockHit, {{0, 200}, {1, 30}, {2, 30}, {3, 4}}},
    {obj::obj_movingPoint, {{0, 99}, {1, 20}}},
    {obj::obj_blockDestroy, {{0, 200}}},
    {obj::obj_blockVanish, {{0, 300}, {1, 300}}},
    {obj::obj_spring, {{0, 20}}},
    {obj::obj_triggerButton, {{0, 99}}},
    {obj::obj_spawn, {{0, 3}, {1, 18000}, {2, 3}, {3, 3}, {4, 100}, {5, 30}, {6, 3600}}},
    {obj::obj_enePunch0,
     {{0, 10},   {1, 10},   {2, 10},   {3, 5},    {4, 2},    {5, 2},   {6, 0.1},  {7, 10},   {8, 10},
      {9, 10},   {10, 20},  {11, 1},   {12, 1},   {13, 30},  {14, 30}, {15, 10},  {16, 200}, {17, 2},
      {18, 600}, {19, 200}, {20, 100}, {21, 100}, {22, 2},   {23, 600}, {24, 1000}, {25, 4}, {27, 10},
      {44, 0},   {73, 100}, {74, 100}, {75, 100}, {76, 100}, {77, 500}, {78, 600}, {82, 9}}},
};

}  // namespace

double editor_limit(int first, int number) {
    bool entered = false;
    for (const Limits& table : kLimitChain) {
        entered = entered || table.entry == first;
        if (!entered) continue;
        for (const auto& [n, limit] : table.entries)
            if (n == number) return limit;
    }
    return 0;
}

// (category, number) -> the upper limit of that value for the category; 0
// for a number no table holds and for a category outside the catalogue.
ZDL_SCRIPT(max_value) {
    int category = 0, number = 0;
    if (!WholeArg(args[0], &category) || !WholeArg(args[1], &number)) return 0;
    const Value editorObject = obj::obj_editor;
    if (category < 0 || Value(category) >= of(editorObject)[totalTypes]) return 0;
    return editor_limit(of(editorObject)[blockObjects](category, 0).get().int32(), number);
}

}  // namespace game
