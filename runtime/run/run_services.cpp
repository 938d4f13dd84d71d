#include "runtime/run/run_services.h"

const RunServicesTable RunServicesDefault = {
#define RUN_SERVICE_DEFAULT(R, N, P, A) &::N,
    RUN_SERVICES(RUN_SERVICE_DEFAULT)
#undef RUN_SERVICE_DEFAULT
};

const RunServicesTable* RunServices = &RunServicesDefault;

const RunServicesTable* RunServices_Install(const RunServicesTable* table) {
    const RunServicesTable* previous = RunServices;
    RunServices = table != nullptr ? table : &RunServicesDefault;
    return previous;
}
