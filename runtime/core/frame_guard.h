// The frame guard: while a level plays, each frame's CPU time of the main
// thread is measured. A frame is cut once it passes the cut (1.5 s), and play
// stops once the frames of a window of ten together pass 5 s. Long stretches
// inside single calls count their work in units (a candidate tested, a column
// of a precise test, a step of a with); the clock is read once every
// FRAME_GUARD_CHECK_UNITS units. A cut inside an event throws FrameGuardCut,
// caught by the outermost event dispatch; from then on no instance event of
// the step runs but the controller's End Step (and what a room change lets
// persistent instances run), which takes the stop and ends the level. A load
// and the frame after it are not counted; their CPU is kept apart. The frame
// after a load is stopped only past the window's limit on its own.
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
};

inline constexpr int64_t FRAME_GUARD_CUT_NS = 1'500'000'000;
inline constexpr int64_t FRAME_GUARD_WINDOW_NS = 5'000'000'000;
inline constexpr int FRAME_GUARD_WINDOW_FRAMES = 10;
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

void FrameGuard_Set(const FrameGuardSettings& settings);
FrameGuardSettings FrameGuard_Get();

// Units left before the next read of the clock.
extern int64_t FrameGuardCountdown;
void FrameGuard_Check();
inline void FrameGuard_Work(int64_t units) {
    if ((FrameGuardCountdown -= units) <= 0) FrameGuard_Check();
}

// The units counted since the start: a fake clock may read time off it.
int64_t FrameGuard_WorkDone();

// The run loop: around a frame's step and draw.
void FrameGuard_BeginFrame();
void FrameGuard_EndFrame();

// Around the room's draw: a cut there throws nothing; the draw's remaining
// events do not run.
void FrameGuard_SetDrawing(bool drawing);
bool FrameGuard_Drawing();

// Whether a level plays: the coming frames are measured. False clears the
// window and ends the measure of the frame under way.
void FrameGuard_SetPlaying(bool playing);
// Asked at each frame's start (nullptr: none): whether a level plays.
void FrameGuard_SetPlayingTest(bool (*playing)());

// A load: not cut, not counted, nor is the rest of its frame. The next frame
// is not counted either; alone it may take up to the window's limit.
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

// Past the rule, until the stop is taken.
bool FrameGuard_Stopping();
// Whether an event runs: while stopping, the controller's End Step, what a
// room change lets persistent instances run and their draw events.
bool FrameGuard_Allows(const CInstance* self, int type, int subtype);

struct FrameGuardReport {
    bool stopped = false;
    bool cut = false;             // the frame was cut inside (else ended whole)
    bool afterLoad = false;       // the frame after a load, held to the window's limit alone
    int64_t frameNs = 0;          // the CPU of the frame that broke the rule, when it broke it
    int frames = 0;               // the frames counted in the window, that one too
    int64_t windowNs = 0;         // their CPU together
    int64_t cutNs = 0;            // the limits, scaled
    int64_t windowLimitNs = 0;
    int64_t apartNs = 0;          // the CPU of the loads and the frames after them, since play began
    int apartFrames = 0;
};
// The stop, taken once: the window starts over.
FrameGuardReport FrameGuard_Take();

// The main thread's CPU clock in nanoseconds.
int64_t FrameGuard_ThreadClock();
