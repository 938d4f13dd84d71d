// The frame guard: while a level plays, each frame's CPU time is measured on
// two clocks: the main thread's, and the process's less the audio streams'
// threads (the renderer's work on a software driver lands there). The rule's
// numbers are below, each scaled by FrameGuardSettings::scale. A frame is cut
// once it passes a cut on either clock, and play stops once the frames of a
// window of ten together pass a window's limit on either clock.
//
// Work is counted in units by the layers it passes through (an event
// dispatched, a step of a with, a built-in call, the tree search, the
// instance and precise tests, ds walks, particles: work_count.h lists the
// weights; the renderer counts the pixels and vertices it draws on a
// countdown of its own); the clocks are read once every
// FRAME_GUARD_CHECK_UNITS units, and by FrameGuard_Poll where the main thread
// waits (the device's fence throttle). Each check also takes the memory
// ceiling's resident reading once the count has grown by
// MEMORY_RESIDENT_GROWTH_READ since the last (memory_count.h). A cut inside an event throws
// FrameGuardCut, caught by the outermost event dispatch; from then on no
// instance event of the step runs but the controller's End Step (which takes
// the stop and ends the level), what a room change lets persistent instances
// run, and the draw events. Persistent instances' events and the draw are
// never cut: a check there marks the stop and returns, and the event runs to
// its end. The runtime's own passes (motion, the collision pass, particles)
// end early once the guard stops.
//
// A load and the frame after it stand apart (not counted; alone the frame
// may take FRAME_GUARD_AFTER_LOAD_NS) when a window of counted frames has run
// since the last load that stood apart, or the load is in the rest of that
// load's frame; any other load (a level restarting at once) is counted in
// its frame's figure, or in the next frame's when it runs between frames.
#pragma once

#include <cstdint>

class CInstance;

// Thrown from a check inside an event: the running event ends.
struct FrameGuardCut {};

struct FrameGuardSettings {
    // 0: the guard is off. Otherwise each limit is scaled by it.
    double scale = 0;
    // Nanoseconds of CPU time; nullptr: the main thread's CPU clock.
    int64_t (*clock)() = nullptr;
    // Nanoseconds of CPU time of the threads that work for a frame; nullptr:
    // the process's CPU clock less the audio streams' threads.
    int64_t (*processClock)() = nullptr;
};

// ---- The rule ----
// No frame of play passes FRAME_GUARD_BOUND_NS of main-thread CPU nor
// FRAME_GUARD_PROCESS_BOUND_NS of process CPU: a frame is cut at the cuts,
// and what runs after a cut (the rest of the event's caller, the stop's
// teardown, the work queued in the driver before the next fence wait) stays
// within the margin. The first frame after a load that stands apart is held
// to limits of its own.
inline constexpr int64_t FRAME_GUARD_BOUND_NS = 2'000'000'000;
inline constexpr int64_t FRAME_GUARD_PROCESS_BOUND_NS = 3'000'000'000;
// A frame is cut at these.
inline constexpr int64_t FRAME_GUARD_CUT_NS = 1'500'000'000;
inline constexpr int64_t FRAME_GUARD_PROCESS_CUT_NS = 2'250'000'000;
// Play stops once the counted frames of a window together pass these.
inline constexpr int FRAME_GUARD_WINDOW_FRAMES = 10;
inline constexpr int64_t FRAME_GUARD_WINDOW_NS = 5'000'000'000;
inline constexpr int64_t FRAME_GUARD_PROCESS_WINDOW_NS = 15'000'000'000;
// The first frame after a load that stands apart, alone.
inline constexpr int64_t FRAME_GUARD_AFTER_LOAD_NS = 5'000'000'000;
inline constexpr int64_t FRAME_GUARD_PROCESS_AFTER_LOAD_NS = 7'500'000'000;
// The clocks are read once every so many units of work.
inline constexpr int64_t FRAME_GUARD_CHECK_UNITS = 4096;

// The scale a sanitizer build's frames need: their checks run the same code
// two to three times slower (AddressSanitizer), five to fifteen times
// (ThreadSanitizer), so the plain limits would stop levels that play.
#if defined(ZINDRAL_SANITIZE_THREAD)
inline constexpr double FRAME_GUARD_BUILD_SCALE = 15.0;
#elif defined(ZINDRAL_SANITIZE)
inline constexpr double FRAME_GUARD_BUILD_SCALE = 3.0;
#else
inline constexpr double FRAME_GUARD_BUILD_SCALE = 1.0;
#endif

