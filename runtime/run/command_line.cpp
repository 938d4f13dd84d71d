#include "runtime/run/command_line.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "platform/threads.h"
#include "runtime/core/code.h"
#include "runtime/core/console.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/strings.h"
#include "runtime/net/net_socket.h"
#include "runtime/run/archive.h"
#include "runtime/run/error_report.h"
#include "runtime/data/options_ini.h"
#include "runtime/run/run_seams.h"
#include "runtime/run/run_services.h"

OptionsIni* RunnerOptions = nullptr;

namespace {
uint8_t* g_debugChunkData = nullptr;
constexpr const char* kLaunchScheme = "radizoru:";
}  // namespace

void CommandLine_SetPath(char** slot, const char* path) {
    char* copy = path != nullptr ? String_Copy(path) : nullptr;
    MEM_FREE(*slot);
    *slot = copy;
}

const char* CommandLine_NextToken(const char* position, char token[COMMAND_LINE_TOKEN_SIZE]) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(position);
    int length = 0;
    while (*p != 0 && *p < 33) ++p;
    bool quoted = false;
    while (*p != 0 && (quoted || *p >= 33)) {
        if (*p == '"') {
            quoted = !quoted;
        } else if (length < COMMAND_LINE_TOKEN_SIZE - 1) {
            // Longer tokens are cut at the buffer's size.
            token[length++] = static_cast<char>(*p);
        }
        ++p;
    }
    token[length] = '\0';
    if (ProgramArgumentCount < PROGRAM_ARGUMENTS_MAX) ProgramArguments[ProgramArgumentCount++] = String_Copy(token);
    return reinterpret_cast<const char*>(p);
}

namespace {

void SetDebugOn() {
    DebugMode = true;
    DebugOverlayMask = 2;
    RUN(Physics_SetAssertHandler)();
}

void SetLaunchArguments(const char* token) {
    const char* text = token + std::strlen(kLaunchScheme);
    if (text[0] == '/' && text[1] == '/') text += 2;
    std::string launch(text);
    if (!launch.empty() && launch.back() == '/') launch.pop_back();
    CommandLine_SetPath(&LaunchArguments, launch.c_str());
}

}  // namespace

