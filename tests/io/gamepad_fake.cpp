/*
 * Puts recorders in place of the run services' map calls and of the pad event hook, so that
 * created maps and posted events land in global containers. RecordCreate stores a map under a
 * fresh id, and RecordPost finds it by that id and copies two entries out, so an event stays
 * readable after its map is deleted. Installing also clears the earlier records and restarts the
 * ids at 0; removing puts the former table back.
 */
#include "gamepad_fake.h"

#include "runtime/data/async_requests.h"
#include "runtime/io/gamepad.h"
#include "runtime/io/io_seams.h"

std::map<int, RecordedMap> RecordedMaps;
int RecordedMapsDeleted = 0;
std::vector<PostedPadEvent> PostedPadEvents;

namespace {

int NextMapId = 0;
RunServicesTable RecorderTable;
const RunServicesTable* Previous = nullptr;

int RecordCreate(int count, const DsMapEntry* entries) {
    RecordedMap map;
    for (int i = 0; i < count; ++i)
        map.push_back({entries[i].key, entries[i].number, entries[i].text != nullptr,
                       entries[i].text != nullptr ? entries[i].text : ""});
    RecordedMaps[NextMapId] = map;
    return NextMapId++;
}

void RecordDelete(int id) {
    if (RecordedMaps.erase(id) != 0) ++RecordedMapsDeleted;
}

void RecordPost(int map, int subtype) {
    // The -2 stays when the map is unknown or has no pad_index entry, which keeps that case apart
    // from a recorded index.
    PostedPadEvent e{subtype, "", -2};
    auto it = RecordedMaps.find(map);
    if (it != RecordedMaps.end()) {
        if (const RecordedEntry* t = RecordedFind(it->second, "event_type")) e.type = t->text;
        if (const RecordedEntry* p = RecordedFind(it->second, "pad_index")) e.padIndex = p->number;
    }
    PostedPadEvents.push_back(e);
}

}  // namespace

const RecordedEntry* RecordedFind(const RecordedMap& map, const char* key) {
    for (const RecordedEntry& e : map)
        if (e.key == key) return &e;
    return nullptr;
}

void PadEventRecorder_Install() {
    RecordedMaps.clear();
    RecordedMapsDeleted = 0;
    PostedPadEvents.clear();
    NextMapId = 0;
    // The current table is copied first so that the services other than the two map calls keep
    // working while the recorder is in place.
    RecorderTable = *RunServices;
    RecorderTable.CreateDsMap = RecordCreate;
    RecorderTable.DsMap_Delete = RecordDelete;
    Previous = RunServices_Install(&RecorderTable);
    Gamepad_PostAsyncEvent = RecordPost;
}

void PadEventRecorder_Remove() {
    RunServices_Install(Previous);
    Gamepad_PostAsyncEvent = PostAsyncEventWithMap;
}
