// The executor: VM_Exec, the interpreter loops, calls, returns, branches and
// the break instruction, plus the debugger's breakpoint table.
#include <cstring>

#include "platform/timing.h"
#include "platform/window.h"
#include "runtime/core/argget.h"
#include "runtime/core/callstack.h"
#include "runtime/core/command_line_flags.h"
#include "runtime/core/console.h"
#include "runtime/core/error.h"
#include "runtime/core/frame_guard.h"
#include "runtime/core/functions.h"
#include "runtime/core/game_header.h"
#include "runtime/core/memory_log.h"
#include "runtime/core/object_base.h"
#include "runtime/core/owned_table.h"
#include "runtime/core/runner_state.h"
#include "runtime/core/seams.h"
#include "runtime/core/script_table.h"
#include "runtime/scriptobj/code_runner.h"
#include "runtime/scriptobj/js_exception.h"
#include "runtime/scriptobj/js_object.h"
#include "runtime/vm/vm_exec.h"
#include "runtime/vm/vm_internal.h"
#include "runtime/vm/vm_link.h"
#include "runtime/vm/vm_services.h"

// Executes bytecode on a stack that grows downward inside a block owned by a VMExec. VM_Exec sets
// up one run and picks a loop; the loop fetches a word, advances pc and hands the stack pointer to
// a handler, which returns the new one. Script calls stay in the same run: VM_CallScript pushes a
// frame, VM_ReturnFromCall pops it, and the loop goes on with whatever code pc then names. Runs
// started from native code are linked by parent and child, with CurrentVM at the innermost.
// ArgumentCount and ArgumentArray are globals describing the running code, so a call or run saves
// them and its end puts them back.
VMExec* CurrentVM = nullptr;
// Slot count for local tables made where no single script's count is used: top-level runs and
// function values called through CallValue.
int32_t MaxLocalVariableCount = 0;
bool DebuggerConnected = false;
// -1 means no step is active. Mode 0 stops at the next different line at any depth; the other
// modes also compare callDepth with DebugStepDepth.
int32_t DebugStepMode = -1;
bool DebugBreakRequested = false;
// Compared by address, not by content, with the running code's sourceText; together with
// DebugStepLine it marks the line the step started from.
const char* DebugStepText = nullptr;
int32_t DebugStepLine = -1;
int32_t DebugStepDepth = 0;
int32_t DebugPollCounter = 0;
int64_t DebugLastTick = 0;
int32_t VMBranchCounter = 0;
bool VMDisassembleSwitch = false;
// Depth of native nesting, counted by VM_Exec alone. Script-to-script calls do not raise it
// because they reuse the running loop.
int32_t VMNestedRuns = 0;
const char* const* DebugStringTable = nullptr;
int32_t DebugStringTableCount = 0;
BreakpointRow BreakpointTable[VM_BREAKPOINT_ROWS];
uint32_t BreakpointCounter = 0;

// Indexed by the low five bits of an instruction's top byte, so an entry's position is part of the
// instruction encoding: B must stay at 22 and DoCall at 25. The 32 entries match the mask of 31,
// which keeps any word inside the table.
const VMHandler VM_OpcodeTable[32] = {
    Push,  PushLoc, PushGlb, DoPushBuiltin, PushI, Pop,   DoDup, DoConv, DoMul,   DoDiv,  DoRem,
    DoMod, DoAdd,   DoSub,   DoAnd,         DoOr,  DoXor, DoNeg, DoNot,  DoShl,   DoShr,  DoSet,
    B,     Bt,      Bf,      DoCall,        PushEnv, PopEnv, Ret, Exit,  DoPopNull, DoPopNull,
};

