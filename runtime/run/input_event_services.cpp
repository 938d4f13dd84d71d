// The input passes' calls: each goes to the run services in use.
#include "runtime/io/input_event_services.h"

#include "runtime/core/owned_table.h"
#include "runtime/run/run_services.h"

namespace {

// Passes the input passes' calls on to the run services. Each entry is a captureless lambda
// holding no state, and its RUN expression sits in the body, so it is evaluated at the call and
// not when the table is built.
const InputEventServices RunInputEventServices = {
    [](CInstance* self, CInstance* other, int type, int subtype) {
        RUN(PerformEvent_Instance)(self, other, type, subtype);
    },
    [](int type, int subtype, int* count, const int** objects) { RUN(ObjectLists_Get)(type, subtype, count, objects); },
    [](CObjectZD* object, void** cursor) { return RUN(CObjectZD_NextInstance)(object, cursor); },
    [](CInstance* instance) { return RUN(CInstance_GetCreationStamp)(instance); },
    [](int count, const DsMapEntry* entries) { return RUN(CreateDsMap)(count, entries); },
    [](int map) { RUN(DsMap_Delete)(map); },
    []() { RUN(DsMutex_Lock)(); },
    []() { RUN(DsMutex_Unlock)(); },
};

}  // namespace

const InputEventServices* InputEvents = &RunInputEventServices;

// Hands over the pointer in use, the new table and this file's own table as the default.
const InputEventServices* InputEventServices_Install(const InputEventServices* services) {
    return OwnedTable_Install(InputEvents, services, RunInputEventServices);
}
