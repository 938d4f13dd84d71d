// The bytecode machine's entry points that core calls.
#include "runtime/core/code.h"

#include "runtime/core/owned_table.h"
#include "runtime/vm/vm_exec.h"

namespace {

// Filled by position, so the order has to follow the members of BytecodeServices; VM_OpcodeTable
// goes in as the handler array itself, next to the entry functions.
const BytecodeServices RuntimeBytecodeServices = {
    VM_OpcodeTable,     DoPopLocal, DoConvInt32ToVariable, VM_CallBuiltinFast, VM_CallScriptFast,
    DoCall,             VM_CurrentCodeName, VM_Exec,       VM_GetCallChain,
};

}  // namespace

// Set to the built-in table until BytecodeServices_Install is called.
const BytecodeServices* BytecodeMachine = &RuntimeBytecodeServices;

const BytecodeServices* BytecodeServices_Install(const BytecodeServices* services) {
    return OwnedTable_Install(BytecodeMachine, services, RuntimeBytecodeServices);
}
