// The legacy tile members of the 'Graphic' family over the running room's tiles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/core/error.h"
#include "runtime/core/functions.h"
#include "runtime/core/rvalue.h"
#include "runtime/graphics/graphic_builtins.h"
#include "runtime/graphics/background_table.h"
#include "runtime/run/error_report.h"
#include "runtime/graphics/room.h"
#include "runtime/run/run_state.h"

namespace test_tile_builtins {

namespace {

// Runs the tile functions by name, through the function table, against a room of its own. SetUp
// leaves the table holding just the tile members, one empty background for tiles to refer to, and
// a new room as CurrentRoom, which the functions work on. Call does the lookup and the call; Num,
// Ids and Add sit on top of it and unpack the result.
class TileBuiltins : public ::testing::Test {
protected:
    void SetUp() override {
        // Empties the table first, since the tests count its entries and anything registered
        // earlier would be counted too.
        Function_Free();
        RegisterTileBuiltins();
        Background_Reset();
        background = Background_AddEmpty();
        savedRoom = CurrentRoom;
        CurrentRoom = room = new CRoom();
        // Comes last so that a message left over from an earlier test or the setup can't satisfy a
        // LastError check.
        Error_ResetState();
    }
    void TearDown() override {
        // CurrentRoom is pointed back before the room is deleted, so it doesn't dangle between the
        // two steps.
        CurrentRoom = savedRoom;
        delete room;
        Background_Reset();
        Function_Free();
        Error_ResetState();
    }

    // Uses EXPECT_TRUE because the ASSERT forms return without a value and don't compile in a
    // function that returns one; id then stays -1 and the call below is skipped.
    RValue Call(const char* name, std::vector<double> args) {
        int id = -1;
        EXPECT_TRUE(Function_Find(name, &id)) << name;
        std::vector<RValue> values(args.size());
        for (size_t i = 0; i < args.size(); ++i) RValue_SetNumber(&values[i], args[i]);
        RValue result;
        RValue_SetUndefined(&result);
        // Calls the function directly without comparing the number of arguments with argCount, so
        // a wrong count reaches the function itself. IdListsInArrayOrder relies on this.
        if (id >= 0) FunctionTable[id].fn(result, nullptr, nullptr, static_cast<int>(values.size()), values.data());
        return result;
    }
    double Num(const char* name, std::vector<double> args) {
        RValue r = Call(name, std::move(args));
        EXPECT_EQ(r.Kind(), KIND_NUMBER) << name;
        const double d = r.val;
        // val is copied out before the result is released.
        RValue_Free(&r);
        return d;
    }
    // The numbers of an array result; nullopt-like empty with undefined flagged.
    std::vector<double> Ids(const char* name, std::vector<double> args, bool* undefined) {
        // An empty vector alone would be ambiguous, so the flag tells whether the function
        // returned undefined.
        RValue r = Call(name, std::move(args));
        std::vector<double> out;
        *undefined = r.Kind() == KIND_UNDEFINED;
        if (r.Kind() == KIND_ARRAY)
            for (int i = 0;; ++i) {
                RValue e;
                RValue_SetUndefined(&e);
                // The array's length isn't asked for: the first index without an element ends the
                // loop.
                if (!RefArray_GetElement(&e, &r, i)) break;
                out.push_back(e.val);
                RValue_Free(&e);
            }
        RValue_Free(&r);
        return out;
    }
    // Takes position and depth first, although tile_add wants them last, so that tests can leave
    // out the size of 16 x 16.
    int Add(double x, double y, double depth, double w = 16, double h = 16) {
        return static_cast<int>(Num("tile_add", {double(background), 0, 0, w, h, x, y, depth}));
    }
    // A null text becomes an empty string, because building a std::string from a null pointer is
    // undefined.
    std::string LastError() { return Error_LastText() != nullptr ? Error_LastText() : ""; }

