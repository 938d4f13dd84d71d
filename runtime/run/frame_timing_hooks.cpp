// The debug overlay's frame statistics as the renderer's frame timing table.
#include "runtime/render/frame_timing.h"

#include "runtime/core/owned_table.h"
#include "runtime/run/debug_overlay.h"

namespace {

const FrameTimingHooks OverlayFrameTiming = {
    &::Debug_InitTiming,
    &::Debug_FrameStats,
};

}  // namespace

const FrameTimingHooks* FrameTiming = &OverlayFrameTiming;

const FrameTimingHooks* FrameTimingHooks_Install(const FrameTimingHooks* hooks) {
    return OwnedTable_Install(FrameTiming, hooks, OverlayFrameTiming);
}
