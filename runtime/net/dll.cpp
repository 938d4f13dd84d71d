/*
 * Lets game scripts define and call functions of native libraries. DLL_Define opens a library, or
 * reuses one already open, finds the export and adds a row to ExternalFunctionTable; the row's
 * index is the id scripts pass back. DLL_Call turns script values into doubles and C strings, and
 * CallThunk casts the export to a matching function type. DLL_Free closes a library but leaves its
 * rows, so other ids keep their meaning. The F_ functions at the end check script arguments and
 * pass them to these entry points.
 */
#include "runtime/net/dll.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/shared_library.h"
#include "runtime/core/argget.h"
#include "runtime/core/command_line_flags.h"
#include "runtime/core/console.h"
#include "runtime/core/error_report.h"
#include "runtime/core/functions.h"
#include "runtime/core/game_header.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/strings.h"
#include "runtime/data/async_requests.h"
#include "runtime/data/ds_entry_points.h"
#include "runtime/data/ds_tables.h"
#include "runtime/data/load_save.h"

// "used" counts the defined rows and "length" the allocated ones. Rows are not moved or removed
// before DLL_ClearTable, because scripts hold their indexes.
ExternalFunctionTableType ExternalFunctionTable = {0, nullptr, 0};

namespace {

// The four services handed to a library's "RegisterCallbacks" export.
void CallbackPostEvent(int map, int subtype) { PostAsyncEventWithMap(map, subtype); }

// The library passes three arguments per entry, in the order key, number, text: a count of 2 reads
// six. The order of the va_arg lines must match, as nothing checks the types.
int CallbackCreateMap(int count, ...) {
    std::vector<DsMapEntry> entries;
    std::va_list list;
    va_start(list, count);
    for (int i = 0; i < count; ++i) {
        DsMapEntry e;
        e.key = va_arg(list, const char*);
        e.number = va_arg(list, double);
        e.text = va_arg(list, const char*);
        entries.push_back(e);
    }
    va_end(list);
    return CreateDsMap(count, entries.data());
}

void CallbackAddDouble(int map, const char* key, double value) { DsMapAddDoubleLocked(map, key, value); }
void CallbackAddString(int map, const char* key, const char* value) { DsMapAddStringLocked(map, key, value); }

using RegisterFn = void (*)(void*, void*, void*, void*);

// The path a library name loads from: a file of the program's folder; empty
// when there is none (libraries are never searched for elsewhere).
// A name with a folder part ("/", "\\" or "..") is refused.
std::string ResolveLibrary(const char* name) {
    // The ".." test matches anywhere in the name, so "my..lib.dll" is refused as well.
    if (std::strchr(name, '/') != nullptr || std::strchr(name, '\\') != nullptr || std::strstr(name, "..") != nullptr)
        return std::string();
    if (!LoadSave_ReadFileExists(name)) return std::string();
    char path[1024];
    LoadSave_GetReadFileName(path, sizeof(path), name);
    return path;
}

// Calls the entry with arguments of the exact native types, in order.
template <typename R, typename... Done>
R CallMixed(void* entry, const DLL_Function* f, int i, const double* reals, char* const* texts, Done... done) {
    // Each level of the recursion adds one argument and its type to Done; at the end the entry is
    // cast to exactly that signature. Kinds {0, 1} end in a call through R (*)(double, const
    // char*).
    if (i == f->argCount) return reinterpret_cast<R (*)(Done...)>(entry)(done...);
    // Stops the compiler from expanding further than four arguments. Each argument doubles the
    // signatures, so four already give 1 + 2 + 4 + 8 + 16 = 31 for one result type. The other
    // branch is not reached from CallThunk, which sends longer calls to CallReals.
    if constexpr (sizeof...(Done) < 4) {
        if (f->argKinds[i] != 0)
            return CallMixed<R, Done..., const char*>(entry, f, i + 1, reals, texts, done..., texts[i]);
        return CallMixed<R, Done..., double>(entry, f, i + 1, reals, texts, done..., reals[i]);
    } else {
        return R{};
    }
}

// Ignores its index, so expanding a pack of N indexes yields N parameters of type double.
template <size_t>
using RealArg = double;

template <typename R, size_t... I>
R CallRealsN(void* entry, const double* reals, std::index_sequence<I...>) {
    return reinterpret_cast<R (*)(RealArg<I>...)>(entry)(reals[I]...);
}

template <typename R>
R CallReals(void* entry, int count, const double* reals) {
    // Turns the runtime count into a compile-time one, since the function type must be fixed at
    // compile time. Counts up to 4 go through CallMixed, and DLL_Define refuses more than 16.
    switch (count) {
        case 5: return CallRealsN<R>(entry, reals, std::make_index_sequence<5>{});
        case 6: return CallRealsN<R>(entry, reals, std::make_index_sequence<6>{});
        case 7: return CallRealsN<R>(entry, reals, std::make_index_sequence<7>{});
        case 8: return CallRealsN<R>(entry, reals, std::make_index_sequence<8>{});
        case 9: return CallRealsN<R>(entry, reals, std::make_index_sequence<9>{});
        case 10: return CallRealsN<R>(entry, reals, std::make_index_sequence<10>{});
        case 11: return CallRealsN<R>(entry, reals, std::make_index_sequence<11>{});
        case 12: return CallRealsN<R>(entry, reals, std::make_index_sequence<12>{});
        case 13: return CallRealsN<R>(entry, reals, std::make_index_sequence<13>{});
        case 14: return CallRealsN<R>(entry, reals, std::make_index_sequence<14>{});
        case 15: return CallRealsN<R>(entry, reals, std::make_index_sequence<15>{});
        case 16: return CallRealsN<R>(entry, reals, std::make_index_sequence<16>{});
        default: return R{};
    }
}

// One native call; both conventions of the definition use the platform's own.
void CallThunk(const DLL_Function* f, const double* reals, char* const* texts, RValue* result) {
    // The result is left as it was, which is the 0 that DLL_Call stored before.
    if (SkipExternalCalls) return;
    // The result type has to be known before the call, because a double and a pointer are returned
    // in different places.
    if (f->resultIsString != 0) {
        const char* text = f->argCount <= 4 ? CallMixed<const char*>(f->entry, f, 0, reals, texts)
                                            : CallReals<const char*>(f->entry, f->argCount, reals);
        // A null text from the library becomes an empty string, so the script always receives a
        // string.
        RValue_AssignString(result, text != nullptr ? text : "");
    } else {
        const double value = f->argCount <= 4 ? CallMixed<double>(f->entry, f, 0, reals, texts)
                                              : CallReals<double>(f->entry, f->argCount, reals);
        RValue_SetNumber(result, value);
    }
}

void DllReport(const char* message) { Error_ReportRuntime(message, false); }

}  // namespace

