// Finding and loading the game: the link record, the game file, the archive,
// and the steps that prepare the game and start the graphics.
#pragma once

#include <cstdint>

#include "runtime/run/link_record.h"

// The archive being played (embedded, or read from the game file) and its size.
extern uint8_t* GameArchive;
extern uint32_t GameArchiveSize;
// The path of the first game's file, kept for the whole process.
extern char* ReturnGamePath;

// Finds the game file, reads the options and debug files, takes or loads the archive.
bool RunnerLoadGame(GetCompiledGameLink link);
bool LoadGameData();
bool PrepareGame();
bool Graphics_InitAll();
void Game_FreeData();
// Frees an archive that was read from a file (the last step of the shutdown).
void Game_FreeArchiveFile();
