/*
 * Loading runs in stages that the caller must keep in order. RunnerLoadGame settles GameFilePath
 * and leaves the archive bytes in GameArchive, LoadGameData hands those bytes to ProcessChunks,
 * PrepareGame runs the per-resource steps, and Graphics_InitAll starts the display from the
 * archive header and options. The archive is either borrowed from the link record or owned as a
 * block read from disk. Shutdown is split for that reason: Game_FreeData forgets the archive
 * pointer, and Game_FreeArchiveFile releases the owned block.
 */
#include "runtime/run/game_load.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "runtime/core/callstack.h"
#include "runtime/core/code.h"
#include "runtime/core/console.h"
#include "runtime/core/error.h"
#include "runtime/core/functions.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/strings.h"
#include "runtime/run/archive.h"
#include "runtime/run/command_line.h"
#include "runtime/core/run_globals.h"
#include "runtime/run/run_seams.h"
#include "runtime/run/run_services.h"
#include "runtime/run/run_state.h"
#include "runtime/run/runner.h"
#include "runtime/core/script_table.h"

uint8_t* GameArchive = nullptr;
uint32_t GameArchiveSize = 0;
char* ReturnGamePath = nullptr;

namespace {
// Stays set after Game_FreeData has cleared GameArchive, so the block can still be found and
// freed. It is not set for an archive that comes with the link record.
uint8_t* g_archiveFile = nullptr;  // the archive read from a file, owned

bool IsFile(const std::string& path) {
    std::error_code error;
    // The error_code overload turns a file system failure into false instead of an exception.
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

// The whole file in a new memory-manager block; NULL when it cannot be read.
uint8_t* ReadWholeFile(const char* path, uint32_t* size) {
    *size = 0;
    FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return nullptr;
    uint8_t* data = nullptr;
    // Starts at -1 so that the single range test below also catches a failed seek, along with a
    // failed ftell and an empty file.
    long length = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) length = std::ftell(f);
    if (length > 0 && length <= 0x7FFFFFFF && std::fseek(f, 0, SEEK_SET) == 0) {
        data = static_cast<uint8_t*>(MEM_ALLOC(static_cast<uint32_t>(length)));
        // A short read drops the block, so the caller gets the whole file or NULL and never a
        // partial archive.
        if (data != nullptr && std::fread(data, 1, static_cast<size_t>(length), f) != static_cast<size_t>(length)) {
            MEM_FREE(data);
            data = nullptr;
        }
    }
    std::fclose(f);
    if (data != nullptr) *size = static_cast<uint32_t>(length);
    return data;
}

// Takes the later of the two separators, so "a/b\c.win" gives "c.win", and a path without a
// separator comes back whole. The result points into the argument and lives only as long as it
// does.
const char* BaseName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    const char* back = std::strrchr(path, '\\');
    if (back != nullptr && (slash == nullptr || back > slash)) slash = back;
    return slash != nullptr ? slash + 1 : path;
}

// Ends loading without a game: the end of the game in player mode, else the process.
void NoGame() {
    // Here the end is only requested through PendingRoom and control returns, so callers must
    // still return false themselves.
    if (PlayerMode) {
        PendingRoom = ROOM_END_GAME;
        return;
    }
    Runtime_Exit(1);
}
}  // namespace

