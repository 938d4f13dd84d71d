/*
 * Paces the game and runs it frame by frame. Run_Start begins the game and sets the clocks; after
 * that Run_Frame waits out the frame time, runs Run_Step and only then acts on PendingRoom, so a
 * room asked for by an event is entered between steps. Inside the step the events run as a chain
 * of passes, each followed by the deferred queues, and a pending room cuts the chain short.
 * Instance walks are compiled twice, for direct calls and for the installed tables, and the choice
 * is made anew at each walk.
 */
#include "runtime/run/run_loop.h"

#include <chrono>
#include <optional>
#include <cstdlib>
#include <thread>

#include "platform/timing.h"
#include "runtime/core/console.h"
#include "runtime/core/frame_guard.h"
#include "runtime/core/instance_seam.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/seams.h"
#include "runtime/render/device.h"
#include "runtime/run/archive.h"
#include "runtime/run/command_line.h"
#include "runtime/core/debug_markers.h"
#include "runtime/run/event_passes.h"
#include "runtime/core/run_globals.h"
#include "runtime/run/profiler.h"
#include "runtime/run/room_start.h"
#include "runtime/run/run_seams.h"
#include "runtime/run/run_calls.h"
#include "runtime/run/run_services.h"
#include "runtime/run/run_state.h"
#include "runtime/net/debug_link.h"
#include "runtime/run/runner.h"
#include "runtime/scriptobj/js_math.h"
#include "runtime/instance/lifecycle.h"

bool ProfilerStarted = false;
PlayerRunRequestType* PlayerRunRequest = nullptr;

namespace {
constexpr int64_t kSecond = 1000000;
constexpr unsigned kRestartRandomSeed = 2101988;
EventWaitFn g_eventWait = nullptr;
// The sprites' animation state as the last step's walks saw it.
uint64_t g_animationWorld = 0;

void ProfilerPush(int id) {
    if (ProfilerActive) Profiler_Push(6, id);
}
void ProfilerPop() {
    if (ProfilerActive) Profiler_Pop();
}

// After each pass of the Update phase: the deferred work, then whether a room
// change ends the step.
bool AfterPass() {
    // Comes before the test, so the pass that asked for another room still has its queued work
    // done.
    Run_ProcessDeferred();
    return PendingRoom != ROOM_NONE;
}

using runcalls::DirectCalls;
using runcalls::OwnTablesInstalled;
using runcalls::TableCalls;

// The previous positions, the animation, and whether any timeline runs or
// path is set.
template <class Calls>
void SavePreviousAndAnimate(bool* anyTimeline, bool* anyPath) {
    // A change of the sprites the animation reads unsettles every instance.
    const uint64_t world = Run_AnimationWorldVersion();
    if (world != g_animationWorld) {
        // Done before the walk, so instances that were passed by as settled are visited again in
        // this very step.
        g_animationWorld = world;
        InstanceUnsettled.Fill(1);
    }
    runcalls::ForEachUnsettled<Calls>([&](CInstance* instance) {
        // Copied before Animate, whose animation-end event may move the instance: the previous
        // values are those from before that event.
        Calls::SetFloat(instance, InstanceFloat::XPrevious, Calls::GetFloat(instance, InstanceFloat::X));
        Calls::SetFloat(instance, InstanceFloat::YPrevious, Calls::GetFloat(instance, InstanceFloat::Y));
        Calls::SetFloat(instance, InstanceFloat::PathPositionPrevious,
                        Calls::GetFloat(instance, InstanceFloat::PathPosition));
        Calls::Animate(instance);
        // Read after Animate, so a timeline started by the animation-end event counts. The results
        // are only ever set to true here; the caller starts them at false.
        if (Calls::GetFlag(instance, InstanceFlag::TimelineRunning)) *anyTimeline = true;
        if (Calls::GetInt(instance, InstanceInt::PathIndex) >= 0) *anyPath = true;
    });
}

// Friction and gravity, the path, then the speed.
template <class Calls>
void MoveInstances(uint64_t pass) {
    runcalls::ForEachUnsettled<Calls>([&](CInstance* instance) {
        // Past the frame guard's rule the rest of the pass is left: each instance moves whole or not at all.
        if (!Calls::IsActive(instance) || FrameGuard_Stopping()) return;
        Calls::ApplyFrictionGravity(instance);
        // The path is followed in either case, but the end-of-path event needs a creation stamp
        // below the pass number: in pass 41 an instance stamped 40 gets the event, one stamped 41
        // does not.
        if (Calls::FollowPath(instance) && Calls::GetCreationStamp(instance) < pass) Calls::PathEnded(instance);
        // Position and speed are read only now, so they include the friction, gravity and path
        // step above and whatever the end-of-path event changed.
        Calls::SetPosition(instance,
                           Calls::GetFloat(instance, InstanceFloat::X) + Calls::GetFloat(instance, InstanceFloat::HSpeed),
                           Calls::GetFloat(instance, InstanceFloat::Y) + Calls::GetFloat(instance, InstanceFloat::VSpeed));
        Calls::SettleIfAtRest(instance);
    });
}
}  // namespace

