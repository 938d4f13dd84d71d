// The editor's level preview: a 112 x 63 opaque PNG of the level's backdrop,
// scenery and objects, written into its folder in the save area.
#include <string>

#include "game/scripts/camera/camera.h"
#include "game/scripts/utilities/utilities.h"
#include "tests/drassel/test_chunks_scene.h"
#include "runtime/render/device.h"
#include "tools/archive/png_io.h"

namespace test_scenery_preview {

namespace {

using drassel::access::Num;
using drassel::access::Set;
using kit::Value;
namespace var = kit::var;

constexpr int kChannelTolerance = 16;
constexpr double kDifferingShare = 0.01;

class Preview : public scene::Scene {
protected:
    void SetUp() override {
        drassel::BootOptions options = scene::StageOptions();
        options.saveFiles.push_back({"Blocked", "a file where a folder should be"});
        Start(options);
        editor = Make(0, 0, obj::obj_editor);
        scene::InGame g(editor);
        kit::global[var::inEditor] = 1;
        kit::global[var::terrainColor][0] = bi::make_colour_rgb(200, 120, 60);
        kit::global[var::terrainColor][1] = bi::make_colour_rgb(110, 60, 30);
        GR_D3D_StartFrame();
        game::set_terrain_color();
        GR_D3D_EndFrame(false);
        kit::self[var::editorArt] = 1;
        Options(1, 0, 0, 0);
        for (int row = 3; row <= 5; ++row) {
            kit::self[var::miscOptions](row, 0) = 1;
            kit::self[var::miscOptions](row, 1) = 0;
        }
    }
    void Options(double type, double a, double b, double c) {
        kit::Inst e(editor);
        e[var::miscOptions](2, 0) = type;
        e[var::miscOptions](2, 1) = a;
        e[var::miscOptions](2, 2) = b;
        e[var::miscOptions](2, 3) = c;
    }
    // As the editor's step runs it: inside a frame, before its draw.
    void Save(const std::string& name) {
        scene::InGame g(editor);
        GR_D3D_StartFrame();
        game::save_battle_screenshot(name);
        GR_D3D_EndFrame(false);
    }
    // The saved picture as a frame; width 0 when there is none.
    static drassel::Frame Picture(const std::string& file) {
        drassel::Frame f;
        if (!drassel::SaveFileExists(file)) return f;
        const archive::Image image = archive::Png_Decode(archive::File_ReadAll(drassel::SaveArea() + file), file);
        f.width = static_cast<int>(image.width);
        f.height = static_cast<int>(image.height);
        f.rgba = image.rgba;
        return f;
    }
    static bool Opaque(const drassel::Frame& f) {
        for (size_t i = 3; i < f.rgba.size(); i += 4)
            if (f.rgba[i] != 255) return false;
        return true;
    }
    CInstance* editor = nullptr;
};

// A level as the editor holds it: blocks in the terrain colours, spawn points
// with their glow, the sky by day with clouds, mountains and fog.
TEST_F(Preview, APreviewOfTheLevelIsSavedInItsFolder) {
    CInstance* floor = Block(0, 300, 704, 148);
    CInstance* ledge = Block(200, 220, 160, 16);
    for (CInstance* b : {floor, ledge}) Set(b, var::placeable, 1);
    Set(floor, var::image_alpha, 0.5);
    Make(120, 300, obj::obj_spawn);
    Make(480, 300, obj::obj_cpuSpawn);
    Block(5000, 5000, 16, 16);  // outside the picture

    ASSERT_FALSE(drassel::SaveFileExists("Temp"));
    Save("Temp\\Level1.png");
    const drassel::Frame picture = Picture("Temp/Level1.png");
    ASSERT_EQ(picture.width, 112);
    ASSERT_EQ(picture.height, 63);
    EXPECT_TRUE(Opaque(picture));
    EXPECT_TRUE(drassel::MatchesExpected(picture, "level_preview.png", kChannelTolerance, kDifferingShare));

    // Objects are left at full alpha and in their editor depths.
    EXPECT_EQ(Num(floor, var::image_alpha), 1);
    EXPECT_EQ(Num(floor, var::depth), -40);
    EXPECT_EQ(Num(editor, var::editorArt), 1);
    EXPECT_EQ(kit::global[var::dayColor].get().real(), 16777215);
    EXPECT_EQ(drassel::LastError(), "");
}

// A flat backdrop fills the picture with its colour; another backdrop type
// draws none and leaves black.
TEST_F(Preview, FlatAndMissingBackdrops) {
    scene::InGame g(editor);
    for (int row = 3; row <= 5; ++row) kit::self[var::miscOptions](row, 0) = 0;
    Options(0, 30, 60, 90);
    Save("Temp\\Level2.png");
    drassel::Frame picture = Picture("Temp/Level2.png");
    ASSERT_EQ(picture.width, 112);

    EXPECT_EQ(picture.rgba[0], 30);
    EXPECT_EQ(picture.rgba[1], 60);
    EXPECT_EQ(picture.rgba[2], 90);
    EXPECT_EQ(kit::global[var::dayColor].get().real(), 16777215);

    Options(2, 0, 0, 0);
    Save("Temp\\Level2.png");
    picture = Picture("Temp/Level2.png");
    ASSERT_EQ(picture.width, 112);
    EXPECT_TRUE(Opaque(picture));
    EXPECT_EQ(picture.rgba[0] + picture.rgba[1] + picture.rgba[2], 0);
}

// A picture that cannot be written is reported in the debug output, and no
// older picture stands in for it.
TEST_F(Preview, AFailedWriteIsLogged) {
    drassel::ClearLog();
    Save("Blocked\\Level3.png");
    EXPECT_NE(drassel::Log().find("save_battle_screenshot: could not write Blocked\\Level3.png"), std::string::npos)
        << drassel::Log();
    EXPECT_EQ(drassel::LastError(), "");
}

}  // namespace

}  // namespace test_scenery_preview
