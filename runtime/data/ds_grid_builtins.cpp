// The ds_grid built-ins, in their validating and fast forms.
#include "runtime/core/argget.h"
#include "runtime/core/builtin_result.h"
#include "runtime/core/console.h"
#include "runtime/core/error_report.h"
#include "runtime/core/functions.h"
#include "runtime/core/memory_count.h"
#include "runtime/data/ds_builtins.h"
#include "runtime/data/ds_grid.h"
#include "runtime/data/ds_grid_seam.h"
#include "runtime/data/ds_registrars.h"
#include "runtime/data/ds_tables.h"

namespace {

// The grid of an id argument, or NULL after the invalid-id report.
CDS_Grid* GridArg(const RValue* args, int index, int* idOut = nullptr) {
    // idOut is written before the lookup, so it holds the requested id even when the grid is not
    // found.
    const int id = TKGetInt32(args, index);
    if (idOut != nullptr) *idOut = id;
    CDS_Grid* grid = DsGridTable.Get(id);
    if (grid == nullptr) Ds_ReportBadIndex();
    return grid;
}

// Valid positions end one below each dimension: in a 4 by 3 grid (3,2) is the last cell and (4,0)
// is outside. A grid without cells has a zero dimension, so nothing is inside it and Cell is never
// used on a null array.
bool Inside(const CDS_Grid* g, int x, int y) { return x >= 0 && x < g->width && y >= 0 && y < g->height; }

// Only prints; the caller still has to return without touching the cell.
void OutOfBounds(int id, const CDS_Grid* g, int x, int y) {
    OutputConsole->Output("Grid %d, index out of bounds writing [%d,%d] - size is [%d,%d]\n", id, x, y, g->width,
                          g->height);
}

// The result is the new id. Sizes are not refused here: SetSize turns a negative one into 0, so -3
// by 5 becomes a 0 by 5 grid.
void F_DsGridCreate(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Memory_NoteMaking(MemoryGrowth::DataStructures);
    const int width = TKGetInt32(args, 0);
    const int height = TKGetInt32(args, 1);
    SetNumber(result, DsGrid_Create(width, height));
}

void F_DsGridDestroy(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (!DsGrid_Destroy(TKGetInt32(args, 0))) Ds_ReportBadIndex();
}

// Both ids are resolved before anything changes, because CopyFrom starts by releasing the target's
// cells. A bad source id therefore leaves the target intact.
void F_DsGridCopy(RValue&, CInstance*, CInstance*, int, RValue* args) {
    CDS_Grid* target = GridArg(args, 0);
    if (target == nullptr) return;
    CDS_Grid* source = GridArg(args, 1);
    if (source == nullptr) return;
    target->CopyFrom(source);
}

void F_DsGridResize(RValue&, CInstance*, CInstance*, int, RValue* args) {
    CDS_Grid* g = GridArg(args, 0);
    if (g == nullptr) return;
    const int width = TKGetInt32(args, 1);
    const int height = TKGetInt32(args, 2);
    // Stricter than creation: a size below 1 is refused with an error, since Resize would accept
    // it and drop all cells.
    if (width < 1 || height < 1) {
        Error_ReportRuntime("Error: Can not resize a grid with a dimension of <=0\n", true);
        return;
    }
    g->Resize(width, height);
}

void F_DsGridWidth(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    // Set first, so an invalid id yields 0 after the report.
    SetNumber(result, 0.0);
    if (CDS_Grid* g = GridArg(args, 0)) SetNumber(result, g->width);
}

void F_DsGridHeight(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetNumber(result, 0.0);
    if (CDS_Grid* g = GridArg(args, 0)) SetNumber(result, g->height);
}

void F_DsGridClear(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_Grid* g = GridArg(args, 0)) g->Clear(&args[1]);
}

// The cell named by arguments 0 to 2, or NULL after the report or the out-of-bounds line.
RValue* CheckedCell(const RValue* args) {
    // Scripts may pass any id or position, so the returned pointer is the proof that the grid
    // exists and the cell lies inside it; the setters write only when it is not null.
    const int id = TKGetInt32(args, 0);
    const int x = TKGetInt32(args, 1);
    const int y = TKGetInt32(args, 2);
    CDS_Grid* g = DsGridTable.Get(id);
    if (g == nullptr) {
        Ds_ReportBadIndex();
        return nullptr;
    }
    // Has to come before Cell, which computes an address without testing.
    if (!Inside(g, x, y)) {
        OutOfBounds(id, g, x, y);
        return nullptr;
    }
    return g->Cell(x, y);
}