void PlayerRunRequest_Free() {
    // While the pointer is set, Run_Frame turns it into ROOM_ABORT_GAME after the step. It is
    // cleared below, so a second call does nothing.
    if (PlayerRunRequest == nullptr) return;
    MEM_FREE(PlayerRunRequest->gameFile);
    MEM_FREE(PlayerRunRequest->saveFolder);
    MEM_FREE(PlayerRunRequest->returnGame);
    MEM_FREE(PlayerRunRequest);
    PlayerRunRequest = nullptr;
}

void Runner_SetEventWait(EventWaitFn wait) { g_eventWait = wait; }

// At 60 frames a second the frame is 16666 µs; with 5000 µs gone since the last wait ended, 11666
// remain. The overhead is taken off the elapsed time and so lengthens the wait. A late frame gives
// 0, and its lateness is not made up in later frames.
int64_t Run_ComputeFrameWait(int64_t frameStart, int64_t lastWaitEnd, double frameRate, int64_t overhead) {
    const int64_t elapsed = frameStart - lastWaitEnd - overhead;
    int64_t wait = static_cast<int64_t>(1000000.0 / frameRate) - elapsed;
    if (wait < 0) wait = 0;
    if (wait > kSecond) wait = kSecond;
    return wait;
}

void Run_FrameWait(int64_t micros) {
    if (micros <= 0) return;
    // Fixed before the first sleep, so a sleep that runs long shortens the rest of the wait
    // instead of adding to it.
    const int64_t deadline = Timing_GetTime() + micros;
    const int64_t margin = static_cast<int64_t>(SleepMarginMs) * 1000;
    // With a margin of 10 ms, a wait of 11666 µs sleeps 1666 µs here and leaves the last 10 ms to
    // the loop.
    if (micros > margin) std::this_thread::sleep_for(std::chrono::microseconds(micros - margin));
    for (;;) {
        const int64_t remaining = deadline - Timing_GetTime();
        if (remaining <= 0) break;
        // The event wait takes whole milliseconds, rounded down: 2500 µs left waits at most 2 ms,
        // and the last part below 1 ms is slept. It may return early for an event, so the time
        // left is worked out anew each turn.
        if (g_eventWait != nullptr && remaining >= 1000) {
            g_eventWait(static_cast<int>(remaining / 1000));
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(remaining));
        }
        ProcessMessages();
        // A message just handled may have ended the run; Run_Frame tests the same field right
        // after the wait.
        if (RunState.running == 0) break;
    }
}

void Run_MainLoopBanner() {
    const int64_t now = Timing_GetTime();
    RunState.countStart = now;
    RunState.fps = 0;
    RunState.framesCounted = 0;
    RunState.lastStepTime = now;
    ProcessMessages();
    ReleaseConsole->Output("**********************************.\n");
    ReleaseConsole->Output("Entering main loop.\n");
    ReleaseConsole->Output("**********************************.\n");
    MemoryManager::DumpStats();
    // Taken last, so the time spent on messages, the banner and the statistics is not counted
    // against the first frame's wait.
    RunState.lastWaitEnd = Timing_GetTime();
}

