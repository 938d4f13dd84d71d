// The program entry: start-up lines, game loading, the restart cycle, the "@"
// file moves, the save area and the splash's fitting.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "platform/events.h"
#include "platform/window.h"
#include "run_test_support.h"
#include "runtime/core/console.h"
#include "runtime/core/error.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/rvalue.h"
#include "runtime/core/strings.h"
#include "runtime/run/archive.h"
#include "runtime/run/command_line.h"
#include "runtime/run/error_report.h"
#include "runtime/run/game_load.h"
#include "runtime/run/run_loop.h"
#include "runtime/run/run_state.h"
#include "runtime/run/runner.h"
#include "runtime/core/script_table.h"
#include "sample_game.h"

namespace test_startup {

namespace {

// Runs the program in a folder of its own (the working folder meanwhile).
class StartupTest : public RunWorldTest {
protected:
    void SetUp() override {
        RunWorldTest::SetUp();
        MessageBox_SetHeadless(true);
        folder = MakeTempFolder("startup");
        ASSERT_FALSE(folder.empty());
        char cwd[4096];
        ASSERT_NE(::getcwd(cwd, sizeof(cwd)), nullptr);
        previousFolder = cwd;
        ASSERT_EQ(::chdir(folder.c_str()), 0);
        Runner_SetExecutablePath((folder + "/drassel").c_str());
        world.onStep = [](int step) {
            if (step == 2) PendingRoom = ROOM_END_GAME;
        };
    }
    void TearDown() override {
        ASSERT_EQ(::chdir(previousFolder.c_str()), 0);
        std::string command = "rm -rf '" + folder + "'";
        (void)std::system(command.c_str());
        RunWorldTest::TearDown();
    }

    int Run(std::vector<std::string> args, GetCompiledGameLink link = &testgame::LinkEmbedded) {
        args.insert(args.begin(), folder + "/drassel");
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        return Runner_Main(static_cast<int>(args.size()), argv.data(), link);
    }
    std::string Path(const char* name) const { return folder + "/" + name; }

