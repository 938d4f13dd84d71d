// What the debugger link calls in the runner above it: the profiler, the real
// frame rate and the entry into the first room, reached through one table.
// The default table is the runner's own (runtime/run); a test may install
// another for a while.
#pragma once

class IBuffer;

struct DebuggerRunServices {
    void (*Profiler_SetEnabled)(bool on);
    void (*Profiler_SetPaused)(bool on);
    // Writes the profile captured since the last call into the reply.
    void (*Profiler_WriteCapture)(IBuffer* buffer);
    float (*FrameStats_GetFpsReal)();
    // Enters the first room of a game held at its start.
    void (*Run_EnterFirstRoom)();
};

// The table in use; never NULL.
extern const DebuggerRunServices* DebuggerRun;
// Installs a table (NULL restores the runner's); returns the previous one.
const DebuggerRunServices* DebuggerRunServices_Install(const DebuggerRunServices* services);
