/*
 * Gives the grid accessors bodies to link against: selecting them calls Error_Runtime, and the
 * array lookup zeroes the count before signalling, so its null comes with an empty table.
 */
#include "runtime/data/ds_grid_seam.h"

#include "runtime/core/error.h"
#include "runtime/core/seam.h"

// The grid built-ins are not part of this build yet.
void DsGrid_SelectAccessors(uint8_t) {
    Error_Runtime("DsGrid_SelectAccessors: not available in this build");
}

ZINDRAL_WEAK CDS_Grid** DsGrid_GetArray(int* count) {
    *count = 0;
    Seam_NotAvailable("DsGrid_GetArray");
    return nullptr;
}
SEAM_RESULT(int, CDS_Grid_GetWidth, "CDS_Grid width", (CDS_Grid*), 0)
SEAM_RESULT(int, CDS_Grid_GetHeight, "CDS_Grid height", (CDS_Grid*), 0)
SEAM_VOID(CDS_Grid_SetReal, "CDS_Grid cell write", (CDS_Grid*, int, int, double))