bool RunnerLoadGame(GetCompiledGameLink link) {
    ReleaseConsole->Output("RunnerLoadGame: %s\n", GameFilePath != nullptr ? GameFilePath : "(null)");
    MEM_FREE(GameLink);
    // The cleared record matters when link is null: archive and compiledFunctions are then null,
    // and the tests below take the paths for a game read from a file.
    GameLink = static_cast<GameLinkRecord*>(MEM_ALLOC_CLEAR(sizeof(GameLinkRecord)));
    if (GameLink == nullptr) return false;
    if (link != nullptr) link(GameLink);
    CompiledFunctionTable = GameLink->compiledFunctions;
    // The count is taken only together with a table, so a null table always goes with a count of
    // 0.
    CompiledFunctionCount = GameLink->compiledFunctions != nullptr ? GameLink->compiledFunctionCount : 0;
    CompiledCodeFlag = GameLink->compiledFunctions != nullptr;
    CodeEntryCount = CompiledFunctionCount;
    CallStack_SetHeadAddress(GameLink->callStackHead);

    std::string found;
    if (GameLink->archive != nullptr) {
        // An embedded archive has no file of its own, so the executable's path stands in for it
        // when the options and debug files are read.
        found = GetExecutablePath();
    } else if (GameFilePath != nullptr && GameFilePath[0] != '\0') {
        Run_SetWorkingDirectory(GetGameDirectory());
        if (IsFile(GameFilePath)) {
            found = GameFilePath;
        } else {
            // Not among the program's files: its name in the save area, once there is one.
            const std::string saveArea = GetSavePrePend();
            // Plain joining: save area "/save/" and "games/a.win" give "/save/a.win", so the
            // separator must come from the save area. Existence is not tested here; a missing file
            // shows up when the archive is read.
            found = saveArea.empty() ? std::string(GameFilePath) : saveArea + BaseName(GameFilePath);
        }
        ReleaseConsole->Output("RunnerLoadGame() - %s\n", found.c_str());
    } else if (!HeadlessMode) {
        char* chosen = RUN(ChooseGameFileDialog)();
        if (chosen != nullptr) {
            found = chosen;
            MEM_FREE(chosen);
            ReleaseConsole->Output("RunnerLoadGame() - %s\n", found.c_str());
        }
    }
    if (found.empty()) {
        NoGame();
        return false;
    }
    // found holds its own copy of the text, so GameFilePath can be replaced even when found was
    // taken from it.
    CommandLine_SetPath(&GameFilePath, found.c_str());
    Run_SetWorkingDirectory(GetGameDirectory());

    Options_ReadFile(GameFilePath);
    DebugChunks_ReadFile(GameFilePath);

    ReleaseConsole->Output("Reading File %s\n", GameFilePath);
    if (GameLink->archive != nullptr) {
        GameArchive = GameLink->archive;
        GameArchiveSize = GameLink->archiveSize;
    } else {
        MemoryManager::PushContext("WAD file");
        uint32_t size = 0;
        uint8_t* data = ReadWholeFile(GameFilePath, &size);
        MemoryManager::PopContext();
        if (data != nullptr) {
            // Must come before the assignments, because it clears GameArchive and its size when
            // they still refer to the old block.
            Game_FreeArchiveFile();
            g_archiveFile = data;
            GameArchive = data;
            GameArchiveSize = size;
            ReleaseConsole->Output("Loaded File %s(%d)\n", GameFilePath, static_cast<int>(size));
        } else {
            OutputConsole->Output("FAILED to load File %s\n", GameFilePath);
        }
    }

    // Affects the log only: an archive with another tag still loads. The size test keeps memcmp
    // inside the block.
    if (GameArchive != nullptr && GameArchiveSize >= 4 &&
        (std::memcmp(GameArchive, "FORM", 4) == 0 || std::memcmp(GameArchive, "MROF", 4) == 0))
        ReleaseConsole->Output("IFF wad found\n");
    if (GameArchive == nullptr) {
        char text[1024];
        std::snprintf(text, sizeof(text), "Unable to find game!!: %s", GameFilePath);
        Runner_ShowMessageBox(text);
        NoGame();
        return false;
    }
    if (ReturnGamePath == nullptr) ReturnGamePath = String_Copy(GameFilePath);
    return true;
}

bool LoadGameData() {
    ReleaseConsole->Output("LoadGameData()\n");
    return ProcessChunks(GameArchive, GameArchiveSize);
}

