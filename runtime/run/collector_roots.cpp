// What a collection marks besides the global object: the current room's
// instances and the ds containers.
#include "runtime/core/collector.h"

#include "runtime/core/owned_table.h"
#include "runtime/data/ds_tables.h"
#include "runtime/instance/instance.h"
#include "runtime/graphics/room.h"
#include "runtime/run/run_state.h"

namespace {

void MarkList(const CInstanceList& list, GCMarkArray& marks) {
    for (CInstance* instance = list.first; instance != nullptr; instance = instance->next)
        TKObjectBase_MarkReachable(instance, marks.marks, marks.count);
}

void MarkRoomInstances(GCMarkArray* marks) {
    if (CurrentRoom != nullptr) {
        MarkList(CurrentRoom->active, *marks);
        MarkList(CurrentRoom->deactivated, *marks);
    }
}

const CollectorRoots RuntimeCollectorRoots = {MarkRoomInstances, GC_MarkDsContainers};

}  // namespace

const CollectorRoots* GCRoots = &RuntimeCollectorRoots;

const CollectorRoots* CollectorRoots_Install(const CollectorRoots* roots) {
    return OwnedTable_Install(GCRoots, roots, RuntimeCollectorRoots);
}
