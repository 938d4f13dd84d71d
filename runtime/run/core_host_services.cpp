// The message box and the profiler's code sections that core's own code calls.
#include "runtime/core/seams.h"

#include "runtime/core/owned_table.h"
#include "runtime/io/dialogs.h"
#include "runtime/run/profiler.h"

namespace {

const CoreHostServices RuntimeCoreHostServices = {ShowMessageBox, Profiler_Push, Profiler_Pop};

}  // namespace

const CoreHostServices* CoreHost = &RuntimeCoreHostServices;

const CoreHostServices* CoreHostServices_Install(const CoreHostServices* services) {
    return OwnedTable_Install(CoreHost, services, RuntimeCoreHostServices);
}
