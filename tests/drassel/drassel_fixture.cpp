/*
 * Runs the game inside the test process and lets a test step it, feed it input and look at the
 * result. Boot prepares the hooks, the save area and the command line, starts the runner and plays
 * one frame; the outcome stays for the whole process, so a test wanting other options takes a
 * forked child through RunInChild. Input calls push SDL events and process them at once, and the
 * game plays on them when Frames is called next. The file-level variables tie this together: the
 * exit hook ends Running, which stops Frames, and the captured console text explains a failed
 * boot.
 */
#include "drassel_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <sstream>

#include "game/link.h"
#include "game/resources.h"
#include "platform/folders.h"
#include "platform/gfx/gfx_device.h"
#include "platform/window.h"
#include "runtime/core/console.h"
#include "runtime/core/error.h"
#include "runtime/core/instance_seam.h"
#include "runtime/instance/instance.h"
#include "runtime/instance/object.h"
#include "runtime/render/colour.h"
#include "runtime/render/device.h"
#include "runtime/render/device_texture.h"
#include "runtime/render/main_window.h"
#include "runtime/render/pixel_transfer.h"
#include "runtime/render/surface.h"
#include "runtime/render/texture.h"
#include "runtime/core/memory_manager.h"
#include "runtime/run/command_line.h"
#include "runtime/run/error_report.h"
#include "runtime/core/run_globals.h"
#include "runtime/graphics/room.h"
#include "runtime/graphics/room_table.h"
#include "runtime/run/run_loop.h"
#include "runtime/run/run_state.h"
#include "runtime/run/runner.h"
#include "tools/archive/png_io.h"

