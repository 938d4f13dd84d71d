/*
 * Turns the memory manager's allocations and frees into tagged binary records in a file. The
 * manager calls the two hooks with its lock held; WriteRecord assembles one record in a scratch
 * array, copies it to a large buffer, and Flush appends that buffer to the file. Names and event
 * texts skip the scratch array and go straight to the buffer. Opening installs the hooks last and
 * closing removes them first, so teardown is not logged. A static object opens the log from the
 * command line and closes it at termination.
 */
#include "runtime/core/memory_log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/code.h"
#include "runtime/core/console.h"
#include "runtime/core/functions.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/strings.h"

MemoryLog* TheMemoryLog = nullptr;
bool MemoryLogActive = false;

namespace {

constexpr int kMaxChain = 256;

// Least significant byte first, whatever the host's byte order.
void PutU32(uint8_t* at, uint32_t v) {
    at[0] = static_cast<uint8_t>(v);
    at[1] = static_cast<uint8_t>(v >> 8);
    at[2] = static_cast<uint8_t>(v >> 16);
    at[3] = static_cast<uint8_t>(v >> 24);
}

// Keeps the low 32 bits, so on a 64-bit system distinct blocks can show the same address.
uint32_t Address32(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

void Hooked_Allocated(void* p, uint32_t size, const char*, int) {
    if (TheMemoryLog != nullptr) TheMemoryLog->WriteRecord(MEMORY_LOG_ALLC, p, size);
}
void Hooked_Freed(void* p) {
    if (TheMemoryLog != nullptr) TheMemoryLog->WriteRecord(MEMORY_LOG_FREE, p, 0);
}
const MemoryLogHooks kHooks = {&Hooked_Allocated, &Hooked_Freed};

// Writes a tag, a length and a payload as one record.
void WriteTagged(MemoryLog* log, const char* tag, const void* payload, uint32_t length) {
    uint8_t head[8];
    std::memcpy(head, tag, 4);
    PutU32(head + 4, length);
    // A flush may fall between the two writes; the file is opened for appending, so the record
    // still comes out contiguous.
    log->Write(head, 8);
    if (length > 0) log->Write(payload, length);
}

}  // namespace

void MemoryLog::Flush() {
    if (used == 0) return;
    // A file that cannot be opened drops the buffered records.
    if (std::FILE* file = std::fopen(fileName, "ab")) {
        std::fwrite(buffer, 1, used, file);
        std::fclose(file);
    }
    used = 0;
}

void MemoryLog::Write(const void* bytes, uint32_t n) {
    // Flushes on an exact fill too. With 1048570 bytes used, 8 more would pass the 1048576
    // capacity, so the buffer is emptied first and used ends at 8.
    if (used + n >= capacity) Flush();
    std::memcpy(buffer + used, bytes, n);
    used += n;
}

bool MemoryLog::Put(const void* bytes, uint32_t n) {
    if (recordLength + n > MEMORY_LOG_RECORD) {
        DebugConsole->Output("block too big (> 16384 bytes)\n");
        return false;
    }
    std::memcpy(record + recordLength, bytes, n);
    recordLength += n;
    return true;
}

int MemoryLog::NameId(const char* name) {
    if (name == nullptr) return -1;
    if (names == nullptr) names = new CHashMap(8);
    const int index = names->FindIndex(name);
    if (index >= 0) return names->entries[index].value;
    const int id = nextNameId++;
    names->Insert(name, id);
    // Goes to the buffer while the caller's record is still in the scratch array, so a NAME record
    // precedes the first ALLC that uses its id. The length excludes the terminator.
    WriteTagged(this, "NAME", name, static_cast<uint32_t>(std::strlen(name)));
    return id;
}

void MemoryLog::WriteRecord(int kind, const void* block, uint32_t size) {
    // Building a record can itself allocate, for the name table, and come back through the hooks;
    // such a nested call would overwrite the scratch array, so it is dropped.
    if (building) return;
    building = true;
    recordLength = 0;
    uint8_t word[4];
    auto put = [&](uint32_t v) {
        PutU32(word, v);
        return Put(word, 4);
    };
    const char* tag = kind == MEMORY_LOG_ALLC ? "ALLC" : "FREE";
    Put(tag, 4);
    put(0);  // payload length, filled in below
    put(0);
    put(Address32(block));
    if (kind == MEMORY_LOG_ALLC) {
        put(size);
        put(0);
        int nameId = -1;
        const char* chainNames[kMaxChain];
        int chainLines[kMaxChain];
        int chain = 0;
        // Other threads log name id -1 (0xFFFFFFFF) and no chain. The running function takes
        // precedence over the context tag.
        if (MemoryManager_IsMainThread()) {
            if (CurrentFunction != nullptr) nameId = NameId(CurrentFunction->name);
            else if (const char* context = MemoryManager::CurrentContext()) nameId = NameId(context);
            if (BytecodeMachine->currentCodeName() != nullptr)
                chain = BytecodeMachine->callChain(chainNames, chainLines, kMaxChain);
        }
        put(static_cast<uint32_t>(nameId));
        const uint32_t countAt = recordLength;
        put(0);
        uint32_t pairs = 0;
        for (int i = 0; i < chain; ++i) {
            const uint32_t before = recordLength;
            if (!put(static_cast<uint32_t>(NameId(chainNames[i]))) || !put(static_cast<uint32_t>(chainLines[i]))) {
                // Drops a half-written pair, so that the count patched in below matches the pairs
                // present.
                recordLength = before;
                break;
            }
            ++pairs;
        }
        PutU32(record + countAt, pairs);
    }
    // The length leaves out the tag and itself: a FREE record is 16 bytes with length 8, an ALLC
    // with three chain pairs 56 bytes with length 48.
    PutU32(record + 4, recordLength - 8);
    Write(record, recordLength);
    building = false;
}

void MemoryLog_Open(const char* fileName) {
    if (TheMemoryLog != nullptr || fileName == nullptr || fileName[0] == '\0') return;
    auto* log = new MemoryLog();
    log->fileName = static_cast<char*>(std::malloc(std::strlen(fileName) + 1));
    std::strcpy(log->fileName, fileName);
    // Creates or empties the file once, since Flush only appends.
    if (std::FILE* file = std::fopen(fileName, "wb")) std::fclose(file);
    log->buffer = static_cast<uint8_t*>(std::malloc(MEMORY_LOG_BUFFER));
    if (log->buffer == nullptr) {
        std::free(log->fileName);
        delete log;
        return;
    }
    TheMemoryLog = log;
    MemoryLogActive = true;
    MemoryManager_SetLog(&kHooks);
}

void MemoryLog_Close() {
    MemoryLog* log = TheMemoryLog;
    if (log == nullptr) return;
    // Takes the manager's lock, so no hook call is still running when it returns.
    MemoryManager_SetLog(nullptr);
    TheMemoryLog = nullptr;
    MemoryLogActive = false;
    log->Flush();
    if (log->names != nullptr) {
        log->names->Free();
        delete log->names;
    }
    std::free(log->buffer);
    std::free(log->fileName);
    delete log;
}

void MemoryLog_InitFromCommandLine() {
    if (TheMemoryLog != nullptr) return;
    std::FILE* file = std::fopen("/proc/self/cmdline", "rb");
    if (file == nullptr) return;
    std::string text;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), file)) > 0) text.append(chunk, n);
    std::fclose(file);
    std::vector<std::string> words;
    size_t start = 0;
    // Arguments are NUL-terminated; the loop condition keeps the last NUL from adding an empty
    // word.
    while (start < text.size()) {
        const size_t end = text.find('\0', start);
        words.emplace_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // Stops one short, so a trailing "-memlog" without a file name opens nothing.
    for (size_t i = 0; i + 1 < words.size(); ++i)
        if (words[i] == "-memlog") {
            // The file name runs up to the next blank.
            const std::string name = words[i + 1].substr(0, words[i + 1].find(' '));
            MemoryLog_Open(name.c_str());
            return;
        }
}

void MemoryManager::InitLog() { MemoryLog_InitFromCommandLine(); }

void MemoryManager::LogEvent(const char* format, ...) {
    if (TheMemoryLog == nullptr) return;
    char text[512];
    va_list args;
    va_start(args, format);
    // Cuts the text at 511 characters.
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    // Keeps hook writes from other threads out of the buffer meanwhile.
    MemoryManagerLock lock;
    if (TheMemoryLog != nullptr) WriteTagged(TheMemoryLog, "EVNT", text, static_cast<uint32_t>(std::strlen(text)));
}

// Passed as an argument, so percent signs in the text stay literal.
void MemoryManager_LogEvent(const char* text) { MemoryManager::LogEvent("%s", text != nullptr ? text : ""); }

namespace {
// Opens the log before the program entry when the command line asks for it,
// and writes its buffered tail out at static termination.
struct LogAtStart {
    LogAtStart() { MemoryManager::InitLog(); }
    ~LogAtStart() { MemoryLog_Close(); }
} g_logAtStart;
}  // namespace
