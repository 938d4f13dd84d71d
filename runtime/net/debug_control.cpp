// The debugger's execution control: pause, run and step, breakpoints with
// their conditions, the break loop, picking an instance with the mouse, the
// evaluation of the expressions the IDE sends and the modal helper thread.
#include <cstring>

#include "platform/threads.h"
#include "platform/timing.h"
#include "runtime/core/code.h"
#include "runtime/core/collector.h"
#include "runtime/core/console.h"
#include "runtime/core/error.h"
#include "runtime/core/error_report.h"
#include "runtime/core/functions.h"
#include "runtime/core/game_header.h"
#include "runtime/core/ibuffer.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/object_base.h"
#include "runtime/core/run_state.h"
#include "runtime/core/runner_state.h"
#include "runtime/core/variable_names.h"
#include "runtime/data/buffer_manager.h"
#include "runtime/io/window_state.h"
#include "runtime/instance/instance.h"
#include "runtime/io/io_state.h"
#include "runtime/net/debug_link.h"
#include "runtime/net/debugger_run.h"
#include "runtime/net/net_server.h"
#include "runtime/render/main_window.h"
#include "runtime/graphics/room.h"
#include "runtime/vm/vm_exec.h"

namespace {

CInstance* EvaluationInstance = nullptr;

// The code entry whose bytecode holds the word at the address, when the
// address is the start of one of its instructions.
bool IsInstructionWord(const uint32_t* address) {
    for (CCode* code = CodeObjectList; code != nullptr; code = code->next) {
        const VMBuffer* buffer = code->code;
        if (buffer == nullptr || buffer->code == nullptr || buffer->size <= 0) continue;
        const uint32_t* first = buffer->code;
        const uint32_t* end = first + buffer->size / 4;
        if (address < first || address >= end) continue;
        for (const uint32_t* p = first; p < end;) {
            if (p == address) return true;
            const BreakpointRow* row = VM_FindBreakpoint(const_cast<uint32_t*>(p));
            const uint32_t word = row != nullptr ? row->savedWord : *p;
            const int length = VM_InstructionLength(word);
            if (length <= 0) break;
            p += length / 4 > 0 ? length / 4 : 1;
        }
        return false;
    }
    return false;
}

void ForgetRow(BreakpointRow* row) {
    if (row == nullptr) return;
    MEM_FREE(const_cast<void*>(row->condition));
    row->condition = nullptr;
    row->conditionSize = 0;
}

}  // namespace

// ---- Pause, run, step ----

void Debug_SetPaused(bool paused) {
    DebuggerRun->Profiler_SetPaused(paused);
    RunState.debuggerPause = paused;
    DebugStepLine = -1;
    DebugStepText = nullptr;
    if (!paused) Window_BringToFront();
}

void Debug_Step(int32_t kind) {
    VMExec* vm = CurrentVM;
    if (vm != nullptr) {
        DebugStepLine = Debug_GetLineNumber(Debug_FindLineEntry(vm->debugTable, vm->currentInstruction),
                                            vm->sourceText, nullptr);
        DebugStepText = vm->sourceText;
        DebugStepDepth = vm->callDepth;
    } else {
        DebugStepText = nullptr;
        DebugStepDepth = 0;
        DebugStepLine = -1;
    }
    RunState.debuggerPause = false;
    DebugStepMode = kind;
}

// ---- Breakpoints ----

void Debug_ClearBreakpoints() {
    // The code gets its own words back wherever the table is emptied from.
    VM_RestoreBreakpoints();
    for (BreakpointRow& row : BreakpointTable) ForgetRow(&row);
    VM_ClearBreakpoints();
}