namespace drassel {

namespace {

namespace fs = std::filesystem;

std::string g_log;
std::string g_failure;
// Put straight in front of file names, so it has to end in a slash.
std::string g_saveArea;
bool g_madeSaveArea = false;  // the boot made the save area (none was given): removed at the end
// Set before the boot is tried, so a failed boot is not tried again; RunInChild also reads it to
// learn whether the parent had booted.
bool g_tried = false;
bool g_booted = false;
bool g_exited = false;
bool g_drawPixels = false;  // DrawPixels is on (it may be called before the boot, too)
bool g_bootPixels = false;  // BootOptions::pixels
// The modifier keys held now. Each one has its own bit, so releasing left shift leaves a held
// right shift in place.
uint16_t g_modifiers = KMOD_NONE;

void OnText(const TConsole*, const char* text, void*) { g_log += text; }
void OnExit(int) { g_exited = true; }

// FailedCode finds this text in a failure's message to pick the exit code, so the message in
// FailUndrawnRead must keep containing it.
constexpr const char* kUndrawnRead = "pixels that were never drawn were read back";

// A read of pixels that were never drawn fails the test that reads, saying how to draw them.
void FailUndrawnRead() {
    // ADD_FAILURE does not end the test: the read goes on and the failure is recorded beside it.
    ADD_FAILURE() << kUndrawnRead
                  << ": a test that reads pixels back boots with BootOptions::pixels = true (or calls "
                     "drassel::DrawPixels() before the frames it reads, or drassel::FramesToRead() for the one "
                     "frame it reads)";
}

// Keeps a path with spaces one word on the command line: -game stays as it is, while /tmp/my
// game/a becomes "/tmp/my game/a" with its quotes.
std::string Quote(const std::string& word) {
    return word.find(' ') == std::string::npos ? word : "\"" + word + "\"";
}

uint32_t WindowId() { return MainWindow != nullptr ? MainWindow->Id() : 0; }

uint16_t ModifierOf(SDL_Scancode key) {
    switch (key) {
        case SDL_SCANCODE_LSHIFT: return KMOD_LSHIFT;
        case SDL_SCANCODE_RSHIFT: return KMOD_RSHIFT;
        case SDL_SCANCODE_LCTRL: return KMOD_LCTRL;
        case SDL_SCANCODE_RCTRL: return KMOD_RCTRL;
        case SDL_SCANCODE_LALT: return KMOD_LALT;
        case SDL_SCANCODE_RALT: return KMOD_RALT;
        default: return 0;
    }
}

void PushKey(SDL_Scancode key, bool down) {
    // Changed before the event is filled in, so the press of a modifier key already carries its
    // own bit and its release no longer does.
    if (down) g_modifiers |= ModifierOf(key);
    else g_modifiers &= static_cast<uint16_t>(~ModifierOf(key));
    SDL_Event ev{};
    ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    ev.key.windowID = WindowId();
    ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    ev.key.keysym.scancode = key;
    ev.key.keysym.sym = SDL_GetKeyFromScancode(key);
    ev.key.keysym.mod = g_modifiers;
    SDL_PushEvent(&ev);
    ProcessMessages();
}

// Where MouseMove last put the pointer. Button events carry this position, so a press lands there.
int g_mouseX = 0, g_mouseY = 0;

void PushButton(int button, bool down) {
    SDL_Event ev{};
    ev.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    ev.button.windowID = WindowId();
    ev.button.button = static_cast<uint8_t>(button);
    ev.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    ev.button.clicks = 1;
    ev.button.x = g_mouseX;
    ev.button.y = g_mouseY;
    SDL_PushEvent(&ev);
    ProcessMessages();
}

// Pixels are drawn when the boot asked, while DrawPixels is on, or everywhere by the environment.
void ApplyPixels() {
    const char* allPixels = std::getenv("DRASSEL_TEST_PIXELS");
    // The device is told the opposite of what is wanted: pixels are off only when none of the
    // three asks for them. The environment variable counts only when it is exactly "1".
    GfxDevice::SetPixelsOff(!g_bootPixels && !g_drawPixels && !(allPixels != nullptr && std::string(allPixels) == "1"));
}

bool DoBoot(const BootOptions& options) {
    // SDL reads this when its video starts, so it has to be set before Runner_InitSubsystems. The
    // last argument replaces a value already in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("ALSOFT_DRIVERS", options.audioDrivers.c_str(), 1);
    Runtime_SetExitHook(OnExit);
    // Hooked in before the subsystems start, because the failure texts below quote what g_log has
    // gathered by then.
    TConsole_SetCapture(OnText, nullptr);
    MessageBox_SetHeadless(true);
    GfxDevice::SetUndrawnReadHook(FailUndrawnRead);
    g_bootPixels = options.pixels;
    ApplyPixels();

    if (options.saveArea.empty()) {
        std::error_code error;
        std::string pattern = (fs::temp_directory_path(error) / "drassel_game_XXXXXX").string();
        // mkdtemp replaces the six X in place, so pattern then names the new folder. The comma
        // stores the reason first and then returns false, as the other failure returns here do.
        if (error || ::mkdtemp(pattern.data()) == nullptr) return g_failure = "no temporary folder", false;
        g_saveArea = pattern + "/";
        g_madeSaveArea = true;
    } else {
        g_saveArea = options.saveArea;
        std::error_code error;
        if (!options.gameMakesSaveArea) fs::create_directories(g_saveArea, error);
    }
    // False only when a save area was named and the game is to create it itself. With no name
    // given, the temporary folder already exists, so the option changes nothing.
    const bool made = !options.gameMakesSaveArea || options.saveArea.empty();
    // A carts folder already there, such as one copied in by SaveAreaWith, keeps its contents.
    if (made && !options.shippedCarts) fs::create_directory(g_saveArea + "carts");
    // Names may hold subfolders: "a/b.ini" has a made first. When the game makes the area nothing
    // is written, since writing would create it.
    for (const auto& [name, contents] : options.saveFiles) {
        if (!made) break;
        fs::create_directories(fs::path(g_saveArea + name).parent_path());
        std::ofstream out(g_saveArea + name, std::ios::binary);
        out << contents;
    }
    std::error_code there;
    // A save area still to be made cannot be entered, so its parent is used. The first parent_path
    // only drops the closing slash: /tmp/x/save/ gives /tmp/x/save, and the second gives /tmp/x.
    const std::string working = made || fs::is_directory(g_saveArea, there)
                                    ? g_saveArea
                                    : fs::path(g_saveArea).parent_path().parent_path().string();
    if (::chdir(working.c_str()) != 0) return g_failure = "cannot enter the save area", false;
    // The program's folder is the build's game folder: the files the game
    // reads beside the program (audio groups, streamed sounds, libraries) are there.
    Runner_SetExecutablePath(options.programFile.empty() ? DRASSEL_PROGRAM_FILE : options.programFile.c_str());
    Runner_SetSavePrePend(g_saveArea.c_str());
    const std::string programFolder = !options.programFolder.empty()
                                          ? options.programFolder
                                          : fs::path(DRASSEL_PROGRAM_FILE).parent_path().string() + "/";
    Runner_SetGameDirectory(programFolder.c_str());

    const std::string archive = options.archive.empty() ? std::string(DRASSEL_ARCHIVE_FILE) : options.archive;
    // The line starts with the program's own name, then the archive; the test's arguments follow,
    // such as -record and its file from RecordedAndPlayedBack.
    std::string commandLine = Quote(DRASSEL_PROGRAM_FILE) + " -game " + Quote(archive);
    for (const auto& word : options.arguments) commandLine += " " + Quote(word);
    ParseCommandLine(commandLine.c_str());
    if (!Runner_InitSubsystems()) return g_failure = "subsystems failed:\n" + g_log, false;
    Runner_StartUp(&game::GetCompiledGameLink);
    // Start-up can end the game in two ways, by calling the exit hook or by leaving the run state
    // at something other than 1, so both are checked.
    if (g_exited || RunState.running != 1) return g_failure = "start-up failed:\n" + g_log, false;
    RunState.frameWaitEnabled = false;
    // Must come before the first Frames call: Running needs it, and Frames plays nothing while
    // Running is false. If that frame ends the game, Boot sets it back to false from the result.
    g_booted = true;
    // The window shows with the first frame; input before it is lost.
    Frames(1);
    // No test reads the real CPU clock: the frame guard is off (a test of it
    // sets its own, with a clock of its own).
    kit::set_frame_guard(0);
    return Running() || (g_failure = "the first frame ended the game:\n" + g_log, false);
}

}  // namespace

// The options count only in the first call of a process; later calls return the first outcome
// whatever they pass. A child forked after the parent booted inherits that outcome too, so a boot
// with other options needs a parent that has not booted.
bool Boot(const BootOptions& options) {
    if (!g_tried) {
        g_tried = true;
        g_booted = DoBoot(options);
    }
    return g_booted;
}

const std::string& BootFailure() { return g_failure; }

bool DrawsPixels() { return !GfxDevice::PixelsOff(); }
void DrawPixels(bool on) {
    g_drawPixels = on;
    ApplyPixels();
}

// With count 3, two frames run under the current setting and the third is drawn with pixels. One
// frame is played even for 0. Afterwards the caller's own DrawPixels setting returns, so pixels
// turned on earlier stay on.
void FramesToRead(int count) {
    if (count > 1) Frames(count - 1);
    const bool before = g_drawPixels;
    DrawPixels(true);
    Frames(1);
    DrawPixels(before);
}

namespace {

// Where gtest records a failure now: the running test's result, else the running suite's or the
// program's own.
const ::testing::TestResult& CurrentResult() {
    // Asked for afresh each time, because the place changes as the run moves from the program to a
    // suite to a test.
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    if (const ::testing::TestInfo* test = unit.current_test_info()) return *test->result();
    if (const ::testing::TestSuite* suite = unit.current_test_suite()) return suite->ad_hoc_test_result();
    return unit.ad_hoc_test_result();
}

// The exit code for the failures recorded from part `first` on (the body's own code when none).
int FailedCode(int first, int code) {
    // Parts before `first` were recorded in the parent and copied by the fork. Counting them would
    // make the child answer for the parent's failures.
    const ::testing::TestResult& result = CurrentResult();
    bool failed = false;
    for (int i = first; i < result.total_part_count(); ++i) {
        const ::testing::TestPartResult& part = result.GetTestPartResult(i);
        if (!part.failed()) continue;
        // Returned at once, so an undrawn read wins over ordinary failed checks, whichever was
        // recorded first.
        if (std::strstr(part.message(), kUndrawnRead) != nullptr) return child_exit::kUndrawnRead;
        failed = true;
    }
    // A recorded failure replaces the body's code, even a nonzero one: a body that returns 5 after
    // a failed EXPECT ends with kCheckFailed.
    return failed ? child_exit::kCheckFailed : code;
}

}  // namespace

namespace {

// What a process leaves that ends without the exit: its temporary folder, and the save area its
// boot made (a forked child leaves the folders of the parent's boot).
void RemoveOwnFolders(bool parentBooted) {
    (void)Platform_RemoveEndFolder();
    // After a parent's boot the child holds a copy of g_madeSaveArea, but the folder is still the
    // parent's and in use there.
    if (g_madeSaveArea && !parentBooted) {
        std::error_code error;
        fs::remove_all(g_saveArea, error);
    }
}

}  // namespace

int RunInChild(const std::function<int()>& body) {
    // Text still in the buffers would be copied by the fork and written out by both processes.
    std::fflush(nullptr);
    // Read before the fork, since a boot in the child's body sets g_tried in the child.
    const bool parentBooted = g_tried;
    const pid_t child = ::fork();
    if (child < 0) return child_exit::kCrashed;
    if (child == 0) {
        // The failures recorded in the child (by its checks, or by a read of undrawn pixels) do
        // not reach this process: they make the exit code.
        const int first = CurrentResult().total_part_count();
        int code = child_exit::kPassed;
        // An exception let through would unwind into the child's copy of the test runner, which
        // would then carry on with the parent's tests.
        try {
            code = body();
        } catch (...) {
            code = child_exit::kThrew;
        }
        code = FailedCode(first, code);
        RemoveOwnFolders(parentBooted);
        // _exit does not flush the stdio buffers, so what the body printed is written here.
        std::fflush(nullptr);
        ::_exit(code);
    }
    int status = 0;
    // A child killed by a signal has no exit code and counts as crashed, as does a failed fork. An
    // exit code keeps only 8 bits, so a body's codes must stay within 0 to 255: 256 would arrive
    // as 0.
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return child_exit::kCrashed;
    return WEXITSTATUS(status);
}
const std::string& SaveArea() { return g_saveArea; }

// Gives width times height colours without their top byte, or an empty list when the surface, its
// texture or the pixels cannot be had.
std::vector<int64_t> ReadSurfaceColours(int surface, int x, int y, int width, int height) {
    std::vector<int64_t> colours;
    const SurfaceRecord* record = GR_Surface_Get(surface);
    DeviceTexture* texture = record != nullptr ? GR_Texture_GetD3D(record->texture) : nullptr;
    uint32_t* block = texture != nullptr ? GR_D3D_ReadSurfacePixels(texture, x, y, width, height) : nullptr;
    if (block == nullptr) return colours;
    colours.reserve(static_cast<size_t>(width) * height);
    for (int i = 0; i < width * height; ++i)
        colours.push_back(Colour_SwapRB(block[i]) & 0xFFFFFF);
    // The block belongs to this function once read; the colours are copied out before it is
    // released.
    MEM_FREE(block);
    return colours;
}

CInstance* InSetup::SetupInstance() { return FindInstance(obj::obj_setup); }

// A file that cannot be opened gives "", just like an empty one. Play therefore needs the child's
// exit code beside the faults text: a child that crashed early leaves no faults file.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Keyed by the path relative to root and sorted by it, so the trees of two folders can be compared
// with ==. An error ends the walk and keeps what was read until then; a missing root gives an
// empty map.
std::map<std::string, std::string> Tree(const std::string& root) {
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file()) out[std::filesystem::relative(it->path(), root).string()] = ReadText(it->path());
    return out;
}

