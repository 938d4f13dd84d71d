// Flows through the cartridge screens as a player walks them: two cartridges
// written by the game's own level and cartridge writers in a save area made
// beforehand, the carousel steered with menu presses (keyboard or pad), and a
// run that counts its frames and notes its milestones, so a recorded run and
// its playback can be compared line for line.
#pragma once

#include <SDL2/SDL.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "carousel_fixture.h"
#include "drassel_fixture.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "instance_access.h"
#include "runtime/core/random.h"
#include "tools/carts/cart_content.h"

namespace drassel::flows {

namespace fs = std::filesystem;
namespace var = kit::var;

inline constexpr const char* kAdventure = "-1_FLOWADV";
inline constexpr const char* kBattle = "-1_FLOWBAT";

using drassel::ReadText;

// In a child game of its own: an adventure of three levels and a battle of
// two stages with their pictures, written into `folder`/carts. "" or why not.
inline std::string MakeCarts(const fs::path& folder) {
    fs::create_directories(folder);
    const fs::path why = folder / "why.txt";
    const int code = RunInChild([&] {
        BootOptions o;
        o.saveArea = folder.string() + "/";
        if (!Boot(o)) return child_exit::kBootFailed;
        if (!FramesUntil(120, [] { return RoomIndex() == rm::rm_mainMenu; })) return 4;
        std::string reason;
        const bool ok = cartcontent::WriteAdventure(kAdventure, "Flow Adventure", 3, &reason) &&
                        cartcontent::WriteBattle(kBattle, "Flow Arenas", 2, &reason);
        std::ofstream(why) << reason;
        return ok ? 0 : 5;
    });
    return code == 0 ? "" : "cartridges not written (" + std::to_string(code) + "): " + ReadText(why);
}

// A save area of its own holding a copy of the cartridges made.
inline std::string SaveAreaWith(const fs::path& made, const fs::path& area) {
    fs::create_directories(area);
    fs::copy(made / "carts", area / "carts", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    return area.string() + "/";
}

// The menu presses a player gives.
enum class Press { Up, Down, Left, Right, Accept, Decline };

// The keyboard's menu keys (W S A D, E accept, Q decline).
inline SDL_Scancode KeyOf(Press p) {
    switch (p) {
        case Press::Up: return SDL_SCANCODE_W;
        case Press::Down: return SDL_SCANCODE_S;
        case Press::Left: return SDL_SCANCODE_A;
        case Press::Right: return SDL_SCANCODE_D;
        case Press::Accept: return SDL_SCANCODE_E;
        case Press::Decline: return SDL_SCANCODE_Q;
    }
    return SDL_SCANCODE_UNKNOWN;
}

// A run of frames: counted, with its milestones noted and its faults kept.
struct FlowRun {
    std::string faults;
    std::ostringstream record;
    int frames = 0;
    // How a press reaches the game (down one frame, up the next); the
    // keyboard's by default.
    std::function<void(Press, bool)> press = [](Press p, bool down) {
        if (down)
            KeyDown(KeyOf(p));
        else
            KeyUp(KeyOf(p));
    };

    bool Check(bool ok, const std::string& what) {
        if (!ok) faults += what + "\n";
        return ok;
    }
    void Step(int count = 1) {
        for (int i = 0; i < count; ++i, ++frames) Frames(1);
    }
    template <class F>
    bool Until(int limit, F&& done) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    // Down for one frame, up for one, and a frame to settle.
    void Tap(Press p) {
        press(p, true);
        Step();
        press(p, false);
        Step(2);
    }
    void TapKey(SDL_Scancode key) {
        KeyDown(key);
        Step();
        KeyUp(key);
        Step(2);
    }
    // Keys held together for a number of frames.
    void Hold(std::initializer_list<SDL_Scancode> keys, int steps) {
        for (SDL_Scancode k : keys) KeyDown(k);
        Step(steps);
        for (SDL_Scancode k : keys) KeyUp(k);
        Step();
    }
    void Mark(const std::string& what) {
        record << what << " @" << frames << " room=" << RoomIndex() << "\n";
    }
};

// The carousel's position that shows cartridge `id` (-1 when none).
inline int PositionOf(const std::string& id) {
    const int row = carousel::RowOf(id);
    if (row < 0) return -1;
    const int n = static_cast<int>(carousel::Num(var::listTotal));
    for (int p = 0; p < n; ++p)
        if (carousel::ListAt(p) == row) return p;
    return -1;
}

// From the main menu: "CARTRIDGE SELECT" accepted and the view slid over to
// the carousel, which takes the input; the random draws seeded; true once
// there.
inline bool OpenSeededCarousel(FlowRun& run) {
    using carousel::Carousel;
    using carousel::Num;
    if (!run.Check(run.Until(200, [] { return RoomIndex() == rm::rm_mainMenu && Carousel() != nullptr; }),
                   "no main menu with its carousel"))
        return false;
    run.Step(70);
    run.Tap(Press::Accept);  // CARTRIDGE SELECT
    if (!run.Check(run.Until(120, [] { return Num(var::inputActive) == 1; }), "the carousel never took the input"))
        return false;
    run.Step(80);
    // The carousel seeded the random draws from the clock when it built its
    // list: a fixed seed from here on.
    Random_SetSeed(20261214);
    run.Mark("carousel");
    return true;
}

// From the main menu: "CARTRIDGE SELECT" accepted, the view slid over to the
// carousel, the pointer moved to cartridge `id`, selected and started, and
// the fade to the loading room; true once the loading room is there.
inline bool StartFromCarousel(FlowRun& run, const std::string& id) {
    using carousel::Num;
    if (!OpenSeededCarousel(run)) return false;
    if (Num(var::selectionActive) == 1) run.Tap(Press::Decline);
    const int target = PositionOf(id);
    if (!run.Check(target >= 0, "the carousel does not list " + id)) return false;
    for (int moves = 0; moves < 20 && Num(var::packageSelected) != target; ++moves) {
        const int at = static_cast<int>(Num(var::packageSelected));
        if (at / 5 < target / 5)
            run.Tap(Press::Down);
        else if (at / 5 > target / 5)
            run.Tap(Press::Up);
        else
            run.Tap(at % 5 < target % 5 ? Press::Right : Press::Left);
    }
    if (!run.Check(Num(var::packageSelected) == target, "the pointer never reached " + id)) return false;
    run.Tap(Press::Accept);
    if (!run.Check(Num(var::selectionActive) == 1, "no selection on " + id)) return false;
    run.Tap(Press::Accept);
    {
        InGame g(FindInstance(obj::obj_setup));
        if (!run.Check(Num(var::rotate) == 1 &&
                           kit::global[var::activeCartPath].get() == kit::Value("carts/" + id + "/"),
                       "the start did not take " + id + ": " + kit::global[var::activeCartPath].get().text()))
            return false;
    }
    run.Mark("started " + id);
    return run.Check(run.Until(120, [] { return RoomIndex() == rm::rm_loading; }), "no loading room");
}

}  // namespace drassel::flows
