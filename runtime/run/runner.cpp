#include "runtime/run/runner.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/allocator.h"
#include "platform/events.h"
#include "platform/file_replace.h"
#include "platform/folders.h"
#include "platform/timing.h"
#include "platform/window.h"
#include "runtime/core/code.h"
#include "runtime/core/console.h"
#include "runtime/net/debug_link.h"
#include "runtime/core/error.h"
#include "runtime/core/functions.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/object_base.h"
#include "runtime/core/strings.h"
#include "runtime/core/variable_access.h"
#include "runtime/core/variable_names.h"
#include "runtime/render/device.h"
#include "runtime/render/texture.h"
#include "runtime/run/archive.h"
#include "runtime/data/async_queue.h"
#include "runtime/run/command_line.h"
#include "runtime/core/debug_markers.h"
#include "runtime/run/error_report.h"
#include "runtime/run/game_load.h"
#include "runtime/core/run_globals.h"
#include "runtime/run/run_loop.h"
#include "runtime/run/run_seams.h"
#include "runtime/run/run_services.h"
#include "runtime/run/run_state.h"
#include "runtime/core/script_table.h"
#include "runtime/scriptobj/js_math.h"

bool RestartRequested = false;

namespace {
constexpr unsigned kStartRandomSeed = 2101988;
constexpr int kRestartLine = 4096;
constexpr int kSplashFrames = 5;

bool g_atFilesMoved = false;
bool g_crashHandlersInstalled = false;
bool g_audioStarted = false;

// ---- crash handlers of "-headless" ----

namespace fs = std::filesystem;

void WriteRaw(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
}

void RuntimeLibraryError(const char* function) {
    char line[512];
    std::snprintf(line, sizeof(line), "Error type %d at %s line %d in %s", 2, "<unknown>", 0, function);
    WriteRaw(line);
    (void)Platform_RemoveEndFolder();
    std::_Exit(1);
}

#ifndef ZINDRAL_SANITIZE
void CrashSignal(int) {
    WriteRaw("Exception detected during the unit tests!\n");
    (void)Platform_RemoveEndFolder();
    std::_Exit(1);
}

void AbortSignal(int) { RuntimeLibraryError("abort"); }
#endif

void Terminated() { RuntimeLibraryError("std::terminate"); }

void InstallCrashHandlers() {
    if (g_crashHandlersInstalled) return;
    g_crashHandlersInstalled = true;
#ifndef ZINDRAL_SANITIZE
    // The sanitizers keep their own reports of faults.
    std::signal(SIGSEGV, &CrashSignal);
    std::signal(SIGBUS, &CrashSignal);
    std::signal(SIGILL, &CrashSignal);
    std::signal(SIGFPE, &CrashSignal);
    std::signal(SIGABRT, &AbortSignal);
#endif
    std::set_terminate(&Terminated);
}

bool FileReadable(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    std::fclose(f);
    return true;
}

bool IsPlainFile(const std::string& path) {
    std::error_code error;
    return !path.empty() && fs::is_regular_file(path, error);
}

std::string MakeAbsolute(const char* path) {
    if (path == nullptr || path[0] == '\0' || path[0] == '/') return path != nullptr ? path : "";
    std::error_code error;
    const fs::path full = fs::absolute(path, error);
    return error ? std::string(path) : full.string();
}

void SetOwned(char** slot, const char* text) {
    char* copy = text != nullptr ? String_Copy(text) : nullptr;
    MEM_FREE(*slot);
    *slot = copy;
}

// ---- the splash ----
struct SplashState {
    uint8_t* data = nullptr;
    int size = 0;
    bool tried = false;
    int texture = -1;
    int width = 0;
    int height = 0;
    int calls = 0;
};
SplashState g_splash;

std::string SplashPath() {
    const std::string beside = std::string(GetGameDirectory()) + "splash.png";
    const std::string saved = std::string(GetSavePrePend()) + "splash.png";
    if (GetSavePrePend()[0] != '\0' && IsPlainFile(saved)) return saved;
    if (IsPlainFile(beside)) return beside;
    return std::string();
}
}  // namespace

// ---- the command line ----

