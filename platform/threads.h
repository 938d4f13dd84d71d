// Locks, thread-local slots and the runtime's thread wrapper.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

// A named recursive lock: the holding thread may take it again.
class Mutex {
public:
    Mutex() = default;
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    // The name is accepted for diagnostics and not stored.
    void Init(const char* name);
    bool Lock();
    void Unlock();

private:
    std::recursive_mutex lock_;
};

// A slot index that names no slot.
constexpr uint32_t TLS_NO_SLOT = 0xFFFFFFFFu;
// Number of thread-local slots that can be handed out.
constexpr uint32_t TLS_SLOT_COUNT = 64;

// A new slot (its value is NULL on every thread), TLS_NO_SLOT when all are taken.
uint32_t TLS_Alloc();
// Value of the slot for the calling thread; NULL for TLS_NO_SLOT or a slot never handed out.
void* TLS_GetValue(uint32_t slot);
// false for TLS_NO_SLOT or a slot never handed out.
bool TLS_SetValue(uint32_t slot, void* value);

// The slot whose value marks the main thread (1) against runtime workers (0).
void Thread_SetMarkerSlot(uint32_t slot);
uint32_t Thread_GetMarkerSlot();

// Starts a runtime worker: it stores 0 in the marker slot, then runs fn.
std::thread Thread_Start(std::function<void()> fn);