void ParseCommandLine(const char* commandLine) {
    DebugMode = false;
    SkipExternalCalls = false;
    CommandLine_SetPath(&RecordFilePath, nullptr);
    CommandLine_SetPath(&PlaybackFilePath, nullptr);
    CodeExecutionEnabled = true;
    AudioDisabled = false;
    InAWindowSwitch = false;
    DebugOverlayMask = 0;
    if (commandLine == nullptr || commandLine[0] == '\0') return;

    ProgramArguments_Clear();
    char* token = static_cast<char*>(MEM_ALLOC(COMMAND_LINE_TOKEN_SIZE));
    char* argument = static_cast<char*>(MEM_ALLOC(COMMAND_LINE_TOKEN_SIZE));
    if (token == nullptr || argument == nullptr) {
        MEM_FREE(token);
        MEM_FREE(argument);
        return;
    }
    const char* p = commandLine;
    auto next = [&]() {
        p = CommandLine_NextToken(p, argument);
        return static_cast<const char*>(argument);
    };
    while (*p != '\0') {
        p = CommandLine_NextToken(p, token);
        const char* t = token;
        if (std::strcmp(t, "-debug") == 0) {
            if (GameFilePath == nullptr) SetDebugOn();
        } else if (std::strcmp(t, "-trace") == 0) {
            TraceBytecode = true;
        } else if (std::strcmp(t, "-ext") == 0) {
            SkipExternalCalls = true;
        } else if (std::strcmp(t, "-noerrors") == 0) {
            ErrorDialogFlag = 0;
        } else if (std::strcmp(t, "-oldexec") == 0) {
            CodeExecutionEnabled = false;
        } else if (std::strcmp(t, "-noaudio") == 0) {
            AudioDisabled = true;
        } else if (std::strcmp(t, "-inawindow") == 0) {
            InAWindowSwitch = true;
        } else if (std::strcmp(t, "-game") == 0) {
            CommandLine_SetPath(&GameFilePath, next());
        } else if (std::strcmp(t, "-exit") == 0) {
            CommandLine_SetPath(&ExitGamePath, next());
        } else if (std::strcmp(t, "-dir") == 0) {
            CommandLine_SetPath(&DirSwitchPath, next());
        } else if (std::strcmp(t, "-record") == 0) {
            CommandLine_SetPath(&RecordFilePath, next());
        } else if (std::strcmp(t, "-steam") == 0) {
            ExternalCallsDisabled = true;
        } else if (std::strcmp(t, "-software") == 0) {
            SoftwareVertexProcessing = true;
        } else if (std::strcmp(t, "-intel") == 0) {
            IntelMode = true;
        } else if (std::strcmp(t, "-audiodebug") == 0) {
            DebugOverlayMask += 16;
        } else if (std::strcmp(t, "-networkdebug") == 0) {
            NetDebugging = true;
        } else if (std::strcmp(t, "-vanillaGFX") == 0) {
            VanillaGFX = true;
        } else if (std::strcmp(t, "-playback") == 0) {
            CommandLine_SetPath(&PlaybackFilePath, next());
        } else if (std::strcmp(t, "-output") == 0) {
            CommandLine_SetPath(&OutputFilePath, next());
            TConsole_SetOutputFile(false, OutputFilePath);
        } else if (std::strcmp(t, "-debugoutput") == 0) {
            CommandLine_SetPath(&DebugOutputFilePath, next());
            Console_EnableReleaseOutput(true);
            TConsole_SetOutputFile(true, DebugOutputFilePath);
        } else if (std::strcmp(t, "-headless") == 0) {
            HeadlessMode = true;
            TConsole_SetQuiet(true);
            OutOfMemory_SetHeadless(true);
        } else if (std::strcmp(t, "-profiledump") == 0) {
            CommandLine_SetPath(&ProfileDumpPath, next());
            ProfileDumpInterval = std::atoi(next());
        } else if (std::strncmp(t, kLaunchScheme, std::strlen(kLaunchScheme)) == 0) {
            SetLaunchArguments(t);
        } else if (std::strcmp(t, "-sleepmargin") == 0) {
            SleepMarginMs = std::atoi(next());
            SleepMarginSwitch = true;
        } else if (std::strcmp(t, "-multivb") == 0) {
            VertexBufferMethod = 1;
            VertexBufferSwitch = true;
        } else if (std::strcmp(t, "-novb") == 0) {
            VertexBufferMethod = 2;
            VertexBufferSwitch = true;
        } else if (std::strcmp(t, "-compresstextures") == 0) {
            CompressTextures = true;
        } else if (std::strcmp(t, "-manualvsync") == 0) {
            ManualVSync = true;
            ManualVSyncSwitch = true;
        } else if (std::strcmp(t, "-nodirectinput") == 0) {
            NoDirectInput = true;
        }
    }
    MEM_FREE(token);
    MEM_FREE(argument);
}

void CommandLine_ResetAll() {
    ProgramArguments_Clear();
    DebugMode = false;
    DebugOverlayMask = 0;
    TraceBytecode = false;
    SkipExternalCalls = false;
    AudioDisabled = false;
    CommandLine_SetPath(&GameFilePath, nullptr);
    CommandLine_SetPath(&ExitGamePath, nullptr);
    CommandLine_SetPath(&DirSwitchPath, nullptr);
    CommandLine_SetPath(&RecordFilePath, nullptr);
    CommandLine_SetPath(&PlaybackFilePath, nullptr);
    SoftwareVertexProcessing = false;
    IntelMode = false;
    NetDebugging = false;
    VanillaGFX = false;
    CommandLine_SetPath(&OutputFilePath, nullptr);
    CommandLine_SetPath(&DebugOutputFilePath, nullptr);
    TConsole_SetOutputFile(false, nullptr);
    TConsole_SetOutputFile(true, nullptr);
    Console_EnableReleaseOutput(false);
    HeadlessMode = false;
    TConsole_SetQuiet(false);
    OutOfMemory_SetHeadless(false);
    CommandLine_SetPath(&ProfileDumpPath, nullptr);
    ProfileDumpInterval = 0;
    CommandLine_SetPath(&LaunchArguments, nullptr);
    SleepMarginMs = 10;
    SleepMarginSwitch = false;
    VertexBufferMethod = 0;
    VertexBufferSwitch = false;
    CompressTextures = false;
    ManualVSync = false;
    ManualVSyncSwitch = false;
    NoDirectInput = false;
    CreateTexturesOnDemand = false;
    OrientLandscape = OrientPortrait = OrientLandscapeFlipped = OrientPortraitFlipped = false;
    CodeExecutionEnabled = true;
    InAWindowSwitch = false;
    ExternalCallsDisabled = false;
    ErrorDialogFlag = 1;
    Options_Free();
    DebugChunks_Free();
}

