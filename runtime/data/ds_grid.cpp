/*
 * Implements the storage side of the grid container and the table calls that create and destroy
 * grids. SetSize is the one place that allocates cells; the constructor, Free, CopyFrom, Resize
 * and ReadFromString go through it. Afterwards either cells is null and at least one dimension is
 * 0, or it holds width * height values, with cell (x, y) at index y * width + x. Cells may own
 * strings or arrays, so they are released before their memory is freed. The loops over whole grids
 * report their size to FrameGuard_Count before they start.
 */
#include "runtime/data/ds_grid.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "runtime/core/argget.h"
#include "runtime/core/console.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/operators.h"
#include "runtime/core/random.h"
#include "runtime/core/work_count.h"
#include "runtime/data/ds_grid_seam.h"
#include "runtime/data/ds_seams.h"
#include "runtime/data/ds_tables.h"
#include "runtime/data/ds_text.h"
#include "runtime/data/memory_stream.h"

namespace {

inline bool IsPlainString(const RValue* v) { return v->kind == KIND_STRING; }

// Leaves the cell undefined, so no pointer to the released payload stays behind.
inline void ReleaseCell(RValue* v) {
    if (RValue_HoldsReference(v)) RValue::ReleasePayload(v);
    RValue_SetUndefined(v);
}

}  // namespace

// The in-class initialisers have already set cells to null, so SetSize finds nothing to release.
CDS_Grid::CDS_Grid(int w, int h) { SetSize(w, h); }

CDS_Grid::~CDS_Grid() { Free(); }

void CDS_Grid::SetSize(int w, int h) {
    if (w < 0) w = 0;
    if (h < 0) h = 0;
    if (cells != nullptr) {
        // Uses the old width and height, so it has to run before either is overwritten.
        const int64_t n = static_cast<int64_t>(width) * height;
        FrameGuard_Count(WorkUnits(n, WORK_ITEMS));
        for (int64_t i = 0; i < n; ++i) ReleaseCell(&cells[i]);
    }
    if (w == 0 || h == 0) {
        MEM_FREE(cells);
        cells = nullptr;
        // The other dimension is kept: a 0 by 5 grid still reports height 5 although it has no
        // cells.
        width = w;
        height = h;
        return;
    }
    const uint64_t bytes = static_cast<uint64_t>(w) * static_cast<uint64_t>(h) * sizeof(RValue);
    if (bytes > 0x7FFFFFFFu) {
        // Beyond what the allocator can hand out: the grid ends with no cells.
        MEM_FREE(cells);
        cells = nullptr;
        width = 0;
        height = 0;
        return;
    }
    MEM_FREE(cells);
    cells = static_cast<RValue*>(MEM_ALLOC_CLEAR(static_cast<uint32_t>(bytes)));
    if (cells == nullptr) {
        // With no memory the size drops to 0 by 0, so bounds tests refuse every cell instead of
        // reaching a null pointer.
        width = 0;
        height = 0;
        return;
    }
    width = w;
    height = h;
    // All-zero bytes are the number 0.
}

void CDS_Grid::SetCell(int x, int y, const RValue* value) { RValue_Assign(Cell(x, y), value); }

// Adding depends on both kinds: two strings are joined, a string and a non-string make the value
// replace the cell, and anything else is summed as reals. So "ab" plus "c" gives "abc", "ab" plus
// 5 gives 5, and 2 plus 5 gives 7. Multiplying leaves the cell alone if either side is a string.
void DsGrid_ApplyOp(int code, RValue* cell, const RValue* value) {
    switch (code) {
    case DSGRID_OP_SET:
        RValue_Assign(cell, value);
        return;
    case DSGRID_OP_ADD: {
        const bool cellString = IsPlainString(cell);
        const bool valueString = IsPlainString(value);
        if (cellString && valueString) {
            const char* a = RValue_GetCString(cell);
            const char* b = RValue_GetCString(value);
            // The join is built apart from the cell because a points at the cell's own text, which
            // the assignment replaces. It holds at most 1023 bytes and the terminator.
            char joined[1024];
            std::snprintf(joined, sizeof joined, "%s%s", a != nullptr ? a : "", b != nullptr ? b : "");
            RValue_AssignString(cell, joined);
        } else if (cellString || valueString) {
            RValue_Assign(cell, value);
        } else {
            // Both operands are read before the cell is released.
            const double sum = TKGetReal(cell, 0) + TKGetReal(value, 0);
            ReleaseCell(cell);
            RValue_SetNumber(cell, sum);
        }
        return;
    }
    case DSGRID_OP_MULTIPLY: {
        if (IsPlainString(cell) || IsPlainString(value)) return;
        const double product = TKGetReal(cell, 0) * TKGetReal(value, 0);
        ReleaseCell(cell);
        RValue_SetNumber(cell, product);
        return;
    }
    default:
        return;
    }
}

