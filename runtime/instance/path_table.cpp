/*
 * Keeps the paths in one table that owns them and frees them through CPath::Delete. Path_Load
 * sizes the table from the chunk's count before the reader hands records to LoadRecord, which
 * fills the slots by index. Scripts add further paths through Path_Add, which Path_Duplicate also
 * uses.
 */
#include "runtime/instance/path_table.h"

#include "runtime/core/archive_view.h"
#include "runtime/core/error_report.h"

namespace {

constexpr uint32_t kPathTableHeaderBytes = 20;

// Owns the name it is given: a failed load frees it together with the path, while Set passes both
// to the table.
bool LoadRecord(int index, const uint8_t* record, uint8_t*, char* name, void*) {
    CPath* path = new CPath();
    if (!path->LoadFromArchive(record)) {
        delete path;
        MEM_FREE(name);
        return false;
    }
    PathTable().Set(index, path, name);
    return true;
}

}  // namespace

ResourceTable<CPath>& PathTable() {
    // Allocated on first use and never destroyed, so the table stays usable while other static
    // objects are torn down.
    static auto* table = new ResourceTable<CPath>(&CPath::Delete);
    return *table;
}

bool Path_Load(uint8_t* data, uint32_t length, uint8_t* base) {
    uint32_t count = 0;
    const uint8_t* words = nullptr;
    if (!Archive_ChunkTable(data, length, "PATH", &count, &words)) return false;
    // The count is checked before the cast, since a larger value would not fit an int.
    if (count > 0x7FFFFFFFu || !PathTable().SetLength(static_cast<int>(count))) {
        Archive_ReportDamage("PATH: count %u is more than the table can hold", count);
        return false;
    }
    int loaded = 0;
    return ResourceChunk_Read(data, length, "PATH", kPathTableHeaderBytes, LoadRecord, base, nullptr, &loaded);
}

int Path_Add() {
    CPath* path = new CPath();
    const int index = PathTable().Add(path, RESOURCE_NAME_PATH);
    // A negative index means the table did not take the path, so it is still owned here.
    if (index < 0) delete path;
    return index;
}

int Path_Duplicate(int source) {
    CPath* from = Path_Exists(source) ? Path_Get(source) : nullptr;
    if (from == nullptr) return -1;
    const int index = Path_Add();
    if (index >= 0) Path_Get(index)->Assign(*from);
    return index;
}

bool Path_Assign(int destination, int source) {
    // Existence and range come first, so assigning a missing path to itself fails without the
    // error report.
    if (!Path_Exists(source) || destination < 0 || destination >= Path_Count()) return false;
    if (destination == source) {
        Error_ReportRuntime("ERROR: Can not assign a path to itself!", false);
        return false;
    }
    CPath* target = Path_Get(destination);
    if (target == nullptr) {
        target = new CPath();
        PathTable().Set(destination, target, nullptr);
    }
    target->Assign(*Path_Get(source));
    return true;
}

bool Path_Delete(int index) { return PathTable().Delete(index); }

bool Path_Exists(int index) { return PathTable().Exists(index); }
const char* Path_Name(int index) { return PathTable().Name(index); }
CPath* Path_Get(int index) { return PathTable().Get(index); }
int Path_FindByName(const char* name) { return PathTable().FindByName(name); }
int Path_Count() { return PathTable().Count(); }