void Run_Start() {
    // When running is already set, the beginning of the game is skipped and only the clocks and
    // the profiler are set up.
    if (RunState.running == 0) {
        RunState.running = 1;
        Run_BeginGame();
        // A close request taken while the game began (an error message's wait
        // pumps the window) ends the run: the main loop is not entered.
        if (RunState.running == 0) return;
    }
    RunState.running = 1;
    // A game held for the debugger stays paused outside any room.
    RunState.debuggerPause = DebuggerLinkStarted && Debug_HoldingAtStart();
    Run_MainLoopBanner();
    if (ArchiveHeader.releaseFlag == 0) {
        RUN(CProfiler_Init)(ProfileDumpPath, ProfileDumpPath != nullptr ? ProfileDumpInterval : 0);
        ProfilerStarted = true;
    }
}

// Runs at the start and again on a restart, after Run_EndGame, so state that must not carry over
// from the earlier run is set again here.
void Run_BeginGame() {
    if (ArchiveHasLayers) RUN(GR_SetDrawColour)(OptionDrawColour);
    RUN(ObjectLists_Build)();
    Score = 0;
    Lives = -1;
    CursorSprite = -1;
    TransitionKind = 0;
    RunState.frameCounter = 0;
    // When this returns false, the rest is left out and no room is entered.
    if (!RUN(Extension_RunInitFunctions)()) return;
    RUN(Window_SetCursor)(OptionShowCursor ? 0 : -1);
    RUN(GR_SetTextureInterpolation)(OptionInterpolatePixels);
    RoomArray_SetLength(0);
    RoomArray_SetLength(RUN(Room_Count)());
    // The persistent copies a restart carries over are freed with their list.
    Run_FreePersistentList();
    if (DebuggerLinkStarted && Debug_HoldingAtStart()) {
        // The pause makes Run_Frame leave out the step, the drawing and the room changes, while
        // its waiting and the audio update go on.
        RunState.debuggerPause = true;
        OutputConsole->Output("...Waiting for debugger to connect...\n");
    } else {
        Run_EnterFirstRoom();
    }
    MemoryManager::PrintTotalUsed();
}

void Run_EnterFirstRoom() {
    PendingRoom = RUN(Room_First)();
    RUN(StartRoom)(PendingRoom, true);
    // A room number still pending when StartRoom returns, such as one asked for by the creation
    // code, is switched to at once. This happens a single time; a later request or a negative code
    // waits for Run_Frame.
    if (PendingRoom >= 0) RUN(SwitchRoom)(PendingRoom);
}

// The room ends first, while it is still the current one and its end events can use it. Garbage is
// collected last, once the room array and the current room have been let go.
void Run_EndGame() {
    RUN(EndRoom)(true);
    RoomArray_SetLength(0);
    Run_SetCurrentRoom(nullptr);
    if (!RUN(Extension_RunFinalFunctions)()) return;
    RUN(Window_SetCursor)(0);
    RUN(Audio_StopAll)(true);
    RUN(GR_ResetDrawState)();
    RUN(GPUState_Reset)();
    RUN(CollectGarbage)();
}

void Run_ApplyPendingLoad() {
    // Cleared before the load, so a room request made while loading is kept and not wiped.
    PendingRoom = ROOM_NONE;
    RUN(IO_Clear)();
    RUN(Game_Load)(PendingLoadFile);
}