namespace {

// Positions are kept as distances from the high end of the block, where the oldest data lies, so
// they still hold if the block gets another address or size. -1 stands for null, as real distances
// are zero or more.
int64_t TopDistance(const VMExec* vm, const uint8_t* p) {
    return p == nullptr ? -1 : static_cast<int64_t>((vm->stackBase + vm->stackSize) - p);
}
uint8_t* FromTop(const VMExec* vm, int64_t distance) {
    return distance < 0 ? nullptr : vm->stackBase + vm->stackSize - distance;
}

VMCallFrame* CurrentFrame(VMExec* vm) { return reinterpret_cast<VMCallFrame*>(vm->framePosition); }

// Prepare runs before the fields are copied, so the run sees what it leaves in the buffer. A null
// buffer gives codeSize 0, which makes the fetch loop end at once.
void UseBuffer(VMExec* vm, VMBuffer* buffer) {
    vm->codeBuffer = buffer;
    if (buffer != nullptr) {
        buffer->Prepare();
        vm->codeWords = buffer->code;
        vm->codeSize = buffer->size;
        vm->handlers = buffer->handlers;
        vm->instructionIndex = buffer->instructionIndex;
    } else {
        vm->codeWords = nullptr;
        vm->codeSize = 0;
        vm->handlers = nullptr;
        vm->instructionIndex = nullptr;
    }
}

// Turns a byte position into the index of its handler: pc 12 reads entry 3 of instructionIndex. pc
// equal to codeSize is accepted because a finished run is parked exactly there.
int32_t OrdinalAt(const VMExec* vm, int32_t pc) {
    if (vm->instructionIndex == nullptr || pc < 0 || pc > vm->codeSize) return 0;
    return vm->instructionIndex[pc / 4];
}

TKObjectBase* NewLocals(int slotCount) { return TKObjectBase::Alloc(slotCount, KIND_UNSET, 1); }

// In script object mode local slot 0 belongs to the arguments object. The old content is released
// first, then the pointer is written straight into the slot.
void SetArgumentsSlot(TKObjectBase* locals, TKObjectBase* argumentsObject) {
    if (!ScriptObjectMode || locals == nullptr || locals->slotCount <= 0) return;
    RValue* slot = TKObjectBase::GetSlot(locals, 0);
    RValue_Free(slot);
    slot->obj = argumentsObject;
    slot->flags = 5;
    slot->kind = KIND_OBJECT;
}

void ReleaseArguments(RValue* args, int count) {
    for (int i = 0; i < count; ++i) RValue_Free(&args[i]);
}

// Pops argc values, pushes the result value.
uint8_t* ReplaceArgumentsWithResult(uint8_t* sp, int argc, RValue* result) {
    ReleaseArguments(vm::AsValue(sp), argc);
    sp += argc * 16;
    sp -= 16;
    std::memcpy(sp, result, 16);
    return sp;
}

// Runs a native function directly on the stack slots, without a VM frame. The result starts as 0,
// which is what the script gets when the function writes none.
uint8_t* CallBuiltin(int id, int argc, uint8_t* sp, VMExec* vm) {
    RValue result;
    RValue_SetNumber(&result, 0.0);
    if (id < 0 || id >= FunctionTableCount) {
        VM_Error(vm, "DoCall :: Execution Engine type error");
        return sp;
    }
    // A unit of the frame guard's work, checked before anything is changed.
    FrameGuard_Work(1);
    FunctionEntry* entry = &FunctionTable[id];
    if (ProfilerActive) CoreHost->profilerPush(0, id);
    CallStackFrame frame(entry->name);
    frame.line = -1;
    FunctionEntry* savedFunction = CurrentFunction;
    CurrentFunction = entry;
    if (entry->fn != nullptr) entry->fn(result, vm->self, vm->other, argc, vm::AsValue(sp));
    // The function may have started other runs, so the globals are set back to this run before the
    // interpreter looks at them.
    CurrentVM = vm;
    CurrentFunction = savedFunction;
    if (ProfilerActive) CoreHost->profilerPop();
    // With an exception pending no result is pushed. The loop either replaces the stack pointer
    // with the handler's or leaves the run, so the value returned here is not used for further
    // instructions.
    if (ExceptionPending) {
        RValue_Free(&result);
        return sp;
    }
    return ReplaceArgumentsWithResult(sp, argc, &result);
}

// One number space covers the callables: below CALLABLE_SCRIPT_BASE lie built-ins, then scripts,
// and from CALLABLE_EXTENSION_BASE extension functions. CALLABLE_SCRIPT_EXECUTE is tested before
// the script range so that it is not taken for a script index.
uint8_t* CallById(int32_t id, int argc, uint8_t* sp, VMExec* vm) {
    if (id < CALLABLE_SCRIPT_BASE) return CallBuiltin(id, argc, sp, vm);
    if (id == CALLABLE_SCRIPT_EXECUTE) {
        RValue* args = vm::AsValue(sp);
        // The first argument names the script and is read before it is released. Dropping it
        // leaves the rest as the callee's own arguments, so three arguments here become two there.
        int script = argc > 0 ? TKGetInt32(args, 0) : -1;
        RValue_Free(&args[0]);
        sp += 16;
        return VM_CallScript(Script_Get(script), argc - 1, sp, vm, nullptr, nullptr);
    }
    if (id < CALLABLE_EXTENSION_BASE)
        return VM_CallScript(Script_Get(id - CALLABLE_SCRIPT_BASE), argc, sp, vm, nullptr, nullptr);
    RValue result;
    RValue_SetNumber(&result, 0.0);
    VmLink->Extension_Call(id - CALLABLE_EXTENSION_BASE, argc, vm::AsValue(sp), &result);
    CurrentVM = vm;
    return ReplaceArgumentsWithResult(sp, argc, &result);
}

// Calls a function held in a value. From the stack pointer up lie the function, the this value at
// +16 and argc arguments from +32. Script functions get a frame in the current run, native ones
// are called on the spot.
uint8_t* CallValue(int argc, uint8_t* sp, VMExec* vm) {
    RValue* function = vm::AsValue(sp);
    RValue* thisValue = vm::AsValue(sp + 16);
    uint8_t* args = sp + 32;
    if (function->Kind() == KIND_UNSET) {
        JS_ThrowReferenceError("Invalid callv target");
        return sp;
    }
    if (function->Kind() != KIND_OBJECT || function->obj == nullptr) {
        RValue_Free(function);
        return sp + 16;
    }
    TKObjectBase* fn = function->obj;
    RValue callScript, callCpp;
    RValue_SetUnset(&callScript);
    RValue_SetUnset(&callCpp);
    JS_GetProperty(fn, &callScript, "[[Call_Script]]");
    JS_GetProperty(fn, &callCpp, "[[Call_Cpp]]");
    TKObjectBase* thisObject = nullptr;
    // An object is used as this directly. Other values are converted, but only when there is
    // something callable, so that a bad target reaches the type error below instead of a
    // conversion error.
    if (thisValue->Kind() == KIND_OBJECT || thisValue->Kind() == KIND_PTR) {
        thisObject = thisValue->obj;
    } else if (callScript.Kind() == KIND_PTR || callCpp.Kind() == KIND_PTR) {
        RValue converted;
        RValue_SetUnset(&converted);
        if (F_JS_ToObject(&converted, thisValue) != 0) {
            VM_Error(vm, "could not convert rvalue of kind=%d to object", static_cast<int>(thisValue->Kind()));
            return sp;
        }
        thisObject = converted.obj;
    }
    if (callScript.Kind() == KIND_PTR) {
        CScript* script = static_cast<CScript*>(callScript.ptr);
        TKObjectBase* locals = NewLocals(MaxLocalVariableCount);
        RValue scope;
        RValue_SetUnset(&scope);
        JS_GetProperty(fn, &scope, "[[Scope]]");
        // Links the new locals to the scope stored on the function, which ties the call to the
        // variables around its definition.
        if (scope.Kind() == KIND_OBJECT) locals->scopeLink = scope.obj;
        // Built while the function value is still on the stack, since fn is passed in; the
        // function and this entries are released only afterwards.
        TKObjectBase* argumentsObject = JS_CreateArgumentsObject(fn, argc, vm::AsValue(args));
        RValue_Free(function);
        RValue_Free(thisValue);
        uint8_t* result = VM_CallScript(script, argc, args, vm, locals, argumentsObject);
        // Set after VM_CallScript because that call saves vm->self in the frame as the caller's.
        // Setting it earlier would make the return restore the callee's this.
        vm->self = reinterpret_cast<CInstance*>(thisObject);
        return result;
    }
    if (callCpp.Kind() == KIND_PTR) {
        RValue result;
        RValue_SetUndefined(&result);
        auto native = reinterpret_cast<BuiltinFunction>(callCpp.ptr);
        native(result, reinterpret_cast<CInstance*>(thisObject), vm->other, argc, vm::AsValue(args));
        CurrentVM = vm;
        if (ExceptionPending) return sp;
        RValue_Free(function);
        RValue_Free(thisValue);
        // Starts from args, not sp, so the function and this entries vanish too. With two
        // arguments the stack pointer ends at sp + 48, where the second argument was.
        return ReplaceArgumentsWithResult(args, argc, &result);
    }
    JS_ThrowTypeError("Invalid callv target #1");
    return sp;
}

uint8_t* FastCallEntry(uint32_t word, uint8_t* sp, uint32_t* operand, VMExec* vm) {
    return CallById(static_cast<int32_t>(*operand), static_cast<int>(word & 0xFFFF), sp, vm);
}

// Branches are the one thing a long script loop cannot avoid, so window messages are handled on
// every 4096th of them, when the low 12 bits of the counter reach zero.
void MaybeProcessMessages() {
    if ((++VMBranchCounter & 0xFFF) == 0) ProcessMessages();
}

uint8_t* Jump(uint32_t word, VMExec* vm) {
    // Sign-extends the low 23 bits: 0x7FFFFF becomes -1, the word before the branch, and 3 means
    // twelve bytes ahead. The offset counts from the branch itself, because pc has already moved
    // past it.
    int32_t branch = static_cast<int32_t>(word << 9) >> 9;
    vm->pc = vm->currentInstruction + branch * 4;
    // The fast loop follows nextOrdinal rather than pc to find handlers, so code that moves pc
    // must update both.
    vm->nextOrdinal = OrdinalAt(vm, vm->pc);
    return nullptr;
}

// Ends the run at depth 0 with the top value in place.
void EndAtDepthZero(VMExec* vm) {
    vm->pc = vm->codeSize;
    vm->nextOrdinal = OrdinalAt(vm, vm->pc);
}

// Shared body of both loops. The fast form takes handlers from the prepared list by ordinal; the
// debugger form decodes the word through VM_OpcodeTable, so it can swap in a break word. The outer
// loop exists for code that runs off its end inside a call: the caller is restored and fetching
// starts again.
void RunGuarded(VMExec* vm, RValue* result, bool debugger) {
    const int savedCount = ArgumentCount;
    CurrentVM = vm;
    uint8_t* sp = vm->framePosition;
    for (;;) {
        vm->nextOrdinal = OrdinalAt(vm, vm->pc);
        while (vm->pc < vm->codeSize) {
            const int32_t at = vm->pc;
            vm->currentInstruction = at;
            uint32_t word = vm->codeWords[at / 4];
            VMHandler handler;
            if (debugger) {
                CurrentVM = vm;
                if (DebuggerConnected) {
                    // Reading the clock for each instruction would be costly, so it is looked at
                    // once per 20001 instructions, and the debugger is ticked only if enough time
                    // has passed since the last tick.
                    if (++DebugPollCounter > 20000) {
                        DebugPollCounter = 0;
                        int64_t now = Timing_GetTime();
                        if (now - DebugLastTick > 500000) {
                            DebugLastTick = now;
                            VmLink->TickDebugger();
                        }
                    }
                    bool stop = DebugBreakRequested;
                    if (DebugStepMode >= 0 && vm->sourceText != nullptr && vm->sourceText[0] != '\0') {
                        int line = Debug_GetLineNumber(Debug_FindLineEntry(vm->debugTable, at), vm->sourceText, nullptr);
                        // Instructions still on the starting line do not end a step. Beyond it,
                        // with DebugStepDepth 1 and a mode other than 0 or 2, a line in a callee
                        // at depth 2 is passed over and the next line at depth 1 stops. Mode 2
                        // also requires a different source text.
                        if (!(vm->sourceText == DebugStepText && line == DebugStepLine)) {
                            if (DebugStepMode == 0) stop = true;
                            else if (DebugStepMode == 2) stop = stop || (vm->callDepth <= DebugStepDepth && vm->sourceText != DebugStepText);
                            else stop = stop || vm->callDepth <= DebugStepDepth;
                        }
                    }
                    // Only the local copy of the word is replaced; the code in memory is
                    // untouched. Both requests are cleared so that one request gives one stop.
                    if (stop) {
                        word = VM_BREAK_WORD;
                        DebugBreakRequested = false;
                        DebugStepMode = -1;
                    }
                }
                handler = VM_OpcodeTable[(word >> 24) & 31];
            } else {
                handler = vm->handlers[vm->nextOrdinal++];
                if (handler == nullptr) break;
            }
            // pc moves on before the handler runs. A call can then save it as the return position,
            // and a branch or return can overwrite it.
            vm->pc = at + VM_InstructionLength(word);
            sp = handler(word, sp, vm->codeWords + at / 4 + 1, vm);
            if (debugger) {
                CurrentVM = vm;
                vm->nextOrdinal = OrdinalAt(vm, vm->pc);
            }
            if (ExceptionPending) {
                // UnwindToHandler may have chosen a handler in an outer run. An inner run then
                // breaks out and returns through its native caller, and the test is made again in
                // the enclosing loop until the chosen run is reached.
                if (CurrentVM == ExceptionHandlerVM) {
                    // The stack gets its own reference; the thrown value stays
                    // valid until the next throw.
                    sp = ExceptionHandlerStack - 16;
                    RValue_SetUndefined(vm::AsValue(sp));
                    RValue_Assign(vm::AsValue(sp), &ThrownValue);
                    ExceptionPending = false;
                    // The handler's position was written to pc from outside the loop, so the
                    // ordinal is derived anew.
                    vm->nextOrdinal = OrdinalAt(vm, vm->pc);
                } else {
                    break;
                }
            }
        }
        // Code inside a call ended without Ret or Exit. It counts as returning 0, so the caller
        // finds one value on the stack as after any other call.
        if (vm->callDepth > 0 && !ExceptionPending) {
            sp = VM_ReturnFromCall(sp, vm);
            sp -= 16;
            RValue_SetNumber(vm::AsValue(sp), 0.0);
            continue;
        }
        break;
    }
    ArgumentCount = savedCount;
    // The stack grows down, so sp below framePosition means a value was left. Otherwise the
    // caller's result keeps what it held. The bitwise copy moves the value out of the stack.
    if (result != nullptr && sp < vm->framePosition && !ExceptionPending) {
        RValue_Free(result);
        std::memcpy(result, sp, 16);
    }
}

}  // namespace

