// The mp_* built-ins: argument reading and results over the planners and grids.
#include "runtime/core/argget.h"
#include "runtime/core/builtin_result.h"
#include "runtime/core/error_report.h"
#include "runtime/core/variable_access.h"
#include "runtime/instance/motion_planning.h"
#include "runtime/instance/path_table.h"

namespace {

// The path a path member writes; NULL (after the report) when it does not exist.
CPath* TargetPath(int index) {
    // Every built-in that writes a path passes its index through here first, so a bad index is
    // reported once and the planner behind it gets a real path.
    if (!Path_Exists(index)) {
        Error_ReportRuntime("Trying to assign to a non-existing path.", false);
        // The caller takes NULL as its sign to return at once, leaving its result as it was handed
        // in.
        return nullptr;
    }
    return Path_Get(index);
}

}  // namespace

void F_MpLinearStep(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
    // Planning moves the calling instance, so without one the call ends before any argument is
    // read and the result is not written.
    if (self == nullptr) return;
    // TARGET_ALL names no particular object, so checkall decides the test: place_empty when true,
    // place_free when false.
    Truth(result, MotionPlan_LinearStep(self, TKGetFloat(args, 0), TKGetFloat(args, 1), TKGetFloat(args, 2),
                                        TARGET_ALL, TKGetBool(args, 3)));
}

void F_MpLinearStepObject(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
    if (self == nullptr) return;
    // The object form has no checkall argument. The fixed true matters only when obj is itself -3
    // (all): the step then tests with place_empty, as mp_linear_step does with checkall set.
    Truth(result, MotionPlan_LinearStep(self, TKGetFloat(args, 0), TKGetFloat(args, 1), TKGetFloat(args, 2),
                                        TKGetInt32(args, 3), true));
}

void F_MpLinearPath(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
    // The path is looked up before the instance is checked, so a missing path is reported even
    // when there is no calling instance.
    CPath* path = TargetPath(TKGetInt32(args, 0));
    if (path == nullptr || self == nullptr) return;
    // The path takes argument 0, so the goal, step size and checkall each sit one place later than
    // in mp_linear_step.
    Truth(result, MotionPlan_LinearPath(self, path, TKGetFloat(args, 1), TKGetFloat(args, 2), TKGetFloat(args, 3),
                                        TARGET_ALL, TKGetBool(args, 4)));
}

void F_MpLinearPathObject(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
    CPath* path = TargetPath(TKGetInt32(args, 0));
    if (path == nullptr || self == nullptr) return;
    Truth(result, MotionPlan_LinearPath(self, path, TKGetFloat(args, 1), TKGetFloat(args, 2), TKGetFloat(args, 3),
                                        TKGetInt32(args, 4), true));
}

void F_MpPotentialSettings(RValue&, CInstance*, CInstance*, int, RValue* args) {
    // The numbers go on as given, because the callee applies the lower bounds: a maxrot of 0.5 is
    // stored as 1. The settings are shared, so they hold for every instance that steers
    // afterwards, not just the caller.
    MotionPlan_PotentialSettings(TKGetFloat(args, 0), TKGetFloat(args, 1), TKGetFloat(args, 2), TKGetBool(args, 3));
}

void F_MpPotentialStep(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
    if (self == nullptr) return;
    Truth(result, MotionPlan_PotentialStep(self, TKGetFloat(args, 0), TKGetFloat(args, 1), TKGetFloat(args, 2),
                                           TARGET_ALL, TKGetBool(args, 3)));
}

void F_MpPotentialStepObject(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
    if (self == nullptr) return;
    Truth(result, MotionPlan_PotentialStep(self, TKGetFloat(args, 0), TKGetFloat(args, 1), TKGetFloat(args, 2),
                                           TKGetInt32(args, 3), true));
}

void F_MpPotentialPath(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
    CPath* path = TargetPath(TKGetInt32(args, 0));
    if (path == nullptr || self == nullptr) return;
    // factor sits at 4, between the step size and checkall, which pushes checkall to 5; the linear
    // form reads it at 4.
    Truth(result, MotionPlan_PotentialPath(self, path, TKGetFloat(args, 1), TKGetFloat(args, 2), TKGetFloat(args, 3),
                                           TKGetFloat(args, 4), TARGET_ALL, TKGetBool(args, 5)));
}

void F_MpPotentialPathObject(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
    CPath* path = TargetPath(TKGetInt32(args, 0));
    if (path == nullptr || self == nullptr) return;
    Truth(result, MotionPlan_PotentialPath(self, path, TKGetFloat(args, 1), TKGetFloat(args, 2), TKGetFloat(args, 3),
                                           TKGetFloat(args, 4), TKGetInt32(args, 5), true));
}

