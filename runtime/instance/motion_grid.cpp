// Motion-planning grids: the grid table, cell marking and the breadth-first
// route search.
#include <climits>
#include <cmath>
#include <cstdint>

#include "runtime/core/error_report.h"
#include "runtime/core/work_count.h"
#include "runtime/data/ds_grid_seam.h"
#include "runtime/instance/instance.h"
#include "runtime/instance/iterator.h"
#include "runtime/instance/motion_planning.h"
#include "runtime/instance/path.h"
#include "runtime/render/draw_state.h"

namespace {

constexpr float kPointSpeed = 100.0f;
constexpr uint32_t kColourForbidden = 255;   // red
constexpr uint32_t kColourFree = 32768;      // green
constexpr int kQueueStart = 4096;

// A destroyed grid leaves a null slot, so the other ids keep their meaning, and MotionGrid_Create
// fills the lowest such slot before it lengthens the table.
CGrid** GridTable = nullptr;
int GridCount = 0;

// The search queue: a ring of cell indices whose capacity (a power of two)
// doubles when one more entry would make the write position meet the read one.
struct CellQueue {
    int32_t* items = nullptr;
    int capacity = 0;
    int read = 0;
    int write = 0;
    int count = 0;

    // Empties the ring and, on first use or after Free, gives it storage. It has to run before the
    // first Push: with a capacity of 0 neither the wrap mask nor the doubling in Grow works.
    // Storage grown by an earlier search is kept.
    void Clear() {
        read = write = count = 0;
        if (items == nullptr) {
            capacity = kQueueStart;
            items = static_cast<int32_t*>(MEM_ALLOC(static_cast<uint32_t>(capacity) * sizeof(int32_t)));
        }
    }
    void Push(int32_t cell) {
        // One slot stays unused, since read == write means an empty ring to Grow's loop; with 4096
        // slots the 4096th waiting entry brings the growth.
        if (((write + 1) & (capacity - 1)) == read) Grow();
        items[write] = cell;
        write = (write + 1) & (capacity - 1);
        ++count;
    }
    int32_t Pop() {
        const int32_t cell = items[read];
        read = (read + 1) & (capacity - 1);
        --count;
        return cell;
    }
    void Grow() {
        const int bigger = capacity * 2;
        auto* moved = static_cast<int32_t*>(MEM_ALLOC(static_cast<uint32_t>(bigger) * sizeof(int32_t)));
        int n = 0;
        // Unrolls the ring from its oldest entry, so the order of the search survives the move:
        // with read 3 and write 2 of 4 slots, entries 3, 0, 1 land at 0, 1, 2 and write becomes 3.
        for (int at = read; at != write; at = (at + 1) & (capacity - 1)) moved[n++] = items[at];
        MEM_FREE(items);
        items = moved;
        capacity = bigger;
        read = 0;
        write = n;
    }
    void Free() {
        MEM_FREE(items);
        items = nullptr;
        capacity = read = write = count = 0;
    }
};
CellQueue SearchQueue;

// A float coordinate relative to an origin, truncated toward zero into the
// int range.
int64_t Offset(float v, int origin) {
    const double d = std::trunc(static_cast<double>(v) - origin);
    // Written as a negation so that NaN, for which the comparison is false, takes this branch too;
    // casting it to an integer would be undefined.
    if (!(d > static_cast<double>(INT_MIN))) return INT_MIN;
    if (d > static_cast<double>(INT_MAX)) return INT_MAX;
    return static_cast<int64_t>(d);
}

// Cell ranges of an axis: the first cell from the low edge raised to 0, the
// last from the high edge lowered to count - 1 (integer divisions truncating).
void CellRange(int64_t low, int64_t high, int size, int count, int* first, int* last) {
    // With size 32 and count 10, low -40 and high 70 give -1 and 2, hence cells 0 to 2; low 400
    // and high 500 give 12 against a last cell of 9. A first above the last means no cell, and the
    // callers' loops then do nothing.
    int64_t a = low / size;
    int64_t b = high / size;
    if (a < 0) a = 0;
    if (b > count - 1) b = count - 1;
    *first = static_cast<int>(a);
    *last = static_cast<int>(b);
}

}  // namespace

// ---- CGrid ----

CGrid::CGrid(int left_, int top_, int columns_, int rows_, int cellWidth_, int cellHeight_)
    : left(left_), top(top_), cellWidth(cellWidth_), cellHeight(cellHeight_), columns(columns_), rows(rows_) {
    // The product cannot overflow for a grid from MotionGrid_Create, which limits it beforehand.
    // Cells lie column by column: FindPath computes the same index as c * rows + r.
    cellCount = columns * rows;
    cells = static_cast<int32_t*>(MEM_ALLOC_CLEAR(static_cast<uint32_t>(cellCount) * sizeof(int32_t)));
}

