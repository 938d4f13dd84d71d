/*
 * Turns the live ds maps into plain C++ maps, so that a test can look an answer up by its key, and
 * hands out the request counter itself. DialogMaps refills one static vector on each call, so a
 * reference kept from an earlier call shows the new contents.
 */
#include "dialog_doubles.h"

#include "runtime/data/ds_map.h"
#include "runtime/data/ds_tables.h"
#include "runtime/io/dialogs.h"
#include "runtime/data/async_queue.h"
#include "runtime/run/run_seams.h"

std::vector<DialogMap>& DialogMaps() {
    static std::vector<DialogMap> maps;
    maps.clear();
    for (int32_t id = 0; id < DsMapTable.count; ++id) {
        CDS_Map* map = DsMapTable.entries[id];
        // Free slots are skipped, so a position in the result is not a map id: with ids 0 and 2
        // live, maps[1] is id 2.
        if (map == nullptr) continue;
        DialogMap copy;
        for (DsMapPair* pair = map->FindFirst(); pair != nullptr; pair = map->FindNext(&pair->key)) {
            const std::string key = RValue_GetCString(&pair->key);
            if (pair->value.Kind() == KIND_STRING)
                copy.texts[key] = RValue_GetCString(&pair->value);
            else
                copy.numbers[key] = pair->value.val;
        }
        maps.push_back(copy);
    }
    return maps;
}

void ClearDialogMaps() {
    for (int32_t id = 0; id < DsMapTable.count; ++id)
        if (DsMapTable.entries[id] != nullptr) DsMap_Delete(id);
}

int& NextRequestId() { return AsyncRequestCounter; }

