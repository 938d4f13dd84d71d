/*
 * Holds the run loop's shared state and the small operations on it. The depth-changed queue is a
 * plain array that other code may empty by setting its count; a hidden set beside it answers
 * whether an instance is queued already. The frame-rate timer runs either on real time or on a
 * simulated clock with a fixed step.
 */
#include "runtime/core/run_state.h"

#include <cstring>
#include <unordered_set>

#include "platform/timing.h"
#include "runtime/core/memory_manager.h"

int PendingRoom = ROOM_NONE;

void Game_RequestEnd() { PendingRoom = ROOM_END_GAME; }

namespace {
// First size of the queue and the size GiveBack returns to; growth doubles it: 32, 64, 128.
constexpr int kQueueCapacity = 32;

RunStateType InitialRunState() {
    RunStateType s{};
    s.running = 0;
    s.frameWaitEnabled = true;
    s.drawEventEnabled = true;
    s.currentFrameRate = 60.0;
    return s;
}
}  // namespace

RunStateType RunState = InitialRunState();

CRoom* CurrentRoom = nullptr;
int CurrentRoomIndex = -1;

void Run_SetCurrentRoom(CRoom* room) { CurrentRoom = room; }

DepthChangedQueueType DepthChangedQueue = {0, 0, nullptr};

namespace {
// The instances of the queue, for the duplicate check: kept for the count
// the queue had at the last add, rebuilt when the count differs (the run
// loop empties the queue by setting its count).
struct QueuedSet {
    std::unordered_set<CInstance*> instances;
    int keptFor = 0;
};
QueuedSet& Queued() {
    static QueuedSet queued;
    // After five adds keptFor is 5; once the run loop sets the count to 0 the two differ, so the
    // old instances are forgotten before the next check.
    if (DepthChangedQueue.count != queued.keptFor) {
        queued.instances.clear();
        for (int i = 0; i < DepthChangedQueue.count; ++i) queued.instances.insert(DepthChangedQueue.items[i]);
        queued.keptFor = DepthChangedQueue.count;
    }
    return queued;
}
}  // namespace

void DepthChangedQueue_Add(CInstance* instance) {
    QueuedSet& queued = Queued();
    if (queued.instances.count(instance) != 0) return;
    if (DepthChangedQueue.count >= DepthChangedQueue.capacity) {
        const int capacity = DepthChangedQueue.capacity > 0 ? DepthChangedQueue.capacity * 2 : kQueueCapacity;
        auto* items = static_cast<CInstance**>(MEM_REALLOC(
            DepthChangedQueue.items, static_cast<uint32_t>(sizeof(CInstance*)) * static_cast<uint32_t>(capacity)));
        // Without memory the instance is not queued; the capacity stays as it was.
        if (items == nullptr) return;
        DepthChangedQueue.items = items;
        DepthChangedQueue.capacity = capacity;
    }
    DepthChangedQueue.items[DepthChangedQueue.count++] = instance;
    queued.instances.insert(instance);
    // Moved along with the count, otherwise the next add would rebuild the whole set.
    queued.keptFor = DepthChangedQueue.count;
}

void DepthChangedQueue_GiveBack() {
    // The items are not carried over to the smaller block, so a queue in use is left alone.
    if (DepthChangedQueue.count != 0) return;
    QueuedSet& queued = Queued();
    queued.instances.clear();
    queued.instances.rehash(0);
    if (DepthChangedQueue.capacity <= kQueueCapacity) return;
    auto* items = static_cast<CInstance**>(MEM_ALLOC(static_cast<uint32_t>(sizeof(CInstance*)) * kQueueCapacity));
    // The large block is freed after the new one exists, so a failure here keeps the queue usable.
    if (items == nullptr) return;
    MEM_FREE(DepthChangedQueue.items);
    DepthChangedQueue.items = items;
    DepthChangedQueue.capacity = kQueueCapacity;
}

char* PendingLoadFile = nullptr;

FrameRateTimerType FrameRateTimer = {0, 0, false, 0.0, 0};

void FrameRateTimerType::Reset() {
    total = 0;
    lastInterval = 0;
    paused = false;
    lastTime = targetFps > 0.0 ? Timing_GetTime() : 0;
}

void FrameRateTimerType::Update() {
    // With a target rate the clock is simulated: at 60 fps each update adds 16666 µs, whatever
    // time really passed.
    const int64_t now = targetFps > 0.0 ? lastTime + static_cast<int64_t>(1000000.0 / targetFps) : Timing_GetTime();
    lastInterval = now - lastTime;
    // lastTime moves on during a pause too, so the paused time is not added afterwards.
    if (!paused) total += lastInterval;
    lastTime = now;
}

void FrameRateTimerType::SetFps(double fps) {
    targetFps = fps;
    Reset();
}

double FrameRateTimerType::GetFps() const {
    if (targetFps > 0.0) return targetFps;
    // No interval measured yet: answers 30 and avoids dividing by zero.
    if (lastInterval <= 0) return 30.0;
    return 1000000.0 / static_cast<double>(lastInterval);
}

uint8_t PointerStateLive[POINTER_STATE_COUNT * POINTER_STATE_RECORD];
uint8_t PointerStateFrame[POINTER_STATE_COUNT * POINTER_STATE_RECORD];

void RunState_Reset() {
    RunState = InitialRunState();
    PendingRoom = ROOM_NONE;
    CurrentRoom = nullptr;
    CurrentRoomIndex = -1;
    MEM_FREE(DepthChangedQueue.items);
    // The duplicate set is not touched here; Queued() clears it when it finds the count changed.
    DepthChangedQueue = {0, 0, nullptr};
    MEM_FREE(PendingLoadFile);
    PendingLoadFile = nullptr;
    FrameRateTimer = {0, 0, false, 0.0, 0};
    std::memset(PointerStateLive, 0, sizeof(PointerStateLive));
    std::memset(PointerStateFrame, 0, sizeof(PointerStateFrame));
}