void Debug_SetBreakpoints(const uint8_t* request, uint32_t size) {
    const int index = BufferManager_CreateFromMemory(const_cast<uint8_t*>(request), static_cast<int>(size), false);
    IBuffer* in = BufferManager_Get(index);
    if (in == nullptr) return;
    Debug_ResetRequestState();
    for (int i = 0; i < 4; ++i) Debug_ReadU32(in);
    const int32_t n = Debug_ReadCount(in, ArchiveHasLayers ? 16 : 12, "breakpoint records");
    for (int32_t i = 0; i < n && !Debug_RequestFailed(); ++i) {
        const uint64_t address = Debug_ReadU64(in);
        const uint32_t set = Debug_ReadU32(in);
        uint8_t* condition = nullptr;
        uint32_t conditionSize = 0;
        if (ArchiveHasLayers) {
            const int32_t length = Debug_ReadS32(in);
            if (length > 0) {
                if (in->position + static_cast<int64_t>(length) > in->size) {
                    Debug_ReadU64(in);  // marks the request as cut short
                    while (!Debug_RequestFailed()) Debug_ReadU64(in);
                    break;
                }
                condition = static_cast<uint8_t*>(MEM_ALLOC(static_cast<uint32_t>(length)));
                in->ReadBytes(condition, 1, length);
                conditionSize = static_cast<uint32_t>(length);
            }
        }
        if (Debug_RequestFailed()) {
            MEM_FREE(condition);
            break;
        }
        auto* word = reinterpret_cast<uint32_t*>(static_cast<uintptr_t>(address));
        if (set == 0) {
            ForgetRow(VM_FindBreakpoint(word));
            VM_RemoveBreakpoint(word);
            MEM_FREE(condition);
            continue;
        }
        // Only the start of an instruction of loaded bytecode takes a break word.
        if ((address & 3) != 0 || !IsInstructionWord(word)) {
            DebugConsole->Output("Debugger: breakpoint at 0x%llx refused: not an instruction of loaded code\n",
                                 static_cast<unsigned long long>(address));
            MEM_FREE(condition);
            continue;
        }
        if (VM_FindBreakpoint(word) != nullptr) {
            MEM_FREE(condition);  // the first condition stays
            continue;
        }
        VM_AddBreakpoint(word, conditionSize, condition);
        if (VM_FindBreakpoint(word) == nullptr) MEM_FREE(condition);  // the table is full
    }
    if (Debug_RequestFailed())
        DebugConsole->Output("Debugger request 9 refused: it ends early or claims more than it holds\n");
    BufferManager_Free(index);
}

// ---- Expressions ----

struct DebugExpression {
    char* name = nullptr;
    uint32_t* code = nullptr;
    int32_t size = 0;
    char** strings = nullptr;
    int32_t stringCount = 0;

    ~DebugExpression() {
        MEM_FREE(name);
        MEM_FREE(code);
        for (int32_t i = 0; i < stringCount; ++i) MEM_FREE(strings[i]);
        MEM_FREE(strings);
    }
};

