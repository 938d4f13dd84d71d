// play-level: plays one level file in a window, as the game plays a level of
// a cartridge. The game boots as usual (its archive, its save area, its
// controls), then the level is copied into the save area, the play globals
// are set as the stage select or the level list set them, and the play room
// is entered.
//
//   play-level LEVEL.dlv [battle|adventure] [options]
//   play-level --write-demo PATH
// Options:
//   --archive FILE     the game's archive (default: the build's, else
//                      data.win beside the program)
//   --players N        ready players in a battle (1 to 4, default 2)
//   --stamina          a battle by hit points (default: Sumo, out of the
//                      level's bounds)
//   --frames N         quit after N frames (default: play until closed)
//   --screenshot PNG   with --frames: the last frame as a PNG
//   --dump FILE        with --frames: the state at the end as text (the
//                      global variables and every instance, by id)
//   --every N          with --frames: the screenshot and the dump also at
//                      every N-th frame before the end, each named with its
//                      frame before the extension (shot-30.png, state-30.txt)
//   --seed N           every randomize() of the run seeds with N, and sounds
//                      play by the frame clock (a sample's voice for its
//                      length in frames), so that two runs give the same
//                      frames at any load
//   --press            from the level's start player 1 presses its keyboard
//                      keys in a fixed pattern (D, Space, J, A, W, S, K, each
//                      held three frames of every six)
//   --guard SCALE      the frame guard's limits scaled by SCALE, 0: off
//                      (default: the game's own)
//   --pixels-at-reads  with --frames: the screen is rasterised only in the
//                      frames a screenshot is taken of (every frame runs and
//                      draws as usual, the game's own surfaces with pixels);
//                      a screenshot that shows an earlier frame's pixels
//                      fails the run
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/kit/kit.h"
#include "game/link.h"
#include "game/resources.h"
#include "runtime/audio/audio.h"
#include "runtime/audio/audio_internal.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/random.h"
#include "platform/gfx/gfx_device.h"
#include "platform/window.h"
#include "runtime/data/png_writer.h"
#include "runtime/instance/instance.h"
#include "runtime/render/main_window.h"
#include "runtime/render/pixel_transfer.h"
#include "runtime/run/command_line.h"
#include "runtime/run/error_report.h"
#include "runtime/core/run_globals.h"
#include "runtime/graphics/room.h"
#include "runtime/graphics/room_table.h"
#include "runtime/run/run_loop.h"
#include "runtime/run/run_services.h"
#include "runtime/run/run_state.h"
#include "runtime/run/runner.h"
#include "tests/play_level/battle_level.h"
#include "tests/play_level/state_dump.h"

namespace {

namespace fs = std::filesystem;
using kit::Value;
namespace var = kit::var;

// The level's name in the save area while it is played.
constexpr const char* kPlayedName = "play-level/level.dlv";

struct Options {
    std::string level;
    bool battle = true;
    int players = 2;
    bool stamina = false;
    long frames = -1;
    std::string screenshot;
    std::string dump;
    std::string writeDemo;
    std::string archive;
    long seed = -1;
    bool press = false;
    bool pixelsAtReads = false;
    long every = 0;
    double guard = -1;  // the frame guard's scale; below 0: the game's own
};

void Usage() {
    std::fprintf(stderr,
                 "usage: play-level LEVEL.dlv [battle|adventure] [--players N] [--stamina] [--archive FILE]\n"
                 "                  [--frames N [--screenshot PNG] [--dump FILE] [--every N]] [--seed N] [--press]\n"
                 "                  [--guard SCALE] [--pixels-at-reads]\n"
                 "       play-level --write-demo PATH [--archive FILE]\n");
}

bool ParseCount(const char* text, long low, long high, long* out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < low || v > high) return false;
    *out = v;
    return true;
}

