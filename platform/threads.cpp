#include "platform/threads.h"

#include <atomic>

void Mutex::Init(const char* name) { (void)name; }

bool Mutex::Lock() {
    lock_.lock();
    return true;
}

void Mutex::Unlock() { lock_.unlock(); }

namespace {
std::atomic<uint32_t> g_nextSlot{0};
thread_local void* t_slots[TLS_SLOT_COUNT];
std::atomic<uint32_t> g_markerSlot{TLS_NO_SLOT};

bool SlotValid(uint32_t slot) { return slot < TLS_SLOT_COUNT && slot < g_nextSlot.load(std::memory_order_acquire); }
}  // namespace

uint32_t TLS_Alloc() {
    uint32_t slot = g_nextSlot.load(std::memory_order_relaxed);
    do {
        if (slot >= TLS_SLOT_COUNT) return TLS_NO_SLOT;
    } while (!g_nextSlot.compare_exchange_weak(slot, slot + 1, std::memory_order_acq_rel));
    return slot;
}

void* TLS_GetValue(uint32_t slot) { return SlotValid(slot) ? t_slots[slot] : nullptr; }

bool TLS_SetValue(uint32_t slot, void* value) {
    if (!SlotValid(slot)) return false;
    t_slots[slot] = value;
    return true;
}

void Thread_SetMarkerSlot(uint32_t slot) { g_markerSlot.store(slot, std::memory_order_release); }

uint32_t Thread_GetMarkerSlot() { return g_markerSlot.load(std::memory_order_acquire); }

std::thread Thread_Start(std::function<void()> fn) {
    return std::thread([body = std::move(fn)]() {
        uint32_t slot = Thread_GetMarkerSlot();
        if (slot != TLS_NO_SLOT) TLS_SetValue(slot, nullptr);
        if (body) body();
    });
}
