// The command line, the start-up options of "options.ini" and the extra debug
// chunks of the ".tkdebug" file.
#pragma once

#include <cstdint>

#include "runtime/core/command_line_flags.h"

class OptionsIni;

// The tokenizer's buffer: longer tokens are cut to fit.
constexpr int COMMAND_LINE_TOKEN_SIZE = 4096;

// The tokenizer: skips characters below 33, then copies up to the next one
// outside double quotes (quotes toggle and are dropped); the token (also an
// empty one at the end of the text) is appended to ProgramArguments. Answers
// the position of the character that stopped it.
const char* CommandLine_NextToken(const char* position, char token[COMMAND_LINE_TOKEN_SIZE]);

// Sets the switch settings from the command line (resets first; NULL or ""
// changes only the resets).
void ParseCommandLine(const char* commandLine);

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
