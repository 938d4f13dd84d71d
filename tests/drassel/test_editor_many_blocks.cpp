// The editor's screen with a level of many blocks, most of them far outside
// the view and some across its edges: the same pixels as the editor drew
// them when every block went through its whole look each frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drassel_fixture.h"
#include "hostile_levels.h"

namespace test_editor_many_blocks {

// A 2048 x 2048 map: a 16 x 16 block on every 32-pixel cell, and long
// blocks across the view's right and bottom edges, some of them mirrored
// or flipped so that their place is far outside the view.
hostile::Level ManyBlocks() {
    hostile::Level level{"many blocks", {{"general", "mapWidth", "2048"}, {"general", "mapHeight", "2048"}}};
    std::vector<std::string> blocks;
    for (int row = 0; row < 64; ++row)
        for (int column = 0; column < 64; ++column)
            blocks.push_back(hostile::Fields({0, -1, 32.0 * column, 32.0 * row, 0, 16, 16}));
    for (int n = 0; n < 4; ++n) {
        blocks.push_back(hostile::Fields({0, -1, 300, 12.0 + 40 * n, 0, 1400, 8}));         // across the right
        blocks.push_back(hostile::Fields({0, -1, 1500, 52.0 + 40 * n, 0, -1300, 8}));       // mirrored, from far right
        blocks.push_back(hostile::Fields({0, -1, 20.0 + 40 * n, 150, 0, 8, 1400}));         // across the bottom
        blocks.push_back(hostile::Fields({0, -1, 260.0 + 40 * n, 1800, 0, 8, -1700}));      // flipped, from far below
    }
    hostile::Records(level, "obj_block", blocks);
    return level;
}

TEST(EditorManyBlocks, TheScreenIsTheSame) {
    drassel::BootOptions options;
    options.pixels = true;
    ASSERT_TRUE(drassel::Boot(options)) << drassel::BootFailure();
    ASSERT_TRUE(drassel::FramesUntil(60, [] { return drassel::RoomIndex() == rm::rm_mainMenu; }));
    ASSERT_TRUE(hostile::Write("many.dlv", ManyBlocks()));
    ASSERT_TRUE(hostile::EnterEditor());
    ASSERT_EQ(hostile::Edit("many.dlv", 3), 3);
    EXPECT_EQ(drassel::InstanceCount(obj::obj_block), 64 * 64 + 16);
    EXPECT_TRUE(drassel::MatchesExpected(drassel::ReadFrame(), "editor_many_blocks.png", 0, 0.0));
}

}  // namespace test_editor_many_blocks
