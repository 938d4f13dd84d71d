// The frame statistics taken at every scene end and the debug overlay drawn
// over the game: the frame bar, the statistics line and the debug menu.
#pragma once

#include <cstdint>

// fps_real of the last frame.
extern float DebugFpsReal;
// The fps of the last frame (what the statistics line shows).
extern int DebugLastFps;
// The overlay's line height (height of "@" + 2).
extern int DebugLineHeight;

void Debug_InitTiming();
void Debug_FrameStats();
// The statistics part of Debug_FrameStats: fps and fps_real from the total
// time and the previous present time, then min/max/average after 100 frames.
void Debug_UpdateFpsStats(int64_t totalMicros, int64_t presentMicros);
void Debug_DrawRect(float x, float y, float width, float height, uint32_t colour);
int Debug_DrawTextOutlined(float x, float y, uint32_t outline, uint32_t colour, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
int Debug_TextWidth(const char* text, int maxChars);
float FrameStats_GetFpsReal();

// Overlay input: a left press at (x, y) in room-scaled coordinates over a
// game area of width w and height h.
void Debug_OverlayPress(int x, int y, int w, int h);
// The tap sequences' progress (tests).
extern int DebugTapProgress[2];
