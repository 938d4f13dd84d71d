#include "io/service_doubles.h"

#include <cstdio>

#include "runtime/graphics/window_services.h"
#include "runtime/io/achievement.h"
#include "runtime/io/gui_builtins.h"
#include "runtime/io/service_builtins.h"
#include "runtime/run/run_seams.h"

ServiceDoubles& Services() {
    static ServiceDoubles doubles;
    return doubles;
}
void ResetServiceDoubles() { Services() = ServiceDoubles(); }

int AsyncRequest_PeekNextId() { return Services().nextRequestId; }
void VumoFunctions_AddDigestAndURL() { ++Services().digestRegistrations; }
void InitJSFunctions() { ++Services().jsRegistrations; }

int CreateDsMap(int count, const DsMapEntry* entries) {
    std::map<std::string, std::string> map;
    for (int i = 0; i < count; ++i) {
        char number[64];
        std::snprintf(number, sizeof(number), "%.17g", entries[i].number);
        map[entries[i].key] = entries[i].text != nullptr ? entries[i].text : number;
    }
    Services().maps.push_back(map);
    return static_cast<int>(Services().maps.size()) - 1;
}

void Window_GetApplicationRect(int* x, int* y, int* width, int* height) {
    *x = Services().appX;
    *y = Services().appY;
    *width = Services().appW;
    *height = Services().appH;
}
