// Locks, thread-local slots and the runtime's thread wrapper.
#pragma once

#include <atomic>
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

// A worker thread with a cooperative stop flag guarded by its own lock ("TermMutex").
// Stopping: lock termMutex, set stopRequested, unlock, WaitForExit, then delete the record.
class Thread {
public:
    using Proc = uint32_t (*)(Thread* thread);

    Thread();
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Runs proc with this record on a new thread (after clearing the marker slot); false, with
    // lastError set and running 0, when the thread cannot be made.
    bool Start(Proc proc, void* userData);
    // Waits for the procedure to return; its result (0 when never started).
    uint32_t WaitForExit();
    // Reads the stop flag under termMutex.
    bool StopRequested();
    // Sets it under termMutex.
    void RequestStop();

    bool started = false;     // a thread handle is held
    uint32_t lastError = 0;   // the system's error when the start failed
    uint8_t stopRequested = 0;
    std::atomic<uint8_t> running{0};
    void* userData = nullptr;
    Proc proc = nullptr;
    Mutex* termMutex = nullptr;

private:
    std::thread handle_;
    uint32_t exitCode_ = 0;
};

// The process's CPU time less that of the threads marked apart, in nanoseconds.
int64_t Thread_ProcessCpuLessApart();
// Marks the calling thread's CPU apart from Thread_ProcessCpuLessApart for
// the scope's life (a thread's whole body: the audio streams').
class ThreadCpuApart {
public:
    ThreadCpuApart();
    ~ThreadCpuApart();
    ThreadCpuApart(const ThreadCpuApart&) = delete;
    ThreadCpuApart& operator=(const ThreadCpuApart&) = delete;

private:
    bool marked_ = false;
};

// Plain sleep of the calling thread.
void Thread_Sleep(uint32_t milliseconds);

// Running out of memory: unless headless, a top-most message box "Out of Memory!" captioned
// "Fatal Memory Error"; then "Out of Memory allocating %zu bytes" on standard output and the
// process ends with -1. Installed as the allocation failure handler at start.
[[noreturn]] void OutOfMemory_Report(size_t requested);
void OutOfMemory_SetHeadless(bool headless);
// Installs the handler that operator new calls when memory runs out (done at static start).
void OutOfMemory_Install();