CGrid::~CGrid() { MEM_FREE(cells); }

void CGrid::ClearAll() {
    FrameGuard_Count(WorkUnits(cellCount, WORK_CELLS));
    for (int i = 0; i < cellCount; ++i) cells[i] = GRID_CELL_FREE;
}

void CGrid::ClearCell(int c, int r) {
    if (Inside(c, r)) At(c, r) = GRID_CELL_FREE;
}

void CGrid::AddCell(int c, int r) {
    if (Inside(c, r)) At(c, r) = GRID_CELL_FORBIDDEN;
}

// Outside the grid reads as forbidden, so a caller probing past the edge meets a wall.
int CGrid::GetCell(int c, int r) const { return Inside(c, r) ? At(c, r) : GRID_CELL_FORBIDDEN; }

// The corners may come in any order, and both ends are inclusive: with left 0 and a cell width of
// 32, x from 10 to 64 covers columns 0 to 2.
void CGrid::SetRectangle(float x1, float y1, float x2, float y2, int32_t value) {
    int c1, c2, r1, r2;
    CellRange(Offset(std::fmin(x1, x2), left), Offset(std::fmax(x1, x2), left), cellWidth, columns, &c1, &c2);
    CellRange(Offset(std::fmin(y1, y2), top), Offset(std::fmax(y1, y2), top), cellHeight, rows, &r1, &r2);
    if (c1 <= c2 && r1 <= r2) FrameGuard_Count(WorkUnits((int64_t{c2} - c1 + 1) * (int64_t{r2} - r1 + 1), WORK_CELLS));
    for (int c = c1; c <= c2; ++c)
        for (int r = r1; r <= r2; ++r) At(c, r) = value;
}

void CGrid::ClearRectangle(float x1, float y1, float x2, float y2) { SetRectangle(x1, y1, x2, y2, GRID_CELL_FREE); }
void CGrid::AddRectangle(float x1, float y1, float x2, float y2) { SetRectangle(x1, y1, x2, y2, GRID_CELL_FORBIDDEN); }

// Forbids cells under each selected instance that is neither marked nor deactivated: without
// precise, the whole cell range of its bounding box; with it, those cells of the range whose
// rectangle passes the collision test. No cell is freed here, so the marks of several calls add
// up.
void CGrid::AddInstances(CInstance* self, CInstance* other, int target, bool precise) {
    InstanceIterator it;
    it.Init(target, self, other);
    for (CInstance* i = it.Current(); i != nullptr; it.Next(), i = it.Current()) {
        if (i->marked || i->deactivated) continue;
        if (i->boxDirty) i->ComputeBoundingBox(true);
        int c1, c2, r1, r2;
        CellRange(int64_t(i->bbox_left) - left, int64_t(i->bbox_right) - left, cellWidth, columns, &c1, &c2);
        CellRange(int64_t(i->bbox_top) - top, int64_t(i->bbox_bottom) - top, cellHeight, rows, &r1, &r2);
        // The precise tests count themselves.
        FrameGuard_Count(1);
        if (c1 <= c2 && r1 <= r2)
            FrameGuard_Count(WorkUnits((int64_t{c2} - c1 + 1) * (int64_t{r2} - r1 + 1), WORK_CELLS));
        for (int c = c1; c <= c2; ++c) {
            for (int r = r1; r <= r2; ++r) {
                if (!precise) {
                    At(c, r) = GRID_CELL_FORBIDDEN;
                    continue;
                }
                // A cell already forbidden needs no further collision test.
                if (At(c, r) < 0) continue;
                const float x1 = static_cast<float>(int64_t(left) + int64_t(c) * cellWidth);
                const float y1 = static_cast<float>(int64_t(top) + int64_t(r) * cellHeight);
                // The cell's last pixel, not the first of the next: column 1 of width 32 from left
                // 0 spans 32 to 63.
                const float x2 = static_cast<float>(int64_t(left) + int64_t(c + 1) * cellWidth - 1);
                const float y2 = static_cast<float>(int64_t(top) + int64_t(r + 1) * cellHeight - 1);
                if (i->CollisionRectangle(x1, y1, x2, y2, true)) At(c, r) = GRID_CELL_FORBIDDEN;
            }
        }
    }
}

