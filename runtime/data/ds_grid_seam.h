// Selection of the checked or fast ds_grid_set / ds_grid_get implementations,
// and what other subsystems read and write of ds grids.
#pragma once

#include <cstdint>

class CDS_Grid;

// checked 1: the implementations that validate handles and indexes; 0: the fast ones.
void DsGrid_SelectAccessors(uint8_t checked);

// The table of ds grids (a slot is NULL for a destroyed grid) and its count.
CDS_Grid** DsGrid_GetArray(int* count);
int CDS_Grid_GetWidth(CDS_Grid* grid);
int CDS_Grid_GetHeight(CDS_Grid* grid);
// Sets cell (column, row) to a number.
void CDS_Grid_SetReal(CDS_Grid* grid, int column, int row, double value);
