// The command line's tokens and the switch settings read from it and from the
// start-up options; runtime/run/command_line parses them.
#pragma once

#include <cstdint>

// Every token of the command line in order (at most 100), as parameter_count
// and parameter_string read them.
constexpr int PROGRAM_ARGUMENTS_MAX = 100;
extern int ProgramArgumentCount;
extern char* ProgramArguments[PROGRAM_ARGUMENTS_MAX];
// Token n (0-based); "" for n out of range.
const char* Program_GetArgument(int n);
void ProgramArguments_Clear();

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

// The ".tkdebug" file's "INST" chunk: the instance records the remote debugger shows.
extern uint32_t DebugInstanceCount;
extern const uint8_t* DebugInstanceRecords;
