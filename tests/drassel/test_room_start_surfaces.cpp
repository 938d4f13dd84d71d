// Surfaces drawn by a room's creation code, which runs between two frames:
// the play room loads its level there, and the level's terrain palette is
// drawn into a surface then. The palette holds the level's colours.
#include <string>

#include "drassel_fixture.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "tests/play_level/battle_level.h"

namespace test_room_start_surfaces {

namespace {

using kit::Value;
namespace var = kit::var;

constexpr const char* kLevel = "palette.dlv";

}  // namespace

TEST(RoomStartSurfaces, ThePlayRoomsTerrainPaletteHoldsTheLevelsColours) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    ASSERT_TRUE(drassel::FramesUntil(60, [] { return drassel::RoomIndex() == rm::rm_mainMenu; }));
    {
        drassel::InGame g(drassel::FindInstance(obj::obj_setup));
        ASSERT_TRUE(battlelevel::Write(kLevel));
        // The level's load makes the palette afresh.
        if (kit::truthy(bi::surface_exists(kit::global[var::terrainPal]))) bi::surface_free(kit::global[var::terrainPal]);
        kit::global[var::activeCartLevelPath] = kLevel;
        kit::global[var::activeCartType] = "BATTLE";
        kit::global[var::gameMode] = 1;
        kit::global[var::deathMode] = 1;
        CInstance* setup = drassel::FindInstance(obj::obj_setup);
        for (int p = 0; p < 5; ++p) kit::Inst{setup}[var::playerReady][p] = p < 2 ? 1 : 0;
        bi::room_goto(rm::rm_blank);
    }
    ASSERT_TRUE(drassel::FramesUntil(10, [] { return drassel::RoomIndex() == rm::rm_blank; }));
    drassel::Frames(2);

    drassel::InGame g(drassel::FindInstance(obj::obj_setup));
    const Value pal = kit::global[var::terrainPal];
    ASSERT_TRUE(kit::truthy(bi::surface_exists(pal)));
    auto at = [&](int x, int y) { return bi::surface_getpixel(pal, x, y).real(); };
    EXPECT_EQ(at(0, 0), bi::make_colour_rgb(60, 0, 150).real());
    EXPECT_EQ(at(0, 1), bi::make_colour_rgb(20, 0, 48).real());
    EXPECT_EQ(at(1, 0), kit::global[var::terrainColor][0].get().real());
    EXPECT_EQ(at(1, 1), kit::global[var::terrainColor][1].get().real());
    EXPECT_EQ(drassel::LastError(), "");
}

}  // namespace test_room_start_surfaces