std::string ReadSaveFile(const std::string& name) {
    std::ifstream in(g_saveArea + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Tells a missing file from an empty one; ReadSaveFile gives "" for both.
bool SaveFileExists(const std::string& name) { return fs::exists(g_saveArea + name); }

bool Running() { return g_booted && !g_exited && RunState.running == 1; }

void Frames(int count) {
    // Checked before each frame, so a game that ends in the second of ten frames is not stepped
    // again. The caller sees no sign of it except through Running.
    for (int i = 0; i < count && Running(); ++i) {
        // Copied before the frame runs, so a frame gets the pointer state as input pushed between
        // frames has left it.
        std::memcpy(PointerStateFrame, PointerStateLive, sizeof(PointerStateFrame));
        Run_Frame();
        ProcessMessages();
    }
}

int RoomIndex() { return CurrentRoom != nullptr ? CurrentRoomIndex : -1; }

namespace {

// The live instances of exactly this object in the room's active list, as
// its own instance list holds them: how many, and the last seen; -1 when the
// list cannot say (no such object, or an object change not yet relinked).
// The list keeps its own order, so it names the room's first only when it
// holds one.
int OwnLive(int objectIndex, CInstance** one) {
    const CObjectZD* object = ObjectMap_Find(objectIndex);
    // While object changes wait to be relinked, an instance may still hang on its old object's
    // list, so a count from here could be wrong.
    if (object == nullptr || ChangedObjectQueue_View().count > 0) return -1;
    int n = 0;
    for (auto* node = object->instances.first; node != nullptr; node = node->next) {
        CInstance* i = node->item;
        // The object must match exactly, so instances of objects derived from it are not counted;
        // those marked for removal are passed over too.
        if (i->marked || i->object_index != objectIndex) continue;
        *one = i;
        ++n;
    }
    return n;
}

}  // namespace

CInstance* FindInstance(int objectIndex) {
    if (CurrentRoom == nullptr) return nullptr;
    CInstance* one = nullptr;
    // The short way is taken only for a single match. With several, the object's list may be in
    // another order than the room's, so the walk below picks the room's first; 0 and -1 go to the
    // walk as well.
    if (OwnLive(objectIndex, &one) == 1) return one;
    for (CInstance* i = CurrentRoom->active.first; i != nullptr; i = i->next)
        if (i->object_index == objectIndex && !i->marked) return i;
    return nullptr;
}

int InstanceCount(int objectIndex) {
    int n = 0;
    if (CurrentRoom == nullptr) return 0;
    for (CInstance* i = CurrentRoom->active.first; i != nullptr; i = i->next)
        if (i->object_index == objectIndex && !i->marked) ++n;
    return n;
}

void KeyDown(SDL_Scancode key) { PushKey(key, true); }
void KeyUp(SDL_Scancode key) { PushKey(key, false); }

// The frame between press and release lets the game see the key held; the second lets it see the
// key up. KeyDown and KeyUp alone play no frame.
void KeyTap(SDL_Scancode key) {
    KeyDown(key);
    Frames(1);
    KeyUp(key);
    Frames(1);
}

void MouseMove(int x, int y) {
    g_mouseX = x;
    g_mouseY = y;
    SDL_Event ev{};
    ev.type = SDL_MOUSEMOTION;
    ev.motion.windowID = WindowId();
    ev.motion.x = x;
    ev.motion.y = y;
    SDL_PushEvent(&ev);
    ProcessMessages();
}

void MouseDown(int button) { PushButton(button, true); }
void MouseUp(int button) { PushButton(button, false); }

// Plays three frames, one each for the move, the press and the release, so the pointer is already
// in place when the button goes down.
void MouseClick(int x, int y, int button) {
    MouseMove(x, y);
    Frames(1);
    MouseDown(button);
    Frames(1);
    MouseUp(button);
    Frames(1);
}

void WindowSize(int* width, int* height) {
    *width = *height = 0;
    if (MainWindow != nullptr) MainWindow->GetClientSize(width, height);
}

void ResizeWindow(int width, int height) {
    if (MainWindow != nullptr) MainWindow->SetClientSize(width, height);
    ProcessMessages();
}

Frame ReadFrame() {
    Frame frame;
    int w = 0, h = 0;
    WindowSize(&w, &h);
    int width = w, height = h;
    // The device counts reads of undrawn pixels. If the count is the same after the read below,
    // the picture was really drawn.
    const uint64_t undrawn = GfxDevice::UndrawnPixelReads();
    uint32_t* pixels = GR_D3D_ReadTargetPixels(w, h, 0, 0, &width, &height);
    frame.drawn = GfxDevice::UndrawnPixelReads() == undrawn;
    // Leaves the frame without pixels, though `drawn` has already been set.
    if (pixels == nullptr) return frame;
    frame.width = width;
    frame.height = height;
    frame.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (size_t i = 0; i < static_cast<size_t>(width) * static_cast<size_t>(height); ++i) {
        // Alpha is in the top byte, then red, green and blue: 0x80112233 is stored as 11 22 33 80,
        // the order the PNG image uses.
        const uint32_t p = pixels[i];
        frame.rgba[i * 4 + 0] = static_cast<uint8_t>(p >> 16);
        frame.rgba[i * 4 + 1] = static_cast<uint8_t>(p >> 8);
        frame.rgba[i * 4 + 2] = static_cast<uint8_t>(p);
        frame.rgba[i * 4 + 3] = static_cast<uint8_t>(p >> 24);
    }
    MEM_FREE(pixels);
    return frame;
}

bool WritePng(const Frame& frame, const std::string& path) {
    archive::Image image(static_cast<uint32_t>(frame.width), static_cast<uint32_t>(frame.height));
    image.rgba = frame.rgba;
    const std::vector<uint8_t> bytes = archive::Png_Encode(image);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

::testing::AssertionResult MatchesExpected(const Frame& frame, const std::string& name, int channelTolerance,
                                           double differingShare) {
    const std::string path = std::string(DRASSEL_TEST_DIR) + "/expected/" + name;
    // Comes before the update branch, so a frame without pixels can never replace an expected
    // picture.
    if (!frame.drawn)
        return ::testing::AssertionFailure() << name << ": the frame was drawn without pixels "
                                             << "(boot with BootOptions::pixels = true)";
    const char* update = std::getenv("DRASSEL_UPDATE_SCREENSHOTS");
    // The frame becomes the expected picture and the check passes without comparing anything.
    if (update != nullptr && std::string(update) == "1") {
        fs::create_directories(fs::path(path).parent_path());
        if (!WritePng(frame, path)) return ::testing::AssertionFailure() << "cannot write " << path;
        return ::testing::AssertionSuccess();
    }
    archive::Image expected;
    // A missing or unreadable picture throws while it is read or decoded, and becomes a failed
    // check with that message.
    try {
        expected = archive::Png_Decode(archive::File_ReadAll(path), path);
    } catch (const std::exception& e) {
        return ::testing::AssertionFailure() << e.what();
    }
    // The loop below uses one index for both pictures, so their sizes must be equal first.
    if (static_cast<int>(expected.width) != frame.width || static_cast<int>(expected.height) != frame.height)
        return ::testing::AssertionFailure() << name << ": frame " << frame.width << "x" << frame.height
                                             << ", expected " << expected.width << "x" << expected.height;
    size_t differing = 0;
    const size_t count = static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height);
    for (size_t i = 0; i < count; ++i)
        for (int c = 0; c < 4; ++c)
            if (std::abs(int(frame.rgba[i * 4 + c]) - int(expected.rgba[i * 4 + c])) > channelTolerance) {
                // Counts pixels, not channels: the break leaves after the first channel that is
                // off. With a tolerance of 2, 100 against 102 still matches and 100 against 103
                // differs.
                ++differing;
                break;
            }
    // The share itself is still allowed: with 0.25 of 10000 pixels, 2500 differing ones pass and
    // 2501 fail.
    if (static_cast<double>(differing) > differingShare * static_cast<double>(count)) {
        const std::string actual = g_saveArea + "actual_" + name;
        WritePng(frame, actual);
        return ::testing::AssertionFailure() << name << ": " << differing << " of " << count
                                             << " pixels differ (frame written to " << actual << ")";
    }
    return ::testing::AssertionSuccess();
}

// Refers to the live text, which grows as the game prints and empties with ClearLog; copy it to
// compare before and after.
const std::string& Log() { return g_log; }
void ClearLog() { g_log.clear(); }

double GuiWidth() {
    // Keeps the call running as the setup instance until the function returns, so it must be made
    // before the built-in is called.
    InSetup g;
    return bi::display_get_gui_width().real();
}

double GuiHeight() {
    InSetup g;
    return bi::display_get_gui_height().real();
}

std::string LastError() {
    // The text may be null, which a std::string cannot be built from, so that case gives "".
    const char* t = Error_LastText();
    return t != nullptr ? std::string(t) : std::string();
}

}  // namespace drassel

#ifndef DRASSEL_FIXTURE_NO_MAIN
// The test program's own main: after the tests the game's input and audio are
// shut down in order, and the process leaves without running the exit-time
// destructors of the libraries' threads.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    Runner_StopIO();
    std::error_code error;
    // Empty when no test in this process tried to boot; then there is no folder to remove.
    if (!drassel::SaveArea().empty()) std::filesystem::remove_all(drassel::SaveArea(), error);
    (void)Platform_RemoveEndFolder();
    // _exit skips the usual flush, so the last lines of the test report are written out here.
    std::fflush(nullptr);
    ::_exit(result);
}
#endif
