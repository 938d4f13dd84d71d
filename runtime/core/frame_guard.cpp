#include "runtime/core/frame_guard.h"

#include <time.h>

#include <climits>

#include "platform/threads.h"
#include "runtime/core/memory_count.h"

int64_t FrameGuardCountdown = INT64_MAX / 4;
int FrameGuardCatching = 0;
int FrameGuardUncut = 0;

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

// A reading of both clocks, or a span between two.
struct Clocks {
    int64_t main = 0;
    int64_t process = 0;
};
Clocks operator-(const Clocks& a, const Clocks& b) { return {a.main - b.main, a.process - b.process}; }
Clocks operator+(const Clocks& a, const Clocks& b) { return {a.main + b.main, a.process + b.process}; }

enum class Broken { None, Main, Process };

struct Guard {
    FrameGuardSettings settings{};
    bool playing = false;
    // The frame under way: its start on the clocks, whether it counts.
    bool inFrame = false;
    bool counted = false;
    Clocks frameStart{};
    int64_t frameSerial = 0;
    // Loads under way; the frames still not counted after the last that stood apart.
    int apartDepth = 0;
    Clocks apartStart{};
    int framesApartLeft = 0;
    bool frameApart = false;
    // The frame of the last load that stood apart (a load after a frame's
    // end is in that frame's rest), and the frames counted since.
    int64_t apartSerial = -1;
    int countedSinceApart = FRAME_GUARD_WINDOW_FRAMES;
    // A counted load between frames: it goes in the next frame's figure.
    Clocks carried{};
    // The frame after a load, in play: checked against its own limits alone.
    bool afterLoad = false;
    // The last counted frames, oldest first (at most the window less one).
    int64_t window[FRAME_GUARD_WINDOW_FRAMES] = {};
    int64_t processWindow[FRAME_GUARD_WINDOW_FRAMES] = {};
    int windowCount = 0;
    bool stopping = false;
    // The draw's events end whole: what they set for the draw is put back by their own code.
    bool drawing = false;
    int controller = -1;
    bool (*playingTest)() = nullptr;
    FrameGuardReport report{};
    int64_t apartNs = 0;
    int apartFrames = 0;
    int loadsCounted = 0;
};
Guard G;

Clocks Now() {
    return {G.settings.clock != nullptr ? G.settings.clock() : FrameGuard_ThreadClock(),
            G.settings.processClock != nullptr ? G.settings.processClock() : FrameGuard_ProcessClock()};
}
bool Enabled() { return G.settings.scale > 0; }
int64_t Scaled(int64_t ns) { return static_cast<int64_t>(static_cast<double>(ns) * G.settings.scale); }

Clocks WindowSum() {
    Clocks sum;
    for (int i = 0; i < G.windowCount; ++i) sum = sum + Clocks{G.window[i], G.processWindow[i]};
    return sum;
}

void Push(const Clocks& ns) {
    if (G.windowCount == FRAME_GUARD_WINDOW_FRAMES - 1) {
        for (int i = 1; i < G.windowCount; ++i) {
            G.window[i - 1] = G.window[i];
            G.processWindow[i - 1] = G.processWindow[i];
        }
        --G.windowCount;
    }
    G.window[G.windowCount] = ns.main;
    G.processWindow[G.windowCount] = ns.process;
    ++G.windowCount;
}

// The rule broken by a frame that has taken `ns` so far.
void Break(const Clocks& ns, bool cut, Broken by) {
    G.stopping = true;
    G.counted = false;
    Arm(kIdle);
    const Clocks sum = G.afterLoad ? ns : WindowSum() + ns;
    FrameGuardReport& r = G.report;
    r.stopped = true;
    r.cut = cut;
    r.afterLoad = G.afterLoad;
    r.byProcess = by == Broken::Process;
    r.frameNs = ns.main;
    r.frames = G.afterLoad ? 1 : G.windowCount + 1;
    r.windowNs = sum.main;
    r.cutNs = Scaled(FRAME_GUARD_CUT_NS);
    r.windowLimitNs = Scaled(G.afterLoad ? FRAME_GUARD_AFTER_LOAD_NS : FRAME_GUARD_WINDOW_NS);
    r.frameProcessNs = ns.process;
    r.windowProcessNs = sum.process;
    r.processCutNs = Scaled(FRAME_GUARD_PROCESS_CUT_NS);
    r.processWindowLimitNs = Scaled(G.afterLoad ? FRAME_GUARD_PROCESS_AFTER_LOAD_NS : FRAME_GUARD_PROCESS_WINDOW_NS);
    r.apartNs = G.apartNs;
    r.apartFrames = G.apartFrames;
    r.loadsCounted = G.loadsCounted;
}

Broken Past(const Clocks& ns) {
    // The frame after a load counts for nothing but a window of its own.
    if (G.afterLoad) {
        if (ns.main > Scaled(FRAME_GUARD_AFTER_LOAD_NS)) return Broken::Main;
        if (ns.process > Scaled(FRAME_GUARD_PROCESS_AFTER_LOAD_NS)) return Broken::Process;
        return Broken::None;
    }
    const Clocks sum = WindowSum() + ns;
    if (ns.main >= Scaled(FRAME_GUARD_CUT_NS) || sum.main > Scaled(FRAME_GUARD_WINDOW_NS)) return Broken::Main;
    if (ns.process >= Scaled(FRAME_GUARD_PROCESS_CUT_NS) || sum.process > Scaled(FRAME_GUARD_PROCESS_WINDOW_NS))
        return Broken::Process;
    return Broken::None;
}