// The fast forms keep only a silent test, so a stray id or cell is never a memory access.
RValue* FastCell(const RValue* args) {
    // Makes the same two tests as CheckedCell, but a failure gives null without a report or
    // console line.
    const int id = TKGetInt32(args, 0);
    const int x = TKGetInt32(args, 1);
    const int y = TKGetInt32(args, 2);
    CDS_Grid* g = DsGridTable.Get(id);
    return g != nullptr && Inside(g, x, y) ? g->Cell(x, y) : nullptr;
}

void F_DsGridSet(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (RValue* cell = CheckedCell(args)) RValue_Assign(cell, &args[3]);
}

// Gives back the new value: with 4 in the cell and 9 passed, the cell and the result both become
// 9. If the cell check fails, neither is written.
void F_DsGridSetPre(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (RValue* cell = CheckedCell(args)) {
        RValue_Assign(cell, &args[3]);
        RValue_Assign(&result, &args[3]);
    }
}

void F_DsGridSetPost(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (RValue* cell = CheckedCell(args)) {
        // The old value has to be copied out before the cell is overwritten. With 4 in the cell
        // and 9 passed, the result is 4 and the cell 9.
        RValue_Assign(&result, cell);
        RValue_Assign(cell, &args[3]);
    }
}

// Repeats the tests of CheckedCell instead of calling it because the two failures end differently:
// a bad id leaves the result as it came in, while a position outside the grid also frees it.
void F_DsGridGet(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const int id = TKGetInt32(args, 0);
    const int x = TKGetInt32(args, 1);
    const int y = TKGetInt32(args, 2);
    CDS_Grid* g = DsGridTable.Get(id);
    if (g == nullptr) {
        Ds_ReportBadIndex();
        return;
    }
    if (!Inside(g, x, y)) {
        OutOfBounds(id, g, x, y);
        RValue_Free(&result);
        return;
    }
    Ds_ResultCopy(result, g->Cell(x, y), false);
}

void F_DsGridSetFast(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (RValue* cell = FastCell(args)) RValue_Assign(cell, &args[3]);
}

// On a bad id or position the result stays as the caller set it, with no message.
void F_DsGridGetFast(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    if (RValue* cell = FastCell(args)) RValue_Assign(&result, cell);
}

// Code is a template argument so that each operation becomes a function of its own with the plain
// built-in signature that Function_Add takes. The bounds test is left to OpCell, which needs the
// id only for its console line.
template <int Code>
void F_DsGridOpCell(RValue&, CInstance*, CInstance*, int, RValue* args) {
    int id;
    CDS_Grid* g = GridArg(args, 0, &id);
    if (g == nullptr) return;
    g->OpCell(id, Code, TKGetInt32(args, 1), TKGetInt32(args, 2), &args[3]);
}

// Corners come from arguments 1 to 4 and the value from 5. No corner is tested here; clipping to
// the grid belongs to OpRegion.
template <int Code>
void F_DsGridOpRegion(RValue&, CInstance*, CInstance*, int, RValue* args) {
    CDS_Grid* g = GridArg(args, 0);
    if (g == nullptr) return;
    g->OpRegion(Code, TKGetInt32(args, 1), TKGetInt32(args, 2), TKGetInt32(args, 3), TKGetInt32(args, 4), &args[5]);
}

// Centre and radius are read as reals, so a disk may be centred between cells, at 2.5 for example.
// With only three numbers for the shape, the value sits at argument 4.
template <int Code>
void F_DsGridOpDisk(RValue&, CInstance*, CInstance*, int, RValue* args) {
    CDS_Grid* g = GridArg(args, 0);
    if (g == nullptr) return;
    g->OpDisk(Code, TKGetReal(args, 1), TKGetReal(args, 2), TKGetReal(args, 3), &args[4]);
}

// Argument 0 is the grid that changes and 1 the one passed as source; 2 to 7 go on in order as x1,
// y1, x2, y2, x, y. Nothing here stops both ids from naming the same grid.
template <int Code>
void F_DsGridOpGridRegion(RValue&, CInstance*, CInstance*, int, RValue* args) {
    CDS_Grid* target = GridArg(args, 0);
    if (target == nullptr) return;
    CDS_Grid* source = GridArg(args, 1);
    if (source == nullptr) return;
    target->OpGridRegion(Code, source, TKGetInt32(args, 2), TKGetInt32(args, 3), TKGetInt32(args, 4),
                         TKGetInt32(args, 5), TKGetInt32(args, 6), TKGetInt32(args, 7));
}