bool PrepareGame() {
    struct Step {
        const char* line;
        bool (*run)();
        const char* failure;
    };
    static const Step steps[] = {
        {"Extension_Prepare() \n", [] { return RUN(Extension_Prepare)(); }, "Failed to prepare extension packages."},
        {"Code_Constant_Prepare() \n", [] { return RUN(Code_Constant_Prepare)(); }, "Failed to define the constants."},
        {"Script_Prepare() \n", &Script_Prepare, "Failed to compile the scripts."},
        {"TimeLine_Prepare() \n", [] { return RUN(TimeLine_Prepare)(); }, "Failed to compile the actions in the time lines."},
        {"Object_Prepare() \n", [] { return RUN(Object_Prepare)(); }, "Failed to compile the actions in the objects."},
        {"Room_Prepare() \n", [] { return RUN(Room_Prepare)(); }, nullptr},
        {"Sound_Prepare() \n",
         [] {
             // Shares the step with Sound_Prepare so that it runs just before it; its own result
             // is not looked at.
             RUN(Audio_StartUp)();
             return RUN(Sound_Prepare)();
         },
         "Failed to prepare the sounds."},
    };
    for (const Step& step : steps) {
        ReleaseConsole->Output("%s", step.line);
        // The first failure ends the preparation, and the steps already done are not undone here.
        // A null text, as for the rooms, means failing without a message box.
        if (!step.run()) {
            if (step.failure != nullptr) Runner_ShowMessageBox(step.failure);
            return false;
        }
    }
    RUN(Audio_Prepare)();
    ReleaseConsole->Output("InitGraphics() \n");
    ReleaseConsole->Output("Finished PrepareGame() \n");
    return true;
}

bool Graphics_InitAll() {
    if (OptionChangeDisplayMode) {
        static const int depths[] = {-1, 16, 32};
        static const int widths[] = {-1, 320, 640, 800, 1024, 1280, 1600};
        static const int heights[] = {-1, 240, 480, 600, 768, 1024, 1200};
        static const int rates[] = {-1, 60, 70, 85, 100, 120};
        // An option out of range becomes -1, like option 0. Width and height share one index so
        // they stay a pair: resolution 3, frequency 2 and depth 2 ask for 800 by 600, 70 and 32.
        const int depth = OptionColourDepth >= 1 && OptionColourDepth <= 2 ? depths[OptionColourDepth] : -1;
        const int size = OptionResolution >= 1 && OptionResolution <= 6 ? OptionResolution : 0;
        const int rate = OptionFrequency >= 1 && OptionFrequency <= 5 ? rates[OptionFrequency] : -1;
        RUN(GR_Display_SetAll)(widths[size], heights[size], rate, depth);
    }
    ReleaseConsole->Output("GR_D3D_Init()\n");
    // A failure returns before any texture call, and GR_D3D_InitDone is reached only after all
    // three texture steps.
    if (!RUN(GR_D3D_Init)(static_cast<int>(ArchiveHeader.windowWidth), static_cast<int>(ArchiveHeader.windowHeight),
                     ArchiveHeader.infoFlags))
        return false;
    ReleaseConsole->Output("Background_InitTextures()\n");
    RUN(Background_InitTextures)();
    ReleaseConsole->Output("Sprite_InitTextures()\n");
    RUN(Sprite_InitTextures)();
    ReleaseConsole->Output("Font_InitTextures()\n");
    RUN(Font_InitTextures)();
    RUN(GR_D3D_InitDone)();
    return true;
}

void Game_FreeData() {
    RUN(Path_Free)();
    RUN(TimeLine_Free)();
    // Only forgets the pointer. A block read from a file is still held by g_archiveFile.
    GameArchive = nullptr;
    GameArchiveSize = 0;
    MEM_FREE(GameLink);
    GameLink = nullptr;
    DebugChunks_Free();
    Options_Free();
}

void Game_FreeArchiveFile() {
    if (g_archiveFile == nullptr) return;
    // The comparison spares a GameArchive that points elsewhere, such as an embedded archive.
    // After Game_FreeData it is already null and only the block is freed.
    if (GameArchive == g_archiveFile) {
        GameArchive = nullptr;
        GameArchiveSize = 0;
    }
    MEM_FREE(g_archiveFile);
    g_archiveFile = nullptr;
}