// Floods the free cells outward from the start, numbering each with its steps from there plus 1,
// then walks the numbers down from the goal. In a single row from column 0 to 3 the cells get 1,
// 2, 3, 4 and the path gets the start, the centres of columns 1 and 2, and the goal. The numbers
// are written into the grid's own cells and wiped before returning. When the result is false the
// path is left as it was.
bool CGrid::FindPath(CPath* path, float xStart, float yStart, float xGoal, float yGoal, bool allowDiagonal) {
    if (path == nullptr) return false;
    const double right = static_cast<double>(left) + static_cast<double>(columns) * cellWidth;
    const double bottom = static_cast<double>(top) + static_cast<double>(rows) * cellHeight;
    // The negated test also turns away NaN coordinates; the right and bottom edges themselves lie
    // outside.
    auto outside = [&](float x, float y) { return !(x >= left && x < right && y >= top && y < bottom); };
    if (outside(xStart, yStart) || outside(xGoal, yGoal)) return false;
    const int sc = static_cast<int>(Offset(xStart, left) / cellWidth);
    const int sr = static_cast<int>(Offset(yStart, top) / cellHeight);
    const int gc = static_cast<int>(Offset(xGoal, left) / cellWidth);
    const int gr = static_cast<int>(Offset(yGoal, top) / cellHeight);
    if (!Inside(sc, sr) || !Inside(gc, gr)) return false;
    if (At(sc, sr) < 0 || At(gc, gr) < 0) return false;

    // Only unnumbered cells pass, so a cell enters the queue at most once.
    auto freeAt = [&](int c, int r) { return Inside(c, r) && At(c, r) == GRID_CELL_FREE; };
    auto mark = [&](int c, int r, int32_t v) {
        At(c, r) = v;
        SearchQueue.Push(c * rows + r);
    };

    SearchQueue.Clear();
    const int start = sc * rows + sr;
    const int goal = gc * rows + gr;
    cells[start] = 1;
    SearchQueue.Push(start);
    bool found = false;
    // The cells taken from the queue, counted as the search ends (its marks are
    // cleared only then: nothing may throw in between).
    int64_t searched = 0;
    while (SearchQueue.count > 0) {
        ++searched;
        const int cell = SearchQueue.Pop();
        // Cells leave the queue in order of their number, so the goal is reached in the fewest
        // steps; a diagonal counts as one step, like a straight one.
        if (cell == goal) {
            found = true;
            break;
        }
        const int c = cell / rows;
        const int r = cell % rows;
        const int32_t next = cells[cell] + 1;
        // All eight are read before any is marked: marking the left cell first would make it look
        // taken and shut the diagonals that need it. A diagonal is entered only when both straight
        // cells beside it are free and unnumbered.
        const bool l = freeAt(c - 1, r), rt = freeAt(c + 1, r), u = freeAt(c, r - 1), d = freeAt(c, r + 1);
        const bool dl = freeAt(c - 1, r + 1), ul = freeAt(c - 1, r - 1);
        const bool dr = freeAt(c + 1, r + 1), ur = freeAt(c + 1, r - 1);
        if (l) mark(c - 1, r, next);
        if (rt) mark(c + 1, r, next);
        if (u) mark(c, r - 1, next);
        if (d) mark(c, r + 1, next);
        if (allowDiagonal) {
            if (dl && d && l) mark(c - 1, r + 1, next);
            if (ul && u && l) mark(c - 1, r - 1, next);
            if (dr && d && rt) mark(c + 1, r + 1, next);
            if (ur && u && rt) mark(c + 1, r - 1, next);
        }
    }

    if (found) {
        path->Clear();
        path->SetKind(PATH_KIND_STRAIGHT);
        path->SetClosed(false);
        path->AddPoint(xGoal, yGoal, kPointSpeed);
        // Back from the goal to the start through values one less; a diagonal
        // step never passes between two forbidden cells.
        static const int kSteps[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
        int c = gc, r = gr;
        while (c != sc || r != sr) {
            const int32_t want = At(c, r) - 1;
            int k = 0;
            // Straight steps come first in the table, so they win over diagonals where several
            // neighbours hold the wanted number.
            for (; k < (allowDiagonal ? 8 : 4); ++k) {
                const int nc = c + kSteps[k][0], nr = r + kSteps[k][1];
                if (!Inside(nc, nr) || At(nc, nr) != want) continue;
                // One forbidden cell beside a diagonal is enough to rule it out, so the route does
                // not cut corners.
                if (k >= 4 && (At(nc, r) < 0 || At(c, nr) < 0)) continue;
                break;
            }
            if (k == (allowDiagonal ? 8 : 4)) break;  // every value above 1 has a neighbour one less
            c += kSteps[k][0];
            r += kSteps[k][1];
            // The start cell gets no centre point: the exact start follows after the loop, as the
            // exact goal went in before it. With both in one cell the path is just those two
            // points.
            if (c != sc || r != sr) {
                const float px = static_cast<float>(int64_t(left) + int64_t(c) * cellWidth + cellWidth / 2);
                const float py = static_cast<float>(int64_t(top) + int64_t(r) * cellHeight + cellHeight / 2);
                path->AddPoint(px, py, kPointSpeed);
            }
        }
        path->AddPoint(xStart, yStart, kPointSpeed);
        path->Reverse();
    }

    // Runs after failed searches as well: a number left behind would read as not free in the next
    // search. Forbidden cells are negative and stay.
    for (int i = 0; i < cellCount; ++i)
        if (cells[i] > 0) cells[i] = GRID_CELL_FREE;
    // A searched cell tests its eight neighbours; the last pass reads every cell.
    FrameGuard_Count(searched + WorkUnits(cellCount, WORK_CELLS));
    return found;
}

void CGrid::Draw() const {
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) {
            const uint32_t colour = At(c, r) < 0 ? kColourForbidden : kColourFree;
            const float x1 = static_cast<float>(int64_t(left) + int64_t(c) * cellWidth);
            const float y1 = static_cast<float>(int64_t(top) + int64_t(r) * cellHeight);
            const float x2 = static_cast<float>(int64_t(left) + int64_t(c + 1) * cellWidth);
            const float y2 = static_cast<float>(int64_t(top) + int64_t(r + 1) * cellHeight);
            GR_Draw_RectangleColour(x1, y1, x2, y2, colour, colour, colour, colour, false);
        }
    }
}

