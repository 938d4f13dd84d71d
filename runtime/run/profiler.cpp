/*
 * Measures where frame time goes by keeping a tree of timed sections. Push enters a child of the
 * current node and Pop adds the elapsed time to it, while a stack remembers the open sections.
 * BeginFrame and EndFrame surround each measured frame, and BeginStep and EndStep time the step
 * inside it. The results leave either as a text report written by Dump or as binary data through
 * WriteCapture. The profiler's own cost collects in overhead and is taken off the measured times.
 */
#include "runtime/run/profiler.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>

#include "platform/timing.h"
#include "runtime/core/code.h"
#include "runtime/core/console.h"
#include "runtime/core/functions.h"
#include "runtime/core/ibuffer.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/seams.h"
#include "runtime/core/strings.h"
#include "runtime/data/load_save.h"
#include "runtime/io/os_queries.h"
#include "runtime/run/archive.h"
#include "runtime/run/command_line.h"
#include "runtime/run/run_seams.h"

CProfiler TheProfiler;
int64_t ProfilerLastOverhead = 0;
std::FILE* ProfileDumpFile = nullptr;

// Indexed by the id of a PROFILE_ENGINE section, so the order is fixed: BeginStep, for example,
// pushes 21, which is "DoAStep".
const char* const ProfilerSectionNames[PROFILER_SECTION_COUNT] = {
    "HandleCollision", "Collision_Instance", "Compute_BoundingBox", "PreciseCollision", "HandleStep",
    "HandleInstanceMovement", "PhysicsWorldUpdate", "UpdateActiveLists", "HandleAlarm", "HandleMouse",
    "HandleOther", "ParticleSystem_UpdateAll", "DrawRoom", "DrawTheRoom", "GraphicsFlush", "SpriteDraw",
    "SpriteDrawSimple", "SoundTick", "ProcessMessages", "Mainloop_Process", "RoomSpeedSync", "DoAStep",
    "RoundTrip", "ProfileCode", "TickDebugger", "Start_Frame", "End_Frame",
};

namespace {

// Indexed by the value of OS_GetType; a new name must go at the index of its type.
constexpr const char* kPlatformNames[] = {
    "Win32", "MacOSX", "PSP",  "iOS",  "Android", "Symbian", "Linux", "WindowsPhone", "Tizen", "Windows8Native",
    "WiiU",  "3DS",    "PSVita", "BB10", "PS4",   "XboxOne", "PS3",   "Xbox360",      "Windows UWP",
};

// Counts in microseconds: the report divides totals by 1000 for milliseconds, and the dump
// interval is multiplied by 1000000.
ProfilerClockFn Clock = &Timing_GetTime;

uint64_t Now() { return static_cast<uint64_t>(Clock()); }

int KindOf(uint32_t key) { return static_cast<int>(key >> 28); }
int IdOf(uint32_t key) { return static_cast<int>(key & 0x0FFFFFFFu); }
// Packs the kind into the top 4 bits and the id into the low 28: kind 1 with id 21 becomes
// 0x10000015. KindOf and IdOf undo it.
uint32_t KeyOf(int kind, int id) {
    return static_cast<uint32_t>(kind) << 28 | (static_cast<uint32_t>(id) & 0x0FFFFFFFu);
}

// The capacity is a number of items, not bytes. The block may move, so pointers into the old one
// must not be used afterwards.
template <class T>
T* Grow(T* items, int32_t capacity) {
    return static_cast<T*>(MEM_REALLOC(items, static_cast<uint32_t>(sizeof(T)) * static_cast<uint32_t>(capacity)));
}

bool HasFolderPart(const char* path) { return std::strchr(path, '/') != nullptr || std::strchr(path, '\\') != nullptr; }

struct DumpEntry {
    uint32_t key;
    uint64_t calls;
    uint64_t time;
};

}  // namespace

// Null brings back the platform clock.
void Profiler_SetClock(ProfilerClockFn clock) { Clock = clock != nullptr ? clock : &Timing_GetTime; }

// Returns an index, because growing the pool can move it and leave references to nodes dangling.
// It doubles one slot early: a capacity of 128 becomes 256 when 127 nodes are in use.
int32_t CProfiler::AddNode(uint32_t key) {
    if (poolCount >= poolCapacity - 1) {
        poolCapacity *= 2;
        nodes = Grow(nodes, poolCapacity);
    }
    ProfileNode& node = nodes[poolCount];
    node = ProfileNode{key, 0, 0, -1, -1, 0};
    return poolCount++;
}

