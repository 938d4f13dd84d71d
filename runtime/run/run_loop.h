// The main loop's frame: pacing at the room speed, the game step with its five
// phases, the deferred work, and the start and end of the game.
#pragma once

#include <cstdint>

void Run_Start();
void Run_Frame();
void Run_Step();
void Run_BeginGame();
// Enters the first room of the room order with the game-start event.
void Run_EnterFirstRoom();
void Run_EndGame();
// True when the room's physics world stepped instead of the instances moving.
bool Run_Motion(bool anyPath);
void Run_ProcessDeferred();
void Run_RelinkChangedObjects();
void Run_ResortDepthChanged();
void Run_ResetDeferred();
// Starts the frame clocks and prints the main-loop banner.
void Run_MainLoopBanner();
// The handler of the pending-room code -300.
void Run_ApplyPendingLoad();

// The wait of one frame, in µs: from the end of the previous wait, at the
// frame rate, between 0 and one second.
int64_t Run_ComputeFrameWait(int64_t frameStart, int64_t lastWaitEnd, double frameRate, int64_t overhead);
// Waits that long: a plain sleep for all but the sleep margin, then the rest
// waiting for window events (pumping them as they come) until the time is reached.
void Run_FrameWait(int64_t micros);

// Waits up to timeoutMs for a window event; true when one arrived. The
// platform's window layer installs its own; without one the wait sleeps.
using EventWaitFn = bool (*)(int timeoutMs);
void Runner_SetEventWait(EventWaitFn wait);

// The profiler was set up at run start (a debug build's archive).
extern bool ProfilerStarted;

// Another game requested by tkg_player_run: the file to run, the save folder
// of the next run, and the game to come back to (owned strings, NULL when none).
struct PlayerRunRequestType {
    char* gameFile;
    char* saveFolder;
    char* returnGame;
};
extern PlayerRunRequestType* PlayerRunRequest;
void PlayerRunRequest_Free();
