// Screens compared with checked-in images: the game's random draws seeded
// alike in every run, the main menu entered afresh with the test's settings,
// and a copy of a frame kept for a person to look at.
#pragma once

#include <cstdlib>
#include <string>

#include "drassel_fixture.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "runtime/core/functions.h"

namespace drassel::screens {

// The same seed for every run, however many steps came before (the menus'
// particle streams are random).
inline void SeedRandom() {
    int seedSetter = -1;
    if (!Function_Find("random_set_seed", &seedSetter)) return;
    kit::Value seed = 1234;
    RValue* argv[] = {seed.ptr()};
    RValue result;
    RValue_SetUndefined(&result);
    CInstance* self = FindInstance(obj::obj_setup);
    CallBuiltinByIndex(self, self, &result, 1, seedSetter, argv);
}

// The boot passes the intro to the main menu; the test's settings take
// effect when the room starts again.
inline void EnterMainMenu(int screenScale) {
    namespace var = kit::var;
    FramesUntil(30, [] { return RoomIndex() == rm::rm_mainMenu; });
    {
        kit::Enter enter(FindInstance(obj::obj_setup), nullptr);
        kit::Frame frame("screen_fixture");
        kit::global[var::soundVolume] = 5;
        kit::global[var::musicVolume] = 5;
        kit::global[var::screenScale] = screenScale;
        kit::global[var::vsync] = 0;
        kit::global[var::version] = "1.0.2";
        SeedRandom();
        bi::room_goto(rm::rm_mainMenu);
    }
    Frames(1);
    FramesUntil(10, [] { return RoomIndex() == rm::rm_mainMenu; });
    // The carousel beside the menu reseeds from the clock when it builds its
    // list: seeded again once the room has started.
    SeedRandom();
}

// Boot options of a 1920 x 1080 window: screen scale 3.
// (Screens are compared by their pixels: the frames read are drawn by FramesToRead.)
inline BootOptions Scale1() { return {}; }
inline BootOptions Scale3() {
    BootOptions options = Scale1();
    options.saveFiles.push_back({"config.ini", "[config]\r\nscreenScale=3\r\n"});
    return options;
}
inline bool WindowIs(int width, int height) {
    int w = 0, h = 0;
    WindowSize(&w, &h);
    return w == width && h == height;
}

// Keeps a copy of the frame for a person to look at.
inline void Keep(const Frame& frame, const std::string& name) {
    if (const char* dir = std::getenv("DRASSEL_SCREENSHOT_DIR")) WritePng(frame, std::string(dir) + "/" + name);
}

}  // namespace drassel::screens
