#include "runtime/run/run_services.h"
#include "runtime/core/owned_table.h"

const RunServicesTable RunServicesDefault = {
#define RUN_SERVICE_DEFAULT(R, N, P, A) &::N,
    RUN_SERVICES(RUN_SERVICE_DEFAULT)
#undef RUN_SERVICE_DEFAULT
};

const RunServicesTable* RunServices = &RunServicesDefault;

const RunServicesTable* RunServices_Install(const RunServicesTable* table) {
    return OwnedTable_Install(RunServices, table, RunServicesDefault);
}