// Returns the new id, or -1 on failure. The unnamed third parameter, the calling convention, has
// no effect. The argument checks come before the library is opened, so a definition they refuse
// loads nothing.
int DLL_Define(const char* library, const char* function, int, int argCount, const int* argKinds,
               int resultIsString) {
    if (library == nullptr || function == nullptr) return -1;
    if (argCount > 16) {
        DebugConsole->Output("ERROR :: DLL_Define :: function %s has too many parameters (limit 16) - has %d\n",
                             function, argCount);
        return -1;
    }
    if (argCount < 0) argCount = 0;
    // Above four arguments CallReals makes the call, and it passes doubles only.
    if (argCount > 4) {
        for (int i = 0; i < argCount; ++i) {
            if (argKinds[i] != 0) {
                DebugConsole->Output(
                    "ERROR :: DLL_Define :: function %s has more than 4 parameters and they are not all numbers\n",
                    function);
                return -1;
            }
        }
    }
    const std::string path = ResolveLibrary(library);
    void* module = nullptr;
    // Rows with the same path share one module. The search runs to the end so that the last match
    // wins: after a free, the older rows hold null while a later definition holds the open module.
    for (int i = 0; i < ExternalFunctionTable.used; ++i) {
        const DLL_Function* f = ExternalFunctionTable.items[i];
        if (!path.empty() && std::strcmp(f->libraryPath, path.c_str()) == 0) module = f->module;
    }
    if (module == nullptr) {
        std::string reason;
        if (!path.empty()) module = Library_Open(path.c_str(), &reason);
        if (module == nullptr) {
            // An unresolved name never reaches Library_Open, so there is no last error to report
            // and 2 is printed instead.
            OutputConsole->Output("LoadLibraryA failed with error code %d\n",
                                  path.empty() ? 2 : Library_LastErrorCode());
            return -1;
        }
    }
    // Grows by five rows at a time: 0, 5, 10. The new places must be null, as the slot test below
    // and DLL_ClearTable both rely on it.
    if (ExternalFunctionTable.used >= ExternalFunctionTable.length) {
        const int length = ExternalFunctionTable.length + 5;
        ExternalFunctionTable.items = static_cast<DLL_Function**>(
            MEM_REALLOC(ExternalFunctionTable.items, static_cast<uint32_t>(sizeof(DLL_Function*) * length)));
        for (int i = ExternalFunctionTable.length; i < length; ++i) ExternalFunctionTable.items[i] = nullptr;
        ExternalFunctionTable.length = length;
    }
    DLL_Function*& slot = ExternalFunctionTable.items[ExternalFunctionTable.used];
    // The row may be left from a definition whose export was not found: such a row stays allocated
    // but is not counted. Its strings are released before it is filled again.
    if (slot == nullptr) slot = new DLL_Function{};
    MEM_FREE(slot->libraryPath);
    MEM_FREE(slot->functionName);
    *slot = DLL_Function{};
    slot->libraryPath = String_Copy(path.c_str());
    slot->module = module;
    slot->functionName = String_Copy(function);
    slot->entry = Library_Symbol(module, function);
    slot->stdcall = 0;
    if (slot->entry == nullptr) {
        int bytes = 0;
        // Without a plain export, the 32-bit stdcall name is tried. It ends in the byte size of
        // the arguments, 8 for a number and 4 for a string: f with one of each becomes "_f@12".
        for (int i = 0; i < argCount; ++i) bytes += argKinds[i] == 0 ? 8 : 4;
        char decorated[600];
        std::snprintf(decorated, sizeof(decorated), "_%s@%d", function, bytes);
        slot->entry = Library_Symbol(module, decorated);
        slot->stdcall = 1;
    }
    // Leaves before "used" is raised, so the next definition takes the same row.
    if (slot->entry == nullptr) return -1;
    const int id = ExternalFunctionTable.used++;
    slot->argCount = argCount;
    // Kinds are reduced to 0 or 1, and places past argCount are cleared.
    for (int i = 0; i < 16; ++i) slot->argKinds[i] = i < argCount && argKinds[i] != 0 ? 1 : 0;
    slot->resultIsString = resultIsString != 0 ? 1 : 0;
    // Matches the words anywhere in the name. Such an export is called at once, while it is being
    // defined, and takes the four callbacks in this fixed order.
    if (std::strstr(function, "RegisterCallbacks") != nullptr) {
        reinterpret_cast<RegisterFn>(slot->entry)(reinterpret_cast<void*>(&CallbackPostEvent),
                                                  reinterpret_cast<void*>(&CallbackCreateMap),
                                                  reinterpret_cast<void*>(&CallbackAddDouble),
                                                  reinterpret_cast<void*>(&CallbackAddString));
    }
    return id;
}