// Node 0 is the root, which stands for no section and is the parent of the outermost ones. Links
// use -1 for none.
void CProfiler::AddRoot() {
    poolCount = 0;
    AddNode(0);
    currentNode = 0;
}

// A path selects the text report; without one, frames are captured instead, provided the archive
// has no layers. The stack and node pool are reused through Grow if they exist.
void CProfiler::Init(const char* path, int interval) {
    dumpOn = path != nullptr;
    initialised = true;
    enabled = paused = inFrame = false;
    captureOn = path == nullptr && !ArchiveHasLayers;
    lastDumpTime = 0;
    MEM_FREE(codeNames);
    // The name table is built again by the next Dump, from the code objects that exist then.
    codeNames = nullptr;
    codeNameCount = 0;
    frameCount = 0;
    totalFrameTime = totalFrameToFrameTime = totalStepTime = lastStepTime = 0;
    frameStart = stepStart = 0;
    overhead = 0;
    dumpInterval = interval;

    stackCapacity = 10;
    stackCount = 0;
    stack = Grow(stack, stackCapacity);
    poolCapacity = 128;
    nodes = Grow(nodes, poolCapacity);
    ProfilerActive = false;
    AddRoot();

    if (captureOn) {
        captureCapacity = 32768;
        capture = Grow(capture, captureCapacity);
        captureUsed = 0;
    }
    if (dumpOn) {
        // Report mode measures from the next frame on; without a path, measuring waits for
        // SetEnabled.
        enabled = true;
        MEM_FREE(dumpPath);
        // A path with a folder part is used as given, while a bare file name is first resolved to
        // a save file name.
        if (HasFolderPart(path)) {
            dumpPath = String_Copy(path);
        } else {
            char resolved[1024];
            LoadSave_GetSaveFileName(resolved, sizeof(resolved), path);
            dumpPath = String_Copy(resolved);
        }
    }
}

void CProfiler::BeginFrame() {
    if (enabled && !paused) {
        ProfilerActive = true;
        inFrame = true;
        ProfilerLastOverhead = static_cast<int64_t>(overhead);
        overhead = 0;
        // Drops sections left open by the previous frame, whose start times belong to the old
        // overhead count.
        stackCount = 0;
        currentNode = 0;
        const uint64_t now = Now();
        // Zero means that there was no measured frame just before, so the first frame, or the
        // first after a pause, adds no gap to the total.
        if (frameStart != 0) totalFrameToFrameTime += now - frameStart;
        frameStart = now;
    } else {
        ProfilerActive = false;
        frameStart = 0;
    }
}

// Looks for the key among the current node's children and adds a new node at the end of that list
// if it is missing. The same section under two parents therefore has two nodes. The time from t0
// to t1, search included, is added to overhead.
void CProfiler::Push(int kind, int id) {
    if (!initialised) return;
    const uint64_t t0 = Now();
    const uint32_t key = KeyOf(kind, id);
    int32_t found = -1;
    int32_t last = -1;
    for (int32_t n = nodes[currentNode].firstChild; n >= 0; n = nodes[n].nextSibling) {
        if (nodes[n].key == key) {
            found = n;
            break;
        }
        last = n;
    }
    if (found < 0) {
        const int32_t parent = currentNode;
        found = AddNode(key);
        // Reached by index, since AddNode may just have moved the pool.
        if (last >= 0) nodes[last].nextSibling = found;
        else nodes[parent].firstChild = found;
    }
    currentNode = found;
    if (stackCount == stackCapacity) {
        stackCapacity += 10;
        stack = Grow(stack, stackCapacity);
    }
    ProfileStackEntry& entry = stack[stackCount++];
    entry.kind = kind;
    entry.id = id;
    entry.node = found;
    const uint64_t t1 = Now();
    overhead += t1 - t0;
    // Start times have the overhead so far taken off. With t0 = 100, t1 = 103 and no earlier
    // overhead, start is 100. If child pushes raise overhead from 3 to 7, a Pop at 150 gives (150
    // - 7) - 100 = 43.
    entry.start = t1 - overhead;
}

