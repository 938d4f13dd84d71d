// Motion planning: linear and potential steering towards a goal around
// obstacles, and grids of free and forbidden cells searched breadth-first
// for a route that is written into a path.
#pragma once

#include <cstdint>

#include "runtime/core/fwd.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/rvalue.h"

class CPath;

// ---- linear and potential planning ----

// Process-wide potential settings (mp_potential_settings), kept for the run.
struct PotentialSettings {
    float maxRotation;   // largest turn in one step; also the turn on the spot
    float rotationStep;  // increment between tried directions
    float lookAhead;     // multiple of the step that must also be free
    bool turnOnSpot;
};
extern PotentialSettings MotionPotential;

// Whether the instance could stand at (x, y): against a specific object, not
// place_meeting; with -3, place_empty when checkAll is set, else place_free.
bool MotionPlan_IsFree(CInstance* instance, float x, float y, int object, bool checkAll);
// Degrees from (x1, y1) towards (x2, y2) in the motion convention.
float MotionPlan_PointDirection(float x1, float y1, float x2, float y2);

// One step towards (x, y); true when the goal lies within this step.
bool MotionPlan_LinearStep(CInstance* instance, float x, float y, float stepSize, int object, bool checkAll);
// Simulated linear steps recorded into the path; the instance is put back.
// True when the goal was reached.
bool MotionPlan_LinearPath(CInstance* instance, CPath* path, float x, float y, float stepSize, int object,
                           bool checkAll);
// Stores the settings with their lower bounds (1 for each number).
void MotionPlan_PotentialSettings(float maxRotation, float rotationStep, float lookAhead, bool turnOnSpot);
bool MotionPlan_PotentialStep(CInstance* instance, float x, float y, float stepSize, int object, bool checkAll);
bool MotionPlan_PotentialPath(CInstance* instance, CPath* path, float x, float y, float stepSize, float factor,
                              int object, bool checkAll);

// ---- grids ----

constexpr int32_t GRID_CELL_FREE = 0;
constexpr int32_t GRID_CELL_FORBIDDEN = -1;

class CGrid {
public:
    // All cells free. The caller has checked the sizes (MotionGrid_Create).
    CGrid(int left, int top, int columns, int rows, int cellWidth, int cellHeight);
    virtual ~CGrid();
    CGrid(const CGrid&) = delete;
    CGrid& operator=(const CGrid&) = delete;

    static void* operator new(size_t size) { return MEM_ALLOC_CLEAR(static_cast<uint32_t>(size)); }
    static void operator delete(void* p) { MEM_FREE(p); }

    void ClearAll();
    void ClearCell(int c, int r);
    void AddCell(int c, int r);
    // The cell's value; -1 outside the grid.
    int GetCell(int c, int r) const;
    // Room-pixel rectangles, corners in any order.
    void ClearRectangle(float x1, float y1, float x2, float y2);
    void AddRectangle(float x1, float y1, float x2, float y2);
    // Forbids the cells covered by the boxes of the instances the target
    // selects; with precise, only cells the instance's shape touches.
    void AddInstances(CInstance* self, CInstance* other, int target, bool precise);
    // Breadth-first search from start to goal; the route (start and goal
    // exactly, cell centres between) replaces the path's points. False when
    // there is no path, an end lies outside or on a forbidden cell, or no
    // route exists.
    bool FindPath(CPath* path, float xStart, float yStart, float xGoal, float yGoal, bool allowDiagonal);
    // Every cell as a filled rectangle, red when forbidden, green otherwise.
    void Draw() const;

    int Left() const { return left; }
    int Top() const { return top; }
    int Columns() const { return columns; }
    int Rows() const { return rows; }
    int CellWidth() const { return cellWidth; }
    int CellHeight() const { return cellHeight; }
    // Column-major: cell (c, r) at c * rows + r.
    const int32_t* Cells() const { return cells; }

private:
    void SetRectangle(float x1, float y1, float x2, float y2, int32_t value);
    bool Inside(int c, int r) const { return c >= 0 && r >= 0 && c < columns && r < rows; }
    int32_t& At(int c, int r) { return cells[c * rows + r]; }
    int32_t At(int c, int r) const { return cells[c * rows + r]; }

    int left, top;
    int cellWidth, cellHeight;
    int columns, rows;
    int32_t* cells;
    int cellCount;
};

// A new grid in the lowest free slot; its id. -1 (after a runtime error that
// is not fatal) for a cell size of 0 or a cell count that cannot be held.
int MotionGrid_Create(int left, int top, int columns, int rows, int cellWidth, int cellHeight);
void MotionGrid_Destroy(int id);
// The grid of that id; NULL outside the table or for a destroyed grid.
CGrid* MotionGrid_Get(int id);
int MotionGrid_Count();
// Deletes every grid and the table (shutdown).
void MotionGrid_FreeAll();
// Copies every cell into the ds grid of that id; reports and copies nothing
// for an invalid id or different sizes.
void MotionGrid_ToDsGrid(int id, int dsGrid);

// ---- built-ins (the 'Game' family registers them) ----

#define MP_BUILTIN(NAME) void NAME(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)
MP_BUILTIN(F_MpLinearStep);           // mp_linear_step (x, y, stepsize, checkall)
MP_BUILTIN(F_MpLinearStepObject);     // mp_linear_step_object (x, y, stepsize, obj)
MP_BUILTIN(F_MpLinearPath);           // mp_linear_path (path, xgoal, ygoal, stepsize, checkall)
MP_BUILTIN(F_MpLinearPathObject);     // mp_linear_path_object (path, xgoal, ygoal, stepsize, obj)
MP_BUILTIN(F_MpPotentialSettings);    // mp_potential_settings (maxrot, rotstep, ahead, onspot)
MP_BUILTIN(F_MpPotentialStep);        // mp_potential_step (x, y, stepsize, checkall)
MP_BUILTIN(F_MpPotentialStepObject);  // mp_potential_step_object (x, y, stepsize, obj)
MP_BUILTIN(F_MpPotentialPath);        // mp_potential_path (path, xgoal, ygoal, stepsize, factor, checkall)
MP_BUILTIN(F_MpPotentialPathObject);  // mp_potential_path_object (path, xgoal, ygoal, stepsize, factor, obj)
MP_BUILTIN(F_MpGridCreate);           // mp_grid_create (left, top, hcells, vcells, cellwidth, cellheight)
MP_BUILTIN(F_MpGridDestroy);          // mp_grid_destroy (id)
MP_BUILTIN(F_MpGridClearAll);         // mp_grid_clear_all (id)
MP_BUILTIN(F_MpGridClearCell);        // mp_grid_clear_cell (id, h, v)
MP_BUILTIN(F_MpGridAddCell);          // mp_grid_add_cell (id, h, v)
MP_BUILTIN(F_MpGridGetCell);          // mp_grid_get_cell (id, h, v)
MP_BUILTIN(F_MpGridClearRectangle);   // mp_grid_clear_rectangle (id, x1, y1, x2, y2)
MP_BUILTIN(F_MpGridAddRectangle);     // mp_grid_add_rectangle (id, x1, y1, x2, y2)
MP_BUILTIN(F_MpGridAddInstances);     // mp_grid_add_instances (id, obj, prec)
MP_BUILTIN(F_MpGridPath);             // mp_grid_path (id, path, xstart, ystart, xgoal, ygoal, allowdiag)
MP_BUILTIN(F_MpGridDraw);             // mp_grid_draw (id)
MP_BUILTIN(F_MpGridToDsGrid);         // mp_grid_to_ds_grid (source, destination)
#undef MP_BUILTIN
