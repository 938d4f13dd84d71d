/*
 * Defines the command line's tokens and the switch settings with their defaults, and gives bounded
 * access to the tokens and their release.
 */
#include "runtime/core/command_line_flags.h"

#include "runtime/core/memory_manager.h"

// Program_GetArgument and ProgramArguments_Clear touch only the entries below this count, so it
// must not exceed PROGRAM_ARGUMENTS_MAX.
int ProgramArgumentCount = 0;
char* ProgramArguments[PROGRAM_ARGUMENTS_MAX] = {};

bool DebugMode = false;
int DebugOverlayMask = 0;
bool TraceBytecode = false;
bool SkipExternalCalls = false;
bool AudioDisabled = false;
char* GameFilePath = nullptr;
char* ExitGamePath = nullptr;
char* DirSwitchPath = nullptr;
char* RecordFilePath = nullptr;
char* PlaybackFilePath = nullptr;
bool SoftwareVertexProcessing = false;
bool IntelMode = false;
bool VanillaGFX = false;
char* OutputFilePath = nullptr;
char* DebugOutputFilePath = nullptr;
bool HeadlessMode = false;
char* ProfileDumpPath = nullptr;
int ProfileDumpInterval = 0;
char* LaunchArguments = nullptr;
int SleepMarginMs = 10;
bool SleepMarginSwitch = false;
int VertexBufferMethod = 0;
bool VertexBufferSwitch = false;
bool CompressTextures = false;
bool ManualVSync = false;
bool ManualVSyncSwitch = false;
bool NoDirectInput = false;
bool CreateTexturesOnDemand = false;
bool OrientLandscape = false, OrientPortrait = false, OrientLandscapeFlipped = false, OrientPortraitFlipped = false;

uint32_t DebugInstanceCount = 0;
const uint8_t* DebugInstanceRecords = nullptr;

// A valid token is returned as the table's own pointer, not a copy, so it must not be used after
// ProgramArguments_Clear.
const char* Program_GetArgument(int n) {
    if (n < 0 || n >= ProgramArgumentCount || ProgramArguments[n] == nullptr) return "";
    return ProgramArguments[n];
}

// Tokens are released with MEM_FREE, so they must come from the matching allocator. With the count
// back at 0, a second call does nothing.
void ProgramArguments_Clear() {
    for (int i = 0; i < ProgramArgumentCount; ++i) {
        MEM_FREE(ProgramArguments[i]);
        ProgramArguments[i] = nullptr;
    }
    ProgramArgumentCount = 0;
}
