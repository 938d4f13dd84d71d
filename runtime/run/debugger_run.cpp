// The runner's entry points of the debugger link: the profiler, the frame
// statistics and the first room.
#include "runtime/net/debugger_run.h"

#include "runtime/core/owned_table.h"
#include "runtime/run/debug_overlay.h"
#include "runtime/run/profiler.h"
#include "runtime/run/run_loop.h"

namespace {

const DebuggerRunServices RunDebuggerRunServices = {
    [](bool on) { TheProfiler.SetEnabled(on); },
    [](bool on) { TheProfiler.SetPaused(on); },
    [](IBuffer* buffer) { TheProfiler.WriteCapture(buffer); },
    FrameStats_GetFpsReal,
    Run_EnterFirstRoom,
};

}  // namespace

const DebuggerRunServices* DebuggerRun = &RunDebuggerRunServices;

const DebuggerRunServices* DebuggerRunServices_Install(const DebuggerRunServices* services) {
    return OwnedTable_Install(DebuggerRun, services, RunDebuggerRunServices);
}