void Run_Frame() {
    if (ProfilerStarted) RUN(CProfiler_BeginFrame)();
    MemoryManager::NextFrame();
    const int64_t frameStart = Timing_GetTime();
    // Guards against a clock that went back: without it, a step back of 5000 µs would make the
    // elapsed time negative and stretch a 16666 µs wait to 21666.
    if (frameStart < RunState.lastWaitEnd) RunState.lastWaitEnd = frameStart;

    double frameRate = 60.0;
    bool noWait = false;
    if (ArchiveHasLayers) {
        FrameRateTimer.Update();
        frameRate = FrameRateTimer.GetFps();
        noWait = FrameRateTimer.targetFps <= 0.0;
    } else if (CurrentRoom != nullptr) {
        int speed = RUN(CRoom_GetSpeed)(CurrentRoom);
        // A speed below 1 is raised to 1 and written back to the room, which also keeps the
        // division in Run_ComputeFrameWait away from zero.
        if (speed < 1) {
            speed = 1;
            RUN(CRoom_SetSpeed)(CurrentRoom, speed);
        }
        frameRate = speed;
    }
    RunState.currentFrameRate = frameRate;

    int64_t wait = Run_ComputeFrameWait(frameStart, RunState.lastWaitEnd, frameRate, ProfilerActive ? ProfilerLastOverhead : 0);
    if (noWait) wait = 0;
    if (RunState.frameWaitEnabled) {
        if (ManualVSync) wait = 0;
        DebugMarker_Begin(0xFF804040u, "TimingWait");
        ProfilerPush(20);
        Run_FrameWait(wait);
        ProfilerPop();
        DebugMarker_End();
    }
    // The run may have ended during the wait; no further step is run, but the profiler's frame is
    // still closed.
    if (RunState.running == 0) {
        if (ProfilerStarted) RUN(CProfiler_EndFrame)();
        return;
    }

    const int64_t now = Timing_GetTime();
    RunState.lastWaitEnd = now;
    if (now < RunState.countStart) RunState.countStart = now;
    // Compares the numbers of the clock's seconds, not the time passed: from a countStart of
    // 5900000, a frame at 6016000 already publishes the count and starts a new one.
    if (now / kSecond > RunState.countStart / kSecond) {
        RunState.fps = RunState.framesCounted;
        RunState.framesCounted = 0;
        RunState.countStart = now;
    }
    ++RunState.framesCounted;

    RUN(Audio_Update)();

    if (!RunState.debuggerPause) {
        // The renderer's deferred reset: window_set_size, a user resize,
        // full screen and display_reset set the countdown.
        if (ResetCountdown > 1) {
            // A countdown of 3 applies the window size in two frames and does the reset in the
            // third, before that frame starts drawing.
            RUN(GR_D3D_ApplyWindowSize)();
            --ResetCountdown;
        } else if (ResetCountdown == 1) {
            RUN(GR_D3D_ResetAndRestore)();
            ResetCountdown = 0;
        }
        FrameGuard_BeginFrame();
        RUN(GR_D3D_StartFrame)();
        if (ProfilerStarted) RUN(CProfiler_BeginStep)();
        Run_Step();
        if (ProfilerStarted) RUN(CProfiler_EndStep)();
        RUN(IO_DrawVirtualKeys)();
        // Evaluated after the step: a room number set during it makes the argument false, while
        // values below zero leave it to drawEventEnabled.
        RUN(GR_D3D_EndFrame)(PendingRoom < 0 && RunState.drawEventEnabled);
        Room_FrameDrawn();
        FrameGuard_EndFrame();

        // Overrides whatever room the step asked for, so another game's request ends the run even
        // when an event also called for a room change.
        if (PlayerRunRequest != nullptr) PendingRoom = ROOM_ABORT_GAME;
        // A room's start (a level's load, a restart's reload) is counted apart.
        std::optional<FrameGuardApart> apart;
        if (PendingRoom != ROOM_NONE && PendingRoom != ROOM_END_GAME && PendingRoom != ROOM_ABORT_GAME) apart.emplace();
        switch (PendingRoom) {
        case ROOM_END_GAME:
        case ROOM_ABORT_GAME:
            RunState.running = 0;
            return;
        case ROOM_RESTART_GAME:
            Run_EndGame();
            RUN(Gamepad_PostDiscovered)();
            Run_BeginGame();
            // Seeded after Run_BeginGame has entered the first room, so the fixed seed governs
            // what follows, not the creation events already run.
            CRandom_Seed(kRestartRandomSeed);
            break;
        case ROOM_LOAD_GAME:
            Run_ApplyPendingLoad();
            break;
        case ROOM_NONE:
            break;
        default:
            RUN(SwitchRoom)(PendingRoom);
            break;
        }
    }
    if (ProfilerStarted) RUN(CProfiler_EndFrame)();
    // Stands outside the pause test, so the debugger link is served while the game is held.
    if (DebuggerLinkStarted) RUN(TickDebugger)();
}

