/*
 * Isolates each archive test from global runtime state and records what the runtime does
 * meanwhile. SetUp points the console capture and the exit hook at the fixture's own record, then
 * clears the error, archive and seam state; TearDown undoes this and drops the pointer last. The
 * doubles at the end append their arguments to g_seams, which tests can read after a walk.
 */
#include "archive_test_support.h"

#include "runtime/core/console.h"
#include "runtime/core/error.h"
#include "runtime/run/archive.h"
#include "runtime/run/archive_seams.h"
#include "runtime/run/error_report.h"

SeamCalls g_seams;

namespace {
CapturedText* g_captured = nullptr;
ExitHook g_previousHook = nullptr;

void Capture(const TConsole* console, const char* text, void*) {
    if (g_captured != nullptr) (console->isDebug ? g_captured->debug : g_captured->output) += text;
}
void CountExit(int) {
    if (g_captured != nullptr) ++g_captured->exitCalls;
}
}  // namespace

void ArchiveTest::SetUp() {
    g_captured = &captured;
    TConsole_SetCapture(Capture, nullptr);
    // The previous hook is kept so that TearDown can put it back.
    g_previousHook = Runtime_SetExitHook(CountExit);
    Error_ResetState();
    Archive_Reset();
    ExternalCallsDisabled = false;
    InAWindowSwitch = false;
    g_seams = SeamCalls();
}

void ArchiveTest::TearDown() {
    Archive_Reset();
    ExternalCallsDisabled = false;
    Runtime_SetExitHook(g_previousHook);
    TConsole_SetCapture(nullptr, nullptr);
    Error_ResetState();
    g_captured = nullptr;
}

// Doubles of the subsystems the walks call that are not built yet; they
// record what they were handed.
void InitZDLFunctions() { ++g_seams.initZdlFunctions; }
int GR_Texture_CreateFromImageFile(const uint8_t* data, int length, int, uint32_t flags) {
    // Only the pointer is recorded, so it is valid just as long as the caller's bytes.
    g_seams.textures.push_back({data, length, flags});
    // The size is taken after the push, hence the - 1: the first texture gets 100.
    return kFirstTextureId + static_cast<int>(g_seams.textures.size()) - 1;
}
bool Script_Load(uint8_t* data, uint32_t length, uint8_t*) {
    g_seams.scripts.push_back({data, length});
    return true;
}
void GR_Texture_SetPageExtra(int textureId, uint32_t extra) { g_seams.pageExtras.emplace_back(textureId, extra); }