void VM_RunLoop(VMExec* vm, RValue* result) { RunGuarded(vm, result, false); }

void VM_Interpret(VMExec* vm, RValue* result, int) { RunGuarded(vm, result, true); }

// Starts a separate run with its own stack block and blocks until it ends. Without code it returns
// at once and leaves result alone.
void VM_Exec(CCode* code, CInstance* self, CInstance* other, RValue* result, TKObjectBase* locals, int argc,
             RValue* args, int, TKObjectBase* argumentsObject) {
    if (code == nullptr || code->code == nullptr) return;
    // Runs nest natively only through built-ins and script objects that start
    // new runs; past the limit the native stack is deemed exhausted.
    if (VMNestedRuns >= VM_MAX_NESTED_RUNS) {
        const MessageBoxButton ok = {1, "OK"};
        MessageBox_Show("Stack overflow...", code->name != nullptr ? code->name : "", &ok, 1, 1, 1, MessageBoxIcon::Error);
        return;
    }
    ++VMNestedRuns;
    if (TraceBytecode) DebugConsole->Output("script = %s\n", code->name != nullptr ? code->name : "");
    if (VMDisassembleSwitch) VM_Disassemble(code->name, code->code, DebugConsole);
    VMExec vm;
    vm.stackSize = VM_STACK_CHUNK;
    vm.stackBase = static_cast<uint8_t*>(MEM_ALLOC_CLEAR(VM_STACK_CHUNK));
    // The topmost 16 bytes stay unused; the arguments lie below them and the first frame below
    // those. With two arguments argBase is top - 32.
    uint8_t* top = vm.stackBase + VM_STACK_CHUNK - 16;
    if (argc < 0) argc = 0;
    uint8_t* argBase = top - argc * 16;
    // A bitwise copy. The depth 0 frame is not popped by VM_ReturnFromCall, so this function does
    // not release these values. With args null the slots keep the zeros of the cleared block.
    if (argc > 0 && args != nullptr) std::memcpy(argBase, args, static_cast<size_t>(argc) * 16);
    auto* frame = reinterpret_cast<VMCallFrame*>(argBase - sizeof(VMCallFrame));
    // The zeroed callerCode marks the outermost frame; VM_ReturnFromCall and VM_GetCallChain both
    // stop there.
    std::memset(static_cast<void*>(frame), 0, sizeof(VMCallFrame));
    frame->callerFrame = -1;
    frame->callerArgumentArray = -1;
    frame->callerArgumentArrayOutside = nullptr;
    frame->argumentsObject = argumentsObject;
    vm.framePosition = reinterpret_cast<uint8_t*>(frame);

    // Kept in the VMExec and not in native locals, because DropFrame has to read and change them
    // when it unwinds the outer run.
    vm.savedArgumentCount = ArgumentCount;
    vm.savedArgumentArray = ArgumentArray;
    ArgumentCount = argc;
    ArgumentArray = vm::AsValue(argBase);

    vm.pc = code->codeOffset;
    vm.callDepth = 0;
    vm.parent = CurrentVM;
    // The link lets DropFrame reach the saved arguments of an outer run. The VMExec lives on the
    // native stack, so the link is cleared again before this function returns.
    if (CurrentVM != nullptr) CurrentVM->child = &vm;
    CurrentVM = &vm;
    vm.self = self;
    vm.other = other;
    vm.debugTable = code->debugTable;
    vm.sourceText = code->sourceText;
    vm.codeName = code->name;
    vm.codeIndex = code->codeIndex;
    UseBuffer(&vm, code->code);

    if (locals != nullptr) {
        vm.locals = locals;
        vm.localsGiven = true;
    } else {
        vm.locals = NewLocals(MaxLocalVariableCount);
        vm.localsGiven = false;
    }
    SetArgumentsSlot(vm.locals, argumentsObject);

    // Chosen once per run: a debugger that connects later affects only runs started after that,
    // while this one keeps its loop.
    if (DebuggerConnected) VM_Interpret(&vm, result, 0);
    else VM_RunLoop(&vm, result);

    if (vm.parent != nullptr) vm.parent->child = nullptr;
    CurrentVM = vm.parent;
    ArgumentCount = vm.savedArgumentCount;
    ArgumentArray = vm.savedArgumentArray;
    // The flag is read after the run because TakeCurrentLocals may have set it meanwhile, in which
    // case the table has to outlive the run.
    if (!vm.localsGiven && vm.locals != nullptr) TKObjectBase::Free(vm.locals);
    MEM_FREE(vm.stackBase);
    --VMNestedRuns;
}