using RectStat = void (CDS_Grid::*)(RValue*, int, int, int, int);
using DiskStat = void (CDS_Grid::*)(RValue*, double, double, double);
using RectSearch = void (CDS_Grid::*)(RValue*, int, int, int, int, const RValue*);
using DiskSearch = void (CDS_Grid::*)(RValue*, double, double, double, const RValue*);

// The member function is a template argument, so one body serves sum, mean, maximum and minimum,
// and the call needs no lookup at run time. A new statistic only has to match the RectStat
// signature and be registered below. On an invalid id the result is not written.
template <RectStat Op>
void F_DsGridRectStat(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    CDS_Grid* g = GridArg(args, 0);
    if (g == nullptr) return;
    (g->*Op)(&result, TKGetInt32(args, 1), TKGetInt32(args, 2), TKGetInt32(args, 3), TKGetInt32(args, 4));
}

template <DiskStat Op>
void F_DsGridDiskStat(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    CDS_Grid* g = GridArg(args, 0);
    if (g == nullptr) return;
    (g->*Op)(&result, TKGetReal(args, 1), TKGetReal(args, 2), TKGetReal(args, 3));
}

// Like the statistics but with the sought value in argument 5, passed by address so that it keeps
// its kind, such as a string.
template <RectSearch Op>
void F_DsGridRectSearch(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    CDS_Grid* g = GridArg(args, 0);
    if (g == nullptr) return;
    (g->*Op)(&result, TKGetInt32(args, 1), TKGetInt32(args, 2), TKGetInt32(args, 3), TKGetInt32(args, 4), &args[5]);
}

// The disk shape takes one argument fewer than the rectangle, so the sought value is argument 4
// here.
template <DiskSearch Op>
void F_DsGridDiskSearch(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    CDS_Grid* g = GridArg(args, 0);
    if (g == nullptr) return;
    (g->*Op)(&result, TKGetReal(args, 1), TKGetReal(args, 2), TKGetReal(args, 3), &args[4]);
}

void F_DsGridShuffle(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CDS_Grid* g = GridArg(args, 0)) g->Shuffle();
}

void F_DsGridSort(RValue&, CInstance*, CInstance*, int, RValue* args) {
    CDS_Grid* g = GridArg(args, 0);
    if (g == nullptr) return;
    const int column = TKGetInt32(args, 1);
    // True sorts ascending and false descending. The column is passed on untested, since Sort
    // itself ignores one outside the grid.
    g->Sort(column, TKGetBool(args, 2) ? 1 : -1);
}

void F_DsGridWrite(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    CDS_Grid* g = GridArg(args, 0);
    if (g == nullptr) return;
    // WriteToString allocates the text and Ds_ResultText receives it; it is not freed here.
    char* text = nullptr;
    g->WriteToString(&text);
    Ds_ResultText(result, text);
}

void F_DsGridRead(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    CDS_Grid* g = GridArg(args, 0);
    if (g == nullptr) return;
    const char* text = TKGetString(args, 1);
    // argc goes along because the legacy flag is optional and Ds_ReadLegacyFlag has to know how
    // many arguments there are. Text with a wrong marker or size leaves the grid as it was, and
    // nothing is reported from here.
    g->ReadFromString(text, Ds_ReadLegacyFlag(argc, args));
}

}  // namespace

// Only the plain set and get have fast forms; the pre and post setters and the add and multiply
// calls keep their checks either way. The names must match those registered in
// DsFunctions_AddGrid. The choice can be switched back, as a nonzero flag puts the checked forms
// in again.
void DsGrid_SelectAccessors(uint8_t checked) {
    Function_Replace("ds_grid_set", checked != 0 ? F_DsGridSet : F_DsGridSetFast);
    Function_Replace("ds_grid_get", checked != 0 ? F_DsGridGet : F_DsGridGetFast);
}

