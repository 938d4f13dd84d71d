// The command line, the start-up options of "options.ini" and the extra debug
// chunks of the ".tkdebug" file.
#pragma once

#include <cstdint>

class OptionsIni;

// Every token of the command line in order (at most 100), as parameter_count
// and parameter_string read them.
constexpr int PROGRAM_ARGUMENTS_MAX = 100;
constexpr int COMMAND_LINE_TOKEN_SIZE = 4096;
extern int ProgramArgumentCount;
extern char* ProgramArguments[PROGRAM_ARGUMENTS_MAX];
// Token n (0-based); "" for n out of range.
const char* Program_GetArgument(int n);
void ProgramArguments_Clear();

// The tokenizer: skips characters below 33, then copies up to the next one
// outside double quotes (quotes toggle and are dropped); the token (also an
// empty one at the end of the text) is appended to ProgramArguments. Answers
// the position of the character that stopped it.
const char* CommandLine_NextToken(const char* position, char token[COMMAND_LINE_TOKEN_SIZE]);

// Sets the switch settings from the command line (resets first; NULL or ""
// changes only the resets).
void ParseCommandLine(const char* commandLine);

// Switch settings.
extern bool DebugMode;                 // "-debug", options "Debug"
extern int DebugOverlayMask;           // 2 frame bar, 16 audio display, ...
extern bool TraceBytecode;             // "-trace", options "Trace"
extern bool SkipExternalCalls;         // "-ext"
extern bool AudioDisabled;             // "-noaudio"
extern char* GameFilePath;             // "-game", else "data.win" beside the program
extern char* ExitGamePath;             // "-exit": the game to run when this one ends
extern char* DirSwitchPath;            // "-dir": stored only
extern char* RecordFilePath;           // "-record"
extern char* PlaybackFilePath;         // "-playback"
extern bool SoftwareVertexProcessing;  // "-software"
extern bool IntelMode;                 // "-intel"
extern bool VanillaGFX;                // "-vanillaGFX"
extern char* OutputFilePath;           // "-output"
extern char* DebugOutputFilePath;      // "-debugoutput"
extern bool HeadlessMode;              // "-headless"
extern char* ProfileDumpPath;          // "-profiledump" file
extern int ProfileDumpInterval;        //   and its seconds
extern char* LaunchArguments;          // "radizoru:" launch text (tkg_player_launch_args)
extern int SleepMarginMs;              // "-sleepmargin", options "SleepMargin" (10)
extern bool SleepMarginSwitch;
extern int VertexBufferMethod;         // 0 one, 1 several ("-multivb"), 2 none ("-novb")
extern bool VertexBufferSwitch;
extern bool CompressTextures;          // "-compresstextures"
extern bool ManualVSync;               // "-manualvsync", options "AlternateSyncMethod"
extern bool ManualVSyncSwitch;
extern bool NoDirectInput;             // "-nodirectinput"
extern bool CreateTexturesOnDemand;    // options "CreateTexturesOnDemand"
// Orientation keys of the options file, in the order the orientation lock takes them.
extern bool OrientLandscape, OrientPortrait, OrientLandscapeFlipped, OrientPortraitFlipped;

// Replaces an owned path setting with a memory-manager copy (NULL clears it).
void CommandLine_SetPath(char** slot, const char* path);
// Every switch setting back to the state before the first start cycle (tests).
void CommandLine_ResetAll();

// "options.ini" beside the game file (NULL when the game path has no folder).
// The caller frees the result with MEM_FREE.
char* Options_PathFor(const char* gamePath);
// The ".tkdebug" file of the game (NULL when the path has no "."). The caller frees it.
char* DebugChunks_PathFor(const char* gamePath);
// Reads the options file found beside the game: logs, reads the virtual
// buttons and the start-up options; "!!!!No INI File %s\n" when it is missing.
void Options_ReadFile(const char* gamePath);
// The options file of the run, NULL when there is none.
extern OptionsIni* RunnerOptions;
void Options_Free();
// The "DEFAULT" section, then ReadRunnerOptions.
void Options_ReadStartup(const OptionsIni* ini);
// The "Windows" section.
void ReadRunnerOptions(const OptionsIni* ini);

// The ".tkdebug" file: read whole and walked, kept until Game_FreeData.
void DebugChunks_ReadFile(const char* gamePath);
bool DebugChunks_Process(const uint8_t* data, uint32_t size);
void DebugChunks_Free();
// The "INST" chunk: the instance records the remote debugger shows.
extern uint32_t DebugInstanceCount;
extern const uint8_t* DebugInstanceRecords;
