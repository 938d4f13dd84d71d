// Input recorded from a run plays back the same in a second run: the
// runtime's "-record" and "-playback" files, with the game's fixed seed.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "drassel_fixture.h"
#include "runtime/io/io_state.h"

namespace test_recorded_input {

namespace {

constexpr int kRightArrow = 39;  // virtual key

// What the game saw of the keyboard and the mouse, one line per frame.
std::string Observe() { return std::to_string(IO_KeyDown('A')) + std::to_string(IO_KeyDown(kRightArrow)) + std::to_string(IO_GetMouseButtonDown(1, 0)) + "\n"; }

}  // namespace

// Two child runs each write nine lines of observed input to a text file, and the parent compares
// the files.
TEST(RecordedInput, ARecordedRunPlaysBackFrameForFrame) {
    // The process id keeps test processes running at the same time out of each other's folder.
    const std::string folder = std::filesystem::temp_directory_path() / ("drassel_rec_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string recording = folder + "/input.rec";

    const int recorded = drassel::RunInChild([&] {
        if (!drassel::Boot({{"-record", recording}, {}, {}})) return drassel::child_exit::kBootFailed;
        // Local to the lambda, so the stream is flushed and closed on return, before the parent
        // reads the file.
        std::ofstream seen(folder + "/recorded.txt");
        drassel::KeyDown(SDL_SCANCODE_A);
        // The comma operator runs the frame first, so each line shows the input as it stands after
        // that frame.
        for (int i = 0; i < 3; ++i) seen << (drassel::Frames(1), Observe());
        drassel::KeyDown(SDL_SCANCODE_RIGHT);
        drassel::MouseMove(30, 20);
        drassel::MouseDown(SDL_BUTTON_LEFT);
        for (int i = 0; i < 3; ++i) seen << (drassel::Frames(1), Observe());
        drassel::KeyUp(SDL_SCANCODE_A);
        drassel::KeyUp(SDL_SCANCODE_RIGHT);
        drassel::MouseUp(SDL_BUTTON_LEFT);
        for (int i = 0; i < 3; ++i) seen << (drassel::Frames(1), Observe());
        return drassel::Running() ? drassel::child_exit::kPassed : drassel::child_exit::kGameEnded;
    });
    // A failure ends the test here, leaving the folder in place.
    ASSERT_EQ(recorded, 0);
    const int played = drassel::RunInChild([&] {
        if (!drassel::Boot({{"-playback", recording}, {}, {}})) return drassel::child_exit::kBootFailed;
        std::ofstream seen(folder + "/played.txt");
        // No key or mouse calls here: any 1 comes from the playback. Nine frames match the
        // recorded 3 + 3 + 3.
        for (int i = 0; i < 9; ++i) seen << (drassel::Frames(1), Observe());
        return drassel::Running() ? drassel::child_exit::kPassed : drassel::child_exit::kGameEnded;
    });
    ASSERT_EQ(played, 0);

    auto read = [&](const char* name) {
        std::ifstream in(folder + "/" + name);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string seen = read("recorded.txt");
    // Digits are A, right arrow, left button: 100 with A alone, 111 with all held, 000 after
    // release. The literal keeps two runs that saw nothing from passing as equal.
    EXPECT_EQ(seen, "100\n100\n100\n111\n111\n111\n000\n000\n000\n");
    EXPECT_EQ(read("played.txt"), seen);
    std::filesystem::remove_all(folder);
}

}  // namespace test_recorded_input
