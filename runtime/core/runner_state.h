// The runner's paths and flags that the whole runtime reads, and what it asks
// of the runner above it (RunnerServices, filled by runtime/run).
#pragma once

// The command line of the cycle (UTF-8, memory manager); the next cycle's
// after a restart.
extern char* CommandLineText;
// True in the first start cycle, false in every later one (tkg_player_restarted).
extern bool FirstRun;
// The main window exists (errors may then leave full screen and post a quit).
extern bool Runner_MainWindowCreated;
// Input was started (errors clear the input state).
extern bool Runner_InputStarted;
// The remote debugger's link runs (it is off unless a setting turns it on).
extern bool DebuggerLinkStarted;

// The executable's full path (/proc/self/exe), computed once.
const char* GetExecutablePath();
// Overrides the executable path (tests run games "beside" another program).
void Runner_SetExecutablePath(const char* path);
// The folder of GameFilePath with a trailing "/" ("./" when it has none), computed once.
const char* GetGameDirectory();
// Sets the game folder (tests); null computes it again from GameFilePath.
void Runner_SetGameDirectory(const char* folder);

// The save area: $XDG_DATA_HOME (else ~/.local/share), then the game's name
// and "/"; empty while the game has no name. Computed once.
const char* GetSavePrePend();
// Replaces the save prefix (a restart into another game's save folder).
void Runner_SetSavePrePend(const char* prefix);

struct RunnerServices {
    void (*processMessages)();
};

// Installs a table (NULL restores the runner's); returns the previous.
const RunnerServices* RunnerServices_Install(const RunnerServices* services);
extern const RunnerServices* RunnerLink;

// Pumps the pending window events (once the main window exists); a quit
// request stops the main loop.
inline void ProcessMessages() { RunnerLink->processMessages(); }