    // Owned by the fixture, unlike savedRoom, which is only put back.
    CRoom* room = nullptr;
    CRoom* savedRoom = nullptr;
    int background = -1;
};

TEST_F(TileBuiltins, AllThirtyFiveMembersAreRegisteredWithTheirCounts) {
    struct Row {
        const char* name;
        int args;
    } rows[] = {{"tile_add", 8},           {"tile_delete", 1},          {"tile_exists", 1},
                {"tile_get_x", 1},         {"tile_get_y", 1},           {"tile_get_left", 1},
                {"tile_get_top", 1},       {"tile_get_width", 1},       {"tile_get_height", 1},
                {"tile_get_depth", 1},     {"tile_get_visible", 1},     {"tile_get_xscale", 1},
                {"tile_get_yscale", 1},    {"tile_get_blend", 1},       {"tile_get_alpha", 1},
                {"tile_get_background", 1}, {"tile_set_position", 3},  {"tile_set_visible", 2},
                {"tile_set_background", 2}, {"tile_set_region", 5},    {"tile_set_depth", 2},
                {"tile_set_scale", 3},     {"tile_set_blend", 2},       {"tile_set_alpha", 2},
                {"tile_get_count", 0},     {"tile_get_id", 1},          {"tile_get_ids", 0},
                {"tile_get_ids_at_depth", 1}, {"tile_layer_hide", 1},   {"tile_layer_show", 1},
                {"tile_layer_delete", 1},  {"tile_layer_shift", 3},     {"tile_layer_find", 3},
                {"tile_layer_delete_at", 3}, {"tile_layer_depth", 2}};
    // Catches a member registered without a row in the table above; the loop catches the opposite,
    // a row whose member is absent.
    EXPECT_EQ(FunctionTableCount, 35);
    for (const Row& r : rows) {
        int id = -1;
        // Must be an ASSERT: with id still -1 the next line would index before the table.
        ASSERT_TRUE(Function_Find(r.name, &id)) << r.name;
        EXPECT_EQ(FunctionTable[id].argCount, r.args) << r.name;
    }
}

TEST_F(TileBuiltins, TheFamilyRegistersTheTileMembersLast) {
    // Drops the members SetUp registered, so the positions below come from the family's own
    // registration alone.
    Function_Free();
    InitGraphicFunctions();
    int display = -1, first = -1, last = -1;
    ASSERT_TRUE(Function_Find("display_get_width", &display));
    ASSERT_TRUE(Function_Find("tile_add", &first));
    ASSERT_TRUE(Function_Find("tile_layer_depth", &last));
    EXPECT_LT(display, first);
    // 35 members in one unbroken block put the last one 34 places after the first; the next check
    // shows that nothing follows them.
    EXPECT_EQ(last, first + 34);
    EXPECT_EQ(last, FunctionTableCount - 1);
}

TEST_F(TileBuiltins, AddedTilesCarryTheirDefaultsAndAnswerTheGetters) {
    const int id = Add(12.5, 20, 100, 16, 8);
    EXPECT_GT(id, 0);
    EXPECT_EQ(Num("tile_exists", {double(id)}), 1);
    EXPECT_EQ(Num("tile_get_alpha", {double(id)}), 1);
    // 16777215 is 0xFFFFFF, white.
    EXPECT_EQ(Num("tile_get_blend", {double(id)}), 16777215);
    EXPECT_EQ(Num("tile_get_visible", {double(id)}), 1);
    EXPECT_EQ(Num("tile_get_x", {double(id)}), 12.5);
    EXPECT_EQ(Num("tile_get_width", {double(id)}), 16);
    EXPECT_EQ(Num("tile_get_height", {double(id)}), 8);
    EXPECT_EQ(Num("tile_get_depth", {double(id)}), 100);
    EXPECT_EQ(Num("tile_get_xscale", {double(id)}), 1);
    EXPECT_EQ(Num("tile_get_background", {double(id)}), background);
    EXPECT_EQ(Num("tile_get_count", {}), 1);
    EXPECT_EQ(Num("tile_get_id", {0}), id);
    EXPECT_EQ(Num("tile_get_id", {1}), -1) << "the tile count is past the end";
    EXPECT_EQ(Num("tile_get_id", {-1}), -1);
    // This adds a second tile, which is why the count at the end of the test is 2 after the
    // refused tile_add.
    EXPECT_EQ(Add(0, 0, 0) - id, 1) << "ids come from one counter";

    // A background that does not exist: reported, -1, nothing added.
    EXPECT_EQ(Num("tile_add", {99, 0, 0, 16, 16, 0, 0, 0}), -1);
    EXPECT_NE(LastError().find("Background does not exist."), std::string::npos);
    EXPECT_EQ(Num("tile_get_count", {}), 2);
}

TEST_F(TileBuiltins, SettersChangeTheTileAndMissingTilesAreReported) {
    const int id = Add(0, 0, 10);
    // The argument lists are vectors of double, and a braced list doesn't accept an int variable
    // there without a cast.
    const double t = id;
    Call("tile_set_position", {t, 5, 6});
    // A fraction below one half, to show that it reads back as 0 and isn't stored as given.
    Call("tile_set_visible", {t, 0.4});
    // The table holds a single background, yet the setter takes 42 and the getter returns it; only
    // tile_add checks that the background exists.
    Call("tile_set_background", {t, 42});
    Call("tile_set_region", {t, 1, 2, 3, 4});
    Call("tile_set_depth", {t, -5});
    Call("tile_set_scale", {t, 2, -1});
    Call("tile_set_blend", {t, 255});
    Call("tile_set_alpha", {t, 0.25});
    const struct {
        const char* getter;
        double value;
    } expected[] = {{"tile_get_x", 5},         {"tile_get_y", 6},     {"tile_get_visible", 0},
                    {"tile_get_background", 42}, {"tile_get_left", 1}, {"tile_get_top", 2},
                    {"tile_get_width", 3},     {"tile_get_height", 4}, {"tile_get_depth", -5},
                    {"tile_get_xscale", 2},    {"tile_get_yscale", -1}, {"tile_get_blend", 255},
                    {"tile_get_alpha", 0.25}};
    for (const auto& e : expected) EXPECT_EQ(Num(e.getter, {t}), e.value) << e.getter;

    // t + 1 is an id not handed out yet, as ids count up by one and this room has had one tile.
    for (const char* getter : {"tile_get_x", "tile_get_alpha", "tile_get_visible"}) {
        // Cleared on each round, or the message of the previous getter would satisfy the check.
        Error_ResetState();
        EXPECT_EQ(Num(getter, {t + 1}), 0) << getter;
        EXPECT_NE(LastError().find("Tile does not exist."), std::string::npos) << getter;
    }
    Error_ResetState();
    Call("tile_set_depth", {t + 1, 77});
    EXPECT_NE(LastError().find("Tile does not exist."), std::string::npos);
    EXPECT_EQ(Num("tile_get_depth", {t}), -5) << "a setter of a missing tile changes nothing";
    EXPECT_EQ(Num("tile_exists", {t + 1}), 0);

    Call("tile_delete", {t});
    EXPECT_EQ(Num("tile_exists", {t}), 0);
    EXPECT_EQ(Num("tile_get_count", {}), 0);
    Error_ResetState();
    Call("tile_delete", {t});
    EXPECT_NE(LastError().find("Tile does not exist."), std::string::npos);
}

TEST_F(TileBuiltins, IdListsInArrayOrder) {
    bool undefined = false;
    EXPECT_TRUE(Ids("tile_get_ids", {}, &undefined).empty());
    EXPECT_TRUE(undefined) << "a room without tiles gives undefined";
    EXPECT_TRUE(Ids("tile_get_ids_at_depth", {5}, &undefined).empty());
    EXPECT_TRUE(undefined);

    const int a = Add(0, 0, 5), b = Add(0, 0, 7), c = Add(0, 0, 5);
    // The ids come in the order the tiles were added, not grouped by depth: b, at depth 7, stays
    // between a and c.
    EXPECT_EQ(Ids("tile_get_ids", {}, &undefined), (std::vector<double>{double(a), double(b), double(c)}));
    EXPECT_EQ(Ids("tile_get_ids_at_depth", {5}, &undefined), (std::vector<double>{double(a), double(c)}));
    // Differs from the empty room above: with tiles present but none at this depth the result is
    // an array holding 0, which is no tile's id, and not undefined.
    EXPECT_EQ(Ids("tile_get_ids_at_depth", {6}, &undefined), (std::vector<double>{0})) << "no match: one 0";

    // With an argument the list is refused.
    Error_ResetState();
    EXPECT_TRUE(Ids("tile_get_ids", {1}, &undefined).empty());
    EXPECT_TRUE(undefined);
    EXPECT_NE(LastError().find("Incorrect argument count"), std::string::npos);
}

TEST_F(TileBuiltins, LayerMembersActOnEveryTileOfTheirDepth) {
    // c lies at another depth and is the control: each layer call must leave it as it is.
    const int a = Add(0, 0, 5), b = Add(32, 0, 5), c = Add(0, 0, 9);
    Call("tile_layer_hide", {5});
    EXPECT_EQ(Num("tile_get_visible", {double(a)}), 0);
    EXPECT_EQ(Num("tile_get_visible", {double(b)}), 0);
    EXPECT_EQ(Num("tile_get_visible", {double(c)}), 1);
    Call("tile_layer_show", {5});
    EXPECT_EQ(Num("tile_get_visible", {double(b)}), 1);

    // Adds to the positions: b goes from x 32 to 35 and a from y 0 to -2. The points searched
    // below depend on this, as b now covers x 35 to 50 and y -2 to 13.
    Call("tile_layer_shift", {5, 3, -2});
    EXPECT_EQ(Num("tile_get_x", {double(b)}), 35);
    EXPECT_EQ(Num("tile_get_y", {double(a)}), -2);
    EXPECT_EQ(Num("tile_get_x", {double(c)}), 0);

    // (40, 5) lies in b only; (20, 5) in none of depth 5 (a ends at 19).
    EXPECT_EQ(Num("tile_layer_find", {5, 40, 5}), b);
    EXPECT_EQ(Num("tile_layer_find", {5, 20, 5}), -1);
    EXPECT_EQ(Num("tile_layer_find", {9, 1, 1}), c);

    // Moves both tiles from depth 5 to 6, so the calls after it must name 6 to reach them.
    Call("tile_layer_depth", {5, 6});
    EXPECT_EQ(Num("tile_get_depth", {double(a)}), 6);
    // Deletes by point within the depth: (40, 5) hits b, while a, at x 3 to 18, survives until the
    // whole layer is deleted.
    Call("tile_layer_delete_at", {6, 40, 5});
    EXPECT_EQ(Num("tile_exists", {double(b)}), 0);
    EXPECT_EQ(Num("tile_exists", {double(a)}), 1);
    Call("tile_layer_delete", {6});
    EXPECT_EQ(Num("tile_exists", {double(a)}), 0);
    EXPECT_EQ(Num("tile_get_count", {}), 1);
    // c was at index 2 and is now at 0, so deleting closes the gaps in the tile array.
    EXPECT_EQ(Num("tile_get_id", {0}), c);
}

}  // namespace

}  // namespace test_tile_builtins
