// The ds_grid container: width x height script values, row-major.
#pragma once

#include <cstdint>

#include "runtime/core/rvalue.h"

// Cell operation codes of DsGrid_ApplyOp and the region operations.
enum DsGridOp : int {
    DSGRID_OP_SET = 1,
    DSGRID_OP_ADD = 2,
    DSGRID_OP_MULTIPLY = 3,
};

class CDS_Grid {
public:
    CDS_Grid(int width, int height);
    ~CDS_Grid();
    CDS_Grid(const CDS_Grid&) = delete;
    CDS_Grid& operator=(const CDS_Grid&) = delete;

    // Releases every cell, then makes width x height cells of the number 0
    // (a negative size counts as 0).
    void SetSize(int width, int height);
    void Free() { SetSize(0, 0); }
    int Width() const { return width; }
    int Height() const { return height; }
    RValue* Cell(int x, int y) { return &cells[y * width + x]; }
    // No bounds test: the caller checks.
    void SetCell(int x, int y, const RValue* value);
    // DsGrid_ApplyOp on cell (x, y), or the out-of-bounds line on the output console.
    void OpCell(int gridId, int code, int x, int y, const RValue* value);
    void Clear(const RValue* value);
    void CopyFrom(CDS_Grid* source);
    // Keeps the cells inside both sizes; gained cells are the number 0.
    void Resize(int width, int height);
    void Shuffle();
    // Reorders whole rows by the column; sign +1 ascending, -1 descending.
    void Sort(int column, int sign);

    // Regions and statistics. Rectangles take inclusive corners in any order,
    // disks a centre and radius; both clip to the grid.
    void OpRegion(int code, int x1, int y1, int x2, int y2, const RValue* value);
    void OpDisk(int code, double xc, double yc, double r, const RValue* value);
    void OpGridRegion(int code, CDS_Grid* source, int x1, int y1, int x2, int y2, int x, int y);
    void GetSum(RValue* result, int x1, int y1, int x2, int y2);
    void GetMean(RValue* result, int x1, int y1, int x2, int y2);
    void GetDiskSum(RValue* result, double xc, double yc, double r);
    void GetDiskMean(RValue* result, double xc, double yc, double r);
    void GetMax(RValue* result, int x1, int y1, int x2, int y2);
    void GetMin(RValue* result, int x1, int y1, int x2, int y2);
    void GetDiskMax(RValue* result, double xc, double yc, double r);
    void GetDiskMin(RValue* result, double xc, double yc, double r);
    void ValueExists(RValue* result, int x1, int y1, int x2, int y2, const RValue* value);
    void ValueX(RValue* result, int x1, int y1, int x2, int y2, const RValue* value);
    void ValueY(RValue* result, int x1, int y1, int x2, int y2, const RValue* value);
    void ValueDiskExists(RValue* result, double xc, double yc, double r, const RValue* value);
    void ValueDiskX(RValue* result, double xc, double yc, double r, const RValue* value);
    void ValueDiskY(RValue* result, double xc, double yc, double r, const RValue* value);

    void MarkObjects(uint32_t word0, uint32_t word1);
    // The text form (marker 602): a new memory-manager text.
    void WriteToString(char** out) const;
    // Rebuilds the grid from the text form; false (grid unchanged) for another marker or a damaged size.
    bool ReadFromString(const char* text, bool legacy);

    RValue* cells = nullptr;
    int width = 0;
    int height = 0;
};

// Set (1), add (2) or multiply (3) one cell by a value; other codes do nothing.
void DsGrid_ApplyOp(int code, RValue* cell, const RValue* value);

// A new grid of that size in the lowest free id of the grid table.
int32_t DsGrid_Create(int width, int height);
// Frees the grid of a valid id and empties its entry; false for an invalid id.
bool DsGrid_Destroy(int32_t id);
