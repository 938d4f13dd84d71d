// The SCPT chunk reader: one script object per record, named from the archive.
#include "runtime/core/archive_view.h"
#include "runtime/core/code.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/resource_table.h"
#include "runtime/core/script_table.h"

namespace {
constexpr uint32_t kScriptRecord = 8;

// An empty chunk is valid: the old table is dropped and loading succeeds. Otherwise both arrays
// start zeroed, so Script_FindByName skips slots not yet filled, and the count is raised only once
// both allocations have succeeded.
bool SetScriptCount(int count) {
    Script_Reset();
    if (count <= 0) return true;
    ScriptTableItems = static_cast<CScript**>(MEM_ALLOC_CLEAR(static_cast<uint32_t>(sizeof(CScript*) * count)));
    ScriptTableNames = static_cast<char**>(MEM_ALLOC_CLEAR(static_cast<uint32_t>(sizeof(char*) * count)));
    if (ScriptTableItems == nullptr || ScriptTableNames == nullptr) return false;
    ScriptTableCount = count;
    Script_TableChanged();
    return true;
}

bool LoadScript(int index, const uint8_t* record, uint8_t* base, char* name, void*) {
    // The script starts with empty text and takes its content from the record; base is handed on
    // for the chunk's references.
    auto* script = new CScript("");
    script->LoadFromChunk(record, base);
    ScriptTableItems[index] = script;
    // The table keeps the passed pointer itself.
    ScriptTableNames[index] = name;
    Script_TableChanged();
    return true;
}
}  // namespace

bool Script_Load(uint8_t* data, uint32_t length, uint8_t* base) {
    uint32_t count = 0;
    const uint8_t* words = nullptr;
    if (!Archive_ChunkTable(data, length, "SCPT", &count, &words)) return false;
    // Sizing comes first, because LoadScript writes straight into the slots by index.
    if (!SetScriptCount(static_cast<int>(count))) return false;
    int read = 0;
    return ResourceChunk_Read(data, length, "SCPT", kScriptRecord, &LoadScript, base, nullptr, &read);
}