char* Runner_JoinArguments(int argc, char** argv) {
    std::string line;
    for (int i = 0; i < argc; ++i) {
        const char* arg = argv[i] != nullptr ? argv[i] : "";
        if (i > 0) line += ' ';
        bool quote = arg[0] == '\0';
        for (const char* p = arg; *p != '\0'; ++p)
            if (static_cast<unsigned char>(*p) < 33) quote = true;
        if (quote) line += '"';
        line += arg;
        if (quote) line += '"';
    }
    return String_Copy(line.c_str());
}

// ---- "@" files ----

bool MoveAtFile(const char* name) {
    if (name == nullptr || std::strchr(name, '@') == nullptr) return false;
    // Every part must be a plain name: no empty part, "." or "..", no separator.
    std::string part;
    std::string target;
    std::vector<std::string> folders;
    for (const char* p = name;; ++p) {
        if (*p == '@' || *p == '\0') {
            if (part.empty() || part == "." || part == "..") return false;
            target += part;
            if (*p == '\0') break;
            folders.push_back(target);
            target += '/';
            part.clear();
        } else if (*p == '/' || *p == '\\') {
            return false;
        } else {
            part += *p;
        }
    }
    std::error_code error;
    for (const std::string& folder : folders) {
        // Each folder made reaches the disk before the file goes into it.
        if (FileReplace_MakeNewFolder(folder) == FolderMakeResult::kNotMade && !fs::is_directory(folder, error))
            return false;
    }
    // An existing file of that name is never replaced.
    if (fs::exists(target, error)) return false;
    fs::rename(name, target, error);
    return !error;
}