// Prepares a call but does not execute it: after it returns, the loop fetches the callee's first
// instruction. The returned pointer is the new frame, which is the callee's empty operand stack.
uint8_t* VM_CallScript(CScript* script, int argc, uint8_t* args, VMExec* vm, TKObjectBase* locals,
                       TKObjectBase* argumentsObject) {
    if (script == nullptr) {
        VM_Error(vm, "call to non-existent script\n");
        if (locals != nullptr) TKObjectBase::Free(locals);
        return args;
    }
    CCode* code = script->GetCode();
    // A script without code acts as one that returns 0: the arguments go, one value is pushed and
    // no frame is made.
    if (code == nullptr || code->code == nullptr) {
        RValue zero;
        RValue_SetNumber(&zero, 0.0);
        if (locals != nullptr) TKObjectBase::Free(locals);
        return ReplaceArgumentsWithResult(args, argc, &zero);
    }
    if (TraceBytecode) DebugConsole->Output("script call = %s\n", script->name != nullptr ? script->name : "");
    RValue* savedArray = ArgumentArray;
    const uint8_t* savedBytes = reinterpret_cast<const uint8_t*>(savedArray);
    // The caller's arguments may lie in this stack block or outside it. Inside, a distance is
    // stored, as the block may change; outside, the plain pointer is. This must be worked out
    // before VM_GrowStack, while the old address still fits the block.
    const bool savedInStack = savedBytes >= vm->stackBase && savedBytes <= vm->stackBase + vm->stackSize;
    const int64_t savedDistance = savedInStack ? TopDistance(vm, savedBytes) : -1;
    ArgumentArray = vm::AsValue(args);
    args = VM_GrowStack(args, vm);
    // The frame sits directly below the arguments with no gap. VM_ReturnFromCall relies on this to
    // find the arguments again from the frame's address.
    auto* frame = reinterpret_cast<VMCallFrame*>(args - sizeof(VMCallFrame));
    frame->callerPc = vm->pc;
    // ArgumentCount still holds the caller's count here; it is replaced with argc only after the
    // frame is filled.
    frame->callerArgumentCount = ArgumentCount;
    frame->callerFrame = TopDistance(vm, vm->framePosition);
    frame->callerSelf = vm->self;
    frame->callerOther = vm->other;
    frame->argumentsObject = argumentsObject;
    frame->callerCode = vm->codeBuffer;
    frame->callerDebugTable = vm->debugTable;
    frame->callerSourceText = vm->sourceText;
    frame->callerCodeName = vm->codeName;
    frame->callerCodeIndex = vm->codeIndex;
    frame->tryHook = nullptr;
    frame->callerLocalsGiven = vm->localsGiven;
    frame->callerLocals = vm->locals;
    frame->callerArgumentArray = savedDistance;
    frame->callerArgumentArrayOutside = savedInStack ? nullptr : savedArray;

    vm->pc = code->codeOffset;
    vm->debugTable = code->debugTable;
    vm->sourceText = code->sourceText;
    vm->codeName = code->name;
    vm->codeIndex = code->codeIndex;
    vm->framePosition = reinterpret_cast<uint8_t*>(frame);
    UseBuffer(vm, code->code);
    vm->nextOrdinal = OrdinalAt(vm, vm->pc);

    ArgumentCount = argc;
    if (locals != nullptr) {
        vm->locals = locals;
        vm->localsGiven = true;
    } else {
        // Sized for this script alone, unlike the tables made with MaxLocalVariableCount.
        vm->locals = NewLocals(code->locals);
        vm->localsGiven = false;
    }
    SetArgumentsSlot(vm->locals, argumentsObject);
    ++vm->callDepth;
    if (ProfilerActive) CoreHost->profilerPush(1, code->codeIndex);
    return reinterpret_cast<uint8_t*>(frame);
}

