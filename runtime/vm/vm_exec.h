// The bytecode machine: the context of one run, its call frames, the
// instruction format helpers and the handlers of the opcode table.
#pragma once

#include <cstdint>

#include "runtime/core/code.h"
#include "runtime/core/fwd.h"

class tagIConsole;
class CScript;
struct TryHook;

// The context of one VM_Exec run. The first three fields are what the error
// entry touches to stop a run.
struct VMExec {
    int32_t pc = 0;         // byte offset of the next instruction
    int32_t codeSize = 0;   // size in bytes of the current code
    int32_t callDepth = 0;  // bytecode calls in progress inside this run

    VMExec* child = nullptr;
    VMExec* parent = nullptr;
    uint8_t* stackBase = nullptr;
    int32_t stackSize = 0;
    bool localsGiven = false;
    TKObjectBase* locals = nullptr;
    CInstance* self = nullptr;
    CInstance* other = nullptr;
    uint32_t* codeWords = nullptr;
    VMBuffer* codeBuffer = nullptr;
    VMBuffer* debugTable = nullptr;
    const char* sourceText = nullptr;
    const char* codeName = nullptr;
    int32_t codeIndex = -1;
    uint8_t* framePosition = nullptr;
    int32_t currentInstruction = 0;
    int32_t nextOrdinal = 0;
    VMHandler* handlers = nullptr;
    int32_t* instructionIndex = nullptr;
    // The argument globals of the caller, restored when the run ends.
    int32_t savedArgumentCount = 0;
    RValue* savedArgumentArray = nullptr;
};