// ---- options.ini ----

char* Options_PathFor(const char* gamePath) {
    if (gamePath == nullptr) return nullptr;
    const char* cut = std::strrchr(gamePath, '/');
    if (cut == nullptr) cut = std::strrchr(gamePath, '\\');
    if (cut == nullptr) return nullptr;
    std::string path(gamePath, static_cast<size_t>(cut - gamePath));
    path += "/options.ini";
    return String_Copy(path.c_str());
}

void Options_Free() {
    delete RunnerOptions;
    RunnerOptions = nullptr;
}

namespace {
// "True" true, "False" false, anything else a number other than 0; missing keeps it.
void ReadOrientation(const OptionsIni* ini, const char* key, bool* value) {
    const char* text = ini->FindKey("DEFAULT", key);
    if (text == nullptr) return;
    if (std::strcmp(text, "True") == 0) *value = true;
    else if (std::strcmp(text, "False") == 0) *value = false;
    else *value = std::atoi(text) != 0;
}
}  // namespace

void Options_ReadStartup(const OptionsIni* ini) {
    if (ini == nullptr) return;
    ReadOrientation(ini, "OrientLandscape", &OrientLandscape);
    ReadOrientation(ini, "OrientLandscapeFlipped", &OrientLandscapeFlipped);
    ReadOrientation(ini, "OrientPortrait", &OrientPortrait);
    ReadOrientation(ini, "OrientPortraitFlipped", &OrientPortraitFlipped);
    // The orientation lock has no effect on this platform.
    if (ini->ReadInt("DEFAULT", "Debug", 0) != 0) SetDebugOn();
    if (ini->ReadInt("DEFAULT", "Trace", 0) != 0) TraceBytecode = true;
    ReadRunnerOptions(ini);
}

void ReadRunnerOptions(const OptionsIni* ini) {
    if (ini == nullptr) return;
    if (ini->ReadInt("Windows", "CreateTexturesOnDemand", 0) != 0) CreateTexturesOnDemand = true;
    if (!VertexBufferSwitch && ini->FindKey("Windows", "VertexBufferMethod") != nullptr) {
        const int method = ini->ReadInt("Windows", "VertexBufferMethod", 0);
        if (method >= 0 && method <= 2) VertexBufferMethod = method;
    }
    if (!ManualVSyncSwitch && ini->ReadInt("Windows", "AlternateSyncMethod", 0) != 0) ManualVSync = true;
    if (!SleepMarginSwitch && ini->FindKey("Windows", "SleepMargin") != nullptr) {
        const int margin = ini->ReadInt("Windows", "SleepMargin", 10);
        SleepMarginMs = margin < 0 ? 0 : margin;
    }
}

void Options_ReadFile(const char* gamePath) {
    char* path = Options_PathFor(gamePath);
    if (path == nullptr) return;
    ReleaseConsole->Output("Checking if INIFile %s Exists\n", path);
    auto* ini = new (std::nothrow) OptionsIni;
    if (ini != nullptr && ini->Load(path)) {
        Options_Free();
        RunnerOptions = ini;
        RUN(IO_InitVirtualButtons)(RunnerOptions);
        // The platform's and the audio engine's option steps have nothing to read here.
        Options_ReadStartup(RunnerOptions);
    } else {
        delete ini;
        DebugConsole->Output("!!!!No INI File %s\n", path);
    }
    MEM_FREE(path);
}

// ---- the .tkdebug file ----