// ---- the grid table ----

int MotionGrid_Create(int left, int top, int columns, int rows, int cellWidth, int cellHeight) {
    if (cellWidth == 0 || cellHeight == 0) {
        Error_ReportRuntime("mp_grid_create: a cell width or height of 0 is not allowed", false);
        return -1;
    }
    // Keeps the cell count and its size in bytes within 32 bits: at 4 bytes a cell the most is
    // 536870911. A grid of 0 columns or rows is accepted and has no cells.
    if (columns < 0 || rows < 0 ||
        int64_t(columns) * rows > int64_t(INT32_MAX) / int64_t(sizeof(int32_t))) {
        Error_ReportRuntime("mp_grid_create: the number of cells is out of range", false);
        return -1;
    }
    int id = 0;
    while (id < GridCount && GridTable[id] != nullptr) ++id;
    if (id == GridCount) {
        GridTable = static_cast<CGrid**>(MEM_REALLOC(GridTable, static_cast<uint32_t>(GridCount + 1) * sizeof(CGrid*)));
        ++GridCount;
    }
    GridTable[id] = new CGrid(left, top, columns, rows, cellWidth, cellHeight);
    return id;
}

CGrid* MotionGrid_Get(int id) { return id >= 0 && id < GridCount ? GridTable[id] : nullptr; }

// The length of the table, empty slots included: it bounds the ids and is not the number of living
// grids.
int MotionGrid_Count() { return GridCount; }

void MotionGrid_Destroy(int id) {
    CGrid* grid = MotionGrid_Get(id);
    if (grid == nullptr) return;
    delete grid;
    GridTable[id] = nullptr;
}

// Ids start from 0 again afterwards; the queue's storage returns with the next search.
void MotionGrid_FreeAll() {
    for (int i = 0; i < GridCount; ++i) delete GridTable[i];
    MEM_FREE(GridTable);
    GridTable = nullptr;
    GridCount = 0;
    SearchQueue.Free();
}

void MotionGrid_ToDsGrid(int id, int dsGrid) {
    CGrid* grid = MotionGrid_Get(id);
    CDS_Grid* target = nullptr;
    if (grid != nullptr) {
        int dsCount = 0;
        CDS_Grid** dsGrids = DsGrid_GetArray(&dsCount);
        if (dsGrids != nullptr && dsGrid >= 0 && dsGrid < dsCount) target = dsGrids[dsGrid];
    }
    if (target == nullptr) {
        Error_ReportRuntime("Invalid source or destination grid", false);
        return;
    }
    if (CDS_Grid_GetWidth(target) != grid->Columns() || CDS_Grid_GetHeight(target) != grid->Rows()) {
        Error_ReportRuntime("Error, grid sizes do not match (mp_grid_to_ds_grid) ", false);
        return;
    }
    // The values copied are the free and forbidden ones, since FindPath leaves no search numbers
    // behind.
    FrameGuard_Count(WorkUnits(int64_t{grid->Columns()} * grid->Rows(), WORK_ITEMS));
    for (int c = 0; c < grid->Columns(); ++c)
        for (int r = 0; r < grid->Rows(); ++r) CDS_Grid_SetReal(target, c, r, grid->GetCell(c, r));
}