void Run_Step() {
    const int64_t now = Timing_GetTime();
    // Microseconds from the start of the previous step to the start of this one, waiting included.
    RunState.deltaTime = now - RunState.lastStepTime;
    RunState.lastStepTime = now;

    DebugMarker_Begin(0xFF808080u, "Garbage Collector");
    RUN(CollectGarbage)();
    DebugMarker_End();

    RUN(GPUState_ForceAll)();
    RUN(Game_ApplyQueuedLoad)();

    DebugMarker_Begin(0xFF00FF00u, "IO&Vumo");
    RUN(IO_Update)();
    RUN(VumoFunctions_Update)();
    DebugMarker_End();

    // Input has been updated by now, but no events, motion or drawing follow and frameCounter
    // stands still. lastStepTime was already moved on, so the inactive time does not pile up in
    // deltaTime.
    if (OptionFreezeWhenInactive && !RUN(Window_IsActive)()) return;

    DebugMarker_Begin(0xFF0000FFu, "Update");
    bool anyTimeline = false;
    bool anyPath = false;
    if (CurrentRoom != nullptr) {
        if (OwnTablesInstalled())
            SavePreviousAndAnimate<DirectCalls>(&anyTimeline, &anyPath);
        else
            SavePreviousAndAnimate<TableCalls>(&anyTimeline, &anyPath);
        if (ArchiveHasLayers) RUN(CRoom_StepLayers)(CurrentRoom);
    }

    bool ended = false;
    // Once a pass leaves a room pending, the bodies of all later ones are skipped: a room change
    // asked for in an alarm event means no keyboard events, no motion and no End Step in this
    // step.
    auto pass = [&](auto&& body) {
        if (ended) return;
        body();
        ended = AfterPass();
    };
    bool physicsStepped = false;
    pass([] { Events_Step(EVENT_STEP_BEGIN); });
    pass([] {
        RUN(Network_Process)();
        RUN(Steam_Process)();
    });
    pass([&] {
        // The flag dates from the walk at the start of the step. If no timeline ran then, one
        // started in Begin Step waits for the next step.
        if (anyTimeline) Events_TimeLines();
    });
    pass([] { Events_Alarms(); });
    pass([] { RUN(IO_KeyboardEvents)(); });
    pass([] { RUN(Joystick_Events)(); });
    pass([] { RUN(IO_MouseEvents)(); });
    pass([] { Events_Step(EVENT_STEP_NORMAL); });
    pass([&] {
        if (!FrameGuard_Stopping()) physicsStepped = Run_Motion(anyPath);
    });
    pass([] { Events_Other(); });
    pass([] { Async_ProcessQueue(); });
    // The runtime's own passes are left once the frame guard stops: the
    // events of the step's rest run only for the stop (the controller's End Step).
    pass([&] {
        // Runs after instances have moved by their own speed; a room whose physics world stepped
        // goes without this pass.
        if (!physicsStepped && !FrameGuard_Stopping()) RUN(Collision_Pass)();
    });
    MemoryCeiling_CheckHeap();
    pass([] { Events_Step(EVENT_STEP_END); });
    // A pending room leaves out particles, drawing and scrolling too, and this step is not added
    // to frameCounter. The Update marker has to be closed before returning.
    if (ended) {
        DebugMarker_End();
        return;
    }
    if (!FrameGuard_Stopping()) RUN(ParticleSystem_UpdateAll)();
    DebugMarker_End();

    DebugMarker_Begin(0xFF00FFFFu, "Draw");
    if (CurrentRoom != nullptr) RUN(CRoom_PurgeDestroyed)(CurrentRoom);
    if (RunState.drawEventEnabled) {
        FrameGuard_SetDrawing(true);
        RUN(Room_Draw)();
        FrameGuard_SetDrawing(false);
        // Draw events can queue activations, object changes and depth changes as well; they are
        // applied before the backgrounds scroll.
        Run_ProcessDeferred();
    }
    DebugMarker_End();

    if (!RunState.usagePingDone && ArchiveHasLayers && ArchiveHeader.usageBlock != nullptr) {
        // Set before the send, so a send that fails is not tried again on the next frame.
        RunState.usagePingDone = true;
        RUN(UsagePing_Send)();
    }

    DebugMarker_Begin(0xFF008080u, "Scroll");
    // Scrolls after the drawing, so the picture just drawn shows the backgrounds where they were
    // before this shift.
    if (CurrentRoom != nullptr) RUN(CRoom_ScrollBackgrounds)(CurrentRoom);
    Run_ProcessDeferred();
    ++RunState.frameCounter;
    DebugMarker_End();
}

