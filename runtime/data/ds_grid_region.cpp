// Rectangles, disks, region copies, statistics and value search of a grid.
#include <algorithm>
#include <cmath>
#include <functional>

#include "runtime/core/argget.h"
#include "runtime/core/console.h"
#include "runtime/core/operators.h"
#include "runtime/core/work_count.h"
#include "runtime/data/ds_grid.h"
#include "runtime/data/ds_tables.h"
#include "runtime/core/functions.h"

namespace {

struct Range {
    int x1, x2, y1, y2;
};

// The corners may come in either order, and the bounds are inclusive. With width 5, columns 7 and
// 3 give 3..4; columns 8 and 9 give 8..4, which is empty, so a rectangle wholly outside the grid
// visits no cell.
Range RectRange(const CDS_Grid& g, int x1, int y1, int x2, int y2) {
    return {std::max(std::min(x1, x2), 0), std::min(std::max(x1, x2), g.width - 1), std::max(std::min(y1, y2), 0),
            std::min(std::max(y1, y2), g.height - 1)};
}

// Clamps a double bound into int range before the grid's own clip.
int ClampBound(double d) {
    // Written as a negation so that NaN lands here too; casting NaN or an out-of-range double to
    // int is undefined. A NaN centre or radius thus gives a negative end bound and an empty box.
    if (!(d > -1e9)) return -1000000000;
    if (d > 1e9) return 1000000000;
    return static_cast<int>(d);
}

// Calls visit(x, y, cell) for the cells of the rectangle, column by column;
// visit returns false to stop.
template <typename Visit>
void ForRect(CDS_Grid& g, int x1, int y1, int x2, int y2, Visit visit) {
    const Range r = RectRange(g, x1, y1, x2, y2);
    // The whole rectangle is charged up front, even when visit stops early, and the product is
    // 64-bit so that large grids do not overflow it.
    if (r.x1 <= r.x2 && r.y1 <= r.y2)
        FrameGuard_Count(WorkUnits((int64_t{r.x2} - r.x1 + 1) * (int64_t{r.y2} - r.y1 + 1), WORK_ITEMS));
    for (int x = r.x1; x <= r.x2; ++x)
        for (int y = r.y1; y <= r.y2; ++y)
            if (!visit(x, y, g.Cell(x, y))) return;
}

template <typename Visit>
void ForDisk(CDS_Grid& g, double xc, double yc, double r, Visit visit) {
    // Rounding outward only widens the box; the distance test below decides. For xc 2.5 and r 1
    // the columns are 1..4, and column 1 drops out because 1.5 squared is 2.25, more than 1.
    const int xs = std::max(0, ClampBound(std::floor(xc - r)));
    const int xe = std::min(g.width - 1, ClampBound(std::ceil(xc + r)));
    const int ys = std::max(0, ClampBound(std::floor(yc - r)));
    const int ye = std::min(g.height - 1, ClampBound(std::ceil(yc + r)));
    const double rr = r * r;
    if (xs <= xe && ys <= ye) FrameGuard_Count(WorkUnits((int64_t{xe} - xs + 1) * (int64_t{ye} - ys + 1), WORK_ITEMS));
    for (int x = xs; x <= xe; ++x) {
        const double dx = x - xc;
        for (int y = ys; y <= ye; ++y) {
            const double dy = y - yc;
            if (rr >= dx * dx + dy * dy && !visit(x, y, g.Cell(x, y))) return;
        }
    }
}

// The result may arrive holding a reference, which must be released before the number overwrites
// it.
void SetResultNumber(RValue* result, double d) {
    if (RValue_HoldsReference(result)) RValue::ReleasePayload(result);
    RValue_SetNumber(result, d);
}

// The best cell by CompareValues; the first of equal extremes wins.
struct Extreme {
    // Points into the grid instead of copying, so the cells must stay put until Finish has run.
    RValue* best = nullptr;
    bool mixed = false;
    bool wantMax;
    explicit Extreme(bool max) : wantMax(max) {}
    bool operator()(int, int, RValue* c) {
        if (best == nullptr) {
            best = c;
            return true;
        }
        // A cell is compared with the best so far, not with its neighbour, and only in checked
        // mode; otherwise mixed stays false and Finish prints no warning.
        if (RunnerCheckedMode != 0 && ((best->kind == KIND_STRING) != (c->kind == KIND_STRING))) mixed = true;
        const int r = CompareValues(best, c, DsPrecision);
        if (wantMax ? r < 0 : r > 0) best = c;
        return true;
    }
    void Finish(RValue* result, const char* name) const {
        // No cell was visited, so result keeps what the caller put in it, unlike the sums and
        // means, which write 0.
        if (best == nullptr) return;
        if (mixed)
            OutputConsole->Output("Warning:: %s called on grid with mix of strings and numerical values\n", name);
        RValue_Assign(result, best);
    }
};

// Cells of other kinds are skipped and do not count: 2, a string and 4 give sum 6, count 2 and
// mean 3.
struct NumberMean {
    double sum = 0.0;
    int count = 0;
    bool operator()(int, int, RValue* c) {
        if (c->kind == KIND_NUMBER) {
            sum += c->val;
            ++count;
        }
        return true;
    }
};

// What a value search gives: exists (1 or 0), the x or the y of the first match.
enum class Found { Exists, X, Y };

struct Search {
    const RValue* value;
    Found want;
    double answer;
    // The answer starts as the one for no match, so a walk that finds nothing needs no extra step.
    Search(const RValue* v, Found w) : value(v), want(w), answer(w == Found::Exists ? 0.0 : -1.0) {}
    bool operator()(int x, int y, RValue* c) {
        if (CompareValues(c, value, DsPrecision) != 0) return true;
        answer = want == Found::Exists ? 1.0 : (want == Found::X ? x : y);
        // Stopping at the first match in column order gives the lowest x, then the lowest y within
        // it; the X and Y searches over an unchanged grid therefore name the same cell.
        return false;
    }
};

}  // namespace

