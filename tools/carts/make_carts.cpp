// make-carts: writes the cartridges that ship with the game. Boots the
// game's archive headless (offscreen video, null audio) in a save area of its
// own, lets the game write the cartridges with its own level and cartridge
// writers, and copies the cartridge folders out.
//
//   make-carts ARCHIVE GAME_FOLDER OUT_FOLDER [STAMP]
//
// GAME_FOLDER holds what the game reads beside the program (audio groups);
// OUT_FOLDER is replaced by one folder per cartridge; STAMP is touched when
// all went well.
#include <SDL2/SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/link.h"
#include "game/resources.h"
#include "platform/window.h"
#include "runtime/core/console.h"
#include "runtime/run/command_line.h"
#include "runtime/run/error_report.h"
#include "runtime/core/run_globals.h"
#include "runtime/graphics/room.h"
#include "runtime/graphics/room_table.h"
#include "runtime/run/run_loop.h"
#include "runtime/run/run_state.h"
#include "runtime/run/runner.h"
#include "tools/carts/cart_content.h"

namespace {

namespace fs = std::filesystem;

std::string g_log;
void OnText(const TConsole*, const char* text, void*) { g_log += text; }

std::string Quote(const std::string& word) { return "\"" + word + "\""; }

int Fail(const std::string& why) {
    std::fprintf(stderr, "make-carts: %s\n", why.c_str());
    if (!g_log.empty()) std::fprintf(stderr, "--- game log ---\n%s\n", g_log.c_str());
    return 1;
}

// Copies the cartridge folders of the save area into out, which is emptied first.
bool CopyOut(const fs::path& carts, const fs::path& out, std::string* why) {
    std::error_code ec;
    fs::remove_all(out, ec);
    fs::create_directories(out, ec);
    if (ec) return *why = "cannot make " + out.string() + ": " + ec.message(), false;
    for (const char* id : {cartcontent::kAdventureID, cartcontent::kBattleID}) {
        fs::copy(carts / id, out / id, fs::copy_options::recursive, ec);
        if (ec) return *why = "cannot copy " + (carts / id).string() + ": " + ec.message(), false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4 || argc > 5) {
        std::fprintf(stderr, "usage: make-carts ARCHIVE GAME_FOLDER OUT_FOLDER [STAMP]\n");
        return 2;
    }
    std::error_code ec;
    const fs::path archive = fs::absolute(argv[1], ec);
    if (ec || !fs::is_regular_file(archive, ec)) return Fail(std::string("no game archive at ") + argv[1]);
    std::string gameFolder = fs::absolute(argv[2], ec).string();
    if (gameFolder.empty() || gameFolder.back() != '/') gameFolder += '/';
    const fs::path out = fs::absolute(argv[3], ec);

    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    TConsole_SetCapture(OnText, nullptr);
    MessageBox_SetHeadless(true);

    // A save area of our own, with a "carts" folder so that the game's first
    // start copies nothing into it.
    char pattern[] = "/tmp/make_carts_XXXXXX";
    if (::mkdtemp(pattern) == nullptr) return Fail("no temporary folder");
    const fs::path saveArea = pattern;
    // The save area goes on every way out.
    struct Remove {
        fs::path folder;
        ~Remove() {
            std::error_code ignored;
            fs::remove_all(folder, ignored);
        }
    } remove{saveArea};
    fs::create_directories(saveArea / "carts", ec);
    if (::chdir(pattern) != 0) return Fail("cannot enter the save area");
    const std::string savePrefix = saveArea.string() + "/";
    Runner_SetSavePrePend(savePrefix.c_str());
    Runner_SetGameDirectory(gameFolder.c_str());

    const std::string commandLine = Quote(argv[0]) + " -game " + Quote(archive.string());
    ParseCommandLine(commandLine.c_str());
    if (!Runner_InitSubsystems()) return Fail("the runtime did not start");
    Runner_StartUp(&game::GetCompiledGameLink);
    if (RunState.running != 1) return Fail("the game did not start");
    RunState.frameWaitEnabled = false;

    int code = 0;
    bool written = false;
    for (long frame = 0; frame < 600 && RunState.running == 1 && !written; ++frame) {
        std::memcpy(PointerStateFrame, PointerStateLive, sizeof(PointerStateFrame));
        Run_Frame();
        ProcessMessages();
        // The boot room has passed on to the main menu: the game is set up.
        if (CurrentRoom == nullptr || CurrentRoomIndex != rm::rm_mainMenu) continue;
        written = true;
        std::string why;
        if (!cartcontent::WriteShipped(&why) || !CopyOut(saveArea / "carts", out, &why)) code = Fail(why);
    }
    if (!written) code = Fail("the game never reached its main menu");
    Run_EndGame();
    Runner_StopIO();
    Runner_PostQuit();
    Runner_Shutdown();
    if (code == 0 && argc == 5) std::ofstream(argv[4]) << "shipped cartridges\n";
    return code;
}
