/*
 * Keeps the game-wide values in plain globals and puts them back to their start values for each
 * cycle. Run_InitGlobals also resets a few fields of ArchiveHeader and RunState, but leaves
 * WorkingDirectory alone. The three captions and the working directory are owned here, and
 * Run_FreeGlobals gives them up.
 */
#include "runtime/core/run_globals.h"

#include <new>

#include "runtime/core/memory_manager.h"
#include "runtime/core/rvalue.h"
#include "runtime/core/strings.h"
#include "runtime/core/game_header.h"
#include "runtime/core/run_state.h"

RefString* CaptionScore = nullptr;
RefString* CaptionLives = nullptr;
RefString* CaptionHealth = nullptr;
int Score = 0;
int Lives = -1;
double Health = 100.0;
bool ShowScore = true;
bool ShowLives = false;
bool ShowHealth = false;
bool ShowScoreSet = false;
int TransitionKind = 0;
int CursorSprite = -1;
int ViewCurrent = 0;

int ApplicationSurface = APPLICATION_SURFACE_NONE;
int ApplicationSurfaceWidth = -1;
int ApplicationSurfaceHeight = -1;
bool ApplicationSurfaceDrawEnable = true;
int RequestedSurfaceWidth = -1;
int RequestedSurfaceHeight = -1;
bool SurfaceResizePending = false;
int CurrentViewTarget = 0;

char* WorkingDirectory = nullptr;

void Run_SetWorkingDirectory(const char* text) {
    // Copied before the old text is freed, so text may be WorkingDirectory itself. NULL just
    // clears it.
    char* copy = text != nullptr ? String_Copy(text) : nullptr;
    MEM_FREE(WorkingDirectory);
    WorkingDirectory = copy;
}

namespace {
void SetCaption(RefString** slot, const char* text) {
    // The slot must hold NULL or a live reference, as it is released before the new string is
    // made. A failed allocation leaves NULL in it.
    RefString::Release(*slot);
    *slot = new (std::nothrow) RefString(text);
}
}  // namespace

void Run_InitGlobals() {
    SetCaption(&CaptionScore, "Score: '");
    SetCaption(&CaptionLives, "Lives: ");
    SetCaption(&CaptionHealth, "Health: ");
    Score = 0;
    Lives = -1;
    Health = 100.0;
    ShowScore = true;
    ShowLives = false;
    ShowHealth = false;
    ShowScoreSet = false;
    TransitionKind = 0;
    CursorSprite = -1;
    ViewCurrent = 0;
    ArchiveHeader.gameId = 0;
    RunState.frameCounter = 0;
    RunState.drawEventEnabled = true;
    RunState.debuggerPause = false;
    RunState.running = 0;
    ApplicationSurface = APPLICATION_SURFACE_NONE;
    ApplicationSurfaceWidth = -1;
    ApplicationSurfaceHeight = -1;
    ApplicationSurfaceDrawEnable = true;
    RequestedSurfaceWidth = -1;
    RequestedSurfaceHeight = -1;
    SurfaceResizePending = false;
    CurrentViewTarget = 0;
}

void Run_FreeGlobals() {
    RefString::Release(CaptionScore);
    RefString::Release(CaptionLives);
    RefString::Release(CaptionHealth);
    // Cleared so that a later Run_InitGlobals does not release the same strings again.
    CaptionScore = CaptionLives = CaptionHealth = nullptr;
    MEM_FREE(WorkingDirectory);
    WorkingDirectory = nullptr;
}