void CDS_Grid::OpCell(int gridId, int code, int x, int y, const RValue* value) {
    if (x >= 0 && x < width && y >= 0 && y < height) {
        DsGrid_ApplyOp(code, Cell(x, y), value);
        return;
    }
    OutputConsole->Output("Grid %d, index out of bounds writing [%d,%d] - size is [%d,%d]\n", gridId, x, y, width,
                          height);
}

void CDS_Grid::Clear(const RValue* value) {
    FrameGuard_Count(WorkUnits(int64_t{width} * height, WORK_ITEMS));
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y) SetCell(x, y, value);
}

void CDS_Grid::CopyFrom(CDS_Grid* source) {
    // SetSize below releases this grid's cells, so copying a grid onto itself would wipe the
    // values to be copied.
    if (source == this) return;
    SetSize(source->width, source->height);
    if (cells == nullptr) return;
    const int64_t n = static_cast<int64_t>(width) * height;
    FrameGuard_Count(WorkUnits(n, WORK_ITEMS));
    for (int64_t i = 0; i < n; ++i) RValue_Assign(&cells[i], &source->cells[i]);
}

void CDS_Grid::Resize(int w, int h) {
    RValue* oldCells = cells;
    const int oldWidth = width;
    const int oldHeight = height;
    // Detaches the old cells so that SetSize neither releases nor frees them; they are needed for
    // the copy below. Going from 3 by 2 to 2 by 4 keeps a 2 by 2 corner, and cell (1,1) moves from
    // old index 1*3+1=4 to new index 1*2+1=3.
    cells = nullptr;
    width = 0;
    height = 0;
    SetSize(w, h);
    if (cells != nullptr && oldCells != nullptr) {
        const int keepWidth = std::min(width, oldWidth);
        const int keepHeight = std::min(height, oldHeight);
        FrameGuard_Count(WorkUnits(int64_t{keepWidth} * keepHeight, WORK_ITEMS));
        for (int y = 0; y < keepHeight; ++y)
            for (int x = 0; x < keepWidth; ++x) SetCell(x, y, &oldCells[y * oldWidth + x]);
    }
    // Runs even when the new size got no cells, since this function is now the only holder of the
    // old ones.
    if (oldCells != nullptr) {
        const int64_t n = static_cast<int64_t>(oldWidth) * oldHeight;
        FrameGuard_Count(WorkUnits(n, WORK_ITEMS));
        for (int64_t i = 0; i < n; ++i) ReleaseCell(&oldCells[i]);
        MEM_FREE(oldCells);
    }
}

void CDS_Grid::Shuffle() {
    // Eight random swaps per cell, so 400 for a 10 by 5 grid. An empty grid gives 0 and never asks
    // for a random number in an empty range.
    const int64_t n = static_cast<int64_t>(width) * height * 8;
    FrameGuard_Count(n);
    for (int64_t i = 1; i <= n; ++i) {
        const int x1 = static_cast<int>(Random_Int(width));
        const int x2 = static_cast<int>(Random_Int(width));
        const int y1 = static_cast<int>(Random_Int(height));
        const int y2 = static_cast<int>(Random_Int(height));
        if (x1 == x2 && y1 == y2) continue;
        RValue held;
        RValue_SetUndefined(&held);
        // An assigned copy rather than a raw one, so the first value outlives the overwriting of
        // its cell; it is released after the swap.
        RValue_Assign(&held, Cell(x1, y1));
        SetCell(x1, y1, Cell(x2, y2));
        SetCell(x2, y2, &held);
        ReleaseCell(&held);
    }
}