// A runtime error inside a run: reported, or the run stopped while the
// debugger evaluates.
void VM_Error(VMExec* vm, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The caller's state a script call leaves on the value stack below its arguments.
struct VMCallFrame {
    int32_t callerPc;
    int32_t callerArgumentCount;
    int64_t callerFrame;  // distance from the top of the stack block, -1 none
    CInstance* callerSelf;
    CInstance* callerOther;
    TKObjectBase* argumentsObject;
    VMBuffer* callerCode;  // NULL: the frame VM_Exec lays under its arguments
    VMBuffer* callerDebugTable;
    const char* callerSourceText;
    const char* callerCodeName;
    int32_t callerCodeIndex;
    TryHook* tryHook;
    bool callerLocalsGiven;
    TKObjectBase* callerLocals;
    int64_t callerArgumentArray;  // distance from the top of the stack block, -1 outside it
    RValue* callerArgumentArrayOutside;  // the saved array when it lies outside the stack
};

// Type codes of operands and stack entries.
enum VMType : int {
    VM_DOUBLE = 0,
    VM_FLOAT = 1,
    VM_INT32 = 2,
    VM_INT64 = 3,
    VM_BOOL = 4,
    VM_VARIABLE = 5,
    VM_STRING = 6,
    VM_DEBUG_STRING = 7,
    VM_DELETE = 8,
    VM_UNDEFINED = 9,
    VM_IMMEDIATE = 15,
};

constexpr int VM_STACK_CHUNK = 16384;
constexpr uint32_t VM_OPERAND_BIT = 1u << 30;
constexpr uint32_t VM_BREAK_WORD = 0xFF0F0000u;

// Globals of the machine.
extern VMExec* CurrentVM;
extern int32_t MaxLocalVariableCount;
extern bool VariableNotFound;
extern bool DebuggerConnected;
extern int32_t DebugStepMode;
extern bool DebugBreakRequested;
extern const char* DebugStepText;
extern int32_t DebugStepLine;
extern int32_t DebugStepDepth;
extern int32_t DebugPollCounter;
extern int64_t DebugLastTick;
extern int32_t VMBranchCounter;
// Runs in progress one inside another (through built-ins that start runs), and
// the depth at which a new run reports "Stack overflow..." instead of running.
extern int32_t VMNestedRuns;
constexpr int32_t VM_MAX_NESTED_RUNS = 256;
// Disassembles every code object before it runs; nothing turns it on.
extern bool VMDisassembleSwitch;
// The debugger's string table of an expression being evaluated.
extern const char* const* DebugStringTable;
extern int32_t DebugStringTableCount;

// Instruction format.
int VM_TypeSize(int type);
const char* VM_OpcodeName(int opcodeByte);
const char* VM_TypeSuffix(int type);
int VM_InstructionLength(uint32_t word);
// Converts one instruction word of the older layout.
uint32_t VM_ConvertOldWord(uint32_t word);
int VM_DisassembleInstruction(const char* codeName, const uint32_t* code, int offset, tagIConsole* console);
void VM_Disassemble(const char* codeName, const VMBuffer* buffer, tagIConsole* console);
const int32_t* Debug_FindLineEntry(const VMBuffer* table, int codeOffset);
int Debug_GetLineNumber(const int32_t* pair, const char* source, char** outName);
const char* Debug_GetSourceLine(const int32_t* pair, const char* source);

// Entry points of the machine for the code objects and the script objects.
extern const VMHandler VM_OpcodeTable[32];
uint8_t* DoPopLocal(uint32_t word, uint8_t* sp, uint32_t* operand, VMExec* vm);
uint8_t* DoConvInt32ToVariable(uint32_t word, uint8_t* sp, uint32_t* operand, VMExec* vm);
uint8_t* VM_CallBuiltinFast(uint32_t word, uint8_t* sp, uint32_t* operand, VMExec* vm);
uint8_t* VM_CallScriptFast(uint32_t word, uint8_t* sp, uint32_t* operand, VMExec* vm);
uint8_t* DoCall(uint32_t word, uint8_t* sp, uint32_t* operand, VMExec* vm);
// Name of the code the bytecode machine is running, NULL when none runs.
const char* VM_CurrentCodeName();
void VM_Exec(CCode* code, CInstance* self, CInstance* other, RValue* result, TKObjectBase* locals, int argc,
             RValue* args, int flag, TKObjectBase* argumentsObject);

// The running bytecode's call chain for the memory log: the executing code's
// name and line first, then one entry per call frame, innermost first; the
// count given back is at most max (0 when no bytecode runs).
int VM_GetCallChain(const char** names, int* lines, int max);

// The run, the loops, calls and returns.
void VM_RunLoop(VMExec* vm, RValue* result);
void VM_Interpret(VMExec* vm, RValue* result, int ignored);
uint8_t* VM_CallScript(CScript* script, int argc, uint8_t* args, VMExec* vm, TKObjectBase* locals,
                       TKObjectBase* argumentsObject);
uint8_t* VM_ReturnFromCall(uint8_t* sp, VMExec* vm);
uint8_t* VM_GrowStack(uint8_t* sp, VMExec* vm);
// Takes the top entry of a declared type as a value (script-object rules).
uint8_t* VM_PopAsValue(int type, uint8_t* sp, RValue* out);

// The debugger's breakpoint table.
struct BreakpointRow {
    uint32_t savedWord;
    uint32_t* address;  // NULL: a free row
    uint32_t conditionSize;
    const void* condition;
};
constexpr int VM_BREAKPOINT_ROWS = 256;
constexpr uint32_t VM_BREAKPOINT_WORD = 0xFFFF0000u;
extern BreakpointRow BreakpointTable[VM_BREAKPOINT_ROWS];
extern uint32_t BreakpointCounter;
void VM_Init();
void VM_ClearBreakpoints();
void VM_AddBreakpoint(uint32_t* address, uint32_t conditionSize, const void* condition);
void VM_RemoveBreakpoint(uint32_t* address);
BreakpointRow* VM_FindBreakpoint(uint32_t* address);
void VM_PatchBreakpoints();
void VM_RestoreBreakpoints();

// Handlers.
#define VM_HANDLER(NAME) uint8_t* NAME(uint32_t word, uint8_t* sp, uint32_t* operand, VMExec* vm)
VM_HANDLER(Push);
VM_HANDLER(PushLoc);
VM_HANDLER(PushGlb);
VM_HANDLER(DoPushBuiltin);
VM_HANDLER(PushI);
VM_HANDLER(Pop);
VM_HANDLER(DoDup);
VM_HANDLER(DoConv);
VM_HANDLER(DoMul);
VM_HANDLER(DoDiv);
VM_HANDLER(DoRem);
VM_HANDLER(DoMod);
VM_HANDLER(DoAdd);
VM_HANDLER(DoSub);
VM_HANDLER(DoAnd);
VM_HANDLER(DoOr);
VM_HANDLER(DoXor);
VM_HANDLER(DoNeg);
VM_HANDLER(DoNot);
VM_HANDLER(DoShl);
VM_HANDLER(DoShr);
VM_HANDLER(DoSet);
VM_HANDLER(B);
VM_HANDLER(Bt);
VM_HANDLER(Bf);
VM_HANDLER(PushEnv);
VM_HANDLER(PopEnv);
VM_HANDLER(Ret);
VM_HANDLER(Exit);
VM_HANDLER(DoPopNull);
VM_HANDLER(Break);
