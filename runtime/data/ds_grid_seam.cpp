#include "runtime/data/ds_grid_seam.h"

#include "runtime/core/error.h"

// The grid built-ins are not part of this build yet.
void DsGrid_SelectAccessors(uint8_t) {
    Error_Runtime("DsGrid_SelectAccessors: not available in this build");
}
