#include "dialog_doubles.h"

#include "runtime/io/dialogs.h"
#include "runtime/run/run_seams.h"

std::vector<DialogMap>& DialogMaps() {
    static std::vector<DialogMap> maps;
    return maps;
}

int& NextRequestId() {
    static int id = 0;
    return id;
}

int HTTP_REQ_CONTEXT_TakeId() { return NextRequestId()++; }

int CreateDsMap(int count, const DsMapEntry* entries) {
    DialogMap map;
    for (int i = 0; i < count; ++i) {
        if (entries[i].text != nullptr)
            map.texts[entries[i].key] = entries[i].text;
        else
            map.numbers[entries[i].key] = entries[i].number;
    }
    DialogMaps().push_back(map);
    return static_cast<int>(DialogMaps().size()) - 1;
}

void DsMutex_Lock() {}
void DsMutex_Unlock() {}
