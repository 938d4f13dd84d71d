// The built-in function table, lookup by name and the call by index.
#include "runtime/core/functions.h"

#include <cstring>

#include "runtime/core/argget.h"
#include "runtime/core/frame_guard.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/script_table.h"

FunctionEntry* FunctionTable = nullptr;
int FunctionTableCount = 0;
int FunctionTableCapacity = 0;
FunctionEntry* CurrentFunction = nullptr;
bool CompiledCodeFlag = false;
uint8_t RunnerCheckedMode = 1;

namespace {

constexpr int FUNCTION_TABLE_GROWTH = 500;
// Argument copies up to this count live in a fixed array; more go to alloca.
constexpr int CALL_FIXED_ARGS = 8;

}  // namespace

void Function_Add(const char* name, BuiltinFunction fn, int argCount, uint8_t flag) {
    if (FunctionTableCount == FunctionTableCapacity) {
        int capacity = FunctionTableCapacity + FUNCTION_TABLE_GROWTH;
        uint32_t bytes = static_cast<uint32_t>(capacity) * sizeof(FunctionEntry);
        FunctionTable = static_cast<FunctionEntry*>(FunctionTable == nullptr ? MEM_ALLOC(bytes)
                                                                              : MEM_REALLOC(FunctionTable, bytes));
        FunctionTableCapacity = capacity;
    }
    FunctionEntry* row = &FunctionTable[FunctionTableCount++];
    // Names are at most 63 bytes; a longer one is cut to keep the row terminated.
    size_t length = name != nullptr ? strnlen(name, sizeof(row->name) - 1) : 0;
    if (length != 0) std::memcpy(row->name, name, length);
    std::memset(row->name + length, 0, sizeof(row->name) - length);
    row->fn = fn;
    row->argCount = argCount;
    row->spare = -1;
    row->flag = flag;
}

bool Function_Find(const char* name, int* outId) {
    *outId = -1;
    if (name == nullptr || name[0] == '\0') return false;

    int script = Script_FindByName(name);
    if (script >= 0) {
        *outId = CALLABLE_SCRIPT_BASE + script;
        return true;
    }
    int extension = Extensions->find(name);
    if (extension >= 0) {
        *outId = CALLABLE_EXTENSION_BASE + extension;
        return true;
    }
    if (!CompiledCodeFlag && std::strcmp(name, "script_execute") == 0) {
        *outId = CALLABLE_SCRIPT_EXECUTE;
        return true;
    }
    for (int i = 0; i < FunctionTableCount; ++i) {
        if (std::strcmp(FunctionTable[i].name, name) == 0) {
            *outId = i;
            return true;
        }
    }
    return false;
}

void Function_GetInfo(int index, const char** outName, BuiltinFunction* outFn, int* outArgCount) {
    if (index < 0 || index >= FunctionTableCount) return;
    const FunctionEntry& row = FunctionTable[index];
    if (outName != nullptr) *outName = row.name;
    if (outFn != nullptr) *outFn = row.fn;
    if (outArgCount != nullptr) *outArgCount = row.argCount;
}

void Function_Replace(const char* name, BuiltinFunction fn) {
    if (name == nullptr) return;
    for (int i = 0; i < FunctionTableCount; ++i) {
        if (std::strcmp(FunctionTable[i].name, name) == 0) {
            FunctionTable[i].fn = fn;
            return;
        }
    }
}

void Function_Free() {
    if (FunctionTable != nullptr) MEM_FREE(FunctionTable);
    FunctionTable = nullptr;
    FunctionTableCount = 0;
    FunctionTableCapacity = 0;
}

RValue* CallBuiltinByIndex(CInstance* self, CInstance* other, RValue* result, int argc, int index, RValue** args) {
    // A unit of the frame guard's work, checked before anything is changed.
    FrameGuard_Work(1);
    FunctionEntry* row = &FunctionTable[index];

    // Borrowed 16-byte copies: no references are taken and none are dropped.
    RValue fixed[CALL_FIXED_ARGS];
    RValue* copies = fixed;
    if (argc > CALL_FIXED_ARGS) copies = static_cast<RValue*>(__builtin_alloca(sizeof(RValue) * argc));
    bool resultIsArgument = false;
    for (int i = 0; i < argc; ++i) {
        copies[i] = *args[i];
        resultIsArgument |= args[i] == result;
    }

    // The result is cleared before the call. When the caller passed the result
    // value as an argument too, its reference is dropped only after the call,
    // so the borrowed copy stays valid while the built-in runs.
    RValue previous;
    if (resultIsArgument) {
        previous = *result;
    } else if (RValue_HoldsReference(result)) {
        RValue::ReleasePayload(result);
    }
    RValue_SetUndefined(result);

    {
        // Put back also when a frame cut ends the call.
        struct Current {
            FunctionEntry* saved = CurrentFunction;
            ~Current() { CurrentFunction = saved; }
        } current;
        CurrentFunction = row;
        row->fn(*result, self, other, argc, copies);
    }

    if (resultIsArgument && RValue_HoldsReference(&previous)) {
        // The array's owner was the result value; hand it to the copy so the
        // release clears it.
        if (previous.Kind() == KIND_ARRAY && previous.arr != nullptr && previous.arr->owner == result)
            previous.arr->owner = &previous;
        RValue::ReleasePayload(&previous);
    }
    return result;
}

void Function_ResolveRefs(FunctionRef* refs) {
    if (refs == nullptr) return;
    for (FunctionRef* ref = refs; ref->name != nullptr; ++ref) {
        int id;
        Function_Find(ref->name, &id);
        ref->index = id;
    }
}

void Runner_SetReleaseMode(uint8_t checked) {
    RunnerCheckedMode = checked;
    ReleaseModes->dsGridAccessors(checked);
    ReleaseModes->vertexWriters(checked);
}

void F_ZdlReleaseMode(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
    double on = argc >= 1 ? TKGetReal(args, 0) : 0.0;
    Runner_SetReleaseMode(on < 0.5 ? 1 : 0);
}