// Reads the clocks in a counted frame: whether the rule is broken now.
bool Measure(bool cut) {
    const Clocks ns = Now() - G.frameStart;
    const Broken by = Past(ns);
    if (by == Broken::None) return false;
    Break(ns, cut, by);
    return true;
}

}  // namespace

int64_t FrameGuard_ThreadClock() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

int64_t FrameGuard_ProcessClock() { return Thread_ProcessCpuLessApart(); }

void FrameGuard_Set(const FrameGuardSettings& settings) {
    G.settings = settings;
    if (!Enabled()) {
        G.counted = false;
        G.stopping = false;
        G.report = FrameGuardReport{};
        G.windowCount = 0;
        G.carried = {};
        Arm(kIdle);
    }
}

FrameGuardSettings FrameGuard_Get() { return G.settings; }

void FrameGuard_Check() {
    Arm(kIdle);
    if (!G.counted || G.apartDepth > 0) return;
    Arm(FRAME_GUARD_CHECK_UNITS);
    // Past the memory ceiling the level stops at the step's end, with the ceiling's popup.
    Memory_CheckResidentAtGrowth();
    if (!Measure(true)) return;
    if (FrameGuardCatching > 0 && !G.drawing && FrameGuardUncut == 0) throw FrameGuardCut{};
}

bool FrameGuard_Poll() noexcept {
    if (G.stopping) return true;
    if (!G.counted || G.apartDepth > 0) return false;
    Measure(true);
    return G.stopping;
}

void FrameGuard_BeginFrame() {
    if (G.playingTest != nullptr) FrameGuard_SetPlaying(G.playingTest());
    ++G.frameSerial;
    G.inFrame = true;
    G.frameApart = G.framesApartLeft > 0;
    if (G.frameApart) --G.framesApartLeft;
    G.counted = Enabled() && G.playing && !G.stopping;
    G.afterLoad = G.counted && G.frameApart;
    const Clocks carried = G.counted ? G.carried : Clocks{};
    G.carried = {};
    G.frameStart = Enabled() ? Now() - carried : Clocks{};
    Arm(G.counted ? FRAME_GUARD_CHECK_UNITS : kIdle);
    // A load counted here may already be past the rule.
    if (G.counted && (carried.main > 0 || carried.process > 0)) Measure(true);
}

void FrameGuard_EndFrame() {
    if (!G.inFrame) return;
    G.inFrame = false;
    Arm(kIdle);
    if (!Enabled()) return;
    const Clocks ns = Now() - G.frameStart;
    // Outside play what was kept apart goes; a level's load comes before
    // the frames of play that it starts.
    if (!G.playing && !G.frameApart) {
        G.apartNs = 0;
        G.apartFrames = 0;
        G.loadsCounted = 0;
    }
    if (G.frameApart) {
        G.apartNs += ns.main;
        ++G.apartFrames;
    }
    if (!G.counted) return;
    G.counted = false;
    const Broken by = Past(ns);
    if (by != Broken::None) {
        Break(ns, false, by);
        return;
    }
    if (G.afterLoad) return;
    Push(ns);
    if (G.countedSinceApart < FRAME_GUARD_WINDOW_FRAMES) ++G.countedSinceApart;
}

void FrameGuard_SetPlaying(bool playing) {
    if (playing == G.playing) return;
    G.playing = playing;
    G.windowCount = 0;
    if (!playing) {
        G.apartNs = 0;
        G.apartFrames = 0;
        G.loadsCounted = 0;
        G.counted = false;
        G.carried = {};
        Arm(kIdle);
    }
}

bool FrameGuard_Playing() { return G.playing; }

void FrameGuard_BeginApart() {
    if (G.apartDepth++ > 0) return;
    G.apartStart = Enabled() ? Now() : Clocks{};
}

void FrameGuard_EndApart() {
    if (--G.apartDepth > 0) return;
    const bool apart = !Enabled() || !G.playing || G.apartSerial == G.frameSerial ||
                       G.countedSinceApart >= FRAME_GUARD_WINDOW_FRAMES;
    if (!apart) {
        // Counted: inside a frame its CPU is in the frame's own figure.
        ++G.loadsCounted;
        if (G.inFrame) {
            if (G.counted) Arm(FRAME_GUARD_CHECK_UNITS);
        } else {
            G.carried = G.carried + (Now() - G.apartStart);
        }
        return;
    }
    G.apartSerial = G.frameSerial;
    G.countedSinceApart = 0;
    // The rest of the frame and the next are not counted; inside a frame
    // what the load took is in the frame's own figure.
    G.framesApartLeft = 1;
    if (G.inFrame) {
        G.counted = false;
        G.frameApart = true;
        Arm(kIdle);
    } else if (Enabled()) {
        G.apartNs += (Now() - G.apartStart).main;
    }
}

int64_t FrameGuard_WorkDone() { return WorkBefore + Armed - FrameGuardCountdown; }

void FrameGuard_CheckAfter(int64_t units) { Arm(units); }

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
    G.loadsCounted = 0;
    return taken;
}
