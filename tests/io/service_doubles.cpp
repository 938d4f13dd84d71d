/*
 * Keeps one shared object, made on first use, and resets it by assignment, so references to it
 * stay valid.
 */
#include "io/service_doubles.h"

#include <cstdio>

#include "runtime/graphics/window_services.h"
#include "runtime/io/achievement.h"
#include "runtime/io/gui_builtins.h"
#include "runtime/run/run_seams.h"
#include "runtime/run/service_builtins.h"

ServiceDoubles& Services() {
    static ServiceDoubles doubles;
    return doubles;
}
void ResetServiceDoubles() { Services() = ServiceDoubles(); }

