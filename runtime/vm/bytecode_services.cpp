// The bytecode machine's entry points that core calls.
#include "runtime/core/code.h"

#include "runtime/vm/vm_exec.h"

namespace {

const BytecodeServices RuntimeBytecodeServices = {
    VM_OpcodeTable,     DoPopLocal, DoConvInt32ToVariable, VM_CallBuiltinFast, VM_CallScriptFast,
    DoCall,             VM_CurrentCodeName, VM_Exec,       VM_GetCallChain,
};

}  // namespace

const BytecodeServices* BytecodeMachine = &RuntimeBytecodeServices;

const BytecodeServices* BytecodeServices_Install(const BytecodeServices* services) {
    const BytecodeServices* previous = BytecodeMachine;
    BytecodeMachine = services != nullptr ? services : &RuntimeBytecodeServices;
    return previous;
}
