// The checked or fast implementations that release mode selects.
#include "runtime/core/functions.h"

#include "runtime/core/owned_table.h"
#include "runtime/data/ds_grid_seam.h"
#include "runtime/render/vertex_buffer.h"

namespace {

const ReleaseModeServices RuntimeReleaseModeServices = {DsGrid_SelectAccessors, Vertex_SetReleaseMode};

}  // namespace

// Points at the runtime's own table from static initialisation on, so a caller that reads
// ReleaseModes before any install still finds both selectors filled in.
const ReleaseModeServices* ReleaseModes = &RuntimeReleaseModeServices;

const ReleaseModeServices* ReleaseModeServices_Install(const ReleaseModeServices* services) {
    return OwnedTable_Install(ReleaseModes, services, RuntimeReleaseModeServices);
}