// All of the guard runs on the main thread.
void FrameGuard_Set(const FrameGuardSettings& settings);
FrameGuardSettings FrameGuard_Get();

// Units left before the next read of the clocks: counted down by the layers,
// armed by the guard alone (its bookkeeping of the work done reads it).
extern int64_t FrameGuardCountdown;
void FrameGuard_Check();
// A query, a built-in or a loop whose work a level's size can multiply
// counts it here: kept in a local and charged once a call or a leaf.
inline void FrameGuard_Work(int64_t units) {
    if ((FrameGuardCountdown -= units) <= 0) FrameGuard_Check();
}

// Where the main thread waits for other threads' work (the device's fence,
// the swap): reads the clocks now, when the frame is counted, and marks the
// stop if the frame is past the rule. Never throws. Whether the guard stops.
bool FrameGuard_Poll() noexcept;

// The units counted since the start: a fake clock may read time off it.
int64_t FrameGuard_WorkDone();
// The next check comes once `units` more are counted (a test forces one).
void FrameGuard_CheckAfter(int64_t units);

// The run loop: around a frame's step and draw.
void FrameGuard_BeginFrame();
void FrameGuard_EndFrame();

// Around the room's draw: a cut there throws nothing.
void FrameGuard_SetDrawing(bool drawing);
bool FrameGuard_Drawing();

// Whether a level plays: the coming frames are measured. False clears the
// window and ends the measure of the frame under way.
void FrameGuard_SetPlaying(bool playing);
bool FrameGuard_Playing();
// Asked at each frame's start (nullptr: none): whether a level plays.
void FrameGuard_SetPlayingTest(bool (*playing)());

// A load: never cut. Standing apart (see above) it is not counted, nor the
// rest of its frame nor the next frame; otherwise it counts in its frame's
// figure, or in the next frame's when it runs between frames.
void FrameGuard_BeginApart();
void FrameGuard_EndApart();
class FrameGuardApart {
public:
    FrameGuardApart() { FrameGuard_BeginApart(); }
    ~FrameGuardApart() { FrameGuard_EndApart(); }
    FrameGuardApart(const FrameGuardApart&) = delete;
    FrameGuardApart& operator=(const FrameGuardApart&) = delete;
};

// The object whose End Step takes the stop.
void FrameGuard_SetController(int objectIndex);
int FrameGuard_Controller();

// The outermost event dispatch: cuts thrown inside are caught there.
extern int FrameGuardCatching;
// Events of persistent instances running: a check inside throws nothing.
extern int FrameGuardUncut;

// Past the rule, until the stop is taken.
bool FrameGuard_Stopping();
// Whether an event runs while stopping: the controller's End Step, what a
// room change lets persistent instances run, and the draw events.
bool FrameGuard_Allows(const CInstance* self, int type, int subtype);

struct FrameGuardReport {
    bool stopped = false;
    bool cut = false;             // the frame was cut inside (else ended whole)
    bool afterLoad = false;       // the frame after a load, held to its own limits
    bool byProcess = false;       // the process's clock broke the rule (else the main thread's)
    int64_t frameNs = 0;          // the CPU of the frame that broke the rule, when it broke it
    int frames = 0;               // the frames counted in the window, that one too
    int64_t windowNs = 0;         // their CPU together
    int64_t cutNs = 0;            // the limits, scaled (for the frame after a load, its own)
    int64_t windowLimitNs = 0;
    int64_t frameProcessNs = 0;   // the same on the process's clock
    int64_t windowProcessNs = 0;
    int64_t processCutNs = 0;
    int64_t processWindowLimitNs = 0;
    int64_t apartNs = 0;          // the CPU of the loads and the frames after them, since play began
    int apartFrames = 0;
    int loadsCounted = 0;         // loads counted in frames since play began (not standing apart)
};
// The stop, taken once: the window starts over.
FrameGuardReport FrameGuard_Take();

// The main thread's CPU clock in nanoseconds.
int64_t FrameGuard_ThreadClock();
// The process's CPU clock less the audio streams' threads, in nanoseconds.
int64_t FrameGuard_ProcessClock();