// A column outside the grid, or fewer than two rows, leaves the grid as it is without a message.
void CDS_Grid::Sort(int column, int sign) {
    if (column < 0 || column >= width || height < 2) return;
    // A merge sort's compares (n log n) and the rows moved.
    int64_t log = 1;
    while ((int64_t{1} << log) < height) ++log;
    FrameGuard_Count(WorkUnits(int64_t{height} * log, WORK_ITEMS) + WorkUnits(int64_t{width} * height, WORK_ITEMS));
    // Sorts row numbers first and moves no cell until the order is final, since the comparison
    // reads the cells through those numbers.
    std::vector<int> order(static_cast<size_t>(height));
    for (int i = 0; i < height; ++i) order[static_cast<size_t>(i)] = i;
    // A merge sort: CompareValues with a tolerance is not a strict ordering,
    // which an introsort may walk off the end of the array with.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        // A sign of -1 flips the comparison only, so tied rows keep their former order in
        // descending sorts too.
        return CompareValues(Cell(column, a), Cell(column, b), DsPrecision) * sign < 0;
    });
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * sizeof(RValue);
    // Rows overwrite each other as they move, so they are read from this snapshot. With order
    // {2,0,1}, row 0 receives old row 2 and row 1 old row 0, which by then is gone from cells.
    std::vector<RValue> copy(static_cast<size_t>(width) * static_cast<size_t>(height));
    std::memcpy(copy.data(), cells, bytes);
    for (int r = 0; r < height; ++r) {
        const int s = order[static_cast<size_t>(r)];
        if (s == r) continue;
        for (int x = 0; x < width; ++x) {
            RValue* target = &cells[r * width + x];
            const RValue& moved = copy[static_cast<size_t>(s * width + x)];
            std::memcpy(static_cast<void*>(target), &moved, sizeof(RValue));
            // An array owned by the cell it left is owned by the cell it moved to.
            if (target->Kind() == KIND_ARRAY && target->arr != nullptr && target->arr->owner == &cells[s * width + x])
                target->arr->owner = target;
        }
    }
}

// Passes every cell to the collector's marking, so objects referred to only from a grid are found.
void CDS_Grid::MarkObjects(uint32_t word0, uint32_t word1) {
    FrameGuard_Count(WorkUnits(int64_t{width} * height, WORK_ITEMS));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) GC_MarkValue(Cell(x, y), word0, word1);
}

namespace {

constexpr int32_t kGridMarker = 602;
constexpr int32_t kOldGridMarker = 601;

}  // namespace

void CDS_Grid::WriteToString(char** out) const {
    CStream stream(0);
    stream.WriteInteger(kGridMarker);
    stream.WriteInteger(width);
    stream.WriteInteger(height);
    FrameGuard_Count(WorkUnits(int64_t{width} * height, WORK_ITEMS));
    // Goes column by column although storage is by row: a 2 by 3 grid writes (0,0), (0,1), (0,2),
    // then (1,0). ReadFromString must use the same order or the values land in other cells.
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y) DsWriteValue(&stream, &cells[y * width + x]);
    stream.ToHex(out);
}

bool CDS_Grid::ReadFromString(const char* text, bool legacy) {
    CStream stream(0);
    stream.FromHex(text);
    const int32_t marker = stream.ReadInteger();
    if (marker != kGridMarker && marker != kOldGridMarker) return false;
    const int version = DsReadVersion(marker, legacy);
    const int32_t w = stream.ReadInteger();
    const int32_t h = stream.ReadInteger();
    // Every value takes at least its 4-byte kind word: a size the text cannot hold is damage.
    const int64_t left = stream.size > stream.position ? stream.size - stream.position : 0;
    // Tested before SetSize, so bad text costs the grid nothing. A claimed 100 by 100 needs at
    // least 40000 remaining bytes; the product is taken in 64 bits so large sizes cannot wrap past
    // the test.
    if (w < 0 || h < 0 || static_cast<int64_t>(w) * h > left / 4) return false;
    SetSize(w, h);
    if (cells == nullptr) return true;
    FrameGuard_Count(WorkUnits(int64_t{width} * height, WORK_ITEMS));
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y) DsReadValue(Cell(x, y), &stream, version);
    return true;
}

int32_t DsGrid_Create(int w, int h) {
    const int32_t id = DsGridTable.Alloc();
    DsGridTable.entries[id] = new CDS_Grid(w, h);
    return id;
}

bool DsGrid_Destroy(int32_t id) {
    CDS_Grid* grid = DsGridTable.Get(id);
    if (grid == nullptr) return false;
    // Emptied before the delete, so the table never leads to a grid that is being torn down.
    DsGridTable.entries[id] = nullptr;
    delete grid;
    return true;
}

// Hands out the live table, not a copy; entries of destroyed grids are null.
CDS_Grid** DsGrid_GetArray(int* count) {
    *count = DsGridTable.count;
    return DsGridTable.entries;
}

int CDS_Grid_GetWidth(CDS_Grid* grid) { return grid->width; }

int CDS_Grid_GetHeight(CDS_Grid* grid) { return grid->height; }

// Like SetCell it tests no bounds, so column and row must already lie inside the grid.
void CDS_Grid_SetReal(CDS_Grid* grid, int column, int row, double value) {
    RValue number;
    RValue_SetNumber(&number, value);
    grid->SetCell(column, row, &number);
}