void DLL_Call(int id, int argCount, RValue* args, RValue* result) {
    // The result is set to 0 first, so every early return below hands the script a 0.
    RValue_Free(result);
    RValue_SetNumber(result, 0);
    if (id < 0 || id >= ExternalFunctionTable.used) return;
    const DLL_Function* f = ExternalFunctionTable.items[id];
    // A freed library leaves a null module in its rows, which ends the call here before the stale
    // entry is used.
    if (argCount != f->argCount || f->module == nullptr) return;
    double reals[17] = {};
    char* texts[17] = {};
    // A string value fills both arrays, and CallMixed later picks one by the defined kind, not by
    // the kind of the value. A value that fits neither branch stays 0 and null.
    for (int i = 0; i < argCount; ++i) {
        const uint32_t kind = args[i].Kind();
        if (kind == KIND_NUMBER || kind == KIND_STRING || kind == KIND_OBJECT || kind == KIND_INT32 ||
            kind == KIND_INT64 || kind == KIND_BOOL) {
            const double v = TKGetReal(args, i);
            // NaN and infinities reach the library as 0.
            reals[i] = std::isfinite(v) ? v : 0.0;
        }
        if (kind == KIND_STRING) texts[i] = const_cast<char*>(RValue_GetCString(&args[i]));
        else if (kind == KIND_PTR) texts[i] = static_cast<char*>(args[i].ptr);
    }
    CallThunk(f, reals, texts, result);
}