// The last number is the argument count. The functions index args without looking at argc, so the
// count must cover the highest index they read: ds_grid_set reads args[3] and is registered with
// 4.
void DsFunctions_AddGrid() {
    Function_Add("ds_grid_create", F_DsGridCreate, 2);
    Function_Add("ds_grid_destroy", F_DsGridDestroy, 1);
    Function_Add("ds_grid_copy", F_DsGridCopy, 2);
    Function_Add("ds_grid_resize", F_DsGridResize, 3);
    Function_Add("ds_grid_width", F_DsGridWidth, 1);
    Function_Add("ds_grid_height", F_DsGridHeight, 1);
    Function_Add("ds_grid_clear", F_DsGridClear, 2);
    // The checked forms are the ones in place until DsGrid_SelectAccessors is called with 0.
    Function_Add("ds_grid_set", F_DsGridSet, 4);
    Function_Add("ds_grid_set_pre", F_DsGridSetPre, 4);
    Function_Add("ds_grid_set_post", F_DsGridSetPost, 4);
    Function_Add("ds_grid_get", F_DsGridGet, 3);
    Function_Add("ds_grid_add", F_DsGridOpCell<DSGRID_OP_ADD>, 4);
    Function_Add("ds_grid_multiply", F_DsGridOpCell<DSGRID_OP_MULTIPLY>, 4);
    Function_Add("ds_grid_set_region", F_DsGridOpRegion<DSGRID_OP_SET>, 6);
    Function_Add("ds_grid_add_region", F_DsGridOpRegion<DSGRID_OP_ADD>, 6);
    Function_Add("ds_grid_multiply_region", F_DsGridOpRegion<DSGRID_OP_MULTIPLY>, 6);
    Function_Add("ds_grid_set_disk", F_DsGridOpDisk<DSGRID_OP_SET>, 5);
    Function_Add("ds_grid_add_disk", F_DsGridOpDisk<DSGRID_OP_ADD>, 5);
    Function_Add("ds_grid_multiply_disk", F_DsGridOpDisk<DSGRID_OP_MULTIPLY>, 5);
    // Two ids, four corners and a target position make 8, matching the read of args[7].
    Function_Add("ds_grid_set_grid_region", F_DsGridOpGridRegion<DSGRID_OP_SET>, 8);
    Function_Add("ds_grid_add_grid_region", F_DsGridOpGridRegion<DSGRID_OP_ADD>, 8);
    Function_Add("ds_grid_multiply_grid_region", F_DsGridOpGridRegion<DSGRID_OP_MULTIPLY>, 8);
    // The counts follow the shape: an id and four corners make 5, an id with centre and radius
    // make 4. The searches below add the sought value, giving 6 and 5.
    Function_Add("ds_grid_get_sum", F_DsGridRectStat<&CDS_Grid::GetSum>, 5);
    Function_Add("ds_grid_get_max", F_DsGridRectStat<&CDS_Grid::GetMax>, 5);
    Function_Add("ds_grid_get_min", F_DsGridRectStat<&CDS_Grid::GetMin>, 5);
    Function_Add("ds_grid_get_mean", F_DsGridRectStat<&CDS_Grid::GetMean>, 5);
    Function_Add("ds_grid_get_disk_sum", F_DsGridDiskStat<&CDS_Grid::GetDiskSum>, 4);
    Function_Add("ds_grid_get_disk_max", F_DsGridDiskStat<&CDS_Grid::GetDiskMax>, 4);
    Function_Add("ds_grid_get_disk_min", F_DsGridDiskStat<&CDS_Grid::GetDiskMin>, 4);
    Function_Add("ds_grid_get_disk_mean", F_DsGridDiskStat<&CDS_Grid::GetDiskMean>, 4);
    Function_Add("ds_grid_value_exists", F_DsGridRectSearch<&CDS_Grid::ValueExists>, 6);
    Function_Add("ds_grid_value_x", F_DsGridRectSearch<&CDS_Grid::ValueX>, 6);
    Function_Add("ds_grid_value_y", F_DsGridRectSearch<&CDS_Grid::ValueY>, 6);
    Function_Add("ds_grid_value_disk_exists", F_DsGridDiskSearch<&CDS_Grid::ValueDiskExists>, 5);
    Function_Add("ds_grid_value_disk_x", F_DsGridDiskSearch<&CDS_Grid::ValueDiskX>, 5);
    Function_Add("ds_grid_value_disk_y", F_DsGridDiskSearch<&CDS_Grid::ValueDiskY>, 5);
    Function_Add("ds_grid_shuffle", F_DsGridShuffle, 1);
    Function_Add("ds_grid_write", F_DsGridWrite, 1);
    // Registered with the two required arguments; the legacy flag is not counted.
    Function_Add("ds_grid_read", F_DsGridRead, 2);
    Function_Add("ds_grid_sort", F_DsGridSort, 3);
}
