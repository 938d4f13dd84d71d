/*
 * Gives the instance-id map and three deferred queues their first storage, and tears them down
 * with the rooms. A table that already has storage is left as it is. The install flag is not
 * cleared by the release, so an install after ReleaseAll does nothing. ReleaseAll works on the
 * process-wide tables directly and also runs through std::atexit.
 */
#include "runtime/run/globals_defaults.h"

#include <cstdlib>

#include "runtime/core/memory_manager.h"
#include "runtime/instance/instance.h"
#include "runtime/instance/lifecycle.h"
#include "runtime/graphics/room_table.h"
#include "runtime/run/room_setup.h"
#include "runtime/run/run_state.h"

namespace {

bool g_installed = false;

void GiveQueueStorage(InstanceQueue* queue) {
    if (queue->items != nullptr) return;
    queue->items = static_cast<CInstance**>(
        MEM_ALLOC(static_cast<uint32_t>(sizeof(CInstance*)) * GLOBALS_QUEUE_CAPACITY));
    queue->capacity = GLOBALS_QUEUE_CAPACITY;
    queue->count = 0;
}

void ReleaseAtExit() { GlobalsDefaults_ReleaseAll(); }

}  // namespace

bool GlobalsDefaults_Installed() { return g_installed; }

void GlobalsDefaults_Install() {
    if (g_installed) return;
    g_installed = true;
    if (InstanceIdMap.buckets == nullptr) InstanceIdMap.Init(GLOBALS_INSTANCE_ID_BUCKETS);
    GiveQueueStorage(&ObjectChangeQueue);
    GiveQueueStorage(&ActivationQueue);
    // The same rule as GiveQueueStorage: existing items keep their capacity and count.
    if (DepthChangedQueue.items == nullptr) {
        DepthChangedQueue.items = static_cast<CInstance**>(
            MEM_ALLOC(static_cast<uint32_t>(sizeof(CInstance*)) * GLOBALS_QUEUE_CAPACITY));
        DepthChangedQueue.capacity = GLOBALS_QUEUE_CAPACITY;
        DepthChangedQueue.count = 0;
    }
    std::atexit(ReleaseAtExit);
}

void GlobalsDefaults_ReleaseAll() {
    Run_FreePersistentList();
    InstanceQueue_Free(&ActivationQueue);
    InstanceQueue_Free(&ObjectChangeQueue);
    MEM_FREE(DepthChangedQueue.items);
    // Drops the freed pointer and both numbers together, so no stale entry can be reached.
    DepthChangedQueue = {0, 0, nullptr};
    // The instances themselves belong to their rooms, released below.
    InstanceIdMap.Destroy(HASH_KEEP_VALUE);
    RoomTable_Free();
    RoomArray_SetLength(0);
    Run_SetCurrentRoom(nullptr);
}
