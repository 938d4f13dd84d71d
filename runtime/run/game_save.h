// Saving the running game into a buffer or a file, and loading it back at
// the start of the next step. A save is the header (beginning with the marker
// 851), the global variables, the cameras, every runtime room with its tiles,
// layers and instances, and the input state.
#pragma once

#include <cstdint>

#include "runtime/core/fwd.h"

constexpr int32_t GAME_SAVE_MARKER = 851;
constexpr int GAME_SAVE_BUFFER_SIZE = 131072;
constexpr int GAME_SAVE_PATH_SIZE = 1024;

// The load queue: the buffer applied at the start of the next step, and the
// buffer that game_load made from a file (freed once applied), -1 for none.
extern IBuffer* QueuedLoadBuffer;
extern int QueuedLoadFileBuffer;

// game_save: the whole game into a new buffer, written to the save path.
void Game_Save(const char* file);
// game_save_buffer: false when the index names no buffer.
bool Game_SaveBuffer(int bufferIndex);
// game_load: the file read into a new buffer and queued.
void Game_Load(const char* file);
// game_load_buffer: queues the buffer; false when a load is queued already
// or the index names no buffer.
bool Game_LoadBuffer(int bufferIndex);
// Start of every step: applies the queued buffer. False when none was queued
// or the save was refused (the game is then unchanged).
bool Game_ApplyQueuedLoad();

// The pieces, at the buffer's position.
void Game_SaveToBuffer(IBuffer* buffer);
// Reads a whole save and applies it only when every piece was read; on
// refusal a warning names the fault and the running game is left as it was.
bool Game_LoadFromBuffer(IBuffer* buffer);

// Forgets the queue (a new start cycle, tests).
void GameSave_Reset();

// Reads past one saved instance record without applying it; false when the
// record is cut short or holds a count that cannot fit.
bool Save_SkipInstanceRecord(IBuffer* buffer);
// Reads past the global variables' piece the same way.
bool Save_SkipGlobals(IBuffer* buffer);