    std::string folder;
    std::string previousFolder;
};

// Every expected line appears in the text, in this order.
::testing::AssertionResult InOrder(const std::string& text, const std::vector<std::string>& lines) {
    size_t at = 0;
    for (const auto& line : lines) {
        const size_t found = text.find(line, at);
        if (found == std::string::npos)
            return ::testing::AssertionFailure() << "missing or out of order: \"" << line << "\" in\n" << text;
        at = found + line.size();
    }
    return ::testing::AssertionSuccess();
}

const std::string kStars(39, '*');

}  // namespace

TEST_F(StartupTest, StartUpLinesGoToTheOutputFileInOrderUpToRunStart) {
    const std::string out = Path("out.txt");
    const std::string dbg = Path("dbg.txt");
    EXPECT_EQ(Run({"-headless", "-output", out, "-debugoutput", dbg}), 0);
    EXPECT_EQ(exitCalls, 0) << output;

    const std::string text = ReadTextFile(out);
    EXPECT_TRUE(InOrder(text, {
        "\n" + kStars + "\n*     Vumo Dazev Ovevav v1.0(999)[r32908]    *\n" + kStars + "\t \n",
        "RunnerLoadGame: (null)\n",
        "Checking if INIFile " + folder + "/options.ini Exists\n",
        "Reading File " + folder + "/drassel\n",
        "IFF wad found\n",
        "Get Resolution\n",
        "Get Header Information\n",
        "InitZDLFunctions\n",
        "HighScore..Game..Math..Graphic..Action..File..Resource..Interaction..3D..Particle..Misc..DS..Sound..Physics.."
        "Gamepad..Buffers..Networking..Shaders..Vumo..Fini\n",
        "Create Window\n",
        "Init Graphics\n",
        "GR_D3D_Init()\n",
        "Background_InitTextures()\n",
        "Sprite_InitTextures()\n",
        "Font_InitTextures()\n",
        "IO Init\n",
        "Process Messages\n",
        "Splash!\n",
        "Start Frame\n",
        "Part Create Textures\n",
        "Debug Init Remote Interface\n",
        "VM Init\n",
        "Create Score Form\n",
        "Create Load Form\n",
        "Create Error Form\n",
        "Do The Work\n",
        "LoadGameData()\n",
        "initialise everything!\n",
        "Process Chunk: GEN8   ",
        "Process Chunk: SCPT   ",
        "PrepareGame()\n",
        "Extension_Prepare() \n",
        "Code_Constant_Prepare() \n",
        "Script_Prepare() \n",
        "TimeLine_Prepare() \n",
        "Object_Prepare() \n",
        "Room_Prepare() \n",
        "Sound_Prepare() \n",
        "InitGraphics() \n",
        "Finished PrepareGame() \n",
        "Run_Start\n",
        "**********************************.\nEntering main loop.\n**********************************.\n",
    }));
    EXPECT_EQ(text.find("not available"), std::string::npos);

    const std::string diagnostics = ReadTextFile(dbg);
    EXPECT_TRUE(InOrder(diagnostics, {"!!!!No INI File " + folder + "/options.ini\n", "minFPS, maxFPS, avgFPS\n",
                                      "2147483647, -2147483648, 30\n"}));
    EXPECT_EQ(diagnostics.find("Run_Start"), std::string::npos) << "progress lines go to the -output file";

    // The subsystems came up in the start-up order, and the game ran two steps.
    EXPECT_LT(world.LogIndex("GR_BuiltinImages_Init"), world.LogIndex("Code_Constant_Init"));
    EXPECT_LT(world.LogIndex("Code_Constant_Init"), world.LogIndex("Variable_BuiltIn_Init"));
    EXPECT_LT(world.LogIndex("Window_CreateMain"), world.LogIndex("GR_D3D_Init"));
    EXPECT_LT(world.LogIndex("GR_D3D_Init"), world.LogIndex("IO_Init"));
    EXPECT_LT(world.LogIndex("Extension_Prepare"), world.LogIndex("Audio_StartUp"));
    EXPECT_LT(world.LogIndex("Audio_StartUp"), world.LogIndex("Sound_Prepare"));
    EXPECT_LT(world.LogIndex("ObjectLists_Build"), world.LogIndex("StartRoom 0 game start"));
    EXPECT_EQ(world.CountLogged("IO_Update"), 2);
    EXPECT_LT(world.LogIndex("EndRoom game end"), world.LogIndex("IO_Shutdown"));
    EXPECT_LT(world.LogIndex("IO_Shutdown"), world.LogIndex("Audio_ShutDown"));
    EXPECT_LT(world.LogIndex("Audio_ShutDown"), world.LogIndex("VumoFunctions_Shutdown"));
    EXPECT_LT(world.LogIndex("GR_D3D_Shutdown"), world.LogIndex("Window_Destroy"));
    EXPECT_FALSE(FirstRun);
    EXPECT_EQ(GameLink, nullptr) << "the link record is freed with the game's data";
    EXPECT_EQ(ScriptTableCount, 0);
}

TEST_F(StartupTest, WithoutDebugOutputTheProgressLinesStaySilent) {
    const std::string out = Path("out.txt");
    EXPECT_EQ(Run({"-headless", "-output", out}), 0);
    EXPECT_EQ(exitCalls, 0);
    const std::string text = ReadTextFile(out);
    EXPECT_EQ(text.find("Run_Start"), std::string::npos);
    EXPECT_EQ(text.find("Create Window"), std::string::npos);
    EXPECT_TRUE(world.Logged("StartRoom 0 game start"));
}

TEST_F(StartupTest, AFatalErrorInACompiledScriptGivesTheFullReport) {
    world.objects[2] = "obj_test";
    Error_SetEventSource([](ErrorEventRecord* record) {
        record->eventType = 3;
        record->eventNumber = 0;
        record->objectIndex = 2;
        return true;
    });
    world.onStep = [](int step) {
        if (step != 1) return;
        RValue result;
        RValue_SetUndefined(&result);
        Script_Run(Script_FindByName("scr_outer"), nullptr, nullptr, 0, &result, nullptr);
    };
    const std::string out = Path("out.txt");
    EXPECT_EQ(Run({"-headless", "-output", out}), 0);
    EXPECT_EQ(exitCalls, 1);
    EXPECT_EQ(exitCode, 1);
    const std::string hashes(92, '#');
    const std::string dashes(92, '-');
    const std::string report = hashes + "\nFATAL ERROR in\naction number 1\nof  Step Event0\nfor object obj_test:\n\n\nboom 42\n" +
                               hashes + "\n" + dashes + "\ncalled from - zdl_Script_scr_fail (line 7)\n" +
                               "called from - zdl_Script_scr_outer (line 3)\n";
    EXPECT_EQ(ReadTextFile(out), "ERROR!!! :: " + report + "\n");
    EXPECT_EQ(world.CountLogged("IO_Update"), 1) << "the fatal error ends the game after its frame";
}

TEST_F(StartupTest, InitGraphicsFailingStopsTheStartUp) {
    SetTestResult("GR_D3D_Init", false);
    const std::string out = Path("out.txt");
    EXPECT_EQ(Run({"-headless", "-output", out, "-debugoutput", Path("dbg.txt")}), 0);
    const std::string text = ReadTextFile(out);
    EXPECT_NE(text.find("GR_D3D_Init()\n"), std::string::npos);
    EXPECT_EQ(text.find("IO Init"), std::string::npos);
    EXPECT_FALSE(world.Logged("IO_Init"));
    EXPECT_FALSE(world.Logged("StartRoom 0 game start"));
    EXPECT_TRUE(world.Logged("Window_Destroy")) << "the start cycle still ends normally";
}

TEST_F(StartupTest, AFailingPreparationShowsItsMessageAndDoesNotStart) {
    SetTestResult("Object_Prepare", false);
    const std::string out = Path("out.txt");
    EXPECT_EQ(Run({"-headless", "-output", out, "-debugoutput", Path("dbg.txt")}), 0);
    const std::string text = ReadTextFile(out);
    EXPECT_NE(text.find("Object_Prepare() \n"), std::string::npos);
    EXPECT_EQ(text.find("Room_Prepare() \n"), std::string::npos);
    EXPECT_EQ(text.find("Run_Start"), std::string::npos);
    EXPECT_FALSE(world.Logged("IO_Update"));
}

TEST_F(StartupTest, ACloseRequestWhileTheFirstRoomShowsAnErrorEndsTheRun) {
    // The close button is pressed while the first message is up; the second
    // message's wait takes the request before the main loop would start.
    static int shown = 0;
    shown = 0;
    ErrorForm_SetMessageBox([](const char*, const char*, const MessageBoxButton*, int, int defaultId, int,
                               MessageBoxIcon, PlatformWindow*) {
        if (++shown == 1) Events_PostQuit();
        return defaultId;
    });
    world.onStartRoom = [](int, bool gameStart) {
        if (!gameStart) return;
        Error_ReportRuntime("first", false);
        Error_ReportRuntime("second", false);
    };
    const std::string out = Path("out.txt");
    EXPECT_EQ(Run({"-output", out, "-debugoutput", Path("dbg.txt")}), 0);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(exitCalls, 0);
    EXPECT_EQ(world.CountLogged("IO_Update"), 0) << "no frame runs after the close";
    EXPECT_EQ(ReadTextFile(out).find("Entering main loop."), std::string::npos);
    // The run ends the normal way.
    EXPECT_LT(world.LogIndex("StartRoom 0 game start"), world.LogIndex("EndRoom game end"));
    EXPECT_LT(world.LogIndex("EndRoom game end"), world.LogIndex("IO_Shutdown"));
    EXPECT_LT(world.LogIndex("IO_Shutdown"), world.LogIndex("Window_Destroy"));
}

TEST_F(StartupTest, NoGameFileEndsTheProcessWithCodeOne) {
    const std::string missing = Path("missing.win");
    EXPECT_EQ(Run({"-headless", "-game", missing}, &testgame::LinkWithoutArchive), 0);
    EXPECT_GE(exitCalls, 1);
    EXPECT_EQ(exitCode, 1);
    EXPECT_FALSE(world.Logged("StartRoom 0 game start"));
}

TEST_F(StartupTest, DataWinBesideTheProgramIsTheGameUnlessGameIsGiven) {
    ASSERT_TRUE(testgame::WriteArchive(Path("data.win"), "BesideGame"));
    const std::string out = Path("out.txt");
    EXPECT_EQ(Run({"-headless", "-output", out, "-debugoutput", Path("dbg.txt")}, &testgame::LinkWithoutArchive), 0);
    EXPECT_EQ(exitCalls, 0);
    std::string text = ReadTextFile(out);
    EXPECT_TRUE(InOrder(text, {"RunnerLoadGame: " + folder + "/data.win\n", "RunnerLoadGame() - " + folder + "/data.win\n",
                               "Reading File " + folder + "/data.win\n", "Loaded File " + folder + "/data.win(",
                               "IFF wad found\n", "Run_Start\n"}));

    ASSERT_TRUE(testgame::WriteArchive(Path("other.win"), "OtherGame"));
    std::remove(out.c_str());
    world.log.clear();
    world.frame = 0;
    Runner_ResetProcessState();
    Runner_SetExecutablePath((folder + "/drassel").c_str());
    EXPECT_EQ(Run({"-headless", "-output", out, "-debugoutput", Path("dbg.txt"), "-game", "other.win"},
                  &testgame::LinkWithoutArchive),
              0);
    text = ReadTextFile(out);
    EXPECT_NE(text.find("Loaded File " + folder + "/other.win("), std::string::npos) << "relative paths become absolute";
}

TEST_F(StartupTest, AGameWithAnExitGameRestartsIntoIt) {
    ASSERT_TRUE(testgame::WriteArchive(Path("first.win"), "FirstGame"));
    ASSERT_TRUE(testgame::WriteArchive(Path("back.win"), "BackGame"));
    static std::vector<bool> firstRuns;
    static std::vector<std::string> argument0;
    firstRuns.clear();
    argument0.clear();
    world.onStep = [](int step) {
        firstRuns.push_back(FirstRun);
        argument0.emplace_back(Program_GetArgument(0));
        (void)step;
        PendingRoom = ROOM_END_GAME;
    };
    const std::string out = Path("out.txt");
    EXPECT_EQ(Run({"-headless", "-output", out, "-debugoutput", Path("dbg.txt"), "-game", Path("first.win"), "-exit",
                   Path("back.win")},
                  &testgame::LinkWithoutArchive),
              0);
    EXPECT_EQ(exitCalls, 0);
    EXPECT_EQ(firstRuns, (std::vector<bool>{true, false}));
    ASSERT_EQ(argument0.size(), 2u);
    EXPECT_EQ(argument0[1], "-game") << "the restart's command line holds only the switches";
    EXPECT_EQ(world.CountLogged("StartRoom 0 game start"), 2);
    EXPECT_TRUE(InOrder(ReadTextFile(out), {"Loaded File " + Path("first.win"), "Loaded File " + Path("back.win")}));
    EXPECT_STREQ(ReturnGamePath, Path("first.win").c_str()) << "the first game's file is kept for the process";
    EXPECT_EQ(ExitGamePath, nullptr);
}

TEST_F(StartupTest, RestartCommandLines) {
    // Another game requested with a game to come back to.
    PlayerRunRequest = static_cast<PlayerRunRequestType*>(MEM_ALLOC_CLEAR(sizeof(PlayerRunRequestType)));
    PlayerRunRequest->gameFile = String_Copy("/games/next.win");
    PlayerRunRequest->saveFolder = String_Copy("/saves/next/");
    PlayerRunRequest->returnGame = String_Copy("/games/first.win");
    BuildRestartCommandLine();
    EXPECT_STREQ(CommandLineText, "-game \"/games/next.win\" -exit \"/games/first.win\"");
    EXPECT_TRUE(RestartRequested);
    EXPECT_TRUE(PlayerMode);
    EXPECT_STREQ(GetSavePrePend(), "/saves/next/");
    EXPECT_EQ(PlayerRunRequest, nullptr);

    // The next cycle came with "-exit": back to that game, out of player mode.
    RestartRequested = false;
    FatalErrorShown = true;
    CommandLine_SetPath(&ExitGamePath, "/games/first.win");
    BuildRestartCommandLine();
    EXPECT_STREQ(CommandLineText, "-game \"/games/first.win\"");
    EXPECT_TRUE(RestartRequested);
    EXPECT_FALSE(PlayerMode);
    EXPECT_FALSE(FatalErrorShown);
    EXPECT_EQ(ExitGamePath, nullptr);
    EXPECT_STREQ(GetSavePrePend(), "");

    // Nothing requested: the program ends.
    RestartRequested = false;
    BuildRestartCommandLine();
    EXPECT_FALSE(RestartRequested);
}

TEST_F(StartupTest, AtFilesMoveIntoTheirFolders) {
    auto touch = [&](const std::string& name) {
        FILE* f = std::fopen(name.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs(name.c_str(), f);
        std::fclose(f);
    };
    touch("levels@pack@one.lvl");
    touch("readonly@x.txt");
    ::chmod("readonly@x.txt", 0444);
    touch(".hidden@y.txt");
    touch("..@escape.txt");
    touch("@root.txt");
    touch("plain.txt");
    ::mkdir("folder@name", 0777);
    MoveAtFiles();
    EXPECT_EQ(ReadTextFile("levels/pack/one.lvl"), "levels@pack@one.lvl");
    EXPECT_NE(::access("levels@pack@one.lvl", F_OK), 0);
    EXPECT_EQ(::access("readonly@x.txt", F_OK), 0) << "a read-only file stays";
    EXPECT_EQ(::access(".hidden@y.txt", F_OK), 0) << "a hidden file stays";
    EXPECT_EQ(::access("..@escape.txt", F_OK), 0) << "a name that would leave the folder stays";
    EXPECT_EQ(::access("@root.txt", F_OK), 0);
    EXPECT_EQ(::access("plain.txt", F_OK), 0);
    struct stat st;
    EXPECT_EQ(::stat("folder@name", &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode)) << "folders are not moved";
    EXPECT_FALSE(MoveAtFile("nothing.txt"));
}

TEST_F(StartupTest, ArgumentsJoinIntoOneCommandLine) {
    std::string a = "prog", b = "-game", c = "/my games/x.win", d = "";
    char* argv[] = {a.data(), b.data(), c.data(), d.data()};
    char* line = Runner_JoinArguments(4, argv);
    EXPECT_STREQ(line, "prog -game \"/my games/x.win\" \"\"");
    MEM_FREE(line);
}

TEST_F(StartupTest, SaveAreaFollowsXdgDataHome) {
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    const std::string keepXdg = savedXdg != nullptr ? savedXdg : "";
    MEM_FREE(GameProjectName);
    GameProjectName = nullptr;
    EXPECT_STREQ(GetSavePrePend(), "") << "no game name yet";
    GameProjectName = String_Copy("MyGame");
    ::setenv("XDG_DATA_HOME", "/data/home/", 1);
    EXPECT_STREQ(GetSavePrePend(), "/data/home/MyGame/");
    ::setenv("XDG_DATA_HOME", "/elsewhere", 1);
    EXPECT_STREQ(GetSavePrePend(), "/data/home/MyGame/") << "computed once";

    Runner_ResetProcessState();
    ::unsetenv("XDG_DATA_HOME");
    const std::string home = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
    if (!home.empty()) {
        EXPECT_EQ(std::string(GetSavePrePend()), home + "/.local/share/MyGame/");
    }
    if (savedXdg != nullptr) ::setenv("XDG_DATA_HOME", keepXdg.c_str(), 1);
}

TEST_F(StartupTest, GameDirectoryIsTheGameFilesFolder) {
    CommandLine_SetPath(&GameFilePath, "/games/drassel/data.win");
    EXPECT_STREQ(GetGameDirectory(), "/games/drassel/");
    Runner_ResetProcessState();
    CommandLine_SetPath(&GameFilePath, "data.win");
    EXPECT_STREQ(GetGameDirectory(), "./");
}

TEST(Splash, FourByThreeInSixteenByNineIsPillarboxed) {
    float quad[4];
    Splash_FitQuad(1600.0f, 900.0f, 400.0f, 300.0f, quad);
    EXPECT_FLOAT_EQ(quad[1], 0.0f);
    EXPECT_FLOAT_EQ(quad[3], 900.0f);
    EXPECT_FLOAT_EQ(quad[2] - quad[0], 1200.0f);
    EXPECT_FLOAT_EQ(quad[0], 1600.0f - quad[2]) << "equal bars left and right";

    Splash_FitQuad(400.0f, 300.0f, 1600.0f, 900.0f, quad);
    EXPECT_FLOAT_EQ(quad[0], 0.0f);
    EXPECT_FLOAT_EQ(quad[2], 400.0f);
    EXPECT_FLOAT_EQ(quad[3] - quad[1], 225.0f);
    EXPECT_FLOAT_EQ(quad[1], 300.0f - quad[3]);

    Splash_FitQuad(640.0f, 360.0f, 0.0f, 10.0f, quad);
    EXPECT_FLOAT_EQ(quad[2], 640.0f);
    EXPECT_FLOAT_EQ(quad[3], 360.0f);
}

}  // namespace test_startup
