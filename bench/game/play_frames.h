// A level played frame by frame for a whole play: each frame's CPU time on
// the main thread (the game's own work) and in the whole process (the
// driver's rasterizer threads too), and a summary of frames 2 to the last:
// the median and the slowest frame of each. A run may be capped by a wall
// time limit; the summary says how many frames it reached.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench/game/bench_input.h"
#include "game/resources.h"
#include "game/scripts/level/level_bounds.h"
#include "game/scripts/level/level_budget.h"
#include "tests/drassel/hostile_levels.h"

namespace bench::play {

// The first frame summed: frame 0 loads the level, frame 1 makes what its
// objects make on their first step.
inline constexpr int kFirstSummed = 2;
// The target of a whole play on two cores: the median and the slowest frame.
inline constexpr double kTargetMedian = 0.5, kTargetSlowest = 1.0;

// The CPU times of frames 0 to the last played, in seconds.
struct Run {
    std::vector<double> thread, process;
    int asked = 0;        // the last frame asked for
    bool capped = false;  // stopped by the time limit before it
    int ended = -1;       // the frame after which `ended` said play had ended (-1: none)
};

struct Spread {
    double median = 0, slowest = 0;
    int slowestFrame = -1;
};

// The median and the slowest of frames `first` to the end.
inline Spread SpreadOf(const std::vector<double>& frames, int first) {
    Spread s;
    if (static_cast<int>(frames.size()) <= first) return s;
    std::vector<double> w(frames.begin() + first, frames.end());
    const auto slowest = std::max_element(w.begin(), w.end());
    s.slowest = *slowest;
    s.slowestFrame = first + static_cast<int>(slowest - w.begin());
    std::nth_element(w.begin(), w.begin() + w.size() / 2, w.end());
    s.median = w[w.size() / 2];
    return s;
}

// PLAY_SECONDS (or FRAME_SECONDS) in the environment: the wall time a run
// may take before it stops, 0 for none.
inline double TimeLimit() {
    for (const char* name : {"PLAY_SECONDS", "FRAME_SECONDS"})
        if (const char* v = std::getenv(name)) return std::atof(v);
    return 0;
}

// Plays frames 0 to `last` of the level started by the caller (frame 0
// loads it); `unhurt` keeps every fighter's damage at 0 from frame 1 on, so
// nobody is knocked out and the level plays on unrestarted. Every hundredth
// frame its figures are printed, and `note` (untimed) when given, so a long
// run shows how it goes.
// `ended`, when given, is asked after each frame: true ends the run there.
inline Run PlayFrames(int last, bool unhurt, double limitSeconds, const std::function<std::string()>& note = {},
                      const std::function<bool()>& ended = {}) {
    Run run;
    run.asked = last;
    const auto start = std::chrono::steady_clock::now();
    for (int f = 0; f <= last && drassel::Running(); ++f) {
        if (unhurt && f > 0) hostile::KeepFightersUnhurt();
        const double p0 = bench::ProcessSeconds(), t0 = bench::ThreadSeconds();
        drassel::Frames(1);
        run.thread.push_back(bench::ThreadSeconds() - t0);
        run.process.push_back(bench::ProcessSeconds() - p0);
        if (f > 0 && f % 100 == 0) {
            std::printf("  frame %d: %.1f ms main thread, %.1f ms process%s\n", f, 1e3 * run.thread.back(),
                        1e3 * run.process.back(), note ? ("; " + note()).c_str() : "");
            std::fflush(stdout);
        }
        if (ended && ended()) {
            run.ended = f;
            break;
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (limitSeconds > 0 && wall > limitSeconds && f < last) {
            run.capped = true;
            break;
        }
    }
    return run;
}

// What play holds: the fighters, the projectiles and the vanishing blocks gone.
inline std::string Held() {
    drassel::InSetup as;
    int vanished = 0;
    for ([[maybe_unused]] CInstance* b : kit::with(obj::obj_blockVanish)) vanished += kit::truthy(kit::self[kit::var::vanished]) ? 1 : 0;
    return std::to_string(hostile::Count(obj::obj_parentPlayer)) + " fighters, " +
           std::to_string(hostile::Count(obj::obj_parentProjectile)) + " projectiles, " + std::to_string(vanished) +
           " vanishing blocks gone";
}

// Whether play holds the level: the play room with the level's objects.
inline bool Playing() { return drassel::RoomIndex() == rm::rm_blank && hostile::Count(obj::obj_parentGame) > 0; }

// The summary line: "PLAY name: frames 2-1200 (1199 frames): main thread
// median ... slowest ... (frame n); process median ... slowest ...; counted
// at 0.44 s, accepted; within the target".
inline void PrintSummary(const std::string& name, const Run& run, const game::LevelObjectCount& counted, bool played) {
    const int last = static_cast<int>(run.thread.size()) - 1;
    if (!played || last < kFirstSummed) {
        std::printf("PLAY %s: NOT played (counted at %.3f s, %s)\n", name.c_str(), counted.frame,
                    counted.within() ? "within the budget" : "PAST the budget");
        return;
    }
    const Spread t = SpreadOf(run.thread, kFirstSummed), p = SpreadOf(run.process, kFirstSummed);
    const bool within = t.median <= kTargetMedian && t.slowest <= kTargetSlowest;
    std::string frames = std::to_string(kFirstSummed) + "-" + std::to_string(last);
    if (run.capped) frames += " (capped by the time limit; " + std::to_string(run.asked) + " asked)";
    std::printf("PLAY %s: frames %s: main thread median %.1f ms, slowest %.1f ms (frame %d); process median %.1f ms, "
                "slowest %.1f ms (frame %d); first frame %.1f ms (process %.1f ms), frame 1 %.1f ms (process %.1f ms); "
                "counted at %.3f s, accepted; %s the target (median %.1f s, slowest %.1f s)\n",
                name.c_str(), frames.c_str(), 1e3 * t.median, 1e3 * t.slowest, t.slowestFrame, 1e3 * p.median,
                1e3 * p.slowest, p.slowestFrame, 1e3 * run.thread[0], 1e3 * run.process[0], 1e3 * run.thread[1],
                1e3 * run.process[1], counted.frame, within ? "within" : "PAST",
                kTargetMedian, kTargetSlowest);
    std::fflush(stdout);
}

}  // namespace bench::play