void F_MpGridCreate(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    // Sizes are counted in cells first, then in pixels per cell: (0, 0, 20, 15, 32, 32) covers 640
    // by 480 pixels. A failed creation hands -1 to the script, and as no grid has that id, later
    // calls with it find none.
    RValue_SetNumber(&result, MotionGrid_Create(TKGetInt32(args, 0), TKGetInt32(args, 1), TKGetInt32(args, 2),
                                                TKGetInt32(args, 3), TKGetInt32(args, 4), TKGetInt32(args, 5)));
}

// The freed slot can be taken again: with grids 0, 1 and 2, destroying 1 makes the next
// mp_grid_create return 1, so an old copy of the id then names the new grid.
void F_MpGridDestroy(RValue&, CInstance*, CInstance*, int, RValue* args) { MotionGrid_Destroy(TKGetInt32(args, 0)); }

void F_MpGridClearAll(RValue&, CInstance*, CInstance*, int, RValue* args) {
    // An id without a grid makes the call do nothing. The other grid built-ins that look up their
    // grid here follow the same pattern.
    if (CGrid* grid = MotionGrid_Get(TKGetInt32(args, 0))) grid->ClearAll();
}

void F_MpGridClearCell(RValue&, CInstance*, CInstance*, int, RValue* args) {
    // h is the column and v the row: (3, 2) in a grid of 15 rows means the cell at 3 * 15 + 2 =
    // 47.
    if (CGrid* grid = MotionGrid_Get(TKGetInt32(args, 0))) grid->ClearCell(TKGetInt32(args, 1), TKGetInt32(args, 2));
}

void F_MpGridAddCell(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CGrid* grid = MotionGrid_Get(TKGetInt32(args, 0))) grid->AddCell(TKGetInt32(args, 1), TKGetInt32(args, 2));
}

void F_MpGridGetCell(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    CGrid* grid = MotionGrid_Get(TKGetInt32(args, 0));
    // A missing grid answers -1, the same value as a forbidden cell or a position outside the
    // grid, so a script cannot tell the three apart by the result.
    RValue_SetNumber(&result, grid != nullptr ? grid->GetCell(TKGetInt32(args, 1), TKGetInt32(args, 2)) : -1);
}

void F_MpGridClearRectangle(RValue&, CInstance*, CInstance*, int, RValue* args) {
    // Corners are room pixels and are read as floats, unlike the integer cell positions of
    // mp_grid_clear_cell.
    if (CGrid* grid = MotionGrid_Get(TKGetInt32(args, 0)))
        grid->ClearRectangle(TKGetFloat(args, 1), TKGetFloat(args, 2), TKGetFloat(args, 3), TKGetFloat(args, 4));
}

void F_MpGridAddRectangle(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CGrid* grid = MotionGrid_Get(TKGetInt32(args, 0)))
        grid->AddRectangle(TKGetFloat(args, 1), TKGetFloat(args, 2), TKGetFloat(args, 3), TKGetFloat(args, 4));
}

void F_MpGridAddInstances(RValue&, CInstance* self, CInstance* other, int, RValue* args) {
    // The only grid built-in that uses the calling instances: self and other go along because the
    // target is resolved with them.
    if (CGrid* grid = MotionGrid_Get(TKGetInt32(args, 0))) grid->AddInstances(self, other, TKGetInt32(args, 1), TKGetBool(args, 2));
}

void F_MpGridPath(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    // The path is argument 1 but is checked before the grid, so when both are missing the path is
    // still reported.
    CPath* path = TargetPath(TKGetInt32(args, 1));
    if (path == nullptr) return;
    CGrid* grid = MotionGrid_Get(TKGetInt32(args, 0));
    if (grid == nullptr) return;
    // False here means that the search ran and gave no route; the early returns above leave the
    // result unwritten instead.
    Truth(result, grid->FindPath(path, TKGetFloat(args, 2), TKGetFloat(args, 3), TKGetFloat(args, 4),
                                 TKGetFloat(args, 5), TKGetBool(args, 6)));
}

void F_MpGridDraw(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CGrid* grid = MotionGrid_Get(TKGetInt32(args, 0))) grid->Draw();
}

void F_MpGridToDsGrid(RValue&, CInstance*, CInstance*, int, RValue* args) {
    // Both ids are passed on unchecked because the callee looks up the two grids and compares
    // their sizes itself.
    MotionGrid_ToDsGrid(TKGetInt32(args, 0), TKGetInt32(args, 1));
}
