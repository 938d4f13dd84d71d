// A level as the camera shows it, compared with checked-in images: the sky at
// two times of day, clouds, mountains and fog, terrain from the chunks in the
// level's colours, decorations behind and in front of the level's objects.
#include <cstdlib>
#include <string>

#include "tests/drassel/test_chunks_scene.h"

namespace test_scenery_screens {

namespace {

using drassel::access::Set;
using kit::Value;
using scene::Deco;
namespace var = kit::var;

// The offscreen device draws the same pixels run after run; the tolerance
// allows for rounding in another build of the renderer.
constexpr int kChannelTolerance = 16;
constexpr double kDifferingShare = 0.005;

class SceneryScreens : public scene::Scene {
protected:
    void SetUp() override {}

    // A 1280 x 720 level seen from (320, 360).
    void BuildLevel() {
        kit::global[var::room_width] = 1280;
        kit::global[var::room_height] = 720;
        {
            // The camera's step makes the terrain palette again from these.
            scene::InGame g(anchor);
            kit::global[var::inEditor] = 0;
            kit::global[var::terrainColor][0] = bi::make_colour_rgb(96, 176, 88);
            kit::global[var::terrainColor][1] = bi::make_colour_rgb(40, 84, 52);
            const Value pal = kit::global[var::terrainPal];
            if (truthy(bi::surface_exists(pal))) bi::surface_free(pal);
        }
        Block(0, 640, 1280, 80);
        Block(480, 520, 240, 16);
        CInstance* slope = Make(464, 624, obj::obj_slope45);
        Set(slope, var::angle, 0);
        Make(720, 520, obj::obj_ledgeL);
        // Hidden like all terrain; the camera draws it every frame.
        Set(Block(880, 456, 64, 16, obj::obj_movingBlock), var::active, 0);
        Make(600, 520, obj::obj_spawn);
        Container(0, {{420, 400, 360, 136, 0, spr::spr_decoBrick},
                      {560, 448, 48, 72, 1, spr::spr_decoDoor},
                      {880, 560, 320, 80, 0, spr::spr_decoBrickL}});
        Container(2, {{760, 592, 120, 64, 2, spr::spr_decoConcrete}, {330, 610, 120, 40, 2, spr::spr_decoBrickR}});
        Prepare();
        camera = Make(0, 0, obj::obj_camera);
        Set(camera, var::clouds, 1);
        Set(camera, var::mountains, 1);
        Set(camera, var::fog, 1);
    }
    void LookAt(double tod) {
        Set(camera, var::tod, tod);
        kit::global[var::view_xview][0] = 320;
        kit::global[var::view_yview][0] = 360;
        drassel::Frames(2);
        scene::InGame g(anchor);
        EXPECT_TRUE(truthy(bi::surface_exists(kit::global[var::terrainPal]))) << "made again by the camera's step";
    }
    void Expect(const std::string& name) {
        const drassel::Frame frame = drassel::ReadFrame();
        if (const char* dir = std::getenv("DRASSEL_SCREENSHOT_DIR"))
            drassel::WritePng(frame, std::string(dir) + "/" + name);
        EXPECT_TRUE(drassel::MatchesExpected(frame, name, kChannelTolerance, kDifferingShare));
    }
    CInstance* camera = nullptr;
};

TEST_F(SceneryScreens, ALevelByDayAndAtDuskMatchesItsImages) {
    drassel::DrawPixels();  // the frame is read
    Start();
    BuildLevel();
    LookAt(0);
    Expect("level_day.png");
    LookAt(0.8);
    Expect("level_dusk.png");
    EXPECT_EQ(drassel::LastError(), "");
}

// Screen scale 3: the same level in a 1920 x 1080 window.
TEST_F(SceneryScreens, At1920By1080ALevelMatchesItsImage) {
    drassel::DrawPixels();  // the frame is read
    drassel::BootOptions options = scene::StageOptions();
    options.saveFiles.push_back({"config.ini", "[config]\r\nscreenScale=3\r\n"});
    Start(options);
    ASSERT_TRUE(drassel::FramesUntil(30, [] {
        int w = 0, h = 0;
        drassel::WindowSize(&w, &h);
        return w == 1920 && h == 1080;
    }));
    // The device takes the new size a few frames later.
    ASSERT_TRUE(drassel::FramesUntil(60, [] { return drassel::ReadFrame().width == 1920; }));
    BuildLevel();
    LookAt(0.3);
    EXPECT_EQ(drassel::ReadFrame().width, 1920);
    Expect("level_1080.png");
    EXPECT_EQ(drassel::LastError(), "");
}

}  // namespace

}  // namespace test_scenery_screens