// Undoes VM_CallScript and returns the stack pointer just above the callee's arguments. The passed
// pointer is ignored and nothing is pushed: a caller that wants the callee's top value must copy
// it first, and pushes the result itself.
uint8_t* VM_ReturnFromCall(uint8_t*, VMExec* vm) {
    if (ProfilerActive) CoreHost->profilerPop();
    --vm->callDepth;
    VMCallFrame* f = CurrentFrame(vm);
    uint8_t* above = vm->framePosition + sizeof(VMCallFrame);
    if (f->callerCode == nullptr) return above;
    vm->self = f->callerSelf;
    vm->other = f->callerOther;
    vm->pc = f->callerPc;
    vm->debugTable = f->callerDebugTable;
    vm->sourceText = f->callerSourceText;
    vm->codeName = f->callerCodeName;
    vm->codeIndex = f->callerCodeIndex;
    vm->framePosition = FromTop(vm, f->callerFrame);
    // Must come before vm->locals is overwritten, as it concerns the callee's table. Tables handed
    // in or taken by TakeCurrentLocals are left alone.
    if (!vm->localsGiven && vm->locals != nullptr) TKObjectBase::Free(vm->locals);
    vm->locals = f->callerLocals;
    vm->localsGiven = f->callerLocalsGiven;
    UseBuffer(vm, f->callerCode);
    vm->nextOrdinal = OrdinalAt(vm, vm->pc);
    // Try hooks still open when the call ends belong to this frame only, so the whole chain is
    // freed with it.
    for (TryHook* hook = f->tryHook; hook != nullptr;) {
        TryHook* previous = hook->previous;
        MEM_FREE(hook);
        hook = previous;
    }
    f->tryHook = nullptr;
    const int count = ArgumentCount;
    // The globals still describe the callee here. Restoring the caller's first would release the
    // wrong values.
    ReleaseArguments(ArgumentArray, count);
    ArgumentArray = f->callerArgumentArray >= 0 ? reinterpret_cast<RValue*>(FromTop(vm, f->callerArgumentArray))
                                                : f->callerArgumentArrayOutside;
    ArgumentCount = f->callerArgumentCount;
    // Uses the callee's count, kept in a local because the global is already the caller's. With
    // two arguments the pointer goes 32 bytes above the frame.
    return above + count * 16;
}

