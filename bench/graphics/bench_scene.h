// What the room benchmarks set up alike: their compiled event table in place
// of an archive's code, and two instance and two global variables.
#pragma once

#include "runtime/core/code.h"
#include "runtime/core/functions.h"
#include "runtime/core/object_base.h"
#include "runtime/core/variable_access.h"
#include "runtime/core/variable_names.h"

namespace bench {

inline void UseCompiledEvents(const ScriptTableEntry* table, int count) {
    CompiledCodeFlag = true;
    CompiledFunctionTable = table;
    CompiledFunctionCount = count;
    CodeEntryCount = count;
    InstanceVariableCount = 2;
    GlobalVariableCount = 2;
    GlobalObject = TKObjectBase::Alloc(2, KIND_UNSET, 1);
}

}  // namespace bench
