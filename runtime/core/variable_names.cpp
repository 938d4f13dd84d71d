#include "runtime/core/variable_names.h"

#include <cstring>
#include <new>

#include "runtime/core/code.h"
#include "runtime/core/hashmap.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/strings.h"
#include "runtime/core/variable_access.h"

bool ScopedVariableNames = false;
int32_t UserVariableNameCount = 0;
char** UserVariableNames = nullptr;
VariableNameTable GlobalVariableNames = {0, 0, nullptr};
VariableNameTable InstanceVariableNames = {0, 0, nullptr};
CHashMap* InstanceVariableNameMap = nullptr;
CodeLocalNameTable CodeLocalNames = {0, nullptr};
int32_t GlobalVariableCount = 0;
int32_t InstanceVariableCount = 0;

namespace {

constexpr const char* UNKNOWN_VARIABLE = "<unknown variable>";

void Table_Free(VariableNameTable* t) {
    for (int i = 0; i < t->count; ++i) MEM_FREE(t->items[i]);
    MEM_FREE(t->items);
    *t = {0, 0, nullptr};
}

void Table_Reserve(VariableNameTable* t, int capacity) {
    if (capacity <= t->capacity) return;
    t->items = static_cast<char**>(MEM_REALLOC(t->items, static_cast<uint32_t>(sizeof(char*)) * static_cast<uint32_t>(capacity)));
    for (int i = t->capacity; i < capacity; ++i) t->items[i] = nullptr;
    t->capacity = capacity;
}

// Stores an own copy of the name at the slot; the count becomes at least slot + 1.
void Table_Set(VariableNameTable* t, int slot, const char* name) {
    if (slot >= t->capacity) Table_Reserve(t, slot + 1 > t->capacity * 2 ? slot + 1 : t->capacity * 2);
    MEM_FREE(t->items[slot]);
    t->items[slot] = String_Copy(name);
    if (t->count < slot + 1) t->count = slot + 1;
}

// The first NULL slot below the count, else the count.
int Table_FreeSlot(const VariableNameTable* t) {
    for (int i = 0; i < t->count; ++i)
        if (t->items[i] == nullptr) return i;
    return t->count;
}

int Table_Find(const VariableNameTable* t, const char* name) {
    for (int i = 0; i < t->count; ++i)
        if (t->items[i] != nullptr && std::strcmp(t->items[i], name) == 0) return i;
    return -1;
}

void FreeMap() {
    if (InstanceVariableNameMap == nullptr) return;
    InstanceVariableNameMap->~CHashMap();
    MEM_FREE(InstanceVariableNameMap);
    InstanceVariableNameMap = nullptr;
}

void CreateMap() {
    FreeMap();
    void* block = MEM_ALLOC(sizeof(CHashMap));
    if (block != nullptr) InstanceVariableNameMap = new (block) CHashMap(128);
}

void FreeLocalNames() {
    for (int i = 0; i < CodeLocalNames.count; ++i) {
        CodeLocalNameRow& row = CodeLocalNames.rows[i];
        for (int j = 0; j < row.localCount; ++j) MEM_FREE(row.names[j]);
        MEM_FREE(row.names);
        MEM_FREE(row.codeName);
    }
    MEM_FREE(CodeLocalNames.rows);
    CodeLocalNames = {0, nullptr};
}

uint32_t ReadWord(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// The NUL-terminated archive text at the offset, NULL for 0 or a text that
// does not end inside the archive.
const char* ArchiveText(uint32_t offset, bool* bad) {
    if (offset == 0) return nullptr;
    if (CodeArchive == nullptr || offset >= CodeArchiveSize ||
        std::memchr(CodeArchive + offset, 0, CodeArchiveSize - offset) == nullptr) {
        *bad = true;
        return nullptr;
    }
    return reinterpret_cast<const char*>(CodeArchive + offset);
}

}  // namespace

void Code_Variable_Init(int globalCount, int instanceCount) {
    Table_Free(&GlobalVariableNames);
    Table_Free(&InstanceVariableNames);
    if (globalCount < 0) globalCount = 0;
    if (instanceCount < 0) instanceCount = 0;
    Table_Reserve(&GlobalVariableNames, globalCount);
    Table_Reserve(&InstanceVariableNames, instanceCount);
    GlobalVariableCount = globalCount;
    InstanceVariableCount = instanceCount;
    CreateMap();
}

int Code_Variable_Add(const char* name, int scope, int slot) {
    switch (scope) {
    case VARIABLE_SCOPE_BUILTIN:
        return Variable_BuiltIn_Find(name);
    case VARIABLE_SCOPE_GLOBAL:
        if (slot < 0) return -1;
        Table_Set(&GlobalVariableNames, slot, name);
        return VARIABLE_ID_USER_BASE + slot;
    case VARIABLE_SCOPE_SELF:
        if (slot < 0) return -1;
        if (InstanceVariableNameMap != nullptr && slot < InstanceVariableNames.count && InstanceVariableNames.items[slot] != nullptr &&
            Code_Variable_FindInstanceId(InstanceVariableNames.items[slot]) == slot)
            InstanceVariableNameMap->Delete(InstanceVariableNames.items[slot]);
        Table_Set(&InstanceVariableNames, slot, name);
        // The map keeps the key pointer: give it the table's own copy.
        if (InstanceVariableNameMap != nullptr && name != nullptr) InstanceVariableNameMap->Insert(InstanceVariableNames.items[slot], slot);
        return VARIABLE_ID_USER_BASE + slot;
    default:
        if (slot < 0) return -1;
        return VARIABLE_ID_USER_BASE + slot;
    }
}

int Code_Variable_FindId(const char* name) {
    int builtin = Variable_BuiltIn_Find(name);
    if (builtin >= 0) return builtin;
    return Code_Variable_FindOrAddUser(name);
}

int Code_Variable_FindUser(const char* name) {
    if (name == nullptr) return -1;
    for (int i = 0; i < UserVariableNameCount; ++i)
        if (std::strcmp(UserVariableNames[i], name) == 0) return VARIABLE_ID_USER_BASE + i;
    return -1;
}

int Code_Variable_FindOrAddUser(const char* name) {
    if (name == nullptr) return -1;
    int id = Code_Variable_FindUser(name);
    if (id >= 0) return id;
    int n = UserVariableNameCount + 1;
    UserVariableNames = static_cast<char**>(MEM_REALLOC(UserVariableNames, static_cast<uint32_t>(sizeof(char*)) * static_cast<uint32_t>(n)));
    UserVariableNames[n - 1] = String_Copy(name);
    UserVariableNameCount = n;
    return VARIABLE_ID_USER_BASE + n - 1;
}

int Code_Variable_FindGlobalId(const char* name) {
    if (name == nullptr) return -1;
    return Table_Find(&GlobalVariableNames, name);
}

int Code_Variable_FindInstanceId(const char* name) {
    if (name == nullptr || InstanceVariableNameMap == nullptr) return -1;
    int i = InstanceVariableNameMap->FindIndex(name);
    return i < 0 ? -1 : InstanceVariableNameMap->entries[i].value;
}

int Code_Variable_FindForObject(TKObjectBase* object, const char* name) {
    if (object != nullptr && object == GlobalObject && !ScriptObjectMode) return Code_Variable_FindGlobalId(name);
    return Code_Variable_FindInstanceId(name);
}

int Code_Variable_FindOrAddForObject(TKObjectBase* object, const char* name) {
    if (name == nullptr) return -1;
    int slot = Code_Variable_FindForObject(object, name);
    if (slot >= 0) return slot;
    if (object != nullptr && object == GlobalObject && !ScriptObjectMode) {
        slot = Table_FreeSlot(&GlobalVariableNames);
        Table_Set(&GlobalVariableNames, slot, name);
        return slot;
    }
    slot = Table_FreeSlot(&InstanceVariableNames);
    Table_Set(&InstanceVariableNames, slot, name);
    if (InstanceVariableNameMap == nullptr) CreateMap();
    // The map keeps the key pointer: give it the table's own copy.
    if (InstanceVariableNameMap != nullptr) InstanceVariableNameMap->Insert(InstanceVariableNames.items[slot], slot);
    return slot;
}

int Code_Variable_FindAnyId(const char* name) {
    if (name == nullptr) return -1;
    int id = Variable_BuiltIn_Find(name);
    if (id >= 0) return id;
    int slot = Code_Variable_FindInstanceId(name);
    if (slot >= 0) return VARIABLE_ID_USER_BASE + slot;
    slot = Code_Variable_FindGlobalId(name);
    if (slot >= 0) return VARIABLE_ID_USER_BASE + slot;
    const char* codeName = BytecodeMachine->currentCodeName();
    if (codeName != nullptr) {
        for (int r = 0; r < CodeLocalNames.count; ++r) {
            const CodeLocalNameRow& row = CodeLocalNames.rows[r];
            if (row.codeName == nullptr || std::strcmp(row.codeName, codeName) != 0) continue;
            for (int i = 0; i < row.localCount; ++i)
                if (row.names[i] != nullptr && std::strcmp(row.names[i], name) == 0) return VARIABLE_ID_USER_BASE + i;
        }
    }
    return -1;
}

const char* Code_Variable_GetName(const char* codeName, int scope, int id) {
    if (id < VARIABLE_ID_USER_BASE) return Variable_BuiltIn_GetName(id);
    return Code_Variable_GetUserName(codeName, scope, id);
}

const char* Code_Variable_GetUserName(const char* codeName, int scope, int id) {
    int n = id - VARIABLE_ID_USER_BASE;
    if (n < 0) return UNKNOWN_VARIABLE;
    if (!ScopedVariableNames) return n < UserVariableNameCount ? UserVariableNames[n] : UNKNOWN_VARIABLE;
    if (scope == VARIABLE_SCOPE_GLOBAL) return n < GlobalVariableNames.count ? GlobalVariableNames.items[n] : UNKNOWN_VARIABLE;
    if (scope == VARIABLE_SCOPE_LOCAL || scope == -12) {
        if (codeName == nullptr) return UNKNOWN_VARIABLE;
        for (int r = 0; r < CodeLocalNames.count; ++r) {
            const CodeLocalNameRow& row = CodeLocalNames.rows[r];
            if (row.codeName == nullptr || std::strcmp(row.codeName, codeName) != 0) continue;
            return n < row.localCount && row.names[n] != nullptr ? row.names[n] : UNKNOWN_VARIABLE;
        }
        return UNKNOWN_VARIABLE;
    }
    if (scope == VARIABLE_SCOPE_SELF || scope == -9 || scope == -11 || scope > VARIABLE_ID_USER_BASE)
        return n < InstanceVariableNames.count ? InstanceVariableNames.items[n] : UNKNOWN_VARIABLE;
    return UNKNOWN_VARIABLE;
}

bool Code_LoadLocalNames(const uint8_t* data, uint32_t size) {
    FreeLocalNames();
    if (data == nullptr || size < 4) return size == 0;
    uint32_t pos = 0;
    uint32_t entries = ReadWord(data);
    pos = 4;
    // Each entry takes at least its two words.
    if (entries > (size - pos) / 8) return false;
    CodeLocalNames.rows = static_cast<CodeLocalNameRow*>(Code_MemAlloc(static_cast<uint32_t>(sizeof(CodeLocalNameRow)) * (entries == 0 ? 1 : entries)));
    std::memset(CodeLocalNames.rows, 0, sizeof(CodeLocalNameRow) * (entries == 0 ? 1 : entries));
    bool bad = false;
    for (uint32_t e = 0; e < entries; ++e) {
        if (size - pos < 8) { bad = true; break; }
        uint32_t localCount = ReadWord(data + pos);
        const char* codeName = ArchiveText(ReadWord(data + pos + 4), &bad);
        pos += 8;
        if (bad || localCount > (size - pos) / 8) { bad = true; break; }
        CodeLocalNameRow& row = CodeLocalNames.rows[e];
        row.codeName = String_Copy(codeName);
        row.names = static_cast<char**>(Code_MemAlloc(static_cast<uint32_t>(sizeof(char*)) * (localCount == 0 ? 1 : localCount)));
        row.localCount = 0;
        ++CodeLocalNames.count;
        for (uint32_t i = 0; i < localCount; ++i) {
            const char* local = ArchiveText(ReadWord(data + pos + 4), &bad);
            pos += 8;
            if (bad) break;
            row.names[row.localCount++] = String_Copy(local);
        }
        if (bad) break;
    }
    return !bad;
}

void Code_Variable_Shutdown() {}

void Code_Variable_FreeAll() {
    Table_Free(&GlobalVariableNames);
    Table_Free(&InstanceVariableNames);
    FreeMap();
    FreeLocalNames();
    for (int i = 0; i < UserVariableNameCount; ++i) MEM_FREE(UserVariableNames[i]);
    MEM_FREE(UserVariableNames);
    UserVariableNames = nullptr;
    UserVariableNameCount = 0;
    GlobalVariableCount = 0;
    InstanceVariableCount = 0;
}