bool Parse(int argc, char** argv, Options* o) {
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool takesValue =
            a == "--archive" || a == "--players" || a == "--frames" || a == "--screenshot" || a == "--write-demo" ||
            a == "--seed" || a == "--dump" || a == "--every" || a == "--guard";
        if (takesValue && i + 1 >= argc) return false;
        long n = 0;
        if (a == "--archive") o->archive = argv[++i];
        else if (a == "--screenshot") o->screenshot = argv[++i];
        else if (a == "--dump") o->dump = argv[++i];
        else if (a == "--write-demo") o->writeDemo = argv[++i];
        else if (a == "--stamina") o->stamina = true;
        else if (a == "--press") o->press = true;
        else if (a == "--pixels-at-reads") o->pixelsAtReads = true;
        else if (a == "--players") {
            if (!ParseCount(argv[++i], 1, 4, &n)) return false;
            o->players = static_cast<int>(n);
        } else if (a == "--seed") {
            if (!ParseCount(argv[++i], 0, 4294967295L, &o->seed)) return false;
        } else if (a == "--guard") {
            char* end = nullptr;
            const char* text = argv[++i];
            o->guard = std::strtod(text, &end);
            if (end == text || *end != '\0' || !(o->guard >= 0 && o->guard <= 1e6)) return false;
        } else if (a == "--every") {
            if (!ParseCount(argv[++i], 1, 100000000, &o->every)) return false;
        } else if (a == "--frames") {
            if (!ParseCount(argv[++i], 1, 100000000, &n)) return false;
            o->frames = n;
        } else if (a.rfind("--", 0) == 0) return false;
        else words.push_back(a);
    }
    if (!o->writeDemo.empty()) return words.empty();
    if (words.empty() || words.size() > 2) return false;
    o->level = words[0];
    if (words.size() == 2) {
        if (words[1] == "battle") o->battle = true;
        else if (words[1] == "adventure") o->battle = false;
        else return false;
    }
    return ((o->screenshot.empty() && o->dump.empty()) || o->frames > 0) && (o->every == 0 || o->frames > 0) &&
           (!o->pixelsAtReads || o->frames > 0);
}

// Whether a screenshot is taken of frame n.
bool ReadsFrame(const Options& o, long n) {
    if (o.screenshot.empty() || o.frames <= 0) return false;
    return n >= o.frames || (o.every > 0 && n % o.every == 0);
}

// Reads of screen pixels drawn in no frame (--pixels-at-reads).
long g_undrawnReads = 0;
void OnUndrawnRead() { ++g_undrawnReads; }

// path with "-frame" before its extension.
std::string AtFrame(const std::string& path, long frame) {
    const fs::path p(path);
    return (p.parent_path() / (p.stem().string() + "-" + std::to_string(frame) + p.extension().string())).string();
}

std::string DefaultArchive(const char* program) {
#ifdef DRASSEL_ARCHIVE_FILE
    if (fs::exists(DRASSEL_ARCHIVE_FILE)) return DRASSEL_ARCHIVE_FILE;
#endif
    std::error_code ec;
    const fs::path self = fs::canonical("/proc/self/exe", ec);
    return ((ec ? fs::path(program) : self).parent_path() / "data.win").string();
}

std::string Quote(const std::string& word) { return "\"" + word + "\""; }

// Game code run from here has the setup object as self.
struct InGame {
    InGame() : frame("play_level") {}
    kit::Enter enter{FirstOf(obj::obj_setup), nullptr};
    kit::Frame frame;
    static CInstance* FirstOf(int object) {
        if (CurrentRoom == nullptr) return nullptr;
        for (CInstance* i = CurrentRoom->active.first; i != nullptr; i = i->next)
            if (i->object_index == object && !i->marked) return i;
        return nullptr;
    }
};

fs::path SaveArea() { return fs::path(GetSavePrePend()); }

bool CopyInto(const fs::path& from, const fs::path& to, std::string* why) {
    std::error_code ec;
    fs::create_directories(to.parent_path(), ec);
    if (!fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec)) {
        *why = "cannot copy " + from.string() + " to " + to.string() + ": " + ec.message();
        return false;
    }
    return true;
}