void MoveAtFiles() {
    std::error_code error;
    std::vector<std::string> names;
    for (fs::directory_iterator it(".", error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.') continue;  // hidden
        if (name.find('@') == std::string::npos) continue;
        const fs::file_status status = it->symlink_status(error);
        if (error || !fs::is_regular_file(status)) continue;                       // folders, links, devices
        if ((status.permissions() & fs::perms::owner_write) == fs::perms::none) continue;  // read-only
        names.push_back(name);
    }
    for (const std::string& name : names) MoveAtFile(name.c_str());
}

// ---- the splash ----

bool Splash_IsPresent() { return !SplashPath().empty(); }

void Splash_FitQuad(float W, float H, float imageWidth, float imageHeight, float out[4]) {
    out[0] = 0.0f;
    out[1] = 0.0f;
    out[2] = W;
    out[3] = H;
    if (W == 0.0f || H == 0.0f || imageWidth == 0.0f || imageHeight == 0.0f) return;
    const float A = imageWidth / imageHeight;
    const float B = W / H;
    if (B > A) {
        const float m = (1.0f - A / B) * 0.5f;
        out[0] = W * m;
        out[2] = W * (1.0f - m);
    } else if (A > B) {
        const float m = (1.0f - B / A) * 0.5f;
        out[1] = H * m;
        out[3] = H * (1.0f - m);
    }
}

void Splash_DrawFrame(int frame) {
    if (frame < 0) {
        MEM_FREE(g_splash.data);
        g_splash.data = nullptr;
        g_splash.size = 0;
        return;
    }
    if (!g_splash.tried) {
        g_splash.tried = true;
        const std::string path = SplashPath();
        FILE* f = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
        if (f != nullptr) {
            long length = -1;
            if (std::fseek(f, 0, SEEK_END) == 0) length = std::ftell(f);
            if (length > 0 && length <= 0x7FFFFFFF && std::fseek(f, 0, SEEK_SET) == 0) {
                g_splash.data = static_cast<uint8_t*>(MEM_ALLOC(static_cast<uint32_t>(length)));
                if (g_splash.data != nullptr &&
                    std::fread(g_splash.data, 1, static_cast<size_t>(length), f) == static_cast<size_t>(length)) {
                    g_splash.size = static_cast<int>(length);
                } else {
                    MEM_FREE(g_splash.data);
                    g_splash.data = nullptr;
                }
            }
            std::fclose(f);
        }
        if (g_splash.data != nullptr) {
            const int id = RUN(GR_Texture_CreateFromImageFile)(g_splash.data, g_splash.size, 0, 0);
            const TextureRecord* record = RUN(GR_Texture_Get)(id);
            if (record != nullptr && record->texture != nullptr) {
                g_splash.texture = id;
                g_splash.width = record->width;
                g_splash.height = record->height;
            }
        }
    }
    if (g_splash.texture >= 0) {
        int w = 0, h = 0;
        RUN(GR_Window_GetSize)(&w, &h);
        float quad[4];
        Splash_FitQuad(static_cast<float>(w), static_cast<float>(h), static_cast<float>(g_splash.width),
                       static_cast<float>(g_splash.height), quad);
        RUN(GR_Draw_SplashQuad)(g_splash.texture, static_cast<float>(w), static_cast<float>(h), quad[0], quad[1], quad[2],
                           quad[3]);
    }
    if (g_splash.calls > 0) std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ++g_splash.calls;
}

void ShowSplash() {
    if (HeadlessMode || !Splash_IsPresent()) return;
    const bool interpolation = RUN(GR_GetTextureInterpolation)();
    RUN(GR_SetTextureInterpolation)(true);
    for (int frame = 0; frame < kSplashFrames; ++frame) {
        RUN(GR_D3D_StartFrame)();
        RUN(GR_Draw_Clear)(0xFF000000u);
        Splash_DrawFrame(frame);
        RUN(GR_D3D_EndFrame)(true);
        ProcessMessages();
    }
    RUN(GR_SetTextureInterpolation)(interpolation);
    Splash_DrawFrame(-1);
}

// ---- the start cycle ----

bool Runner_InitSubsystems() {
    RUN(GR_BuiltinImages_Init)(GR_BuiltinImages_Table());
    Allocator_Tune();
    Timing_Init();
    // Common controls and GDI+ have nothing to start here.
    std::memset(PointerStateLive, 0, sizeof(PointerStateLive));
    RUN(IO_InitTempDirectory)();
    RUN(GR_Draw_InitCirclePrecision)();
    RUN(Code_Constant_Init)();
    RUN(GraphicsWindow_Init)();
    RUN(Particle_Init)();
    Run_InitGlobals();
    // The legacy sound start has nothing to do.
    RUN(Variable_BuiltIn_Init)();
    RUN(Path_Init)();
    RUN(Highscore_Init)();
    Run_ResetDeferred();
    RUN(InitCameraFunctions)();
    ProcessMessages();
    return true;
}

void Runner_StartUp(GetCompiledGameLink link) {
    const std::string stars(39, '*');
    ReleaseConsole->Output("\n%s\n*     Vumo Dazev Ovevav v%d.%d(%d)[r%d]    *\n%s\t \n", stars.c_str(), 1, 0, 999, 32908,
                           stars.c_str());
    MemoryManager_SetMainThread(true);
    RunnerLoadGame(link);

    ReleaseConsole->Output("Get Resolution\n");
    Code_Load(GameArchive, GameArchiveSize);
    if (ArchiveHeaderRead && ArchiveHeader.bytecodeVersion >= 8) {
        // The header's window size is also the application surface's.
        ApplicationSurfaceWidth = static_cast<int>(ArchiveHeader.windowWidth);
        ApplicationSurfaceHeight = static_cast<int>(ArchiveHeader.windowHeight);
    }

    ReleaseConsole->Output("Create Window\n");
    Runner_MainWindowCreated =
        RUN(Window_CreateMain)(static_cast<int>(ArchiveHeader.windowWidth), static_cast<int>(ArchiveHeader.windowHeight));
    // With a window, the end of each frame's wait sleeps on its events.
    if (Runner_MainWindowCreated) Runner_SetEventWait(&Events_Wait);

    ReleaseConsole->Output("Init Graphics\n");
    if (!Graphics_InitAll()) return;

    ReleaseConsole->Output("IO Init\n");
    RUN(IO_Init)();
    Runner_InputStarted = true;

    ReleaseConsole->Output("Process Messages\n");
    ProcessMessages();

    ReleaseConsole->Output("Splash!\n");
    ShowSplash();

    ReleaseConsole->Output("Start Frame\n");
    RUN(GR_D3D_StartFrame)();

    ReleaseConsole->Output("Part Create Textures\n");
    RUN(Particle_CreateTextures)();

    // The remote debugger's link starts only when the command line asks for it.
    ReleaseConsole->Output("Debug Init Remote Interface\n");
    Debug_InitRemoteInterface();

    ReleaseConsole->Output("VM Init\n");
    RUN(VM_Init)();

    // The score and load forms hold nothing until they are shown.
    ReleaseConsole->Output("Create Score Form\n");
    ReleaseConsole->Output("Create Load Form\n");

    ReleaseConsole->Output("Create Error Form\n");
    ErrorForm_Create();

    ReleaseConsole->Output("Do The Work\n");
    StartGame();
}

bool StartGame() {
    CRandom_Seed(kStartRandomSeed);
    if (!LoadGameData()) {
        DebugConsole->Output("Failed to load the game\n");
        return false;
    }
    Variable_Global_InitFlags();
    ReleaseConsole->Output("PrepareGame()\n");
    if (!PrepareGame()) return false;
    g_audioStarted = true;
    ReleaseConsole->Output("Run_Start\n");
    Run_Start();
    return true;
}

void Runner_StopIO() {
    if (Runner_InputStarted) {
        RUN(IO_Shutdown)();
        Runner_InputStarted = false;
    }
    if (g_audioStarted) {
        RUN(Audio_ShutDown)();
        g_audioStarted = false;
    }
    if (ProfilerStarted && ProfileDumpPath != nullptr) RUN(CProfiler_DumpAtEnd)();
}

void Runner_Shutdown() {
    RUN(VumoFunctions_Shutdown)();
    Debug_StopLink();
    RUN(Network_Shutdown)();
    RUN(Steam_Shutdown)();
    RUN(Highscore_SaveOnExit)();
    RUN(Code_Constant_Free)();
    Function_Free();
    Code_Main_Shutdown();
    Code_Variable_Shutdown();
    RUN(MotionGrid_FreeAll)();
    RUN(Room_Shutdown)();
    RUN(Instance_DeleteAll)();
    Run_FreePersistentList();
    RUN(ObjectLists_FreeAll)();
    RUN(Object_Free)();
    RUN(ObjectClass_Shutdown)();
    RUN(Particle_Free)();
    RUN(SpriteClass_Shutdown)();
    RUN(Sprite_Free)();
    RUN(DeleteTempDirectory)();
    RUN(VertexFormat_FreeAll)();
    Debug_PrintFpsStats();
    RUN(Background_Free)();
    RUN(GR_Texture_FreeAll)();
    Script_Free();
    Variable_BuiltIn_Free();
    RUN(Font_Shutdown)();
    RUN(GR_Text_Shutdown)();
    RUN(ObjectLists_FreeExtra)();
    RUN(File_CloseAllOpenFiles)();
    RUN(TimeLine_Free)();
    Game_FreeData();
    RUN(Sound_DeleteAll)();
    RUN(ObjectLists_Shutdown)();
    if (ProfilerStarted) {
        RUN(CProfiler_Shutdown)();
        ProfilerStarted = false;
    }
    RUN(GR_D3D_Shutdown)();
    if (Runner_MainWindowCreated) {
        Runner_SetEventWait(nullptr);
        RUN(Window_Destroy)();
        Runner_MainWindowCreated = false;
        // Messages of the destroyed window go with it.
        Events_Pump();
        Events_Clear();
    }
    // GDI+ has nothing to stop here.
    Async_ClearQueue();
    Game_FreeArchiveFile();
}

void BuildRestartCommandLine() {
    char line[kRestartLine];
    if (PlayerRunRequest != nullptr) {
        const char* game = PlayerRunRequest->gameFile != nullptr ? PlayerRunRequest->gameFile : "";
        if (PlayerRunRequest->returnGame != nullptr) {
            std::snprintf(line, sizeof(line), "-game \"%s\" -exit \"%s\"", game, PlayerRunRequest->returnGame);
            std::printf("%s\n", line);
            std::fflush(stdout);
            PlayerMode = true;
        } else {
            std::snprintf(line, sizeof(line), "-game \"%s\"", game);
        }
        SetOwned(&CommandLineText, line);
        RestartRequested = true;
        Runner_SetSavePrePend(PlayerRunRequest->saveFolder);
        PlayerRunRequest_Free();
    } else if (ExitGamePath != nullptr) {
        std::snprintf(line, sizeof(line), "-game \"%s\"", ExitGamePath);
        SetOwned(&CommandLineText, line);
        PlayerMode = false;
        FatalErrorShown = false;
        RestartRequested = true;
        CommandLine_SetPath(&ExitGamePath, nullptr);
        Runner_SetSavePrePend("");
        MEM_FREE(GameProjectName);
        GameProjectName = nullptr;
    }
}

void Run_ResetGlobals() {
    Run_FreeGlobals();
    MEM_FREE(PendingLoadFile);
    PendingLoadFile = nullptr;
    CommandLine_SetPath(&GameFilePath, nullptr);
    Runner_SetGameDirectory(nullptr);
    ApplicationSurfaceWidth = -1;
    ApplicationSurfaceHeight = -1;
    RequestedSurfaceWidth = -1;
    RequestedSurfaceHeight = -1;
    ArchiveHeader.gameId = 0;
    std::memset(ArchiveHeader.guid, 0, sizeof(ArchiveHeader.guid));
    SurfaceResizePending = false;
    CurrentViewTarget = 0;
    ApplicationSurface = APPLICATION_SURFACE_NONE;
    ApplicationSurfaceDrawEnable = true;
    if (GlobalObject != nullptr) {
        TKObjectBase::Free(GlobalObject);
        GlobalObject = nullptr;
    }
    TKObjectBase::FreePool();
}

int Runner_Main(int argc, char** argv, GetCompiledGameLink link) {
    SetOwned(&CommandLineText, nullptr);
    CommandLineText = Runner_JoinArguments(argc, argv);
    if (!g_atFilesMoved) {
        g_atFilesMoved = true;
        MoveAtFiles();
    }
    Error_SetPresenter(&Error_DefaultPresenter);
    do {
        RestartRequested = false;
        std::string beside = GetExecutablePath();
        const size_t slash = beside.rfind('/');
        beside = (slash != std::string::npos ? beside.substr(0, slash + 1) : std::string()) + "data.win";
        if (FileReadable(beside)) CommandLine_SetPath(&GameFilePath, beside.c_str());

        ParseCommandLine(CommandLineText);
        if (HeadlessMode) InstallCrashHandlers();
        if (GameFilePath != nullptr) {
            const std::string absolute = MakeAbsolute(GameFilePath);
            CommandLine_SetPath(&GameFilePath, absolute.c_str());
        }
        if (!Runner_InitSubsystems()) return 0;
        Runner_StartUp(link);
        if (Runner_MainWindowCreated) RUN(Window_SetFocus)();

        while (RunState.running == 1) {
            std::memcpy(PointerStateFrame, PointerStateLive, sizeof(PointerStateFrame));
            Run_Frame();
            ProcessMessages();
        }

        Run_EndGame();
        Runner_StopIO();
        Runner_PostQuit();
        Runner_Shutdown();
        BuildRestartCommandLine();
        Run_ResetGlobals();
        FirstRun = false;
    } while (RestartRequested);
    return 0;
}

void Runner_ResetProcessState() {
    SetOwned(&CommandLineText, nullptr);
    RestartRequested = false;
    FirstRun = true;
    Runner_MainWindowCreated = false;
    Runner_InputStarted = false;
    g_audioStarted = false;
    g_atFilesMoved = false;
    Runner_SetExecutablePath(nullptr);
    Runner_SetGameDirectory(nullptr);
    Runner_SetSavePrePend(nullptr);
    MEM_FREE(g_splash.data);
    g_splash = SplashState{};
    MEM_FREE(ReturnGamePath);
    ReturnGamePath = nullptr;
    PlayerRunRequest_Free();
    ProfilerStarted = false;
    DebuggerLinkStarted = false;
    ResetCountdown = 0;
    Error_SetPresenter(nullptr);
}
