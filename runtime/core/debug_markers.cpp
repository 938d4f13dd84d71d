/*
 * Records nested time spans in a fixed array, with a stack of pointers to the open ones.
 * DebugMarker_Begin appends and pushes a marker, and DebugMarker_End pops one and stamps its end.
 * Starting a frame empties both and opens the outermost span.
 */
#include "runtime/core/debug_markers.h"

#include <climits>
#include <cstring>

#include "platform/timing.h"
#include "runtime/core/console.h"

DebugMarker DebugMarkers[DEBUG_MARKER_MAX];
int DebugMarkerCount = 0;
int DebugMarkerDepth = 0;
bool DebugMarkersStarted = false;
int64_t DebugFrameStart = 0;

// Starting at the opposite extremes lets the first rate compared replace both.
int DebugFpsMin = INT_MAX;
int DebugFpsMax = INT_MIN;
int DebugFpsAverage = 30;
int DebugStatsFrameCount = 0;

namespace {
DebugMarker* g_open[DEBUG_MARKER_MAX];
}  // namespace

void DebugMarker_StartFrame() {
    DebugMarkerDepth = 0;
    // Must be set before the DebugMarker_Begin call below, which would otherwise start the frame
    // again without end.
    DebugMarkersStarted = true;
    DebugFrameStart = Timing_GetTime();
    DebugMarkerCount = 0;
    DebugMarker_Begin(0xFF000080u, "Total");
}

void DebugMarker_Begin(uint32_t colour, const char* name) {
    if (!DebugMarkersStarted) DebugMarker_StartFrame();
    // The depth grows only along with the count, so this test keeps g_open within bounds too.
    if (DebugMarkerCount >= DEBUG_MARKER_MAX) return;
    DebugMarker* marker = &DebugMarkers[DebugMarkerCount++];
    g_open[DebugMarkerDepth++] = marker;
    marker->start = Timing_GetTime();
    marker->end = 0;
    marker->colour = colour;
    // Only the pointer is kept, so the name must outlive the marker.
    marker->name = name;
}

void DebugMarker_End() {
    if (DebugMarkerDepth <= 0) return;
    g_open[--DebugMarkerDepth]->end = Timing_GetTime();
}

void Debug_PrintFpsStats() {
    const char* rule = "---------------------------------------------------------------\n";
    DebugConsole->Output("%s", rule);
    DebugConsole->Output("minFPS, maxFPS, avgFPS\n");
    DebugConsole->Output("%d, %d, %d\n", DebugFpsMin, DebugFpsMax, DebugFpsAverage);
    DebugConsole->Output("%s", rule);
}

void DebugStats_Reset() {
    DebugFpsMin = INT_MAX;
    DebugFpsMax = INT_MIN;
    DebugFpsAverage = 30;
    DebugStatsFrameCount = 0;
    DebugMarkerCount = 0;
    DebugMarkerDepth = 0;
    DebugMarkersStarted = false;
}
