// The run loop's state: the pending room change, the running flag, frame
// counting and pacing, the pass counter, the current room and the
// deferred-work queues.
#pragma once

#include <cstdint>

#include "runtime/core/fwd.h"

class CRoom;

// -1 nothing pending, a room index, or one of the codes below.
extern int PendingRoom;

constexpr int ROOM_NONE = -1;
constexpr int ROOM_END_GAME = -100;
constexpr int ROOM_RESTART_GAME = -200;
constexpr int ROOM_LOAD_GAME = -300;
constexpr int ROOM_ABORT_GAME = -400;

// Ends the game after the current frame.
void Game_RequestEnd();

struct RunStateType {
    int running;              // 1 while the main loop runs
    bool debuggerPause;       // the remote debugger holds the game: no step
    bool frameWaitEnabled;    // the remote debugger can turn the frame wait off
    int64_t lastWaitEnd;      // µs time at which the previous frame's wait ended
    int64_t frameCounter;     // frames stepped since the game started
    int fps;                  // frames counted in the last whole second
    int64_t deltaTime;        // µs between the starts of the last two steps
    int64_t lastStepTime;     // µs time of the previous step's start
    double currentFrameRate;  // the frame rate the last frame used
    int64_t countStart;       // start of the second being counted
    int framesCounted;        // frames of that second so far
    uint64_t passCounter;     // advanced by every event pass before it walks
    bool drawEventEnabled;    // draw_enable_drawevent
    bool usagePingDone;       // the one-time usage report after the first Draw phase
};
extern RunStateType RunState;

// Advances the pass counter and answers its new value: instances created
// later carry a greater stamp and are skipped by the pass.
inline uint64_t Run_AdvancePass() { return ++RunState.passCounter; }

// The runtime room being played and its index (NULL and -1 before the first room).
extern CRoom* CurrentRoom;
extern int CurrentRoomIndex;
void Run_SetCurrentRoom(CRoom* room);

// Instances whose depth changed during the step (read in index order).
struct DepthChangedQueueType {
    int count;
    int capacity;
    CInstance** items;
};
extern DepthChangedQueueType DepthChangedQueue;
// Adds the instance unless it is queued already (UniqueArray_Add).
void DepthChangedQueue_Add(CInstance* instance);
// An empty queue gives back what it grew to past its first capacity.
void DepthChangedQueue_GiveBack();

// The game save to load when the pending-room code is -300 (owned string).
extern char* PendingLoadFile;

// The frame-rate timer of the new room layout.
struct FrameRateTimerType {
    int64_t total;      // µs
    int64_t lastTime;
    bool paused;
    double targetFps;
    int64_t lastInterval;

    void Reset();
    void Update();
    void SetFps(double fps);
    double GetFps() const;
};
extern FrameRateTimerType FrameRateTimer;

// The mouse and touch pointers: the window procedure keeps the live table,
// the main loop copies it into the frame's copy before every frame.
constexpr int POINTER_STATE_COUNT = 128;
constexpr int POINTER_STATE_RECORD = 20;
extern uint8_t PointerStateLive[POINTER_STATE_COUNT * POINTER_STATE_RECORD];
extern uint8_t PointerStateFrame[POINTER_STATE_COUNT * POINTER_STATE_RECORD];

// Everything above back to its start values (a new start cycle, tests).
void RunState_Reset();
