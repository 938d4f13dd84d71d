/*
 * Implements locks, per-thread pointer slots, worker threads, CPU accounting and the out-of-memory
 * exit. One process-wide counter hands out slots, while their values sit in a thread-local array,
 * so an index is shared but each thread has its own pointer there. Both ways of starting a thread
 * clear the marker slot before the caller's code runs, so Thread_SetMarkerSlot has to come before
 * the first start for that to happen. The out-of-memory handler is installed during static
 * initialisation and ends the process.
 */
#include "platform/threads.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <system_error>
#include <vector>

#include <pthread.h>
#include <time.h>

#include "platform/folders.h"
#include "platform/window.h"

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

// Slots are never given back, so an index below the counter stays valid for the life of the
// process.
bool SlotValid(uint32_t slot) { return slot < TLS_SLOT_COUNT && slot < g_nextSlot.load(std::memory_order_acquire); }
}  // namespace

uint32_t TLS_Alloc() {
    uint32_t slot = g_nextSlot.load(std::memory_order_relaxed);
    do {
        // A failed exchange reloads slot, so the limit is tested again on each turn; once 64 are
        // handed out the counter stays at 64.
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

// ---- worker threads ----

Thread::Thread() {
    termMutex = new (std::nothrow) Mutex();
    if (termMutex != nullptr) termMutex->Init("TermMutex");
}

Thread::~Thread() {
    // Destroying a joinable std::thread would terminate the process, and proc may still use this
    // record and termMutex. The stop flag is not set here, so a proc that waits for it must be
    // told through RequestStop first.
    if (handle_.joinable()) handle_.join();
    delete termMutex;
}

bool Thread::Start(Proc procedure, void* data) {
    userData = data;
    proc = procedure;
    // Set before the thread exists, so a proc that ends at once cannot have its 0 overwritten by a
    // late 1.
    running = 1;
    try {
        handle_ = std::thread([this]() {
            const uint32_t slot = Thread_GetMarkerSlot();
            if (slot != TLS_NO_SLOT) TLS_SetValue(slot, nullptr);
            exitCode_ = proc != nullptr ? proc(this) : 0;
            running = 0;
        });
    } catch (const std::system_error& e) {
        lastError = static_cast<uint32_t>(e.code().value());
        running = 0;
        return false;
    }
    started = true;
    return true;
}

uint32_t Thread::WaitForExit() {
    if (handle_.joinable()) handle_.join();
    return exitCode_;
}

bool Thread::StopRequested() {
    if (termMutex == nullptr) return stopRequested != 0;
    termMutex->Lock();
    const bool stop = stopRequested != 0;
    termMutex->Unlock();
    return stop;
}

void Thread::RequestStop() {
    if (termMutex != nullptr) termMutex->Lock();
    stopRequested = 1;
    if (termMutex != nullptr) termMutex->Unlock();
}

// ---- CPU time apart ----

namespace {
struct CpuApart {
    std::mutex lock;
    std::vector<clockid_t> clocks;  // the live threads marked apart
    // Goes negative while a marked thread lives: the constructor takes off the CPU used before the
    // mark, the destructor adds the final reading. A thread marked at 5 ms that ends at 30 ms
    // leaves 25 ms.
    int64_t ended = 0;              // the CPU of those that ended
};
CpuApart& Apart() {
    // Never deleted, so threads that end during static destruction still find a live lock and
    // list.
    static CpuApart& apart = *new CpuApart();
    return apart;
}

int64_t ClockNs(clockid_t clock) {
    timespec t{};
    if (clock_gettime(clock, &t) != 0) return 0;
    return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}
}  // namespace

int64_t Thread_ProcessCpuLessApart() {
    CpuApart& apart = Apart();
    const std::lock_guard<std::mutex> hold(apart.lock);
    // The threads apart first: the process's clock then holds at least what they took.
    int64_t less = apart.ended;
    for (const clockid_t clock : apart.clocks) less += ClockNs(clock);
    return ClockNs(CLOCK_PROCESS_CPUTIME_ID) - less;
}

ThreadCpuApart::ThreadCpuApart() {
    clockid_t clock{};
    if (pthread_getcpuclockid(pthread_self(), &clock) != 0) return;
    CpuApart& apart = Apart();
    const std::lock_guard<std::mutex> hold(apart.lock);
    apart.clocks.push_back(clock);
    apart.ended -= ClockNs(CLOCK_THREAD_CPUTIME_ID);
    marked_ = true;
}

// Has to run on the constructing thread, since the clock searched for and the final reading are
// both the caller's.
ThreadCpuApart::~ThreadCpuApart() {
    if (!marked_) return;
    clockid_t clock{};
    if (pthread_getcpuclockid(pthread_self(), &clock) != 0) return;
    CpuApart& apart = Apart();
    const std::lock_guard<std::mutex> hold(apart.lock);
    for (size_t i = 0; i < apart.clocks.size(); ++i) {
        if (apart.clocks[i] != clock) continue;
        apart.clocks.erase(apart.clocks.begin() + static_cast<std::ptrdiff_t>(i));
        apart.ended += ClockNs(CLOCK_THREAD_CPUTIME_ID);
        break;
    }
}

void Thread_Sleep(uint32_t milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

// ---- out of memory ----

namespace {
std::atomic<bool> g_oomHeadless{false};

// A new handler is not told the size, so failures of operator new are reported as 0 bytes.
void OnNewFailure() { OutOfMemory_Report(0); }

// Installed before the program entry runs.
struct OutOfMemoryInstaller {
    OutOfMemoryInstaller() { OutOfMemory_Install(); }
} g_oomInstaller;
}  // namespace

void OutOfMemory_SetHeadless(bool headless) { g_oomHeadless.store(headless); }

void OutOfMemory_Install() { std::set_new_handler(&OnNewFailure); }

void OutOfMemory_Report(size_t requested) {
    if (!g_oomHeadless.load()) {
        const MessageBoxButton ok = {1, "OK"};
        MessageBox_Show("Out of Memory!", "Fatal Memory Error", &ok, 1, 1, 1, MessageBoxIcon::Error);
    }
    std::printf("Out of Memory allocating %zu bytes\n", requested);
    std::fflush(stdout);
    // The end skips the exit: the process's own temporary folder goes now.
    (void)Platform_RemoveEndFolder();
    // _Exit runs no destructors or exit handlers and need not flush streams, hence the explicit
    // fflush.
    std::_Exit(-1);
}
