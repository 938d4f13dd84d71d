// The game itself, booted in-process: the game's own archive (as the build
// writes it) with the game's link record, on the offscreen GL device with the
// null audio device, in a fresh save area; frames stepped one by one without
// the frame wait; keyboard and mouse input pushed as system events, so they
// take the same road as a player's.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <functional>
#include <map>
#include <source_location>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/kit/kit.h"

namespace drassel {

// Every member has an initialiser: a boot names only the options it sets ({.pixels = true}).
struct BootOptions {
    // Extra command-line words after "-game <archive>" (e.g. "-playback", file).
    std::vector<std::string> arguments{};
    // Files written into the save area before the start (name, contents;
    // folders in the name are made).
    std::vector<std::pair<std::string, std::string>> saveFiles{};
    // The program's folder, ending with '/' (empty: the build's game folder,
    // which holds the audio groups and the joystick library).
    std::string programFolder{};
    // The archive to run (empty: the game's own).
    std::string archive{};
    // The program's own path, whose folder the Steam layer loads its library
    // from (empty: the build's program).
    std::string programFile{};
    // Whether the game's first start copies the cartridges shipped beside the
    // program into the save area; when false the save area starts with an
    // empty "carts" folder, so the cartridges are only those a test makes.
    bool shippedCarts = false;
    // The save area, ending with '/' (empty: a new temporary folder).
    std::string saveArea{};
    // A first start on a new machine: the save area (given, with shippedCarts)
    // is not made before the boot, nor anything in it (saveFiles are not
    // written); the game makes it. The working folder is then its parent.
    bool gameMakesSaveArea = false;
    // Whether the screen is drawn with pixels from the start. By default every step and every
    // draw event runs, but what is drawn into the screen (the application surface and the
    // back buffer) is not rasterised: that is most of a frame's cost on the software
    // rasteriser, and tests of game state do not look at it. The game's own surfaces are drawn
    // as usual. A test that reads the screen (ReadFrame, MatchesExpected, or game code that
    // reads the application surface or copies it into a surface it reads) sets it, or calls
    // DrawPixels() before the frames it reads. Reading pixels that were never drawn fails the
    // test at the read, naming this option.
    // DRASSEL_TEST_PIXELS=1 in the environment draws pixels in every test.
    bool pixels = false;
    // OpenAL's driver list (ALSOFT_DRIVERS) for the boot: "null" plays into no device; a name
    // of no driver leaves the game without a sound device.
    std::string audioDrivers = "null";
};

// The test stage's archive: the game with its stage room entered first.
inline const char* StageArchive() { return DRASSEL_STAGE_ARCHIVE_FILE; }

// Whether frames are drawn with pixels now (BootOptions::pixels, DrawPixels, or
// DRASSEL_TEST_PIXELS=1).
bool DrawsPixels();
// Draws the screen of the coming frames with pixels, for a test that reads only some of its
// frames; DrawPixels(false) goes back to drawing without them (unless the boot asked for
// pixels). What was drawn without pixels stays undrawn: a frame that shows a copy of an
// earlier screen reads as undrawn; such a test boots with BootOptions::pixels instead.
void DrawPixels(bool on = true);

// Starts the game once per test program and runs its first frame (the window
// shows then; input pushed before it would be lost); false (with the reason in
// BootFailure) when that failed. The game cannot be started twice in one
// process: a test program is one boot (ctest runs each test on its own).
bool Boot(const BootOptions& options = {});
const std::string& BootFailure();

// The exit codes of a child process (RunInChild), one meaning each. 1 to 99 are the body's own:
// each body names its failed steps with them.
namespace child_exit {
inline constexpr int kCrashed = -1;       // killed by a signal, or not started
inline constexpr int kPassed = 0;
inline constexpr int kBootFailed = 100;   // Boot() returned false
inline constexpr int kGameEnded = 101;    // the game stopped running before the body's end
inline constexpr int kThrew = 102;        // the body threw
inline constexpr int kCheckFailed = 103;  // a check recorded a failure in the child (EXPECT_...)
inline constexpr int kUndrawnRead = 104;  // pixels never drawn were read (see BootOptions::pixels)
}  // namespace child_exit

// Runs body in a child process of its own (which may boot a game of its own,
// with other options) and returns its exit code: the body's, unless it threw
// or a failure was recorded in the child (child_exit). Call it before this
// process boots.
int RunInChild(const std::function<int()>& body);

// The save area (ends with '/') and a file of it read whole ("" when missing).
const std::string& SaveArea();
std::string ReadSaveFile(const std::string& name);
bool SaveFileExists(const std::string& name);

// Runs whole frames (step and draw); stops early when the game ends.
void Frames(int count);
// Runs count frames, the last of them drawn with pixels, for a test that reads only that
// frame (a screen redrawn whole every frame); the frames after it are drawn as before.
void FramesToRead(int count);
// Runs frames until the predicate holds or the count runs out; true when it held.
template <class F>
bool FramesUntil(int limit, F&& done) {
    for (int i = 0; i < limit; ++i) {
        if (done()) return true;
        Frames(1);
    }
    return done();
}
// Whether the game still runs (no end requested, no fatal error).
bool Running();

// The current room's index (-1 without one).
int RoomIndex();
// The first instance of an object in the room (nullptr when none).
CInstance* FindInstance(int objectIndex);
int InstanceCount(int objectIndex);

// Input, as system events (scan codes of the US layout), taken in at once:
// the next frame sees them.
void KeyDown(SDL_Scancode key);
void KeyUp(SDL_Scancode key);
// Down for one frame, then up for one frame.
void KeyTap(SDL_Scancode key);
// Pointer position in window coordinates, and buttons (SDL_BUTTON_LEFT, ...).
void MouseMove(int x, int y);
void MouseDown(int button);
void MouseUp(int button);
void MouseClick(int x, int y, int button = SDL_BUTTON_LEFT);

// The window's client size.
void WindowSize(int* width, int* height);
// Resizes the window as a player would (the resize event reaches the game).
void ResizeWindow(int width, int height);

// The last drawn frame as the window shows it (RGBA rows, top first).
struct Frame {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    // False when some of it was never drawn (drawn without pixels, see BootOptions::pixels).
    bool drawn = true;
};
Frame ReadFrame();
// Compares a frame with a checked-in PNG (tests/drassel/expected/<name>):
// a pixel differs when a channel differs by more than channelTolerance; at
// most differingShare of the pixels may differ. DRASSEL_UPDATE_SCREENSHOTS=1
// writes the image instead. The result says what differed.
::testing::AssertionResult MatchesExpected(const Frame& frame, const std::string& name, int channelTolerance,
                                           double differingShare);
// Writes a frame as PNG (for looking at it).
bool WritePng(const Frame& frame, const std::string& path);

// Game code run from a test: self (and other) the instance given, under a
// call-stack frame named after the test's file.
struct InGame {
    explicit InGame(CInstance* self, const char* frameName = std::source_location::current().file_name())
        : enter(self, self), frame(frameName) {}
    kit::Enter enter;
    kit::Frame frame;
};

// Game code run from a test with the setup object as self.
struct InSetup : InGame {
    explicit InSetup(const char* frameName = std::source_location::current().file_name())
        : InGame(SetupInstance(), frameName) {}
    static CInstance* SetupInstance();
};

// A block of a surface read back at once, row by row, in surface_getpixel's colour values
// (red + green * 256 + blue * 65536); empty when the surface cannot be read.
std::vector<int64_t> ReadSurfaceColours(int surface, int x, int y, int width, int height);

// The GUI layer's size as game code reads it.
double GuiWidth();
double GuiHeight();

// A file read whole ("" when missing).
std::string ReadText(const std::string& path);

// Every plain file under a folder: its path relative to the folder -> its contents.
std::map<std::string, std::string> Tree(const std::string& root);

// The console text since the last ClearLog, and the last error report.
const std::string& Log();
void ClearLog();
std::string LastError();

}  // namespace drassel
