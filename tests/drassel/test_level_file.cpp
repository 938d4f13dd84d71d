// Level files: what save_level writes, what load_level reads back in its
// editor and play forms, and files written by hand.
#include <set>

#include "test_level_fixture.h"
#include "game/scripts/variants/variants.h"

namespace test_level_file {

namespace {

using namespace leveltest;

// Editor load or play load of a file, as the editor.
Value Load(const Value& editor, const std::string& path, bool editorLoad) {
    // The result is carried out through a captured local, since the load runs inside the callback
    // given to As. That callback makes the editor the current instance, which the editor form of
    // the load needs in order to fill the editor's own arrays.
    Value r;
    As(editor, [&] { r = game::load_level(path, editorLoad); });
    return r;
}

// Returns what save_level returns, which the tests below expect to be the path they passed in.
Value Save(const Value& editor, const std::string& path) {
    Value r;
    As(editor, [&] { r = game::save_level(path); });
    return r;
}

// Build fills a room through the editor's variables, and the tests then save it, empty the room
// with Clear and load the file again. What a test expects after a load goes back to the numbers
// set in Build, so changing one there means changing the expected records and values too.
class LevelFile : public LevelTest {
protected:
    // A level with every family, moving blocks with waypoints, the three
    // kinds of trigger links, custom variants and a spawner of a custom enemy.
    void Build() {
        // Run as the editor, so that kit::self is the editor and new_custom_object adds its rows
        // to the editor's customObjects.
        As(editor, [] {
            kit::self[var::mapWidth] = 2048;
            kit::self[var::mapHeight] = 1024;
            // Three decimals on purpose: the file keeps two, so this is written as 12.25 and the
            // play load must build its terrain colour from 12.25.
            kit::self[var::miscOptions](0, 0) = 12.254;
            // Row 2 describes the backdrop: type 0 in the first cell, then the three parts of its
            // colour. The play load turns them into backdrop 0 with the colour 10, 20, 30.
            kit::self[var::miscOptions](2, 0) = 0;
            kit::self[var::miscOptions](2, 1) = 10;
            kit::self[var::miscOptions](2, 2) = 20;
            kit::self[var::miscOptions](2, 3) = 30;
            // Row 3 holds the clouds: 2 becomes the camera's clouds and -5 its cloudSpeed, which
            // also shows that a negative setting survives the file.
            kit::self[var::miscOptions](3, 0) = 2;
            kit::self[var::miscOptions](3, 1) = -5;
            // blockType must be set before each call, because the new row takes its type from it.
            // The three calls give rows whose first cells are 1, 14 and 10.
            kit::self[var::blockType] = 1;
            game::new_custom_object();  // row 0: a damaging block, number 0
            kit::self[var::customObjects](0, 4) = 42;
            kit::self[var::blockType] = 14;
            game::new_custom_object();  // row 1: an enemy, made a "Combo Guy"
            // Column 1 selects the kind within the enemy family and so the section the row is
            // saved under: with 1 it goes to obj_enePunch1 instead of obj_enePunch0. The
            // properties start at column 4, after type, kind, number and name.
            kit::self[var::customObjects](1, 1) = 1;
            kit::self[var::customObjects](1, 4) = 2.5;
            kit::self[var::blockType] = 10;
            game::new_custom_object();  // row 2: a spring
            kit::self[var::customObjects](2, 4) = 12;
        });
        // The last argument of Place is the editor id. Links in the file name their target by
        // object and this id, so the ids differ from zero where a mix-up should show.
        block = Place(obj::obj_block, 96, 160, 4);
        Set(block, var::image_xscale, 2);
        hit = Place(obj::obj_blockHit, 128, 160, 0);
        // custom is the variant's number within its family, not its row in customObjects. The
        // enemy and the spring below also use 0, although their variants sit in rows 1 and 2.
        Set(hit, var::custom, 0);
        movers[0] = Place(obj::obj_movingHit, 300, 300, 0);
        Set(movers[0], var::custom, 0);
        movers[1] = Place(obj::obj_movingBlock, 400, 300, 0);
        // Two routes, one for each moving block. In movingPoints a row holds the block in column
        // 0, the number of waypoints in column 1 and the waypoints themselves from column 2 on.
        // The num of the block and of its waypoints must equal that row.
        for (int b = 0; b < 2; ++b) {
            const Value m = movers[b];
            Set(m, var::num, b);
            Set(m, var::spd, 2 + b);
            Set(m, var::mode, 1);
            Set(m, var::invert, b);
            Set(m, var::movement, 1);
            Set(m, var::startingPoint, 1);
            kit::of(editor)[var::movingPoints](b, 0) = m;
            kit::of(editor)[var::movingPoints](b, 1) = 2;
            for (int p = 0; p < 2; ++p) {
                // The id 2 * b + p runs through 0, 1, 2 and 3, so that waypoints of different
                // routes never share one.
                const Value w = Place(obj::obj_movingPoint, 300 + 100 * b, 300 + 50 * p, 2 * b + p);
                Set(w, var::num, b);
                Set(w, var::pos, p);
                kit::of(editor)[var::movingPoints](b, 2 + p) = w;
            }
        }
        door = Place(obj::obj_door, 256, 192, 3);
        Set(door, var::unlocked, 0);
        const Value hide = Place(obj::obj_blockHide, 32, 32, 0);
        Set(hide, var::reveal, 1);
        Set(hide, var::justOnce, 0);
        enemy = Place(obj::obj_enePunch1, 500, 100, 0);
        Set(enemy, var::custom, 0);
        Set(enemy, var::facing, -1);
        const Value spawn = Place(obj::obj_spawn, 64, 64, 0);
        Set(spawn, var::spawn, 2);
        spawner = Place(obj::obj_cpuSpawn, 600, 100, 0);
        // Values in the order of the variables listed next, which is also the order at the end of
        // the saved record. The last, spawnType 5, selects the first custom enemy, here the row
        // with 2.5.
        const double spawnerFields[] = {1, 1, 10, 5, 60, 5};
        const kit::OwnVar spawnerVars[] = {var::facing, var::spawning, var::tSpnMax,
                                           var::aSpnMax, var::spnSpeed, var::spawnType};
        for (int k = 0; k < 6; ++k) Set(spawner, spawnerVars[k], spawnerFields[k]);
        const Value items = Place(obj::obj_spawnItem, 700, 100, 0);
        Set(items, var::justOnce, 0);
        Set(items, var::spawnDelay, 3600);
        Set(items, var::item, 3);
        Set(items, var::initialSpawn, 1);
        const Value brick = Place(obj::obj_decoBrick, 40, 40, 0);
        Set(brick, var::layer, 2);
        spring = Place(obj::obj_spring, 800, 100, 0);
        Set(spring, var::custom, 0);
        breakable = Place(obj::obj_blockDestroy, 820, 100, 5);
        vanish = Place(obj::obj_blockVanish, 840, 100, 1);
        button = Place(obj::obj_triggerButton, 860, 100, 7);
        Set(button, var::justOnce, 1);
        // Each row of triggeredObjects is one link: the target instance and a number that goes
        // with it. Two targets with different ids and numbers would reveal swapped rows or
        // columns.
        kit::of(button)[var::triggeredObjects](0, 0) = door;
        kit::of(button)[var::triggeredObjects](0, 1) = 1;
        kit::of(button)[var::triggeredObjects](1, 0) = spring;
        kit::of(button)[var::triggeredObjects](1, 1) = 2;
        chain = Place(obj::obj_triggerChain, 880, 100, 0);
        // A chain has a single cause, kept in two plain variables, while the hub below keeps its
        // causes as rows of an array.
        Set(chain, var::causeObject, breakable);
        Set(chain, var::causeType, 0);
        hub = Place(obj::obj_triggerHub, 900, 100, 0);
        // A hub row holds the cause, its type and a third value. The third is not written to the
        // file: the row set to 1 here must come back from a load as 0.
        kit::of(hub)[var::causeObjects](0, 0) = breakable;
        kit::of(hub)[var::causeObjects](0, 1) = 0;
        kit::of(hub)[var::causeObjects](0, 2) = 1;
        kit::of(hub)[var::causeObjects](1, 0) = vanish;
        kit::of(hub)[var::causeObjects](1, 1) = 1;
        kit::of(hub)[var::causeObjects](1, 2) = 0;
        Place(obj::obj_goal, 950, 100, 0);
    }
    // Two overloads are needed because an instance's own variables and the built-in ones, such as
    // image_xscale, have different key types.
    static void Set(const Value& i, kit::OwnVar v, const Value& value) { kit::of(i)[v] = value; }
    static void Set(const Value& i, kit::BuiltinVar v, const Value& value) { kit::of(i)[v] = value; }
    // Empties the room of everything a load makes.
    void Clear() {
        // TearDown is called by hand here and the framework calls it again after the test, so it
        // has to bear running twice. new_level then resets the editor, so that nothing left over
        // from Build can make a later load look right.
        TearDown();
        As(editor, [] { game::new_level(); });
    }
    // The instances placed by Build, kept for setting up links. After Clear the tests find the
    // loaded instances afresh with Exactly, because a load creates new ones.
    Value block, hit, movers[2], door, enemy, spawner, spring, breakable, vanish, button, chain, hub;
};

// Saves without calling Build, so the file shows the defaults and the full set of sections. The
// counts are exact: a new stored type or general setting must be matched here.
TEST_F(LevelFile, AnEmptyLevelHoldsGeneralAndATotalOfZeroPerStoredType) {
    EXPECT_EQ(Save(editor, "empty.dlv"), Value("empty.dlv"));
    const auto e = Entries("empty.dlv");
    std::set<std::string> sections;
    int general = 0;
    // An entry's key joins section and key with a tilde, so "general~mapWidth" splits into
    // "general" and "mapWidth".
    for (const auto& [k, v] : e) {
        const std::string section = k.substr(0, k.find('~')), key = k.substr(k.find('~') + 1);
        sections.insert(section);
        if (section == "general")
            ++general;
        else
            EXPECT_TRUE(key == "total" && v == "0") << k << "=" << v;
    }
    EXPECT_EQ(general, 18);
    // The section general plus 94 stored types, each present even when the room holds none of its
    // objects.
    EXPECT_EQ(sections.size(), 95u);
    EXPECT_EQ(e.at("general~mapWidth"), "704");
    EXPECT_EQ(e.at("general~terrainColor2_2"), "152");
    EXPECT_EQ(e.at("general~bdType"), "1");
    // A parent object can have a section of its own, as obj_parentTerrain does, but the root
    // obj_parentGame has none.
    EXPECT_TRUE(sections.count("obj_parentTerrain") && sections.count("obj_collisionBox"));
    EXPECT_FALSE(sections.count("obj_triggerWeight") || sections.count("obj_hint") || sections.count("obj_parentGame"));
}

TEST_F(LevelFile, RecordsLinksAndVariantsAreWrittenAsTheFormatSays) {
    Build();
    Save(editor, "level.dlv");
    const auto e = Entries("level.dlv");
    // A record starts with the editor id, the variant (-1 for none) and the position; the object's
    // own fields come after the first seven values. For the door that is a single one, the
    // unlocked value 0 at the end.
    EXPECT_EQ(e.at("obj_door~0"), "3,-1,256,192,0,1,1,0");
    EXPECT_EQ(e.at("obj_door~total"), "1");
    EXPECT_EQ(e.at("obj_block~0"), "4,-1,96,160,0,2,1");
    EXPECT_EQ(e.at("obj_cpuSpawn~0"), "0,-1,600,100,0,1,1,1,1,10,5,60,5");
    // After the seven common values come num 0, spd 2, mode 1, invert 0, movement 1, the waypoint
    // count 2 and the starting point 1. The count comes from the editor's movingPoints, not from
    // the block.
    EXPECT_EQ(e.at("obj_movingHit~0"), "0,0,300,300,0,1,1,0,2,1,0,1,2,1");
    EXPECT_EQ(e.at("obj_movingPoint~total"), "4");
    EXPECT_EQ(e.at("obj_triggerButton~0"), "7,-1,860,100,0,1,1,1");
    EXPECT_EQ(e.at("obj_triggerButton~7l"), "2,obj_door,3,1,obj_spring,0,2");
    // Links are stored under the editor id followed by "l". The value gives the number of links,
    // then for each one the target's object name, its editor id and the link's number: door 3 with
    // 1, spring 0 with 2.
    EXPECT_EQ(e.at("obj_triggerChain~0c"), "1,obj_blockDestroy,5,0");
    EXPECT_EQ(e.at("obj_triggerHub~0c"), "2,obj_blockDestroy,5,0,obj_blockVanish,1,1");
    // The hub and the chain were given causes but no targets, and an object without targets gets
    // no link entry at all, not one with a count of 0.
    EXPECT_EQ(e.count("obj_triggerHub~0l"), 0u);
    EXPECT_EQ(e.count("obj_triggerChain~0l"), 0u);
    // Variants are stored under "c" and a number. The value holds the row in customObjects, the
    // kind, the number within the family, the name and the properties, each followed by a comma.
    // The type is not in it, since the section implies it.
    EXPECT_EQ(e.at("obj_blockHit~c0"), "0,0,0,Custom Single Directional 1,42,5,15,1,1,");
    // Only the first 29 characters are compared, which reach through the first property. The
    // fraction 2.5 is written with two decimals as 2.50, while the whole 12 of the spring stays
    // 12.
    EXPECT_EQ(e.at("obj_enePunch1~c0").substr(0, 29), "1,1,0,Custom Punch Guy 1,2.50");
    EXPECT_EQ(e.at("obj_spring~c0"), "2,0,0,Custom Spring 1,12,");
    EXPECT_EQ(e.count("obj_enePunch0~c0"), 0u);
    EXPECT_EQ(e.at("general~terrainColor1_0"), "12.25");
    EXPECT_EQ(e.at("general~clouds1"), "-5");
}

TEST_F(LevelFile, EditorLoadGivesBackTheSameLevel) {
    Build();
    Save(editor, "level.dlv");
    Clear();
    EXPECT_EQ(Load(editor, "level.dlv", true), Value(1));
    EXPECT_EQ(drassel::LastError(), "");
    // The editor form of the load builds only the level; the camera and the controller belong to
    // the play form.
    EXPECT_FALSE(kit::truthy(bi::instance_exists(obj::obj_camera)));
    EXPECT_FALSE(kit::truthy(bi::instance_exists(obj::obj_game)));
    // A second save is the broadest check: whatever the first file held and the load dropped or
    // altered would show as a difference between the two files.
    Save(editor, "again.dlv");
    // The same entries; records may be numbered in another order (the order
    // in which the room yields the instances).
    EXPECT_EQ(Canonical(Entries("again.dlv")), Canonical(Entries("level.dlv")));
    InGame g;
    EXPECT_EQ(Ed(var::mapWidth), Value(2048));
    EXPECT_EQ(kit::global[var::room_height].get(), Value(1024));
    // objectInfo must have one row for each level object in the room, so its height is compared
    // with the number of instances found under the root.
    EXPECT_EQ(bi::array_height_2d(Ed(var::objectInfo)), Value(All(obj::obj_parentGame).size()));
    const Value custom = Ed(var::customObjects);
    EXPECT_EQ(custom.at(0, 0), Value(1));
    EXPECT_EQ(custom.at(1, 0), Value(14));
    EXPECT_EQ(custom.at(2, 0), Value(10));
    EXPECT_EQ(custom.at(1, 3), Value("Custom Punch Guy 1"));
    const Value moving = Ed(var::movingPoints);
    // The loaded routes must refer to the new instances. Column 3 is the second waypoint, so its
    // pos is 1, while the block in column 0 carries the number of its row.
    for (int b = 0; b < 2; ++b) {
        EXPECT_EQ(moving.at(b, 1), Value(2));
        EXPECT_EQ(V(moving.at(b, 0), var::num), Value(b));
        EXPECT_EQ(V(moving.at(b, 0), var::active), Value(0));
        EXPECT_EQ(V(moving.at(b, 3), var::pos), Value(1));
        EXPECT_EQ(V(moving.at(b, 3), var::object_index), Value(obj::obj_movingPoint));
    }
    const Value hubs = Exactly(obj::obj_triggerHub)[0];
    const Value vanishing = Exactly(obj::obj_blockVanish)[0];
    EXPECT_EQ(kit::of(hubs)[var::causeObjects](1, 0).get(), vanishing);
    EXPECT_EQ(kit::of(hubs)[var::causeObjects](0, 2).get(), Value(0));
    // Editor look: moving blocks in front of terrain.
    EXPECT_EQ(V(Exactly(obj::obj_movingHit)[0], var::depth), Value(-50));
    EXPECT_EQ(V(Exactly(obj::obj_blockHit)[0], var::depth), Value(-40));
}

// Here load_level is called directly and not as the editor, so the play form has to work from the
// file alone. Each expected value goes back to a number set in Build.
TEST_F(LevelFile, PlayLoadBuildsTheRoomCameraAndControllerAndAppliesVariantsAndLinks) {
    Build();
    Save(editor, "level.dlv");
    Clear();
    InGame g;
    EXPECT_EQ(game::load_level("level.dlv", false), Value(1));
    EXPECT_EQ(drassel::LastError(), "");
    ASSERT_EQ(All(obj::obj_camera).size(), 1u);
    ASSERT_EQ(All(obj::obj_game).size(), 1u);
    const Value camera = All(obj::obj_camera)[0];
    EXPECT_EQ(V(camera, var::backdrop), Value(0));
    EXPECT_EQ(V(camera, var::backdropColor), bi::make_colour_rgb(10, 20, 30));
    EXPECT_EQ(V(camera, var::clouds), Value(2));
    EXPECT_EQ(V(camera, var::cloudSpeed), Value(-5));
    EXPECT_EQ(kit::global[var::room_width].get(), Value(2048));
    EXPECT_EQ(kit::global[var::terrainColor][1].get(), bi::make_colour_rgb(12.25, 0, 50));
    // Variants: the spring, the damaging block and its moving form, the enemy.
    EXPECT_EQ(V(Exactly(obj::obj_spring)[0], var::bounce), Value(12));
    // The still block and its moving form both have custom 0 and must both get 42 from the one
    // variant saved under obj_blockHit.
    EXPECT_EQ(V(Exactly(obj::obj_blockHit)[0], var::damage), Value(42));
    EXPECT_EQ(V(Exactly(obj::obj_movingHit)[0], var::damage), Value(42));
    const Value punch = Exactly(obj::obj_enePunch1)[0];
    EXPECT_EQ(V(punch, var::vxMax), Value(2.5));
    EXPECT_EQ(V(punch, var::facing), Value(-1));
    const Value spawns = Exactly(obj::obj_cpuSpawn)[0];
    // spawnStats follows the layout of a variant row, except that element 0 is the enemy's object
    // and not its type number. Element 4 is therefore the first property, the 2.5 that the placed
    // enemy has as vxMax.
    EXPECT_EQ(kit::of(spawns)[var::spawnStats][0].get(), Value(obj::obj_enePunch1));
    EXPECT_EQ(kit::of(spawns)[var::spawnStats][4].get(), Value(2.5));
    // Links become instance ids of the right objects.
    const Value buttons = Exactly(obj::obj_triggerButton)[0];
    // The file names the target as obj_door with id 3, and the load has to turn that into the new
    // door instance. The link's number beside it is kept unchanged.
    EXPECT_EQ(kit::of(buttons)[var::triggeredObjects](0, 0).get(), Exactly(obj::obj_door)[0]);
    EXPECT_EQ(kit::of(buttons)[var::triggeredObjects](1, 0).get(), Exactly(obj::obj_spring)[0]);
    EXPECT_EQ(kit::of(buttons)[var::triggeredObjects](1, 1).get(), Value(2));
    EXPECT_EQ(V(Exactly(obj::obj_triggerChain)[0], var::causeObject), Exactly(obj::obj_blockDestroy)[0]);
    const Value movingBlock = Exactly(obj::obj_movingBlock)[0];
    // This is the second route's block: it was placed at x 400 and its speed is 2 + 1 = 3.
    EXPECT_EQ(V(movingBlock, var::initialX), Value(400));
    EXPECT_EQ(V(movingBlock, var::spd), Value(3));
    EXPECT_EQ(V(movingBlock, var::depth), Value(-40));  // play look
    EXPECT_EQ(V(Exactly(obj::obj_blockHit)[0], var::depth), Value(-50));
}

// The path is given with a backslash and looked up with a forward slash, so both forms must lead
// to the same file in the subfolder.
TEST_F(LevelFile, TheEditorsTemporaryFileRoundTrips) {
    Place(obj::obj_block, 96, 160, 4);
    EXPECT_EQ(Save(editor, "Temp\\Level1.dlv"), Value("Temp\\Level1.dlv"));
    EXPECT_TRUE(drassel::SaveFileExists("Temp/Level1.dlv"));
    Clear();
    EXPECT_EQ(Load(editor, "Temp\\Level1.dlv", true), Value(1));
    EXPECT_EQ(Exactly(obj::obj_block).size(), 1u);
}

// A missing file gives 0 and a log message. It must be noticed before the room is built, since
// neither a camera nor a controller may be left behind.
TEST_F(LevelFile, AMissingFileLoadsNothing) {
    InGame g;
    EXPECT_EQ(game::load_level("no such level.dlv", false), Value(0));
    EXPECT_NE(drassel::Log().find("There's a fuckin problem with no such level.dlv"), std::string::npos);
    EXPECT_FALSE(kit::truthy(bi::instance_exists(obj::obj_camera)));
    EXPECT_FALSE(kit::truthy(bi::instance_exists(obj::obj_game)));
}

// The examples of the format, written by hand.
TEST_F(LevelFile, HandWrittenFilesLoadToTheirValues) {
    InGame g;
    // With only the width in the file, everything else must come from the load's own defaults, for
    // example a height of 1600 and backdrop 1.
    WriteFile("a.dlv", {{"general", "mapWidth", "2048"}});
    EXPECT_EQ(game::load_level("a.dlv", false), Value(1));
    const Value camera = All(obj::obj_camera)[0];
    EXPECT_EQ(kit::global[var::room_width].get(), Value(2048));
    EXPECT_EQ(kit::global[var::room_height].get(), Value(1600));
    EXPECT_EQ(V(camera, var::backdrop), Value(1));
    EXPECT_EQ(V(camera, var::tod), Value(0));
    EXPECT_EQ(V(camera, var::todc), Value(0));
    EXPECT_EQ(V(camera, var::fog), Value(0));
    EXPECT_EQ(kit::global[var::terrainColor][1].get(), bi::make_colour_rgb(0, 0, 50));
    EXPECT_EQ(kit::global[var::terrainColor][0].get(), bi::make_colour_rgb(50, 50, 152));
    // One backdrop case: the general entries to write and the camera values to expect. A negative
    // number means that the value is not checked for this case.
    struct Sky {
        std::vector<Entry> general;
        double colour, tod, todc;
    };
    // In the first case no colour parts are given and each becomes 128; in the second only the
    // first part is replaced, by 255. The third uses backdrop type 1, where the settings drive tod
    // and todc instead of a colour.
    const Sky skies[] = {
        {{{"general", "bdType", "0"}}, bi::make_colour_rgb(128, 128, 128).real(), -1, -1},
        {{{"general", "bdType", "0"}, {"general", "bdSettings0", "255"}}, bi::make_colour_rgb(255, 128, 128).real(), -1,
         -1},
        {{{"general", "bdType", "1"}, {"general", "bdSettings0", "60"}, {"general", "bdSettings1", "90"}}, -1, 2, 0.005},
    };
    for (const Sky& s : skies) {
        // The camera of the previous load has to go first, or the first camera found below could
        // be the old one.
        TearDown();
        WriteFile("b.dlv", s.general);
        game::load_level("b.dlv", false);
        const Value c = All(obj::obj_camera)[0];
        if (s.colour >= 0) {
            EXPECT_EQ(V(c, var::backdropColor), Value(s.colour));
        }
        if (s.tod >= 0) {
            EXPECT_EQ(V(c, var::tod), Value(s.tod));
        }
        if (s.todc >= 0) {
            EXPECT_EQ(V(c, var::todc), Value(s.todc));
        }
    }
    TearDown();
    // An uneven file on purpose: the route numbers do not start at 0, the waypoint count of 4
    // exceeds the single waypoint present, and the springs announce a total of 3 but skip record
    // 1, so only two may appear.
    WriteFile("c.dlv", {{"obj_block", "total", "1"},
                        {"obj_block", "0", "4,-1,96,160,0,2,1"},
                        {"obj_movingBlock", "total", "1"},
                        {"obj_movingBlock", "0", "0,-1,32,32,0,1,1,3,2,1,0,1,4,2"},
                        {"obj_movingPoint", "total", "1"},
                        {"obj_movingPoint", "0", "1,-1,64,32,0,1,1,3,2"},
                        {"obj_spring", "total", "3"},
                        {"obj_spring", "0", "0,-1,0,0,0,1,1"},
                        {"obj_spring", "2", "1,-1,0,0,0,1,1"},
                        {"obj_blockHit", "c0", "2,1,1,Hot,5,0,"},
                        {"obj_blockHit", "total", "1"},
                        {"obj_blockHit", "0", "0,1,16,16,0,1,1"}});
    As(editor, [] { EXPECT_EQ(game::load_level("c.dlv", true), Value(1)); });
    const Value b = Exactly(obj::obj_block)[0];
    EXPECT_EQ(V(b, var::x), Value(96));
    EXPECT_EQ(V(b, var::y), Value(160));
    EXPECT_EQ(V(b, var::editorID), Value(4));
    EXPECT_EQ(V(b, var::custom), Value(-1));
    EXPECT_EQ(V(b, var::image_xscale), Value(2));
    const Value m = Exactly(obj::obj_movingBlock)[0];
    // Row 3 of a file with one route becomes row 0; its one waypoint (pos 2)
    // becomes the route's first, and the starting point one of its waypoints.
    const double moving[] = {0, 2, 1, 0, 1, 0, 32, 32, 0};
    const kit::OwnVar movingVars[] = {var::num, var::spd, var::mode, var::invert, var::movement,
                                      var::startingPoint, var::initialX, var::initialY, var::active};
    for (int k = 0; k < 9; ++k) EXPECT_EQ(V(m, movingVars[k]), Value(moving[k])) << k;
    const Value points = Ed(var::movingPoints);
    EXPECT_EQ(bi::array_height_2d(points), Value(1));
    EXPECT_EQ(points.at(0, 0), m);
    // The route's length is the number of waypoints really found, 1, and not the 4 that the
    // block's record claims.
    EXPECT_EQ(points.at(0, 1), Value(1));
    EXPECT_EQ(points.at(0, 2), Exactly(obj::obj_movingPoint)[0]);
    EXPECT_EQ(V(Exactly(obj::obj_movingPoint)[0], var::pos), Value(0));
    EXPECT_EQ(Exactly(obj::obj_spring).size(), 2u);
    // Rows of objectInfo in section order, without gaps.
    const Value info = Ed(var::objectInfo);
    // One block, one moving block, one waypoint, two springs and one damaging block make six rows;
    // the absent spring record leaves no empty row.
    EXPECT_EQ(bi::array_height_2d(info), Value(6));
    EXPECT_EQ(info.at(0, 0), b);
    EXPECT_EQ(info.at(3, 1), Value(0));
    const Value custom = Ed(var::customObjects);
    // The leading 2 of the stored variant selects the row and is not kept as a cell. The first
    // cell is the type 1, derived from the section, and the comma at the end adds no seventh cell.
    const Value row2[] = {1, 1, 1, "Hot", 5, 0};
    EXPECT_EQ(bi::array_length_2d(custom, 2), Value(6));
    for (int j = 0; j < 6; ++j) EXPECT_EQ(custom.at(2, j), row2[j]) << j;
    // The placed block of variant 1 got row 2's values.
    EXPECT_EQ(V(Exactly(obj::obj_blockHit)[0], var::damage), Value(5));
    EXPECT_EQ(drassel::LastError(), "");
}

// Custom enemies are counted in row order across all families of variants. Rows 1 and 4 hold the
// enemies E1 and E2, so spawnType 5 means E1 and 6 means E2; the block and spring rows between
// them do not count.
TEST_F(LevelFile, SpawnersTakeTheirCustomEnemyByRowOrder) {
    InGame g;
    WriteFile("s.dlv", {{"obj_blockHit", "c0", "0,0,0,A,1,"},
                        {"obj_enePunch0", "c0", "1,0,0,E1,7,"},
                        {"obj_blockHit", "c1", "2,0,1,B,1,"},
                        {"obj_spring", "c0", "3,0,0,C,1,"},
                        {"obj_enePistol", "c0", "4,3,0,E2,9,"},
                        {"obj_cpuSpawn", "total", "2"},
                        {"obj_cpuSpawn", "0", "0,-1,10,10,0,1,1,1,1,10,5,60,6"},
                        {"obj_cpuSpawn", "1", "1,-1,20,10,0,1,1,1,1,10,5,60,4"}});
    game::load_level("s.dlv", false);
    const auto spawners = Exactly(obj::obj_cpuSpawn);
    ASSERT_EQ(spawners.size(), 2u);
    // The room may yield the two spawners in either order, so each is recognised by its spawnType
    // and not by its position.
    for (const Value& s : spawners) {
        const Value stats = V(s, var::spawnStats);
        if (V(s, var::spawnType) == Value(6)) {
            EXPECT_EQ(stats[0], Value(obj::obj_enePistol));
            EXPECT_EQ(stats[3], Value("E2"));
            EXPECT_EQ(stats[4], Value(9));
        } else {
            // Type 4 lies below the custom enemies and must not pick up E2. Its spawnStats need
            // not be an array at all, so that is tested before an element is read.
            EXPECT_TRUE(!stats.is_array() || stats[0] != Value(obj::obj_enePistol));
        }
    }
}

}  // namespace

}  // namespace test_level_file