namespace {

// The word at a byte offset of the code, when the code holds it whole.
uint32_t* WordAt(DebugExpression* e, int64_t offset) {
    if (offset < 0 || (offset & 3) != 0 || offset + 4 > e->size) return nullptr;
    return e->code + offset / 4;
}

// Reads a compiled expression and applies its fix-ups; false (the request
// refused) when it is cut short or points outside its code.
bool ReadExpression(IBuffer* in, DebugExpression* e) {
    e->name = Debug_ReadString(in);
    const int32_t length = Debug_ReadS32(in);
    if (Debug_RequestFailed() || length <= 0 || (length & 3) != 0 || in->position + static_cast<int64_t>(length) > in->size) {
        if (!Debug_RequestFailed()) Debug_RefuseRequest("the expression's code does not fit in the request");
        return false;
    }
    e->code = static_cast<uint32_t*>(MEM_ALLOC(static_cast<uint32_t>(length)));
    in->ReadBytes(e->code, 1, length);
    e->size = length;
    bool fits = true;
    const int32_t variables = Debug_ReadCount(in, 8, "variable references");
    for (int32_t i = 0; i < variables && !Debug_RequestFailed(); ++i) {
        char* name = Debug_ReadString(in);
        const int id = name != nullptr ? Code_Variable_FindAnyId(name) : -1;
        MEM_FREE(name);
        const int32_t places = Debug_ReadCount(in, 4, "variable places");
        for (int32_t k = 0; k < places && !Debug_RequestFailed(); ++k) {
            uint32_t* w = WordAt(e, static_cast<int64_t>(Debug_ReadU32(in)) + 4);
            if (w == nullptr) fits = false;
            else *w = (*w & 0xF0000000u) | (static_cast<uint32_t>(id) & 0x0FFFFFFFu);
        }
    }
    const int32_t functions = Debug_ReadCount(in, 8, "function references");
    for (int32_t i = 0; i < functions && !Debug_RequestFailed(); ++i) {
        char* name = Debug_ReadString(in);
        int index = -1;
        if (name == nullptr || !Function_Find(name, &index)) index = -1;
        MEM_FREE(name);
        const int32_t places = Debug_ReadCount(in, 4, "function places");
        for (int32_t k = 0; k < places && !Debug_RequestFailed(); ++k) {
            uint32_t* w = WordAt(e, static_cast<int64_t>(Debug_ReadU32(in)) + 4);
            if (w == nullptr) fits = false;
            else *w = static_cast<uint32_t>(index);
        }
    }
    const int32_t strings = Debug_ReadCount(in, 4, "strings");
    if (strings > 0) {
        e->strings = static_cast<char**>(MEM_ALLOC_CLEAR(static_cast<uint32_t>(strings) * sizeof(char*)));
        for (int32_t i = 0; i < strings && !Debug_RequestFailed(); ++i) {
            e->strings[i] = Debug_ReadString(in);
            e->stringCount = i + 1;
        }
    }
    const int32_t references = Debug_ReadCount(in, 4, "string references");
    for (int32_t i = 0; i < references && !Debug_RequestFailed(); ++i) {
        uint32_t* w = WordAt(e, static_cast<int64_t>(Debug_ReadU32(in)) - 4);
        if (w == nullptr) fits = false;
        else *w = 0xC0070000u;
    }
    if (!fits && !Debug_RequestFailed())
        DebugConsole->Output("Debugger: expression \"%s\" refused: a reference points outside its code\n",
                             e->name != nullptr ? e->name : "");
    return fits && !Debug_RequestFailed();
}

// Runs an expression's code; result becomes its value.
void EvaluateCode(const char* name, DebugExpression* e, RValue* result) {
    if (EvaluationInstance == nullptr) EvaluationInstance = new CInstance(0.0f, 0.0f, 0, 0, false);
    RValue_Free(result);
    RValue_SetUnset(result);
    const bool savedEvaluating = DebuggerEvaluating;
    const int savedDialog = ErrorDialogFlag;
    DebuggerEvaluating = true;
    ErrorDialogFlag = 0;
    RuntimeErrorRaised = false;
    VMExec* stopped = CurrentVM;
    CInstance* self = stopped != nullptr ? stopped->self : EvaluationInstance;
    CInstance* other = stopped != nullptr ? stopped->other : EvaluationInstance;
    TKObjectBase* locals = stopped != nullptr ? stopped->locals : nullptr;
    const char* const* savedTable = DebugStringTable;
    const int32_t savedCount = DebugStringTableCount;
    DebugStringTable = e->strings;
    DebugStringTableCount = e->stringCount;
    VMBuffer* buffer = new VMBuffer();
    buffer->code = e->code;
    buffer->size = e->size;
    CCode* code = new CCode(-1);
    code->name = "watch";
    code->code = buffer;
    (void)name;
    VM_Exec(code, self, other, result, locals, 0, nullptr, 0, nullptr);
    code->code = nullptr;
    delete code;
    buffer->code = nullptr;
    delete buffer;
    CurrentVM = stopped;
    DebugStringTable = savedTable;
    DebugStringTableCount = savedCount;
    if (RuntimeErrorRaised) RValue_AssignString(result, "Unable to evaluate");
    DebuggerEvaluating = savedEvaluating;
    ErrorDialogFlag = savedDialog;
}

}  // namespace

bool Debug_ReadAndEvaluate(IBuffer* request, RValue* result) {
    DebugExpression e;
    if (!ReadExpression(request, &e)) {
        RValue_Free(result);
        RValue_AssignString(result, "Unable to evaluate");
        return false;
    }
    EvaluateCode(e.name, &e, result);
    return true;
}

