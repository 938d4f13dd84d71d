// The registration of every built-in variable at start-up.
#include "runtime/core/builtin_vars_global.h"
#include "runtime/core/builtin_vars_instance.h"
#include "runtime/core/variable_access.h"

void Variable_BuiltIn_Init() {
    Variable_BuiltIn_Clear();
    InitInstanceVariables();
    InitGlobalVariables();
}