// Closes the innermost section; its time includes that of its children. On an empty stack nothing
// happens, which covers a Pop whose Push came before the stack was cleared.
void CProfiler::Pop() {
    const uint64_t now = Now();
    if (stackCount <= 0) return;
    const ProfileStackEntry& entry = stack[--stackCount];
    const uint64_t elapsed = (now - overhead) - entry.start;
    ProfileNode& node = nodes[entry.node];
    node.calls += 1;
    node.time += elapsed;
    node.frameTime += static_cast<uint32_t>(elapsed);
    // The section below on the stack becomes current again, or the root when none is left.
    currentNode = stackCount > 0 ? stack[stackCount - 1].node : 0;
}

void CProfiler::BeginStep() {
    // Corrected for overhead in the same way as EndStep's reading, so their difference leaves out
    // the cost of pushes made during the step.
    stepStart = Now() - overhead;
    lastStepTime = 0;
    Push(PROFILE_ENGINE, 21);
}

void CProfiler::EndStep() {
    // Closes the section opened by BeginStep, so the sections pushed within the step must be
    // closed by now.
    Pop();
    lastStepTime = (Now() - overhead) - stepStart;
    totalStepTime += lastStepTime;
}

void CProfiler::EndFrame() {
    inFrame = false;
    // A frame during which profiling was switched off is not counted.
    if (!ProfilerActive) return;
    const uint64_t now = Now();
    frameCount += 1;
    // BeginFrame reads frameStart just after setting overhead to zero, so only the later reading
    // needs the correction.
    const uint64_t frameTime = (now - overhead) - frameStart;
    totalFrameTime += frameTime;

    if (captureOn) {
        // Three words for the frame and three for each node: 5 nodes need 18 words. Doubling
        // starts from the present capacity until that fits.
        const int64_t needed = static_cast<int64_t>(captureUsed) + 3 * static_cast<int64_t>(poolCount) + 3;
        if (needed > captureCapacity) {
            int64_t capacity = captureCapacity > 0 ? captureCapacity : 32768;
            while (capacity < needed) capacity *= 2;
            captureCapacity = static_cast<int32_t>(capacity);
            capture = Grow(capture, captureCapacity);
        }
        capture[captureUsed++] = static_cast<uint32_t>(frameTime);
        capture[captureUsed++] = static_cast<uint32_t>(lastStepTime);
        capture[captureUsed++] = static_cast<uint32_t>(poolCount);
        if (poolCount > 1) {
            for (int32_t i = 0; i < poolCount; ++i) {
                ProfileNode& node = nodes[i];
                // Kind and id in decimal form: kind 2 with id 37 is written as 200037.
                capture[captureUsed++] = static_cast<uint32_t>(KindOf(node.key) * 100000 + IdOf(node.key));
                capture[captureUsed++] = node.frameTime;
                // Both links share one word, the sibling in the high half and the child in the low
                // half. Sibling 5 without a child gives 0x0005FFFF, as -1 is cut to 0xFFFF.
                capture[captureUsed++] = (static_cast<uint32_t>(node.nextSibling) & 0xFFFFu) << 16 |
                                         (static_cast<uint32_t>(node.firstChild) & 0xFFFFu);
                // Cleared so that the next record holds the next frame's time alone; calls and
                // time go on adding up.
                node.frameTime = 0;
            }
        }
    }

    if (dumpOn && dumpInterval > 0) {
        // The first measured frame starts the interval instead of causing a report at once.
        if (lastDumpTime == 0) lastDumpTime = now;
        if (now - lastDumpTime > static_cast<uint64_t>(dumpInterval) * 1000000u) {
            Dump();
            lastDumpTime = now;
        }
    }
}

// Switching off takes effect immediately, but switching on waits for BeginFrame to set
// ProfilerActive, so measuring starts on a whole frame.
void CProfiler::SetEnabled(bool on) {
    enabled = on;
    if (!on) ProfilerActive = false;
}

void CProfiler::SetPaused(bool on) {
    paused = on;
    if (on) ProfilerActive = false;
}