void DLL_Free(const char* library) {
    if (library == nullptr) return;
    bool freed = false;
    for (int i = 0; i < ExternalFunctionTable.used; ++i) {
        DLL_Function* f = ExternalFunctionTable.items[i];
        if (f->module == nullptr || std::strcmp(f->libraryPath, library) != 0) continue;
        // The matching rows share one module, so it is closed once, at the first match.
        if (!freed) Library_Close(f->module);
        freed = true;
    }
    if (!freed) return;
    // Clears the module in all rows of the library, so their ids still exist but calls through
    // them give 0.
    for (int i = 0; i < ExternalFunctionTable.used; ++i) {
        DLL_Function* f = ExternalFunctionTable.items[i];
        if (std::strcmp(f->libraryPath, library) == 0) f->module = nullptr;
    }
}

void DLL_ClearTable() {
    // Runs to "length" and not "used", to release a row left by a failed definition too.
    for (int i = 0; i < ExternalFunctionTable.length; ++i) {
        DLL_Function* f = ExternalFunctionTable.items[i];
        if (f == nullptr) continue;
        MEM_FREE(f->libraryPath);
        MEM_FREE(f->functionName);
        delete f;
    }
    MEM_FREE(ExternalFunctionTable.items);
    ExternalFunctionTable = {0, nullptr, 0};
}