double Debug_EvaluateCondition(const void* condition, uint32_t size) {
    const int index = BufferManager_CreateFromMemory(const_cast<void*>(condition), static_cast<int>(size), false);
    IBuffer* in = BufferManager_Get(index);
    if (in == nullptr) return 1.0;
    const bool savedFailed = Debug_RequestFailed();
    Debug_ResetRequestState();
    RValue result;
    RValue_SetUndefined(&result);
    double value = 1.0;
    if (Debug_ReadAndEvaluate(in, &result)) {
        // A condition that is not a number breaks (as one that raised an error).
        if (result.Kind() == KIND_NUMBER || result.Kind() == KIND_BOOL) value = result.val;
        else if (result.Kind() == KIND_INT32) value = result.v32;
        else if (result.Kind() == KIND_INT64) value = static_cast<double>(result.v64);
    } else {
        RuntimeErrorRaised = true;  // an unreadable condition breaks
    }
    RValue_Free(&result);
    Debug_ResetRequestState();
    if (savedFailed) Debug_ReadU32(in);  // keeps an outer request's failure
    BufferManager_Free(index);
    return value;
}

// ---- The break loop ----

namespace {
bool RunBreakLoop() {
    DebugBreakRequested = false;
    RunState.debuggerPause = true;
    DebuggerRun->Profiler_SetPaused(true);
    for (;;) {
        Debug_PickInstance();
        DebugLink.lastTick = Timing_GetTime();
        DebugLastTick = DebugLink.lastTick;
        ProcessMessages();
        Debug_PollServer();
        if (DebugStepMode >= 0) return true;
        if (!RunState.debuggerPause) return false;
        if (RunState.running == 0 || DebugLink.server == nullptr) return false;
        Timing_Sleep(1000);
    }
}
}  // namespace

void Debug_BreakLoop(const char* pendingError) {
    // Code run to answer a request (a watch) does not hold the game again.
    if (DebugLink.server == nullptr || Debug_Answering()) return;
    if (pendingError != nullptr) {
        MEM_FREE(DebugLink.pendingError);
        DebugLink.pendingError = String_Copy(pendingError);
    }
    RunBreakLoop();
    MEM_FREE(DebugLink.pendingError);
    DebugLink.pendingError = nullptr;
}

void Debug_PickInstance() {
    const bool down = IOLive.mouseDown[0] != 0;
    if (down == DebugLink.lastMouseDown) return;
    DebugLink.lastMouseDown = down;
    if (!down) return;
    DebugLink.selectedInstance = -1;
    const auto x = static_cast<float>(GetMouseRoomX(0));
    const auto y = static_cast<float>(GetMouseRoomY(0));
    if (CurrentRoom == nullptr) return;
    for (CInstance* inst = CurrentRoom->active.first; inst != nullptr; inst = inst->next) {
        if (inst->marked || inst->deactivated) continue;
        if (inst->CollisionPoint(x, y, true)) {
            DebugLink.selectedInstance = inst->id;
            return;
        }
    }
}

// ---- The modal helper thread ----

namespace {
uint32_t ModalThreadProc(Thread* thread) {
    Debug_PollServer();
    while (!thread->StopRequested()) {
        Timing_Sleep(16000);
        Debug_PollServer();
    }
    return 0;
}
}  // namespace

void Debug_StartModalThread() {
    DebuggerRun->Profiler_SetPaused(true);
    if (DebugLink.modalThread != nullptr) return;
    DebugBreakRequested = false;
    auto* thread = new Thread();
    if (!thread->Start(ModalThreadProc, nullptr)) {
        delete thread;
        return;
    }
    DebugLink.modalThread = thread;
}

void Debug_StopModalThread() {
    DebuggerRun->Profiler_SetPaused(false);
    Thread* thread = DebugLink.modalThread;
    if (thread == nullptr) return;
    thread->RequestStop();
    thread->WaitForExit();
    delete thread;
    DebugLink.modalThread = nullptr;
}
