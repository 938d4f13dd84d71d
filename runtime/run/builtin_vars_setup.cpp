// The registration of every built-in variable at start-up.
#include "runtime/core/variable_access.h"
#include "runtime/run/builtin_vars_global.h"
#include "runtime/run/builtin_vars_instance.h"

void Variable_BuiltIn_Init() {
    Variable_BuiltIn_Clear();
    InitInstanceVariables();
    InitGlobalVariables();
}