namespace {

#define ARGS RValue& result, CInstance*, CInstance*, int argc, RValue* args

// Only the value 1 means string; any other value counts as a number.
int KindOf(const RValue* args, int index) { return TKGetInt32(args, index) == 1 ? 1 : 0; }

// A failed definition is reported, and the script still receives the -1.
void Defined(RValue& result, int id) {
    if (id == -1) DllReport("Error defining an external function.");
    RValue_SetNumber(&result, id);
}

void F_ExternalDefine(ARGS) {
    RValue_SetNumber(&result, -1);
    // Expects library, function, convention, result kind and count, then one kind per argument, so
    // a count of 2 needs seven values. Testing for five first makes args[4] readable, and both
    // tests together rule out a negative count.
    if (argc < 5 || argc != 5 + TKGetInt32(args, 4)) {
        DllReport("Wrong number of arguments to external_define()");
        return;
    }
    const int count = TKGetInt32(args, 4);
    // Must come before the loop, because kinds has 16 places.
    if (count > 16) {
        DllReport("DLL functions can have at most 16 arguments");
        return;
    }
    int kinds[16] = {};
    for (int i = 0; i < count; ++i) kinds[i] = KindOf(args, 5 + i);
    if (count > 4) {
        for (int i = 0; i < count; ++i) {
            if (kinds[i] != 0) {
                DllReport("DLL functions with more than 4 arguments cannot have string arguments");
                return;
            }
        }
    }
    Defined(result, DLL_Define(TKGetString(args, 0), TKGetString(args, 1), TKGetInt32(args, 2), count, kinds,
                               KindOf(args, 3)));
}

// external_define0 to 4: kinds of the arguments, then the result kind.
template <int N>
void F_ExternalDefineN(ARGS) {
    (void)argc;
    int kinds[16] = {};
    // With N = 3 the argument kinds are at 2 to 4 and the result kind at 5, which makes the six
    // values registered for external_define3.
    for (int i = 0; i < N; ++i) kinds[i] = KindOf(args, 2 + i);
    Defined(result, DLL_Define(TKGetString(args, 0), TKGetString(args, 1), 0, N, kinds, KindOf(args, 2 + N)));
}

// external_define5 to 8: all real arguments, then the result kind.
template <int N>
void F_ExternalDefineReals(ARGS) {
    (void)argc;
    // All zero, which marks every argument as a number; the script passes only the result kind, at
    // index 2.
    const int kinds[16] = {};
    Defined(result, DLL_Define(TKGetString(args, 0), TKGetString(args, 1), 0, N, kinds, KindOf(args, 2)));
}

void F_ExternalCall(ARGS) {
    const int id = argc > 0 ? TKGetInt32(args, 0) : -1;
    if (id < 0) {
        RValue_SetNumber(&result, -1);
        return;
    }
    RValue value;
    RValue_SetNumber(&value, 0);
    // The id is not one of the function's arguments, hence argc - 1. More than 16 arguments skip
    // the call and the script gets 0.
    if (argc - 1 <= 16) DLL_Call(id, argc - 1, args + 1, &value);
    RValue_Free(&result);
    result = value;
}

template <int N>
void F_ExternalCallN(ARGS) {
    (void)argc;
    DLL_Call(TKGetInt32(args, 0), N, args + 1, &result);
}

void F_ExternalFree(ARGS) {
    (void)argc;
    (void)result;
    const char* name = TKGetString(args, 0);
    if (name != nullptr) DLL_Free(name);
}

#undef ARGS

}  // namespace

void DLL_AddFunctions() {
    // With external calls disabled, none of these names is registered.
    if (ExternalCallsDisabled) return;
    // The two functions registered with -1 test argc themselves. The others index args without a
    // test, so their registered counts must match what they read: external_call3 takes 4, the id
    // and three arguments.
    Function_Add("external_define", F_ExternalDefine, -1, 1);
    Function_Add("external_call", F_ExternalCall, -1, 1);
    Function_Add("external_free", F_ExternalFree, 1, 1);
    Function_Add("external_define0", F_ExternalDefineN<0>, 3, 1);
    Function_Add("external_call0", F_ExternalCallN<0>, 1, 1);
    Function_Add("external_define1", F_ExternalDefineN<1>, 4, 1);
    Function_Add("external_call1", F_ExternalCallN<1>, 2, 1);
    Function_Add("external_define2", F_ExternalDefineN<2>, 5, 1);
    Function_Add("external_call2", F_ExternalCallN<2>, 3, 1);
    Function_Add("external_define3", F_ExternalDefineN<3>, 6, 1);
    Function_Add("external_call3", F_ExternalCallN<3>, 4, 1);
    Function_Add("external_define4", F_ExternalDefineN<4>, 7, 1);
    Function_Add("external_call4", F_ExternalCallN<4>, 5, 1);
    Function_Add("external_define5", F_ExternalDefineReals<5>, 3, 1);
    Function_Add("external_call5", F_ExternalCallN<5>, 6, 1);
    Function_Add("external_define6", F_ExternalDefineReals<6>, 3, 1);
    Function_Add("external_call6", F_ExternalCallN<6>, 7, 1);
    Function_Add("external_define7", F_ExternalDefineReals<7>, 3, 1);
    Function_Add("external_call7", F_ExternalCallN<7>, 8, 1);
    Function_Add("external_define8", F_ExternalDefineReals<8>, 3, 1);
    Function_Add("external_call8", F_ExternalCallN<8>, 9, 1);
}
