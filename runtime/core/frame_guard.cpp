#include "runtime/core/frame_guard.h"

#include <time.h>

#include <climits>

int64_t FrameGuardCountdown = INT64_MAX / 4;
int FrameGuardCatching = 0;

namespace {

// Far enough that a frame never runs it down.
constexpr int64_t kIdle = INT64_MAX / 4;

// The units counted before the countdown was last set, and what it was set to.
int64_t WorkBefore = 0;
int64_t Armed = kIdle;

void Arm(int64_t units) {
    WorkBefore += Armed - FrameGuardCountdown;
    FrameGuardCountdown = Armed = units;
}

struct Guard {
    FrameGuardSettings settings{};
    bool playing = false;
    // The frame under way: its start on the clock, whether it counts.
    bool inFrame = false;
    bool counted = false;
    int64_t frameStart = 0;
    // Loads under way; the frames still not counted after the last.
    int apartDepth = 0;
    int64_t apartStart = 0;
    int framesApartLeft = 0;
    bool frameApart = false;
    // The frame after a load, in play: checked against the window's limit alone.
    bool afterLoad = false;
    // The last counted frames, oldest first (at most the window less one).
    int64_t window[FRAME_GUARD_WINDOW_FRAMES] = {};
    int windowCount = 0;
    bool stopping = false;
    // The draw's events end whole: what they set for the draw is put back by their own code.
    bool drawing = false;
    int controller = -1;
    bool (*playingTest)() = nullptr;
    FrameGuardReport report{};
    int64_t apartNs = 0;
    int apartFrames = 0;
};
Guard G;

int64_t Now() { return G.settings.clock != nullptr ? G.settings.clock() : FrameGuard_ThreadClock(); }
bool Enabled() { return G.settings.scale > 0; }
int64_t Scaled(int64_t ns) { return static_cast<int64_t>(static_cast<double>(ns) * G.settings.scale); }

int64_t WindowSum() {
    int64_t sum = 0;
    for (int i = 0; i < G.windowCount; ++i) sum += G.window[i];
    return sum;
}

void Push(int64_t ns) {
    if (G.windowCount == FRAME_GUARD_WINDOW_FRAMES - 1) {
        for (int i = 1; i < G.windowCount; ++i) G.window[i - 1] = G.window[i];
        --G.windowCount;
    }
    G.window[G.windowCount++] = ns;
}

// The rule broken by a frame that has taken `ns` so far.
void Break(int64_t ns, bool cut) {
    G.stopping = true;
    G.counted = false;
    Arm(kIdle);
    FrameGuardReport& r = G.report;
    r.stopped = true;
    r.cut = cut;
    r.afterLoad = G.afterLoad;
    r.frameNs = ns;
    r.frames = G.afterLoad ? 1 : G.windowCount + 1;
    r.windowNs = G.afterLoad ? ns : WindowSum() + ns;
    r.cutNs = Scaled(FRAME_GUARD_CUT_NS);
    r.windowLimitNs = Scaled(FRAME_GUARD_WINDOW_NS);
    r.apartNs = G.apartNs;
    r.apartFrames = G.apartFrames;
}

bool Past(int64_t ns) {
    // The frame after a load counts for nothing but a window of its own.
    if (G.afterLoad) return ns > Scaled(FRAME_GUARD_WINDOW_NS);
    return ns >= Scaled(FRAME_GUARD_CUT_NS) || WindowSum() + ns > Scaled(FRAME_GUARD_WINDOW_NS);
}

}  // namespace

int64_t FrameGuard_ThreadClock() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

void FrameGuard_Set(const FrameGuardSettings& settings) {
    G.settings = settings;
    if (!Enabled()) {
        G.counted = false;
        G.stopping = false;
        G.report = FrameGuardReport{};
        G.windowCount = 0;
        Arm(kIdle);
    }
}

FrameGuardSettings FrameGuard_Get() { return G.settings; }

void FrameGuard_Check() {
    Arm(kIdle);
    if (!G.counted || G.apartDepth > 0) return;
    Arm(FRAME_GUARD_CHECK_UNITS);
    const int64_t ns = Now() - G.frameStart;
    if (!Past(ns)) return;
    Break(ns, true);
    if (FrameGuardCatching > 0 && !G.drawing) throw FrameGuardCut{};
}

void FrameGuard_BeginFrame() {
    if (G.playingTest != nullptr) FrameGuard_SetPlaying(G.playingTest());
    G.inFrame = true;
    G.frameApart = G.framesApartLeft > 0;
    if (G.frameApart) --G.framesApartLeft;
    G.counted = Enabled() && G.playing && !G.stopping;
    G.afterLoad = G.counted && G.frameApart;
    G.frameStart = Enabled() ? Now() : 0;
    Arm(G.counted ? FRAME_GUARD_CHECK_UNITS : kIdle);
}

void FrameGuard_EndFrame() {
    if (!G.inFrame) return;
    G.inFrame = false;
    Arm(kIdle);
    if (!Enabled()) return;
    const int64_t ns = Now() - G.frameStart;
    // Outside play what was kept apart goes; a level's load comes before
    // the frames of play that it starts.
    if (!G.playing && !G.frameApart) {
        G.apartNs = 0;
        G.apartFrames = 0;
    }
    if (G.frameApart) {
        G.apartNs += ns;
        ++G.apartFrames;
    }
    if (!G.counted) return;
    G.counted = false;
    if (Past(ns)) {
        Break(ns, false);
        return;
    }
    if (!G.afterLoad) Push(ns);
}

void FrameGuard_SetPlaying(bool playing) {
    if (playing == G.playing) return;
    G.playing = playing;
    G.windowCount = 0;
    if (!playing) {
        G.apartNs = 0;
        G.apartFrames = 0;
        G.counted = false;
        Arm(kIdle);
    }
}

void FrameGuard_BeginApart() {
    if (G.apartDepth++ > 0) return;
    G.apartStart = Enabled() ? Now() : 0;
}

void FrameGuard_EndApart() {
    if (--G.apartDepth > 0) return;
    // The rest of the frame and the next are not counted; inside a frame
    // what the load took is in the frame's own figure.
    G.framesApartLeft = 1;
    if (G.inFrame) {
        G.counted = false;
        G.frameApart = true;
        Arm(kIdle);
    } else if (Enabled()) {
        G.apartNs += Now() - G.apartStart;
    }
}

int64_t FrameGuard_WorkDone() { return WorkBefore + Armed - FrameGuardCountdown; }

void FrameGuard_SetPlayingTest(bool (*playing)()) { G.playingTest = playing; }

void FrameGuard_SetDrawing(bool drawing) { G.drawing = drawing; }
bool FrameGuard_Drawing() { return G.drawing; }

void FrameGuard_SetController(int objectIndex) { G.controller = objectIndex; }
int FrameGuard_Controller() { return G.controller; }

bool FrameGuard_Stopping() { return G.stopping; }

FrameGuardReport FrameGuard_Take() {
    FrameGuardReport taken = G.report;
    G.report = FrameGuardReport{};
    G.stopping = false;
    G.windowCount = 0;
    G.apartNs = 0;
    G.apartFrames = 0;
    return taken;
}
