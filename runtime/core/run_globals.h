// The game-wide globals that built-in variables read and that every start
// cycle sets to its start values.
#pragma once

#include <cstdint>

struct RefString;

extern RefString* CaptionScore;   // caption_score
extern RefString* CaptionLives;   // caption_lives
extern RefString* CaptionHealth;  // caption_health
extern int Score;
extern int Lives;
extern double Health;
extern bool ShowScore;
extern bool ShowLives;
extern bool ShowHealth;
extern bool ShowScoreSet;         // caption mode set by action_set_caption
extern int TransitionKind;
extern int CursorSprite;
extern int ViewCurrent;

// application_surface before the surface is made.
constexpr int APPLICATION_SURFACE_NONE = static_cast<int>(0xFEEEDEADu);
extern int ApplicationSurface;
extern int ApplicationSurfaceWidth;
extern int ApplicationSurfaceHeight;
extern bool ApplicationSurfaceDrawEnable;
extern int RequestedSurfaceWidth;
extern int RequestedSurfaceHeight;
extern bool SurfaceResizePending;
extern int CurrentViewTarget;     // render target of the current view (0 none)

// The working_directory text (owned), NULL until a game file is known.
extern char* WorkingDirectory;
void Run_SetWorkingDirectory(const char* text);

// The start values of all of the above (Runner_InitSubsystems).
void Run_InitGlobals();
// Frees the caption strings and the working directory.
void Run_FreeGlobals();
