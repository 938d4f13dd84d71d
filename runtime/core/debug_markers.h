// The frame's timing markers: nested, named, coloured spans of the frame that
// the debug overlay shows as a bar; and the run's frame-rate statistics.
#pragma once

#include <cstdint>

struct DebugMarker {
    int64_t start;   // µs
    int64_t end;     // µs, 0 while open
    uint32_t colour; // ARGB
    const char* name;
};

constexpr int DEBUG_MARKER_MAX = 1024;
extern DebugMarker DebugMarkers[DEBUG_MARKER_MAX];
extern int DebugMarkerCount;
extern int DebugMarkerDepth;
extern bool DebugMarkersStarted;
extern int64_t DebugFrameStart;

// Starts the frame's markers with the open "Total" marker.
void DebugMarker_StartFrame();
// Opens a marker (starting the frame's markers first when needed); beyond
// 1,024 markers nothing is recorded.
void DebugMarker_Begin(uint32_t colour, const char* name);
// Closes the innermost open marker.
void DebugMarker_End();

// The run's frame-rate statistics (the first 101 frames left out).
extern int DebugFpsMin;
extern int DebugFpsMax;
extern int DebugFpsAverage;
extern int DebugStatsFrameCount;
// Writes the minimum, maximum and average frame rate to DebugConsole.
void Debug_PrintFpsStats();
void DebugStats_Reset();