// The low 16 bits of the word hold the argument count and bits 16 to 19 the type. An int32 type
// with an operand calls by number, a variable type calls the value on the stack.
uint8_t* DoCall(uint32_t word, uint8_t* sp, uint32_t* operand, VMExec* vm) {
    const int type = static_cast<int>((word >> 16) & 15);
    const int argc = static_cast<int>(word & 0xFFFF);
    if (type == VM_INT32 && (word & VM_OPERAND_BIT) != 0) return CallById(static_cast<int32_t>(*operand), argc, sp, vm);
    if (type == VM_VARIABLE) return CallValue(argc, sp, vm);
    VM_Error(vm, "DoCall :: Execution Engine type error");
    return sp;
}

uint8_t* VM_CallBuiltinFast(uint32_t word, uint8_t* sp, uint32_t* operand, VMExec* vm) {
    return FastCallEntry(word, sp, operand, vm);
}

uint8_t* VM_CallScriptFast(uint32_t word, uint8_t* sp, uint32_t* operand, VMExec* vm) {
    return FastCallEntry(word, sp, operand, vm);
}

uint8_t* B(uint32_t word, uint8_t* sp, uint32_t*, VMExec* vm) {
    MaybeProcessMessages();
    Jump(word, vm);
    return sp;
}

// The condition is a 4-byte integer, not a full value, and is popped whether or not the jump is
// taken.
uint8_t* Bt(uint32_t word, uint8_t* sp, uint32_t*, VMExec* vm) {
    MaybeProcessMessages();
    int32_t v = vm::ReadI32(sp);
    if (v != 0) Jump(word, vm);
    return sp + 4;
}

uint8_t* Bf(uint32_t word, uint8_t* sp, uint32_t*, VMExec* vm) {
    MaybeProcessMessages();
    int32_t v = vm::ReadI32(sp);
    if (v == 0) Jump(word, vm);
    return sp + 4;
}

namespace {

// Replaces the top entry of a declared type by a whole value.
uint8_t* TopAsValue(int type, uint8_t* sp) {
    if (type == VM_VARIABLE) return sp;
    RValue v;
    RValue_SetUndefined(&v);
    uint8_t* past = (type == VM_IMMEDIATE || (type >= 7 && type <= 14)) ? sp : VM_PopAsValue(type, sp, &v);
    past -= 16;
    std::memcpy(past, &v, 16);
    return past;
}

}  // namespace

