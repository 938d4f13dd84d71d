// What the room benchmarks set up alike: their compiled event table in place
// of an archive's code, and two instance and two global variables; and how
// they take it down again with their room and objects.
#pragma once

#include "runtime/core/code.h"
#include "runtime/core/functions.h"
#include "runtime/core/object_base.h"
#include "runtime/core/variable_access.h"
#include "runtime/core/variable_names.h"
#include "runtime/core/run_state.h"
#include "runtime/graphics/room.h"
#include "runtime/instance/object.h"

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

inline void ReleaseRoomAndEvents(CRoom* room) {
    Run_SetCurrentRoom(nullptr);
    delete room;
    ObjectMap.Destroy(HASH_DELETE_VALUE);
    ObjectCount = 0;
    Code_FreeTable();
    TKObjectBase::Free(GlobalObject);
    GlobalObject = nullptr;
    CompiledCodeFlag = false;
}

}  // namespace bench
