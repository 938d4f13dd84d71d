// The program's entry and the start cycle around it: the command line, the
// "@" file moves, the start-up steps, the main loop's shell, the shutdown
// order and the restart of the whole cycle.
#pragma once

#include "runtime/core/runner_state.h"
#include "runtime/run/link_record.h"

// The runtime's entry: runs start cycles while a restart is asked for, with
// the compiled game's link function. Answers the process's exit code.
int Runner_Main(int argc, char** argv, GetCompiledGameLink link);

// Joins the program's arguments into one command line, quoting those that
// hold blanks or are empty. The caller frees it with MEM_FREE.
char* Runner_JoinArguments(int argc, char** argv);

extern bool RestartRequested;

bool Runner_InitSubsystems();
void Runner_StartUp(GetCompiledGameLink link);
bool StartGame();
void Runner_StopIO();
void Runner_Shutdown();
void BuildRestartCommandLine();
void Run_ResetGlobals();

// Moves every plain file of the working folder whose name holds "@" into the
// folders the "@" signs stand for (once per process).
void MoveAtFiles();
// One file: "a@b@c.txt" becomes "a/b/c.txt" with the folders made first.
// Names with an empty, "." or ".." part stay where they are. True when moved.
bool MoveAtFile(const char* name);

void ShowSplash();
bool Splash_IsPresent();
void Splash_DrawFrame(int frame);
// Where the splash image goes in a width x height window: {left, top, right, bottom}.
void Splash_FitQuad(float windowWidth, float windowHeight, float imageWidth, float imageHeight, float out[4]);

// Posts a quit request to the main window.
void Runner_PostQuit();
// A modal message box with the game's caption (standard error without a display).
void Runner_ShowMessageBox(const char* text);

// Registers every built-in family, writing one progress line before each.
void InitZDLFunctions();

// Process-wide state back to the state before the first start cycle (tests).
void Runner_ResetProcessState();