// Writes the demo level into the save area with save_level, then out to path.
bool WriteDemo(const std::string& path, std::string* why) {
    constexpr const char* kDemoName = "play-level/demo.dlv";
    {
        InGame g;
        if (!battlelevel::Write(kDemoName)) return *why = "save_level failed", false;
    }
    return CopyInto(SaveArea() / kDemoName, path, why);
}

// Sets what the stage select (battle) or the level list (adventure) sets and
// enters the play room.
bool EnterLevel(const Options& o, std::string* why) {
    std::error_code ec;
    if (!fs::is_regular_file(o.level, ec)) return *why = "no level file " + o.level, false;
    if (!CopyInto(o.level, SaveArea() / kPlayedName, why)) return false;
    InGame g;
    CInstance* setup = InGame::FirstOf(obj::obj_setup);
    if (setup == nullptr) return *why = "the game has no obj_setup", false;
    kit::global[var::activeCartLevelPath] = kPlayedName;
    kit::global[var::activeCartType] = o.battle ? "BATTLE" : "ADVENTURE";
    kit::global[var::gameMode] = o.battle ? 1 : 0;
    // The stage select's rule: 1 Sumo, 0 Stamina; an adventure plays by 0.
    kit::global[var::deathMode] = o.battle && !o.stamina ? 1 : 0;
    for (int p = 0; p < 5; ++p) kit::Inst{setup}[var::playerReady][p] = p < o.players ? 1 : 0;
    bi::room_goto(rm::rm_blank);
    return true;
}

bool SaveScreenshot(const std::string& path) {
    int w = 0, h = 0;
    if (MainWindow == nullptr) return false;
    MainWindow->GetClientSize(&w, &h);
    int width = w, height = h;
    const long undrawnBefore = g_undrawnReads;
    uint32_t* pixels = GR_D3D_ReadTargetPixels(w, h, 0, 0, &width, &height);
    if (pixels == nullptr) return false;
    if (g_undrawnReads != undrawnBefore) {
        MEM_FREE(pixels);
        std::fprintf(stderr, "play-level: %s shows pixels drawn in no frame: play it without --pixels-at-reads\n",
                     path.c_str());
        return false;
    }
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (size_t i = 0; i < static_cast<size_t>(width) * static_cast<size_t>(height); ++i) {
        const uint32_t p = pixels[i];
        rgba[i * 4 + 0] = static_cast<uint8_t>(p >> 16);
        rgba[i * 4 + 1] = static_cast<uint8_t>(p >> 8);
        rgba[i * 4 + 2] = static_cast<uint8_t>(p);
        rgba[i * 4 + 3] = 255;
    }
    MEM_FREE(pixels);
    constexpr const char* kShotName = "play-level/screenshot.png";
    if (!write_png_file(kShotName, rgba.data(), width, height)) return false;
    std::string why;
    return CopyInto(SaveArea() / kShotName, path, &why);
}

void PushKey(SDL_Scancode key, bool down) {
    SDL_Event ev{};
    ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    ev.key.windowID = MainWindow != nullptr ? MainWindow->Id() : 0;
    ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    ev.key.keysym.scancode = key;
    ev.key.keysym.sym = SDL_GetKeyFromScancode(key);
    SDL_PushEvent(&ev);
}

// Frame n of the level: player 1's default keys, each held three frames of
// every six in turn.
void Press(long n) {
    static const SDL_Scancode keys[] = {SDL_SCANCODE_D, SDL_SCANCODE_SPACE, SDL_SCANCODE_J, SDL_SCANCODE_A,
                                        SDL_SCANCODE_W, SDL_SCANCODE_S,     SDL_SCANCODE_K};
    constexpr long kKeys = sizeof keys / sizeof keys[0];
    if (n % 6 == 0) PushKey(keys[(n / 6) % kKeys], true);
    if (n % 6 == 3) PushKey(keys[(n / 6) % kKeys], false);
    ProcessMessages();
}