uint8_t* Ret(uint32_t word, uint8_t* sp, uint32_t*, VMExec* vm) {
    const int type = static_cast<int>((word >> 16) & 15);
    sp = TopAsValue(type, sp);
    // At depth 0 there is no caller frame to go back to. The value stays on top, where the loop
    // copies it into the run's result.
    if (vm->callDepth == 0) {
        EndAtDepthZero(vm);
        return sp;
    }
    // Lifted out bitwise before the frame goes, then put where the caller expects the call's
    // result. Ownership moves with the bytes, so nothing is freed or counted.
    RValue value;
    std::memcpy(&value, sp, 16);
    sp = VM_ReturnFromCall(sp, vm);
    sp -= 16;
    std::memcpy(sp, &value, 16);
    return sp;
}

// Returns 0 from a call. At depth 0 it pushes nothing, so with an empty stack the run's result
// stays as it was.
uint8_t* Exit(uint32_t, uint8_t* sp, uint32_t*, VMExec* vm) {
    if (vm->callDepth == 0) {
        EndAtDepthZero(vm);
        return sp;
    }
    sp = VM_ReturnFromCall(vm->framePosition, vm);
    sp -= 16;
    RValue_SetNumber(vm::AsValue(sp), 0.0);
    return sp;
}

// The low 16 bits select the job: 0xFFFF checks an array index, 0 is a breakpoint, other codes do
// nothing. The index is only looked at, not popped, and must be from 0 to ARRAY_INDEX_STRIDE - 1.
uint8_t* Break(uint32_t word, uint8_t* sp, uint32_t*, VMExec* vm) {
    const int code = static_cast<int>(word & 0xFFFF);
    if (code == 0xFFFF) {
        int32_t index = vm::ReadI32(sp);
        if (index < 0) VM_Error(vm, "Array index must be positive");
        else if (index >= ARRAY_INDEX_STRIDE) VM_Error(vm, "Array index must be < %d", ARRAY_INDEX_STRIDE);
        return sp;
    }
    if (code != 0) return sp;
    const int32_t at = vm->currentInstruction;
    uint32_t* address = vm->codeWords + at / 4;
    bool stop = true;
    BreakpointRow* row = VM_FindBreakpoint(address);
    if (ArchiveHasLayers && row != nullptr && row->condition != nullptr && row->conditionSize > 0) {
        double value = VmLink->Debug_EvaluateCondition(row->condition, row->conditionSize);
        // A condition that raised an error stops as well. The flag is then cleared so that the
        // error is not taken for one of the script's own.
        stop = value > 0.5 || RuntimeErrorRaised;
        RuntimeErrorRaised = false;
    }
    // While paused, the run should stand on the instruction itself, and the code should hold its
    // real words, so pc goes back and the patches are removed first.
    vm->pc = at;
    VM_RestoreBreakpoints();
    if (stop && DebuggerConnected) VmLink->Debug_BreakLoop(nullptr);
    // Read after the restore and the pause, since the break word covered it until then. The length
    // is taken from this real instruction, which may differ from that of the break word.
    const uint32_t real = vm->codeWords[at / 4];
    vm->pc = at + VM_InstructionLength(real);
    VMHandler handler = VM_OpcodeTable[(real >> 24) & 31];
    // a real break word left in the code (none was saved) is not run again
    if (((real >> 24) & 0xFF) != 0xFF) sp = handler(real, sp, vm->codeWords + at / 4 + 1, vm);
    // Patches return only after the real instruction has run; earlier, its word would have been
    // covered again.
    VM_PatchBreakpoints();
    return sp;
}

const char* VM_CurrentCodeName() { return CurrentVM != nullptr ? CurrentVM->codeName : nullptr; }

namespace {

int SourceLine(const VMBuffer* debugTable, const char* source, int codeOffset) {
    return Debug_GetLineNumber(Debug_FindLineEntry(debugTable, codeOffset), source, nullptr);
}

}  // namespace

// Fills both arrays up to max and returns the number of entries. A run at callDepth 2 gives three:
// the running code and the callers from two frames.
int VM_GetCallChain(const char** names, int* lines, int max) {
    int count = 0;
    // The running code first, then its callers; a run started by a built-in
    // goes on into the run that called that built-in.
    for (VMExec* vm = CurrentVM; vm != nullptr && count < max; vm = vm->parent) {
        names[count] = vm->codeName;
        // For an outer run, currentInstruction is still the call that led into the inner run, so
        // its line is the right one.
        lines[count] = SourceLine(vm->debugTable, vm->sourceText, vm->currentInstruction);
        ++count;
        const VMCallFrame* frame = CurrentFrame(vm);
        for (int depth = vm->callDepth; depth > 0 && frame != nullptr && count < max; --depth) {
            if (frame->callerCode == nullptr) break;
            names[count] = frame->callerCodeName;
            // The saved position follows the call instruction; its last word
            // still belongs to the call's line.
            lines[count] = SourceLine(frame->callerDebugTable, frame->callerSourceText, frame->callerPc - 4);
            ++count;
            frame = reinterpret_cast<const VMCallFrame*>(FromTop(vm, frame->callerFrame));
        }
    }
    return count;
}

// ---- Breakpoints ----

void VM_ClearBreakpoints() {
    for (BreakpointRow& row : BreakpointTable) row = {0, nullptr, 0, nullptr};
}

void VM_Init() {
    VM_ClearBreakpoints();
    BreakpointCounter = 0;
}