void CDS_Grid::OpRegion(int code, int x1, int y1, int x2, int y2, const RValue* value) {
    ForRect(*this, x1, y1, x2, y2, [&](int, int, RValue* c) {
        DsGrid_ApplyOp(code, c, value);
        return true;
    });
}

void CDS_Grid::OpDisk(int code, double xc, double yc, double r, const RValue* value) {
    ForDisk(*this, xc, yc, r, [&](int, int, RValue* c) {
        DsGrid_ApplyOp(code, c, value);
        return true;
    });
}

// Pairs each source cell with the target cell at the same offset from (x, y) and applies the
// operation to the target; source may be this grid itself.
void CDS_Grid::OpGridRegion(int code, CDS_Grid* source, int x1, int y1, int x2, int y2, int x, int y) {
    // 64-bit arithmetic: corners far outside either grid must not overflow.
    int64_t sx1 = std::max(std::min(x1, x2), 0);
    int64_t sx2 = std::min(std::max(x1, x2), source->width - 1);
    int64_t sy1 = std::max(std::min(y1, y2), 0);
    int64_t sy2 = std::min(std::max(y1, y2), source->height - 1);
    int64_t tx = x;
    int64_t ty = y;
    // A target column of -2 skips the first two source columns: sx1 grows by 2 and writing starts
    // at column 0.
    if (tx < 0) {
        sx1 -= tx;
        tx = 0;
    }
    if (ty < 0) {
        sy1 -= ty;
        ty = 0;
    }
    // Trims the source to the room left in the target. With sx1 0, sx2 9, tx 5 and width 8, sx2
    // becomes 2, filling columns 5 to 7.
    if (sx2 - sx1 + tx > width - 1) sx2 = width - tx + sx1 - 1;
    if (sy2 - sy1 + ty > height - 1) sy2 = height - ty + sy1 - 1;
    if (sx1 > sx2 || sy1 > sy2) return;
    FrameGuard_Count(WorkUnits((sx2 - sx1 + 1) * (sy2 - sy1 + 1), WORK_ITEMS));

    // Within one grid the areas may overlap, so the walk runs backwards when the target lies
    // further on. Moving columns 0..2 to 1..3 goes 2, 1, 0; going forwards would change column 1
    // before it was read.
    const bool xDown = sx1 < tx;
    const bool yDown = sy1 < ty;
    for (int64_t i = 0; i <= sx2 - sx1; ++i) {
        const int64_t sx = xDown ? sx2 - i : sx1 + i;
        const int64_t dx = sx - sx1 + tx;
        for (int64_t j = 0; j <= sy2 - sy1; ++j) {
            const int64_t sy = yDown ? sy2 - j : sy1 + j;
            const int64_t dy = sy - sy1 + ty;
            if (sx < 0 || sy < 0 || dx < 0 || dy < 0) continue;
            if (sx >= source->width || sy >= source->height || dx >= width || dy >= height) continue;
            DsGrid_ApplyOp(code, Cell(static_cast<int>(dx), static_cast<int>(dy)),
                           source->Cell(static_cast<int>(sx), static_cast<int>(sy)));
        }
    }
}

