/*
 * Reads the chain of CallStackFrame objects, either printing it to a console or returning it as an
 * array, and runs a script's compiled function by its table index. The readers reach the innermost
 * frame through CallStackHeadAddress and follow the previous links outwards. Frames built here
 * push onto CallStackHead itself, so the two agree only while the address points at it.
 */
#include "runtime/core/callstack.h"

#include <cstdio>
#include <cstring>

#include "runtime/core/code.h"
#include "runtime/core/console.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/rvalue.h"
#include "runtime/core/script_table.h"

CallStackFrame* CallStackHead = nullptr;
CallStackFrame** CallStackHeadAddress = &CallStackHead;

void CallStack_SetHeadAddress(CallStackFrame** address) {
    CallStackHeadAddress = address != nullptr ? address : &CallStackHead;
}

void CallStack_WriteLines(tagIConsole* console) {
    if (console == nullptr) return;
    for (CallStackFrame* f = CallStack_Head(); f != nullptr; f = f->previous) {
        const char* name = f->functionName != nullptr ? f->functionName : "";
        if (f->line >= 0) console->Output("called from - %s (line %d)\n", name, f->line);
        else console->Output("called from - %s\n", name);
    }
}

void F_DebugGetCallstack(RValue& result, CInstance*, CInstance*, int, RValue*) {
    int n = 0;
    for (CallStackFrame* f = CallStack_Head(); f != nullptr; f = f->previous) ++n;
    // Growing to item n makes one row of n + 1 items, all the number 0.
    RValue_Free(&result);
    RValue_GetArrayElementForWrite(&result, n);
    int k = 0;
    // Item n is left untouched and keeps its 0 as the end mark: two frames fill items 0 and 1, and
    // item 2 stays 0.
    for (CallStackFrame* f = CallStack_Head(); f != nullptr && k < n; f = f->previous, ++k) {
        const char* name = f->functionName != nullptr ? f->functionName : "";
        RValue* item = RValue_GetArrayElementForWrite(&result, k);
        if (f->line < 0) {
            RValue_AssignString(item, name);
            continue;
        }
        // The 16 extra bytes hold the colon, the digits and the terminating zero.
        size_t size = std::strlen(name) + 16;
        char* text = static_cast<char*>(MEM_ALLOC(static_cast<uint32_t>(size)));
        std::snprintf(text, size, "%s:%d", name, f->line + 1);
        RValue_AssignString(item, text);
        MEM_FREE(text);
    }
}

RValue* script_execute_typed(CInstance* self, CInstance* other, RValue* result, int argc, int scriptIndex, RValue** args) {
    // The result becomes 0 before any check, so every early return leaves a number in it.
    RValue_Free(result);
    RValue_SetNumber(result, 0.0);
    if (scriptIndex < 0 || scriptIndex >= ScriptTableCount || ScriptTableItems == nullptr) return result;
    CScript* script = ScriptTableItems[scriptIndex];
    if (script == nullptr) return result;
    const ScriptTableEntry* entry = script->compiledEntry;
    // A script with no entry, bytecode or text of its own is looked up by code index; the entry
    // found is used for this call and not stored.
    if (entry == nullptr && script->code == nullptr && script->text == nullptr && script->codeIndex >= 0 &&
        script->codeIndex < CompiledFunctionCount && CompiledFunctionTable != nullptr)
        entry = &CompiledFunctionTable[script->codeIndex];
    if (entry != nullptr && entry->function.script != nullptr) entry->function.script(self, other, result, argc, args);
    return result;
}
