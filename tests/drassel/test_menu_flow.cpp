// A player's way from the boot through the main menu, recorded and played
// back: the intro passes, the main menu's pages are walked, an option is
// changed and a key rebound on the control page; the settings files the game
// writes are the same in both runs.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "drassel_fixture.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "runtime/instance/instance.h"

namespace test_menu_flow {

namespace {

namespace var = kit::var;

int g_frames = 0;

void Step(int count = 1) {
    for (int i = 0; i < count; ++i, ++g_frames) drassel::Frames(1);
}

void Tap(SDL_Scancode key) {
    drassel::KeyDown(key);
    Step();
    drassel::KeyUp(key);
    Step();
}

// A left click on a page item of the main menu (page coordinates are the
// room's less (211, 10); the view shows 640 x 360 of the room).
bool ClickItem(double page, double sID) {
    CInstance* item = nullptr;
    for (CInstance* i = drassel::FindInstance(obj::obj_modMenuSection); i != nullptr; i = i->next) {
        if (i->object_index != obj::obj_modMenuSection || i->marked) continue;
        kit::Inst in(i);
        if (in[var::page].get().real() == page && in[var::sID].get().real() == sID) item = i;
    }
    if (item == nullptr) return false;
    kit::Inst in(item);
    const double x = 211 + in[var::x].get().real() + 5, y = 10 + in[var::y].get().real() + 5;
    int w = 0, h = 0;
    drassel::WindowSize(&w, &h);
    drassel::MouseMove(static_cast<int>(x * w / 640.0), static_cast<int>(y * h / 360.0));
    Step();
    drassel::MouseDown(SDL_BUTTON_LEFT);
    Step();
    drassel::MouseUp(SDL_BUTTON_LEFT);
    Step();
    drassel::MouseMove(5, 5);
    Step();
    return true;
}

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

void KeepSettings(const std::string& folder, const std::string& run) {
    Write(folder + "/" + run + "_config.ini", drassel::ReadSaveFile("config.ini"));
    Write(folder + "/" + run + "_controls.ini", drassel::ReadSaveFile("controls.ini"));
}

// Every line ends with CR LF, and nothing but CR LF ends a line.
bool CrLfLines(const std::string& text) {
    if (text.size() < 2 || text.substr(text.size() - 2) != "\r\n") return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return false;
    return true;
}

}  // namespace

TEST(MenuFlow, ARecordedWalkThroughTheMainMenuWritesTheSameSettingsWhenPlayedBack) {
    const std::string folder =
        std::filesystem::temp_directory_path() / ("drassel_menu_flow_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string recording = folder + "/input.rec";

    // The recorded run: codes above 0 name the step that failed.
    const int recorded = drassel::RunInChild([&] {
        drassel::BootOptions options;
        options.arguments = {"-record", recording};
        if (!drassel::Boot(options)) return drassel::child_exit::kBootFailed;
        // The intro passes to the main menu by itself.
        for (int i = 0; i < 120 && drassel::FindInstance(obj::obj_mainmenu) == nullptr; ++i) Step();
        if (drassel::RoomIndex() != rm::rm_mainMenu) return 11;
        Step(70);
        // Every page in turn, then back to the options.
        for (SDL_Scancode key : {SDL_SCANCODE_S, SDL_SCANCODE_S, SDL_SCANCODE_S, SDL_SCANCODE_S, SDL_SCANCODE_S,
                                 SDL_SCANCODE_S, SDL_SCANCODE_W, SDL_SCANCODE_W, SDL_SCANCODE_W, SDL_SCANCODE_W})
            Tap(key);
        Step(40);
        // Sound volume "+": 5 to 6.
        if (!ClickItem(3, 306)) return 12;
        // The control page: player 0's action 5 (J) rebound to K.
        Tap(SDL_SCANCODE_S);
        Step(40);
        if (!ClickItem(4, 1005)) return 13;
        Tap(SDL_SCANCODE_K);
        Step(5);
        KeepSettings(folder, "recorded");
        Write(folder + "/frames.txt", std::to_string(g_frames));
        return drassel::Running() && drassel::LastError().empty() ? 0 : 14;
    });
    ASSERT_EQ(recorded, 0);

    const int frames = std::stoi(Read(folder + "/frames.txt"));
    const int played = drassel::RunInChild([&] {
        drassel::BootOptions options;
        options.arguments = {"-playback", recording};
        if (!drassel::Boot(options)) return drassel::child_exit::kBootFailed;
        Step(frames);
        KeepSettings(folder, "played");
        return drassel::Running() && drassel::LastError().empty() ? 0 : 14;
    });
    ASSERT_EQ(played, 0);

    const std::string config = Read(folder + "/recorded_config.ini");
    const std::string controls = Read(folder + "/recorded_controls.ini");
    EXPECT_TRUE(CrLfLines(config)) << config;
    EXPECT_TRUE(CrLfLines(controls)) << controls;
    EXPECT_NE(config.find("[config]\r\n"), std::string::npos) << config;
    EXPECT_NE(config.find("soundVolume=\"6.000000\"\r\n"), std::string::npos) << config;
    for (const char* section : {"[General]\r\n", "[Controller Names]\r\n", "[Player 0]\r\n", "[Player 3]\r\n"})
        EXPECT_NE(controls.find(section), std::string::npos) << section << controls;
    const size_t player0 = controls.find("[Player 0]\r\n");
    const size_t player1 = controls.find("[Player 1]\r\n");
    ASSERT_NE(player0, std::string::npos);
    const std::string p0 = controls.substr(player0, player1 == std::string::npos ? std::string::npos : player1 - player0);
    EXPECT_NE(p0.find("controltype=\"3.000000\"\r\n"), std::string::npos) << p0;
    EXPECT_NE(p0.find("Key 5=\"75.000000\"\r\n"), std::string::npos) << p0;
    EXPECT_NE(p0.find("Key 4=\"32.000000\"\r\n"), std::string::npos) << p0;

    EXPECT_EQ(Read(folder + "/played_config.ini"), config);
    EXPECT_EQ(Read(folder + "/played_controls.ini"), controls);
    std::filesystem::remove_all(folder);
}

}  // namespace test_menu_flow