// Writes the frame count, three totals in milliseconds, the node tree and then the captured frames
// behind a flag of 1 or 0, and starts the figures afresh. During a frame, or with no frames
// counted, a single 0 is written and nothing is reset.
void CProfiler::WriteCapture(IBuffer* buffer) {
    RValue v;
    auto writeInt = [&](int32_t type, double value) {
        RValue_SetNumber(&v, value);
        buffer->Write(type, &v);
    };
    if (inFrame || frameCount == 0) {
        writeInt(buffer_s32, 0);
        return;
    }
    writeInt(buffer_s32, frameCount);
    writeInt(buffer_f32, static_cast<float>(totalFrameTime) / 1000.0f);
    writeInt(buffer_f32, static_cast<float>(totalStepTime) / 1000.0f);
    writeInt(buffer_f32, static_cast<float>(totalFrameToFrameTime) / 1000.0f);
    writeInt(buffer_s32, poolCount);
    if (poolCount > 1) {
        for (int32_t i = 0; i < poolCount; ++i) {
            const ProfileNode& node = nodes[i];
            writeInt(buffer_u32, KindOf(node.key) * 100000 + IdOf(node.key));
            writeInt(buffer_u32, static_cast<uint32_t>(node.calls));
            writeInt(buffer_u32, static_cast<uint32_t>(node.time));
            writeInt(buffer_s32, node.firstChild);
            writeInt(buffer_s32, node.nextSibling);
        }
    }
    if (captureOn) {
        writeInt(buffer_u32, 1);
        // The words are handed over as they are; each frame's record carries its node count as its
        // third word.
        if (captureUsed > 0) buffer->WriteBytes(capture, 4, captureUsed);
        captureUsed = 0;
    } else {
        writeInt(buffer_u32, 0);
    }
    Reset();
}

void CProfiler::Reset() {
    frameCount = 0;
    totalFrameTime = totalStepTime = totalFrameToFrameTime = 0;
    stackCount = 0;
    // Empties the tree down to its root. Without a pool, before Init or after Shutdown, there is
    // nothing to rebuild.
    if (nodes != nullptr) AddRoot();
}

// Cuts the text at 1021 characters and adds the line end itself, so a format that ends in a
// newline leaves an empty line after it.
void CProfiler::WriteLine(std::FILE* file, const char* format, ...) {
    char line[1022];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    std::fputs(line, file);
    std::fputs("\n", file);
}

