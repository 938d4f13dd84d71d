/*
 * Holds the script table's globals and finds a script by name from the highest slot down, so a
 * duplicated name gives the later script.
 */
#include "runtime/run/script_table.h"

#include <cstring>

int ScriptTableCount = 0;
CScript** ScriptTableItems = nullptr;
char** ScriptTableNames = nullptr;

int Script_FindByName(const char* name) {
    if (name == nullptr) return -1;
    for (int i = ScriptTableCount - 1; i >= 0; --i) {
        if (ScriptTableItems[i] == nullptr) continue;
        const char* slotName = ScriptTableNames[i];
        if (slotName != nullptr && std::strcmp(slotName, name) == 0) return i;
    }
    return -1;
}