// A sliding fighter starts its slide sound again once it has ended, with a
// random draw; when it ends is up to the audio thread's mixing in real time.
// Stopped before every step, the draws no longer depend on it.
void StopSlideSounds() {
    for (CAudioVoice* voice : AudioVoices)
        if (voice->active && voice->soundId == snd::snd_slide) Audio_StopVoice(voice, true);
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!Parse(argc, argv, &o)) {
        Usage();
        return 2;
    }
    if (o.archive.empty()) o.archive = DefaultArchive(argv[0]);
    std::error_code ec;
    const fs::path archive = fs::absolute(o.archive, ec);
    if (ec || !fs::is_regular_file(archive, ec)) {
        std::fprintf(stderr, "play-level: no game archive at %s\n", o.archive.c_str());
        return 1;
    }
    if (!o.level.empty() && !fs::is_regular_file(o.level, ec)) {
        std::fprintf(stderr, "play-level: no level file %s\n", o.level.c_str());
        return 1;
    }

    if (o.seed >= 0) {
        Random_FixSeed(static_cast<uint32_t>(o.seed));
        // What plays is the scripts' to ask (the slide sounds start again once
        // ended, with a random draw): answered by frames, never by the mixer.
        Audio_SetFrameClock(true);
    }
    if (o.pixelsAtReads) GfxDevice::SetUndrawnReadHook(&OnUndrawnRead);
    Error_SetPresenter(&Error_DefaultPresenter);
    const std::string commandLine = Quote(argv[0]) + " -game " + Quote(archive.string());
    ParseCommandLine(commandLine.c_str());
    if (!Runner_InitSubsystems()) return 1;
    Runner_StartUp(&game::GetCompiledGameLink);
    if (Runner_MainWindowCreated) RUN(Window_SetFocus)();

    int code = 0;
    bool started = false;
    long frame = 0, entered = 0;
    while (RunState.running == 1) {
        if (o.press && started) {
            Press(frame - entered);
            StopSlideSounds();
        }
        if (o.pixelsAtReads) GfxDevice::SetPixelsOff(!ReadsFrame(o, frame + 1));
        std::memcpy(PointerStateFrame, PointerStateLive, sizeof(PointerStateFrame));
        Run_Frame();
        ProcessMessages();
        ++frame;
        // The boot room has passed on to the main menu: the game is set up.
        if (!started && CurrentRoom != nullptr && CurrentRoomIndex == rm::rm_mainMenu) {
            started = true;
            entered = frame;
            // obj_setup has set the game's frame guard.
            if (o.guard >= 0) kit::set_frame_guard(o.guard);
            std::string why;
            const bool ok = !o.writeDemo.empty() ? WriteDemo(o.writeDemo, &why) : EnterLevel(o, &why);
            if (!ok) {
                std::fprintf(stderr, "play-level: %s\n", why.c_str());
                code = 1;
            }
            if (!ok || !o.writeDemo.empty()) break;
        }
        if (o.every > 0 && frame % o.every == 0 && frame < o.frames) {
            std::string why;
            if (!o.screenshot.empty() && !SaveScreenshot(AtFrame(o.screenshot, frame))) {
                std::fprintf(stderr, "play-level: cannot write %s\n", AtFrame(o.screenshot, frame).c_str());
                code = 1;
            }
            if (!o.dump.empty() && !statedump::Write(AtFrame(o.dump, frame), frame, &why)) {
                std::fprintf(stderr, "play-level: %s\n", why.c_str());
                code = 1;
            }
        }
        if (o.frames > 0 && frame >= o.frames) {
            if (!o.screenshot.empty() && !SaveScreenshot(o.screenshot)) {
                std::fprintf(stderr, "play-level: cannot write %s\n", o.screenshot.c_str());
                code = 1;
            }
            std::string why;
            if (!o.dump.empty() && !statedump::Write(o.dump, frame, &why)) {
                std::fprintf(stderr, "play-level: %s\n", why.c_str());
                code = 1;
            }
            break;
        }
    }
    if (!started && code == 0 && o.frames < 0) {
        std::fprintf(stderr, "play-level: the game ended before its main menu\n");
        code = 1;
    }
    Run_EndGame();
    Runner_StopIO();
    Runner_PostQuit();
    Runner_Shutdown();
    return code;
}