// Leaves the figures untouched, so each report covers everything since the last reset and replaces
// the file's earlier contents.
void CProfiler::Dump() {
    if (dumpPath == nullptr) return;
    std::FILE* file = LoadSave_fopen(dumpPath, "w");
    DebugConsole->Output("Dumping profile data to %s\n", dumpPath);
    if (file == nullptr) {
        DebugConsole->Output("...FAILED to open file\n");
        return;
    }
    ProfileDumpFile = file;

    // Built once and kept for later reports. The names are borrowed from the code objects; only
    // the array is owned here.
    if (codeNames == nullptr && CodeObjectCount > 0) {
        codeNameCount = CodeObjectCount;
        codeNames = static_cast<const char**>(
            MEM_ALLOC_CLEAR(static_cast<uint32_t>(sizeof(const char*)) * static_cast<uint32_t>(codeNameCount)));
        for (CCode* code = CodeObjectList; code != nullptr; code = code->next)
            if (code->codeIndex >= 0 && code->codeIndex < codeNameCount) codeNames[code->codeIndex] = code->name;
    }

    // Nodes of the same kind and id anywhere in the tree make one entry.
    DumpEntry* entries = nullptr;
    int32_t entryCount = 0;
    if (poolCount > 1) {
        entries = static_cast<DumpEntry*>(
            MEM_ALLOC(static_cast<uint32_t>(sizeof(DumpEntry)) * static_cast<uint32_t>(poolCount)));
        // Starts at 1 to leave out the root. There can be no more entries than nodes, so poolCount
        // slots are enough.
        for (int32_t i = 1; i < poolCount; ++i) {
            const ProfileNode& node = nodes[i];
            int32_t e = 0;
            while (e < entryCount && entries[e].key != node.key) ++e;
            if (e == entryCount) entries[entryCount++] = DumpEntry{node.key, 0, 0};
            entries[e].calls += node.calls;
            entries[e].time += node.time;
        }
        // Longest total time first; entries with equal times stay in the order in which they were
        // first met in the tree.
        std::stable_sort(entries, entries + entryCount,
                         [](const DumpEntry& a, const DumpEntry& b) { return a.time > b.time; });
    }

    const int osType = static_cast<int>(OS_GetType());
    const char* platform = osType >= 0 && osType < static_cast<int>(sizeof(kPlatformNames) / sizeof(kPlatformNames[0]))
                               ? kPlatformNames[osType]
                               : "?";
    const float frames = static_cast<float>(frameCount);
    const float totalFrameMs = static_cast<float>(totalFrameTime) / 1000.0f;
    const float totalStepMs = static_cast<float>(totalStepTime) / 1000.0f;
    WriteLine(file, "%s (%s)\n", GameFilePath != nullptr ? GameFilePath : "", platform);
    WriteLine(file, "%-30s %d", "Frame Count:", frameCount);
    WriteLine(file, "%-30s %d", "Frame total ms:", static_cast<int>(totalFrameMs));
    WriteLine(file, "%-30s %.2f", "Average frame time(ms):", static_cast<double>(totalFrameMs / frames));
    WriteLine(file, "%-30s %.2f", "Average step time(ms):", static_cast<double>(totalStepMs / frames));
    WriteLine(file, "%s", "");
    WriteLine(file, "%-50s %-12s %-12s %s", "CALL", "MS/FRAME", "MS/CALL", "CALLS/FRAME");
    for (int32_t e = 0; e < entryCount; ++e) {
        const DumpEntry& entry = entries[e];
        const int kind = KindOf(entry.key);
        const int id = IdOf(entry.key);
        char name[256];
        const char* text = "<?>";
        if (kind == PROFILE_ENGINE) {
            std::snprintf(name, sizeof(name), "[%s]", id < PROFILER_SECTION_COUNT ? ProfilerSectionNames[id] : "?");
            text = name;
        } else if (kind == PROFILE_CODE) {
            if (id < codeNameCount && codeNames[id] != nullptr) text = codeNames[id];
        } else if (kind == PROFILE_BUILTIN) {
            if (id < FunctionTableCount) text = FunctionTable[id].name;
        }
        const float time = static_cast<float>(entry.time);
        const float calls = static_cast<float>(entry.calls);
        // Microseconds times 0.001 are milliseconds. An entry of 6000 microseconds in 3 calls over
        // 2 frames prints 3.000 per frame, 2.000 per call and 1.500 calls per frame.
        WriteLine(file, "%-50s %-12.3f %-12.3f %.3f", text, static_cast<double>(time / frames * 0.001f),
                  static_cast<double>(time / calls * 0.001f), static_cast<double>(calls / frames));
    }
    MEM_FREE(entries);
    std::fclose(file);
    ProfileDumpFile = nullptr;
}

void CProfiler::DumpAtEnd() {
    if (initialised && dumpOn && dumpPath != nullptr) Dump();
}

// Clears pointers and capacities along with the memory, so a later Init starts from nothing and
// Push returns at once until then.
void CProfiler::Shutdown() {
    MEM_FREE(stack);
    MEM_FREE(nodes);
    MEM_FREE(capture);
    MEM_FREE(codeNames);
    MEM_FREE(dumpPath);
    stack = nullptr;
    nodes = nullptr;
    capture = nullptr;
    codeNames = nullptr;
    dumpPath = nullptr;
    stackCount = stackCapacity = poolCount = poolCapacity = 0;
    captureCapacity = captureUsed = codeNameCount = 0;
    initialised = enabled = paused = inFrame = false;
    ProfilerActive = false;
}

void Profiler_EndSection() {
    // If profiling was switched off inside the section, its entry stays on the stack until
    // BeginFrame clears it.
    if (ProfilerActive) TheProfiler.Pop();
}

// The entry points the run loop and the section sites call.
void Profiler_Push(int kind, int id) { TheProfiler.Push(kind, id); }
// Does not look at ProfilerActive, unlike Profiler_EndSection; only an empty stack stops it.
void Profiler_Pop() { TheProfiler.Pop(); }
void CProfiler_Init(const char* path, int interval) { TheProfiler.Init(path, interval); }
void CProfiler_BeginFrame() { TheProfiler.BeginFrame(); }
void CProfiler_EndFrame() { TheProfiler.EndFrame(); }
void CProfiler_BeginStep() { TheProfiler.BeginStep(); }
void CProfiler_EndStep() { TheProfiler.EndStep(); }
void CProfiler_DumpAtEnd() { TheProfiler.DumpAtEnd(); }
void CProfiler_Shutdown() { TheProfiler.Shutdown(); }