BreakpointRow* VM_FindBreakpoint(uint32_t* address) {
    // Free rows have a null address, so without this test a null search would match the first free
    // row.
    if (address == nullptr) return nullptr;
    for (BreakpointRow& row : BreakpointTable)
        if (row.address == address) return &row;
    return nullptr;
}

// Records the breakpoint but does not change the code; VM_PatchBreakpoints does that. The word is
// saved now, so it must be the real one at this moment. A repeated address keeps its first
// condition, and a full table ignores the request. The condition is held by pointer and must stay
// valid as long as the row.
void VM_AddBreakpoint(uint32_t* address, uint32_t conditionSize, const void* condition) {
    if (address == nullptr || VM_FindBreakpoint(address) != nullptr) return;
    for (BreakpointRow& row : BreakpointTable) {
        if (row.address == nullptr) {
            row.address = address;
            row.savedWord = *address;
            row.conditionSize = conditionSize;
            row.condition = condition;
            return;
        }
    }
}

// Clears the row without writing the saved word back. The code must hold its real words when this
// is called, because the saved copy is lost with the row.
void VM_RemoveBreakpoint(uint32_t* address) {
    BreakpointRow* row = VM_FindBreakpoint(address);
    if (row != nullptr) *row = {0, nullptr, 0, nullptr};
}

void VM_PatchBreakpoints() {
    for (BreakpointRow& row : BreakpointTable)
        if (row.address != nullptr) *row.address = VM_BREAKPOINT_WORD;
}

void VM_RestoreBreakpoints() {
    for (int i = VM_BREAKPOINT_ROWS - 1; i >= 0; --i)
        if (BreakpointTable[i].address != nullptr) *BreakpointTable[i].address = BreakpointTable[i].savedWord;
}

// ---- The object runtime's entry points ----

namespace {

VMCallFrame* FrameOf(VMExec* context) {
    return context != nullptr ? reinterpret_cast<VMCallFrame*>(context->framePosition) : nullptr;
}

// Drops the innermost call frame of a context. The argument globals describe
// the current run; for an outer run they are swapped with the ones its inner
// run keeps for it while the frame goes.
uint8_t* DropFrame(uint8_t* position, VMExec* context) {
    // For the current run, the argument globals are already the ones VM_ReturnFromCall needs.
    if (context == CurrentVM || context->child == nullptr) return VM_ReturnFromCall(position, context);
    VMExec* inner = context->child;
    const int32_t count = ArgumentCount;
    RValue* array = ArgumentArray;
    ArgumentCount = inner->savedArgumentCount;
    ArgumentArray = inner->savedArgumentArray;
    position = VM_ReturnFromCall(position, context);
    // The inner run will put these back when it ends, so they must now describe the outer run as
    // it is after the dropped frame.
    inner->savedArgumentCount = ArgumentCount;
    inner->savedArgumentArray = ArgumentArray;
    ArgumentCount = count;
    ArgumentArray = array;
    return position;
}

// Searches from the innermost run outward and drops call frames without a try hook on the way,
// which also releases their locals and arguments. It only sets pc and the handler's context;
// execution resumes there once the loops notice the pending exception.
bool UnwindToHandler() {
    bool found = false;
    for (VMExec* context = CurrentVM; context != nullptr && !found; context = context->parent) {
        VMCallFrame* frame = FrameOf(context);
        uint8_t* position = context->framePosition;
        while (context->callDepth > 0 && frame != nullptr && frame->tryHook == nullptr) {
            position = DropFrame(position, context);
            frame = FrameOf(context);
        }
        JSUnwindFrame = position;
        JSExceptionPending = true;
        if (frame != nullptr && frame->tryHook != nullptr) {
            const TryHook* hook = frame->tryHook;
            // -1 marks a missing part. A catch is preferred, and a finally position is used only
            // if there is none.
            if (hook->catchPosition != -1) {
                context->pc = hook->catchPosition;
                JSHandlerContext = context;
                found = true;
            } else if (hook->finallyPosition != -1) {
                context->pc = hook->finallyPosition;
                JSHandlerContext = context;
                found = true;
            }
        }
    }
    return found;
}

// Gives the address of the field inside the current frame, so it is good only while that frame
// exists and stays at its place.
TryHook** CurrentTryHookSlot() {
    VMCallFrame* frame = FrameOf(CurrentVM);
    return frame != nullptr ? &frame->tryHook : nullptr;
}

// Hands out the running code's locals and marks them as given, so neither VM_ReturnFromCall nor
// VM_Exec frees them. The flag is saved in the frame on a call, so it concerns this invocation
// alone.
TKObjectBase* TakeCurrentLocals() {
    TKObjectBase* scope = nullptr;
    if (CurrentVM != nullptr) {
        scope = CurrentVM->locals;
        CurrentVM->localsGiven = true;
    }
    return scope;
}

// Filled by position, so the order must follow the fields of CodeRunner. The slot count is a
// function because MaxLocalVariableCount can change after this table is built.
const CodeRunner VmCodeRunner = {
    VM_Exec,
    []() -> int32_t { return MaxLocalVariableCount; },
    TakeCurrentLocals,
    CurrentTryHookSlot,
    UnwindToHandler,
};

}  // namespace

const CodeRunner* Executor = &VmCodeRunner;

const CodeRunner* CodeRunner_Install(const CodeRunner* runner) {
    return OwnedTable_Install(Executor, runner, VmCodeRunner);
}