// Passes every visited cell to TKGetReal, whatever its kind, whereas the disk sum skips cells that
// are not KIND_NUMBER.
void CDS_Grid::GetSum(RValue* result, int x1, int y1, int x2, int y2) {
    double sum = 0.0;
    ForRect(*this, x1, y1, x2, y2, [&](int, int, RValue* c) {
        sum += TKGetReal(c, 0);
        return true;
    });
    SetResultNumber(result, sum);
}

void CDS_Grid::GetMean(RValue* result, int x1, int y1, int x2, int y2) {
    NumberMean m;
    // ForRect takes its visitor by value, so the lambda captures m by reference; passing m itself
    // would add up in a copy.
    ForRect(*this, x1, y1, x2, y2, [&](int x, int y, RValue* c) { return m(x, y, c); });
    SetResultNumber(result, m.count >= 1 ? m.sum / m.count : 0.0);
}

void CDS_Grid::GetDiskSum(RValue* result, double xc, double yc, double r) {
    NumberMean m;
    ForDisk(*this, xc, yc, r, [&](int x, int y, RValue* c) { return m(x, y, c); });
    SetResultNumber(result, m.sum);
}

void CDS_Grid::GetDiskMean(RValue* result, double xc, double yc, double r) {
    NumberMean m;
    ForDisk(*this, xc, yc, r, [&](int x, int y, RValue* c) { return m(x, y, c); });
    SetResultNumber(result, m.count >= 1 ? m.sum / m.count : 0.0);
}

void CDS_Grid::GetMax(RValue* result, int x1, int y1, int x2, int y2) {
    Extreme e(true);
    ForRect(*this, x1, y1, x2, y2, [&](int x, int y, RValue* c) { return e(x, y, c); });
    e.Finish(result, "ds_grid_get_max");
}

void CDS_Grid::GetMin(RValue* result, int x1, int y1, int x2, int y2) {
    Extreme e(false);
    ForRect(*this, x1, y1, x2, y2, [&](int x, int y, RValue* c) { return e(x, y, c); });
    e.Finish(result, "ds_grid_get_min");
}

void CDS_Grid::GetDiskMax(RValue* result, double xc, double yc, double r) {
    Extreme e(true);
    ForDisk(*this, xc, yc, r, [&](int x, int y, RValue* c) { return e(x, y, c); });
    e.Finish(result, "ds_grid_get_max");
}

void CDS_Grid::GetDiskMin(RValue* result, double xc, double yc, double r) {
    Extreme e(false);
    ForDisk(*this, xc, yc, r, [&](int x, int y, RValue* c) { return e(x, y, c); });
    e.Finish(result, "ds_grid_get_disk_min");
}

namespace {

// The walk must hand s on through std::ref: the answer is read from s afterwards, and a copied
// visitor would leave it at its starting value.
template <typename Walk>
void RunSearch(RValue* result, const RValue* value, Found want, Walk walk) {
    Search s(value, want);
    walk(s);
    SetResultNumber(result, s.answer);
}

}  // namespace

void CDS_Grid::ValueExists(RValue* result, int x1, int y1, int x2, int y2, const RValue* value) {
    RunSearch(result, value, Found::Exists, [&](Search& s) { ForRect(*this, x1, y1, x2, y2, std::ref(s)); });
}
void CDS_Grid::ValueX(RValue* result, int x1, int y1, int x2, int y2, const RValue* value) {
    RunSearch(result, value, Found::X, [&](Search& s) { ForRect(*this, x1, y1, x2, y2, std::ref(s)); });
}
void CDS_Grid::ValueY(RValue* result, int x1, int y1, int x2, int y2, const RValue* value) {
    RunSearch(result, value, Found::Y, [&](Search& s) { ForRect(*this, x1, y1, x2, y2, std::ref(s)); });
}
void CDS_Grid::ValueDiskExists(RValue* result, double xc, double yc, double r, const RValue* value) {
    RunSearch(result, value, Found::Exists, [&](Search& s) { ForDisk(*this, xc, yc, r, std::ref(s)); });
}
void CDS_Grid::ValueDiskX(RValue* result, double xc, double yc, double r, const RValue* value) {
    RunSearch(result, value, Found::X, [&](Search& s) { ForDisk(*this, xc, yc, r, std::ref(s)); });
}
void CDS_Grid::ValueDiskY(RValue* result, double xc, double yc, double r, const RValue* value) {
    RunSearch(result, value, Found::Y, [&](Search& s) { ForDisk(*this, xc, yc, r, std::ref(s)); });
}
