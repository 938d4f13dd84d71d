// Work counted for the frame guard by the layers it passes through (the tree
// search, the instance tests and the precise tests, box recomputes, nearest
// questions, motion planning, ds walks, particle updates, the built-in call),
// so a query, built-in or loop added on top takes part without counting
// anything itself. A unit is about one candidate's collision test (some tens
// of nanoseconds); each layer weighs what it does in those units, keeps the
// count in a local and charges it once a call.
//
// FrameGuard_Work (frame_guard.h) counts and checks: it may throw FrameGuardCut
// inside an event, so it stands only where what the caller holds is whole.
// FrameGuard_Count counts without a check, for the layers called from inside
// a structure's change or a runtime pass: the next check (the next built-in
// call, instance test or event) reads what it counted.
#pragma once

#include <cstdint>

#include "runtime/core/frame_guard.h"

inline void FrameGuard_Count(int64_t units) { FrameGuardCountdown -= units; }

// A checking point for what was counted before: a check when the countdown ran out.
inline void FrameGuard_CheckCounted() {
    if (FrameGuardCountdown <= 0) FrameGuard_Check();
}

// The weights: what costs about one unit.
// Tree branches tested (a node's entries, an overlap test each).
inline constexpr int64_t WORK_TREE_BRANCHES = 8;
// Pixels a precise test reads.
inline constexpr int64_t WORK_PIXELS = 16;
// Items of a container walked, compared, copied or released.
inline constexpr int64_t WORK_ITEMS = 4;
// Cells of a motion grid set or searched.
inline constexpr int64_t WORK_CELLS = 8;

// Units of `n` things of which `per` make a unit, rounded up.
inline constexpr int64_t WorkUnits(int64_t n, int64_t per) { return n > 0 ? (n + per - 1) / per : 0; }