char* DebugChunks_PathFor(const char* gamePath) {
    if (gamePath == nullptr) return nullptr;
    // The extension of the file's own name: a dot in a folder's name is none.
    const char* name = std::strrchr(gamePath, '/');
    const char* back = std::strrchr(gamePath, '\\');
    if (back != nullptr && (name == nullptr || back > name)) name = back;
    name = name != nullptr ? name + 1 : gamePath;
    const char* dot = std::strrchr(name, '.');
    if (dot == nullptr) return nullptr;
    std::string path(gamePath, static_cast<size_t>(dot - gamePath));
    path += ".tkdebug";
    return String_Copy(path.c_str());
}

namespace {
uint32_t ReadU32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// A table chunk: a count word, then the rows; rows past the chunk are not counted.
bool TakeTable(const uint8_t* data, uint32_t length, const char* id, const uint32_t** table, int32_t* count) {
    if (length < 4) return false;
    const uint8_t* rows = data + 4;
    if (reinterpret_cast<uintptr_t>(rows) % alignof(uint32_t) != 0) {
        DebugConsole->Output("Debug chunk %s is not aligned\n", id);
        return false;
    }
    uint32_t n = ReadU32(data);
    const uint32_t fit = (length - 4) / 4;
    if (n > fit) n = fit;
    *table = reinterpret_cast<const uint32_t*>(rows);
    *count = static_cast<int32_t>(n);
    return true;
}
}  // namespace

bool DebugChunks_Process(const uint8_t* data, uint32_t size) {
    if (data == nullptr || size < 8 || std::memcmp(data, "FORM", 4) != 0) return true;
    if (ReadU32(data + 4) != size - 8) return true;
    DebugFileData = data;
    DebugFileSize = size;
    for (uint32_t pos = 8; pos + 8 <= size;) {
        char id[5];
        std::memcpy(id, data + pos, 4);
        id[4] = '\0';
        const uint32_t length = ReadU32(data + pos + 4);
        const uint8_t* chunk = data + pos + 8;
        if (length > size - pos - 8) break;
        pos += 8 + length;
        ReleaseConsole->Output("Process Chunk: %s   %d\n", id, static_cast<int>(length));
        if (length == 0) continue;
        if (std::strcmp(id, "DBGI") == 0) {
            TakeTable(chunk, length, id, &DebugLineTable, &DebugLineTableCount);
        } else if (std::strcmp(id, "SCPT") == 0) {
            TakeTable(chunk, length, id, &DebugSourceTable, &DebugSourceTableCount);
        } else if (std::strcmp(id, "INST") == 0 && length >= 4) {
            DebugInstanceCount = ReadU32(chunk);
            DebugInstanceRecords = chunk + 4;
        }
    }
    return true;
}

void DebugChunks_ReadFile(const char* gamePath) {
    char* path = DebugChunks_PathFor(gamePath);
    if (path == nullptr) return;
    FILE* f = std::fopen(path, "rb");
    MEM_FREE(path);
    if (f == nullptr) return;
    uint8_t* data = nullptr;
    long size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
    if (size > 0 && size <= 0x7FFFFFFF && std::fseek(f, 0, SEEK_SET) == 0) {
        data = static_cast<uint8_t*>(MEM_ALLOC(static_cast<uint32_t>(size)));
        if (data != nullptr && std::fread(data, 1, static_cast<size_t>(size), f) != static_cast<size_t>(size)) {
            MEM_FREE(data);
            data = nullptr;
        }
    }
    std::fclose(f);
    if (data == nullptr) return;
    DebugChunks_Free();
    g_debugChunkData = data;
    DebugChunks_Process(data, static_cast<uint32_t>(size));
}

void DebugChunks_Free() {
    if (DebugFileData == g_debugChunkData) {
        DebugFileData = nullptr;
        DebugFileSize = 0;
        DebugLineTable = nullptr;
        DebugLineTableCount = 0;
        DebugSourceTable = nullptr;
        DebugSourceTableCount = 0;
    }
    DebugInstanceCount = 0;
    DebugInstanceRecords = nullptr;
    MEM_FREE(g_debugChunkData);
    g_debugChunkData = nullptr;
}
