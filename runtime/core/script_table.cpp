#include "runtime/core/script_table.h"

#include <cstdio>
#include <cstring>

#include "runtime/core/archive_view.h"
#include "runtime/core/code.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/rvalue.h"
#include "runtime/core/variable_access.h"
#include "runtime/core/game_header.h"
#include "runtime/core/error_report.h"
#include "runtime/core/resource_table.h"

int ScriptTableCount = 0;
CScript** ScriptTableItems = nullptr;
char** ScriptTableNames = nullptr;
int ArgumentCount = 0;
RValue* ArgumentArray = nullptr;

namespace {
constexpr int kArgumentsOnStack = 16;
uint64_t g_tableVersion = 1;
NameIndex g_names;
}  // namespace

void Script_TableChanged() { ++g_tableVersion; }

int Script_FindByName(const char* name) {
    if (name == nullptr || ScriptTableItems == nullptr || ScriptTableNames == nullptr) return -1;
    return g_names.Find(
        name, g_tableVersion, ScriptTableCount, true, [](int i) { return ScriptTableItems[i] != nullptr; },
        [](int i) { return ScriptTableNames[i]; });
}
bool Script_Exists(int index) { return Resource_Exists(ScriptTableCount, ScriptTableItems, index); }
const char* Script_Name(int index) { return Resource_Name(ScriptTableCount, ScriptTableItems, ScriptTableNames, index); }
CScript* Script_Get(int index) { return Resource_Get(ScriptTableCount, ScriptTableItems, index); }
int Script_Count() { return ScriptTableCount; }

void Script_Reset() {
    // The names go too: a reset that kept them would lose them.
    Script_Free();
}

void Script_Free() {
    Script_TableChanged();
    for (int i = 0; i < ScriptTableCount; ++i) {
        if (ScriptTableItems != nullptr && ScriptTableItems[i] != nullptr) CScript_Delete(ScriptTableItems[i]);
        if (ScriptTableNames != nullptr) MEM_FREE(ScriptTableNames[i]);
    }
    MEM_FREE(ScriptTableItems);
    MEM_FREE(ScriptTableNames);
    ScriptTableItems = nullptr;
    ScriptTableNames = nullptr;
    ScriptTableCount = 0;
}

CInstance* Script_GlobalSelf() { return reinterpret_cast<CInstance*>(GlobalObject); }

bool Script_Prepare() {
    for (int i = 0; i < ScriptTableCount; ++i) {
        CScript* script = ScriptTableItems[i];
        if (script == nullptr) continue;
        if (!script->Prepare()) {
            char text[2048];
            std::snprintf(text, sizeof(text), "COMPILATION ERROR in Script: %s\n%s", Script_Name(i),
                          LastErrorText != nullptr && LastErrorText->text != nullptr ? LastErrorText->text : "");
            Error_ShowMessage(text, true);
            return false;
        }
    }
    for (int32_t n = 0; n < GlobalInitCodes.count; ++n) {
        const int32_t index = GlobalInitCodes_Get(n);
        CCode* code = new CCode(index);
        RValue scratch;
        RValue_SetUndefined(&scratch);
        Code_ExecuteChecked(Script_GlobalSelf(), Script_GlobalSelf(), code, &scratch, 0);
        RValue_Free(&scratch);
        delete code;
    }
    if (ScriptObjectMode) {
        for (int i = 0; i < ScriptTableCount; ++i) {
            CScript* script = ScriptTableItems[i];
            if (script == nullptr || script->GetCode() == nullptr || script->GetCode()->codeOffset != 0) continue;
            RValue scratch;
            RValue_SetUndefined(&scratch);
            Script_Run(i, Script_GlobalSelf(), Script_GlobalSelf(), 0, &scratch, nullptr);
            RValue_Free(&scratch);
        }
    }
    return true;
}

bool Script_Run(int index, CInstance* self, CInstance* other, int argc, RValue* result, ScriptArgs* args) {
    RValue* const savedArray = ArgumentArray;
    const int savedCount = ArgumentCount;
    if (!Script_Exists(index)) return false;
    CScript* script = ScriptTableItems[index];
    CCode* code = script->GetCode();
    const bool runs = code == nullptr ||
                      (code->compiledEntry == nullptr && (code->code == nullptr || code->code->size != 0));
    if (!runs) return true;

    RValue* values = args != nullptr ? args->values : nullptr;
    ArgumentCount = argc;
    ArgumentArray = values;
    if (code == nullptr) {
        const ScriptTableEntry* entry = script->compiledEntry;
        if (entry != nullptr && entry->function.script != nullptr) {
            RValue* onStack[kArgumentsOnStack];
            RValue** pointers = onStack;
            if (argc > kArgumentsOnStack)
                pointers = static_cast<RValue**>(MEM_ALLOC(static_cast<uint32_t>(sizeof(RValue*) * argc)));
            for (int i = 0; i < argc; ++i) pointers[i] = values != nullptr ? &values[i] : nullptr;
            entry->function.script(self, other, result, argc, pointers);
            if (pointers != onStack) MEM_FREE(pointers);
        }
    } else {
        Code_ExecuteForResult(self, other, code, result, self != nullptr ? 1 : 0);
    }
    if (values != nullptr) {
        for (int i = 0; i < argc; ++i) {
            RValue_Free(&values[i]);
            RValue_SetUndefined(&values[i]);
        }
    }
    ArgumentArray = savedArray;
    ArgumentCount = savedCount;
    return true;
}