bool Run_Motion(bool anyPath) {
    ProfilerPush(5);
    // A room with a physics world hands the whole motion to it: MoveInstances is not run, and the
    // true result makes Run_Step skip the collision pass.
    CPhysicsWorld* world = CurrentRoom != nullptr ? RUN(CRoom_GetPhysicsWorld)(CurrentRoom) : nullptr;
    if (world != nullptr) {
        const double rate = ArchiveHasLayers ? FrameRateTimer.GetFps() : RUN(CRoom_GetSpeed)(CurrentRoom);
        RUN(CPhysicsWorld_Update)(world, rate, anyPath);
        ProfilerPop();
        return true;
    }
    const uint64_t pass = Run_AdvancePass();
    if (CurrentRoom != nullptr) {
        if (OwnTablesInstalled())
            MoveInstances<DirectCalls>(pass);
        else
            MoveInstances<TableCalls>(pass);
    }
    ProfilerPop();
    return false;
}

void Run_ProcessDeferred() {
    ProfilerPush(7);
    // Without a current room the queued activations stay in the queue until a later call finds
    // one.
    if (ActivationQueue_View().count > 0 && CurrentRoom != nullptr) RUN(CRoom_ApplyActivation)(CurrentRoom);
    if (ChangedObjectQueue_View().count > 0) Run_RelinkChangedObjects();
    if (DepthChangedQueue.count > 0) Run_ResortDepthChanged();
    ProfilerPop();
}

void Run_RelinkChangedObjects() {
    for (int i = 0;; ++i) {
        // The view is taken anew each turn, because relinking may add to the queue or move it;
        // entries added meanwhile are handled by the same loop before the queue is cleared.
        const InstanceQueueView queue = ChangedObjectQueue_View();
        if (i >= queue.count) break;
        RUN(CInstance_RelinkAfterObjectChange)(queue.items[i]);
    }
    RUN(ChangedObjectQueue_Clear)();
}

void Run_ResortDepthChanged() {
    if (CurrentRoom != nullptr) {
        // Every changed instance is taken out before any is put back, so each insertion searches a
        // list that is in order. When depths 30, 20, 10 become 5, 20, 25, only the 20 is left
        // while the others are inserted. Deactivated instances are passed over in both loops.
        for (int i = 0; i < DepthChangedQueue.count; ++i) {
            CInstance* instance = DepthChangedQueue.items[i];
            if (!Instance_IsDeactivated(instance)) RUN(InstanceList_Remove)(CurrentRoom, instance);
        }
        for (int i = 0; i < DepthChangedQueue.count; ++i) {
            CInstance* instance = DepthChangedQueue.items[i];
            if (!Instance_IsDeactivated(instance)) RUN(InstanceList_InsertByDepth)(CurrentRoom, instance);
        }
    }
    DepthChangedQueue.count = 0;
}

void Run_ResetDeferred() {
    // The object-changed queue belongs to the instances, which start it empty.
    DepthChangedQueue.count = 0;
}
