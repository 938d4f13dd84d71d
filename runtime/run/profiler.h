// The profiler: a call tree of timed sections per frame, a per-frame capture
// for the remote debugger and a text dump ("-profiledump").
#pragma once

#include <cstdint>
#include <cstdio>

class IBuffer;

// Section kinds.
constexpr int PROFILE_BUILTIN = 0;
constexpr int PROFILE_CODE = 1;
constexpr int PROFILE_ENGINE = 6;
constexpr int PROFILER_SECTION_COUNT = 27;
extern const char* const ProfilerSectionNames[PROFILER_SECTION_COUNT];

struct ProfileNode {
    uint32_t key;  // kind << 28 | id & 0x0FFFFFFF
    uint64_t calls;
    uint64_t time;
    int32_t firstChild;
    int32_t nextSibling;
    uint32_t frameTime;
};

struct ProfileStackEntry {
    int32_t kind;
    int32_t id;
    int32_t node;
    uint64_t start;
};

class CProfiler {
public:
    uint64_t overhead = 0;
    ProfileStackEntry* stack = nullptr;
    int32_t stackCount = 0;
    int32_t stackCapacity = 0;
    int32_t poolCapacity = 0;
    int32_t poolCount = 0;
    ProfileNode* nodes = nullptr;
    bool initialised = false;
    bool enabled = false;
    bool paused = false;
    bool inFrame = false;
    bool captureOn = false;
    bool dumpOn = false;
    char* dumpPath = nullptr;
    uint64_t lastDumpTime = 0;
    int32_t dumpInterval = 0;
    const char** codeNames = nullptr;
    int32_t codeNameCount = 0;
    int32_t frameCount = 0;
    uint64_t frameStart = 0;
    uint64_t totalFrameTime = 0;
    uint64_t totalFrameToFrameTime = 0;
    uint64_t stepStart = 0;
    uint64_t totalStepTime = 0;
    uint64_t lastStepTime = 0;
    int32_t currentNode = 0;
    uint32_t* capture = nullptr;
    int32_t captureCapacity = 0;
    int32_t captureUsed = 0;

    void Init(const char* path, int interval);
    void BeginFrame();
    void EndFrame();
    void Push(int kind, int id);
    void Pop();
    void BeginStep();
    void EndStep();
    void SetEnabled(bool on);
    void SetPaused(bool on);
    void WriteCapture(IBuffer* buffer);
    void Dump();
    void DumpAtEnd();
    void Reset();
    void Shutdown();
    // One dump line: formatted into 1022 bytes, written with "\n" appended.
    static void WriteLine(std::FILE* file, const char* format, ...) __attribute__((format(printf, 2, 3)));

private:
    int32_t AddNode(uint32_t key);
    void AddRoot();
};

extern CProfiler TheProfiler;
extern std::FILE* ProfileDumpFile;
// The microsecond clock the profiler reads (tests install their own).
using ProfilerClockFn = int64_t (*)();
void Profiler_SetClock(ProfilerClockFn clock);

// Closes one section when profiling is on (early returns).
void Profiler_EndSection();
// Opens and closes a code section of the profiler.
void Profiler_Push(int kind, int id);
void Profiler_Pop();
