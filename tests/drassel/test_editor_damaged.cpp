// Damaged level files in the editor: what an editor load keeps in range
// (variant numbers, spawn types, waypoint rows, trigger links), and every
// damaged file opened through a cartridge slot and walked through every
// page of the side panel with each loaded object selected.
#include <filesystem>
#include <map>
#include <random>
#include <set>

#include "editor_flow_fixture.h"
#include "game/scripts/editor/model.h"
#include "game/scripts/flow/flow.h"
#include "game/scripts/utilities/utilities.h"
#include "test_level_fixture.h"

namespace test_editor_damaged {

namespace {

namespace fs = std::filesystem;
using leveltest::Entry;
using kit::Value;
namespace var = kit::var;

// What an editor load makes of one damaged file.
class DamagedLoad : public leveltest::LevelTest {
protected:
    // Can be called more than once in a test: it tears the level down and starts a new one before
    // writing the file, so nothing of an earlier load remains. The log is cleared just before
    // load_level, so Logged sees the messages of this load alone. The second argument 1 asks for
    // the editor load; LinksAreLeftOutAsACheckOfEachInTurnLeavesThem passes 0 for a play load.
    void Load(const std::vector<Entry>& entries) {
        TearDown();
        leveltest::As(editor, [] { game::new_level(); });
        leveltest::WriteFile("damaged.dlv", entries);
        drassel::ClearLog();
        leveltest::As(editor, [] { game::load_level("damaged.dlv", 1); });
        EXPECT_EQ(drassel::LastError(), "");
    }
    // A count other than one is reported but does not stop the test. With no instance at all the
    // result is -4 (noone), so the first element of an empty list is not read.
    Value Only(int object) {
        const std::vector<Value> all = leveltest::Exactly(object);
        EXPECT_EQ(all.size(), 1u) << bi::object_get_name(object).text();
        return all.empty() ? Value(-4) : all[0];
    }
    // Every row of movingPoints: [block, count, waypoints...] with each
    // object's num and pos naming its cell.
    void ExpectWholeRoutes() {
        const Value table = Ed(var::movingPoints);
        const double rows = bi::array_height_2d(table).real();
        // A set, so a waypoint listed in two cells counts once. Its size is compared with the
        // number of placed waypoints at the end: equal sizes mean that each placed waypoint sits
        // in some row.
        std::set<double> points;
        for (double r = 0; r < rows; r += 1) {
            const Value block = table.at(r, 0);
            // A failed ASSERT leaves only this helper, not the test that called it. It also means
            // that a table with empty rows fails here, so the helper suits levels whose rows run
            // from 0 without gaps.
            ASSERT_TRUE(kit::truthy(bi::instance_exists(block))) << r;
            EXPECT_EQ(leveltest::V(block, var::num), Value(r));
            const double count = table.at(r, 1).real();
            ASSERT_GE(count, 1) << r;
            // Column 0 is the block, column 1 the count, and the waypoints start at column 2. A
            // route of 2 waypoints therefore has a length of exactly 4: no spare cells after the
            // last one and none missing.
            EXPECT_EQ(bi::array_length_2d(table, r).real(), count + 2) << r;
            for (double k = 0; k < count; k += 1) {
                const Value p = table.at(r, k + 2);
                ASSERT_TRUE(kit::truthy(bi::instance_exists(p))) << r << "," << k;
                EXPECT_EQ(leveltest::V(p, var::object_index), Value(obj::obj_movingPoint));
                EXPECT_EQ(leveltest::V(p, var::num), Value(r));
                EXPECT_EQ(leveltest::V(p, var::pos), Value(k));
                points.insert(p.real());
            }
            // startingPoint is an index into the route, so with 2 waypoints only 0 and 1 are
            // accepted.
            const Value start = leveltest::V(block, var::startingPoint);
            EXPECT_GE(start.real(), 0);
            EXPECT_LT(start.real(), count);
        }
        EXPECT_EQ(points.size(), leveltest::Exactly(obj::obj_movingPoint).size()) << "a waypoint outside every row";
        // The registry names only objects that exist.
        const Value info = Ed(var::objectInfo);
        for (double i = 0; i < bi::array_height_2d(info).real(); i += 1)
            EXPECT_TRUE(kit::truthy(bi::instance_exists(info.at(i, 0)))) << "registry row " << i;
    }
    // Searches the whole log since the last Load, so a text that should be absent must be specific
    // enough not to match another object's message.
    bool Logged(const std::string& text) { return drassel::Log().find(text) != std::string::npos; }
};

TEST_F(DamagedLoad, VariantNumbersAndSpawnTypesThatNameNothingAreDropped) {
    leveltest::InGame g;
    // The second field of an object line is its variant number. Block 0 names variant 0, which c0
    // defines; block 1 names 7, which no line defines; block 2 has text where the number belongs;
    // the door names 3 although the file defines no door variant. The spawner's last field, 9, is
    // its spawn type.
    Load({{"obj_blockHit", "c0", "0,0,2,Hot,33,"},
          {"obj_blockHit", "total", "3"},
          {"obj_blockHit", "0", "0,2,8,8,0,1,1"},
          {"obj_blockHit", "1", "1,7,40,8,0,1,1"},
          {"obj_blockHit", "2", "2,X,72,8,0,1,1"},
          {"obj_door", "total", "1"},
          {"obj_door", "0", "0,3,8,40,0,1,1,0"},
          {"obj_cpuSpawn", "total", "1"},
          {"obj_cpuSpawn", "0", "0,-1,8,72,0,1,1,1,1,10,5,60,9"}});
    // Keyed by the number from the file, so the checks below do not rest on the order in which the
    // instances are listed.
    std::map<double, Value> byId;
    for (const Value& b : leveltest::Exactly(obj::obj_blockHit)) byId[leveltest::V(b, var::editorID).real()] = b;
    ASSERT_EQ(byId.size(), 3u);
    // The number is translated, not copied: the file says 0 and the object holds 2. The damage of
    // 33 appears only in the c0 line, so it shows that the block took its values from the variant.
    EXPECT_EQ(leveltest::V(byId[0], var::custom), Value(2));
    EXPECT_EQ(leveltest::V(byId[0], var::damage), Value(33));
    // An unknown number and an unreadable one both end as -1, the value the other files here use
    // for an object without a variant. An unknown spawn type falls back to 0 instead.
    EXPECT_EQ(leveltest::V(byId[1], var::custom), Value(-1));
    EXPECT_EQ(leveltest::V(byId[2], var::custom), Value(-1));
    EXPECT_EQ(leveltest::V(Only(obj::obj_door), var::custom), Value(-1));
    EXPECT_EQ(leveltest::V(Only(obj::obj_cpuSpawn), var::spawnType), Value(0));
    EXPECT_TRUE(Logged("no custom variant 7")) << drassel::Log();
}

// Waypoint rows rebuilt from what the file holds: gaps closed, strays
// removed, a bare block given a waypoint on its start, shared numbers split.
TEST_F(DamagedLoad, WaypointRowsAreRebuiltWhole) {
    leveltest::InGame g;
    // blocks and points are the instances left after the load, not those in the file; message is a
    // part of the report that the repair must leave in the log.
    struct Case {
        const char* what;
        std::vector<Entry> entries;
        size_t blocks, points;
        const char* message;
    };
    const std::string b = "obj_movingBlock", p = "obj_movingPoint";
    // In a block line the eighth field is its row and the last two are its waypoint count and
    // starting point; in a waypoint line the last two are row and position. The first case thus
    // has row 3, a count of 3 and start 2, but waypoints only at positions 0 and 2. Two remain
    // after the gap is closed, so start 2 is out of range and is reported.
    const Case cases[] = {
        {"a gap in a route and a far row number",
         {{b, "total", "1"}, {b, "0", "0,-1,8,8,0,1,1,3,1,0,0,0,3,2"},
          {p, "total", "2"}, {p, "0", "0,-1,8,8,0,1,1,3,0"}, {p, "1", "1,-1,64,8,0,1,1,3,2"}},
         1, 2, "starting point 2"},
        {"a waypoint of no block",
         {{b, "total", "1"}, {b, "0", "0,-1,8,8,0,1,1,0,1,0,0,0,1,0"},
          {p, "total", "2"}, {p, "0", "0,-1,8,8,0,1,1,0,0"}, {p, "1", "1,-1,64,8,0,1,1,2,0"}},
         1, 1, "no moving block keeps it"},
        {"a block without waypoints",
         {{b, "total", "1"}, {b, "0", "0,-1,40,24,0,1,1,0,1,0,0,0,4,0"}},
         1, 1, "no waypoint"},
        {"two blocks on one row",
         {{b, "total", "2"}, {b, "0", "0,-1,8,8,0,1,1,0,1,0,0,0,1,0"}, {b, "1", "1,-1,80,8,0,1,1,0,1,0,0,0,1,0"},
          {p, "total", "1"}, {p, "0", "0,-1,8,8,0,1,1,0,0"}},
         2, 2, "no waypoint"},
        {"two waypoints in one cell",
         {{b, "total", "1"}, {b, "0", "0,-1,8,8,0,1,1,0,1,0,0,0,1,0"},
          {p, "total", "2"}, {p, "0", "0,-1,8,8,0,1,1,0,0"}, {p, "1", "1,-1,64,8,0,1,1,0,0"}},
         1, 1, "no moving block keeps it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case begins from an empty level because Load tears the previous one down; the
        // counts below would otherwise add up from case to case.
        Load(c.entries);
        EXPECT_EQ(leveltest::Exactly(obj::obj_movingBlock).size(), c.blocks);
        EXPECT_EQ(leveltest::Exactly(obj::obj_movingPoint).size(), c.points);
        EXPECT_TRUE(Logged(c.message)) << drassel::Log();
        // Demands rows without gaps, so the block that the first case puts on row 3 has to end up
        // on row 0.
        ExpectWholeRoutes();
    }
    // The waypoint given to a bare block lies on its start and is registered.
    Load(cases[2].entries);
    // Taken by index, so a case inserted before the third would change what is loaded here. That
    // file claims four waypoints and holds none; the single one created takes the 40, 24 of its
    // block.
    const Value point = Only(obj::obj_movingPoint);
    EXPECT_EQ(leveltest::V(point, var::x), Value(40));
    EXPECT_EQ(leveltest::V(point, var::y), Value(24));
    // Starts at -1 so that a lookup that leaves it unset cannot pass for the expected 0, the first
    // number free in a level that had no waypoint.
    Value number = -1;
    leveltest::As(editor, [&] { number = game::get_object_info(point, 0); });
    EXPECT_EQ(number, Value(0));
}

// A sound file keeps its rows, numbers and links as they are.
TEST_F(DamagedLoad, ASoundLevelLoadsUnchanged) {
    leveltest::InGame g;
    const std::string b = "obj_movingBlock", p = "obj_movingPoint";
    // Block 0 has two waypoints on row 0 and starts at index 1, block 1 has one on row 1. The
    // button's list reads as a count followed by kind, number and a value for each link: one link,
    // to moving block 1, with the value 2.
    Load({{b, "total", "2"}, {b, "0", "0,-1,8,8,0,1,1,0,1,0,0,0,2,1"}, {b, "1", "1,-1,80,8,0,1,1,1,1,0,0,0,1,0"},
          {p, "total", "3"}, {p, "0", "0,-1,8,8,0,1,1,0,0"}, {p, "1", "1,-1,40,8,0,1,1,0,1"},
          {p, "2", "2,-1,80,8,0,1,1,1,0"},
          {"obj_triggerButton", "total", "1"}, {"obj_triggerButton", "0", "0,-1,8,40,0,1,1,0"},
          {"obj_triggerButton", "0l", "1,obj_movingBlock,1,2"}});
    // Looks for the name of the loading function rather than for one message, so any report that
    // carries it fails the test, whatever it complains about.
    EXPECT_EQ(drassel::Log().find("load_level"), std::string::npos) << drassel::Log();
    ExpectWholeRoutes();
    const Value table = Ed(var::movingPoints);
    // Rows and numbers agree in this file, so row 0 must still hold block 0 and row 1 block 1; a
    // load that rebuilt sound rows in another order would show here.
    EXPECT_EQ(leveltest::V(table.at(0, 0), var::editorID), Value(0));
    EXPECT_EQ(leveltest::V(table.at(0, 0), var::startingPoint), Value(1));
    EXPECT_EQ(leveltest::V(table.at(1, 0), var::editorID), Value(1));
    const Value links = leveltest::V(Only(obj::obj_triggerButton), var::triggeredObjects);
    ASSERT_EQ(bi::array_height_2d(links).real(), 1);
    // The link is resolved to the instance itself: column 0 holds the very block that heads row 1,
    // and column 1 the value 2 from the file.
    EXPECT_EQ(links.at(0, 0), table.at(1, 0));
    EXPECT_EQ(links.at(0, 1), Value(2));
}

// Only the routes that are not whole are renumbered (after the kept rows,
// with a report); a whole route keeps the row the file gave it.
TEST_F(DamagedLoad, OnlyBrokenRoutesAreRenumbered) {
    leveltest::InGame g;
    const std::string b = "obj_movingBlock", p = "obj_movingPoint";
    // Block 0 is whole: row 2, a count of 2, positions 0 and 1. Block 1 claims three waypoints on
    // row 5 but has only positions 0 and 2, so it alone is rebuilt. Row 2 is the last kept row,
    // which makes 3 the next one.
    Load({{b, "total", "2"}, {b, "0", "0,-1,8,8,0,1,1,2,1,0,0,0,2,1"}, {b, "1", "1,-1,80,8,0,1,1,5,1,0,0,0,3,0"},
          {p, "total", "4"}, {p, "0", "0,-1,8,8,0,1,1,2,0"}, {p, "1", "1,-1,40,8,0,1,1,2,1"},
          {p, "2", "2,-1,80,8,0,1,1,5,0"}, {p, "3", "3,-1,120,8,0,1,1,5,2"}});
    std::map<double, Value> blocks;
    for (const Value& m : leveltest::Exactly(obj::obj_movingBlock)) blocks[leveltest::V(m, var::editorID).real()] = m;
    ASSERT_EQ(blocks.size(), 2u);
    const Value table = Ed(var::movingPoints);
    EXPECT_EQ(bi::array_height_2d(table).real(), 4);
    // Row 2 keeps its number, so rows 0 and 1 stay behind as empty rows. ExpectWholeRoutes would
    // reject them, which is why this test checks its rows itself.
    for (double r : {0, 1}) EXPECT_EQ(bi::array_length_2d(table, r).real(), 0) << r;
    // id is the block's number in the file, row where it must be found after the load, count how
    // many waypoints that row then has.
    const struct {
        double id, row, count;
    } rows[] = {{0, 2, 2}, {1, 3, 2}};
    for (const auto& r : rows) {
        const Value m = blocks[r.id];
        EXPECT_EQ(leveltest::V(m, var::num), Value(r.row));
        // Both directions are checked: the block's num names the row, and the row's first cell
        // names the block.
        EXPECT_EQ(table.at(r.row, 0), m);
        ASSERT_EQ(table.at(r.row, 1), Value(r.count));
        for (double k = 0; k < r.count; k += 1) {
            const Value point = table.at(r.row, k + 2);
            EXPECT_EQ(leveltest::V(point, var::num), Value(r.row));
            EXPECT_EQ(leveltest::V(point, var::pos), Value(k));
        }
    }
    // Column 3 is the second waypoint of row 3. It was at position 2 in the file and is now at 1,
    // so closing the gap kept the order of the route.
    EXPECT_EQ(leveltest::V(table.at(3, 3), var::x), Value(120));
    EXPECT_TRUE(Logged("obj_movingBlock 1: its waypoints do not match its row 5; rebuilt as row 3")) << drassel::Log();
    // The report names the block by kind and number, so the absence of this text means that the
    // whole route caused no message.
    EXPECT_FALSE(Logged("obj_movingBlock 0")) << drassel::Log();
}

// Links the editor would refuse: to the trigger itself, or closing a loop.
TEST_F(DamagedLoad, SelfLinksAndLoopsAreLeftOut) {
    leveltest::InGame g;
    const std::string ch = "obj_triggerChain", hub = "obj_triggerHub";
    // Chain 0 lists itself and chain 1 and is its own cause; chain 1 lists chain 0. The hub has
    // itself and chain 1 as causes. Only one link between the two chains and the hub's cause chain
    // 1 can stay.
    Load({{ch, "total", "2"}, {ch, "0", "0,-1,8,8,0,1,1,0"}, {ch, "1", "1,-1,40,8,0,1,1,0"},
          {ch, "0l", "2,obj_triggerChain,0,0,obj_triggerChain,1,0"},
          {ch, "0c", "1,obj_triggerChain,0,1"},
          {ch, "1l", "1,obj_triggerChain,0,0"},
          {hub, "total", "1"}, {hub, "0", "0,-1,72,8,0,1,1,0"},
          {hub, "0c", "2,obj_triggerHub,0,0,obj_triggerChain,1,0"}});
    std::map<double, Value> chains;
    for (const Value& c : leveltest::Exactly(obj::obj_triggerChain)) chains[leveltest::V(c, var::editorID).real()] = c;
    ASSERT_EQ(chains.size(), 2u);
    // A chain has a single cause, so leaving out the link to itself leaves -4, no object.
    EXPECT_EQ(leveltest::V(chains[0], var::causeObject), Value(-4));
    // Chain 0 -> chain 1 -> chain 0: the first list read keeps nothing that
    // the other already closes.
    const Value first = leveltest::V(chains[0], var::triggeredObjects);
    const Value second = leveltest::V(chains[1], var::triggeredObjects);
    // The two lists are added up so that the check holds whichever of the two opposite links is
    // kept. A sum of 2 would mean that the loop survived, 0 that both links were dropped where one
    // was enough.
    const double links = bi::array_height_2d(first).real() + bi::array_height_2d(second).real();
    EXPECT_EQ(links, 1);
    const Value causes = leveltest::V(Only(obj::obj_triggerHub), var::causeObjects);
    ASSERT_EQ(bi::array_height_2d(causes).real(), 1);
    // The hub's own entry came first in the file; the entry after it has moved up to row 0 and not
    // been lost with it.
    EXPECT_EQ(causes.at(0, 0), chains[1]);
    EXPECT_TRUE(Logged("its own cause")) << drassel::Log();
    EXPECT_TRUE(Logged("would set it off again")) << drassel::Log();
}

// Links of random levels, loops and links to themselves among them: the
// editor load keeps what a check of each link in turn keeps, each trigger
// with the lists as the triggers before it kept them (the check done here
// with sets_off on the links as a play load resolves them).
TEST_F(DamagedLoad, LinksAreLeftOutAsACheckOfEachInTurnLeavesThem) {
    leveltest::InGame g;
    // The order matters: the loop below picks the lines to write by index, where 1 is the chain
    // with its single cause, 2 the hub with a list of causes and 3 the door, which has no links of
    // its own.
    const std::vector<std::string> kinds = {"obj_triggerButton", "obj_triggerChain", "obj_triggerHub", "obj_door"};
    // "kind editorID" of a placed object.
    auto name = [](const Value& inst) {
        // Instance ids differ between the two loads that are compared, while kind and number come
        // from the file and stay the same.
        return bi::object_get_name(leveltest::V(inst, var::object_index)).text() + " " +
               bi::string(leveltest::V(inst, var::editorID)).text();
    };
    auto rowsOf = [&](const Value& table) {
        // Keeps the order of the rows, so two lists with the same targets in a different order
        // count as different.
        std::vector<std::string> out;
        for (double r = 0; r < bi::array_height_2d(table).real(); r += 1) out.push_back(name(table.at(r, 0)));
        return out;
    };
    // Every trigger's list, chain cause and hub causes, by name.
    auto links = [&] {
        std::map<std::string, std::vector<std::string>> out;
        for (const Value& t : leveltest::All(obj::obj_parentTrigger)) {
            out[name(t) + " l"] = rowsOf(leveltest::V(t, var::triggeredObjects));
            if (leveltest::V(t, var::object_index) == obj::obj_triggerChain) {
                const Value cause = leveltest::V(t, var::causeObject);
                // A chain without a living cause is entered as "none", so that a dropped cause is
                // compared too and not passed over.
                out[name(t) + " c"] = {kit::truthy(bi::instance_exists(cause)) ? name(cause) : "none"};
            }
            if (leveltest::V(t, var::object_index) == obj::obj_triggerHub)
                out[name(t) + " c"] = rowsOf(leveltest::V(t, var::causeObjects));
        }
        return out;
    };
    // The seed is fixed, so the round number in a failure message leads back to the same level on
    // the next run.
    std::mt19937 random(20261219u);
    // Takes a remainder, so n must be at least 1; list therefore passes most + 1, which also makes
    // the empty list possible.
    auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
    for (int round = 0; round < 40; ++round) {
        // Between 2 and 13 objects of each kind. With so few to choose from, links to the trigger
        // itself and loops come up often.
        const int each = 2 + static_cast<int>(pick(12));
        std::vector<Entry> entries;
        auto someone = [&] {
            return kinds[pick(kinds.size())] + "," + std::to_string(pick(static_cast<size_t>(each)));
        };
        auto list = [&](size_t most) {
            // The count comes first and must match the links that follow, for example
            // "2,obj_door,3,0,obj_triggerHub,1,0". The same target may be drawn twice.
            const size_t n = pick(most + 1);
            std::string out = std::to_string(n);
            for (size_t k = 0; k < n; ++k) out += "," + someone() + ",0";
            return out;
        };
        for (size_t k = 0; k < kinds.size(); ++k) {
            entries.push_back({kinds[k], "total", std::to_string(each)});
            for (int n = 0; n < each; ++n) {
                const std::string id = std::to_string(n);
                // Gives every object its own spot in a grid with steps of 40: object 2 of the hubs
                // stands at x 88, y 88.
                const std::string x = std::to_string(8 + 40 * n), y = std::to_string(8 + 40 * k);
                entries.push_back({kinds[k], id, id + ",-1," + x + "," + y + ",0,1,1,0"});
                if (k == 3) continue;
                entries.push_back({kinds[k], id + "l", list(4)});
                // About one chain in three is left without a cause line, so the load also meets
                // chains that have none.
                if (k == 1 && pick(3) != 0) entries.push_back({kinds[k], id + "c", "1," + someone() + ",0"});
                if (k == 2) entries.push_back({kinds[k], id + "c", list(3)});
            }
        }
        Load(entries);
        // Holds plain strings, not instances, so it stays valid after the level is torn down
        // below.
        const auto loaded = links();
        // The links as a play load resolves them, then checked in turn.
        TearDown();
        // The same file again, now with 0 as the second argument, which brings in the links
        // without leaving any out; the loop that follows does that part by hand.
        leveltest::As(editor, [] {
            game::new_level();
            game::load_level("damaged.dlv", 0);
        });
        for (const Value& t : leveltest::All(obj::obj_parentTrigger)) {
            const kit::Ref trigger = kit::of(t);
            if (trigger[var::causeObject] == t) trigger[var::causeObject] = -4;
            const Value causes = trigger[var::causeObjects];
            // Runs from the last row to the first. Deleting row j moves only the rows after it, so
            // the indexes still to be visited keep matching the rows in causes.
            for (double j = bi::array_height_2d(causes).real(); j-- > 0;)
                if (causes.at(j, 0) == t)
                    trigger[var::causeObjects] = game::delete_from_array(Value(trigger[var::causeObjects]), j, -1);
            // The full list is set aside and the trigger starts with none, so that sets_off
            // follows only links already accepted. Left in place, links not yet checked could make
            // a target look like part of a loop.
            const Value listed = trigger[var::triggeredObjects];
            trigger[var::triggeredObjects] = 0;
            Value table = 0;
            double kept = 0;
            for (double j = 0; j < bi::array_height_2d(listed).real(); j += 1) {
                const Value target = listed.at(j, 0);
                if (target == t) continue;
                // A target that already leads back to this trigger would close a loop. A target
                // that no longer exists cannot lead anywhere, so sets_off is not asked and the
                // link stays.
                if (kit::truthy(bi::instance_exists(target)) && game::model::sets_off(target, t)) continue;
                table.set(kept, 1, listed.at(j, 1));
                table.set(kept, 0, target);
                kept += 1;
                // Written back after every accepted link, because the check of the next target
                // must see it. Triggers later in the outer loop likewise see the final lists of
                // those before them.
                trigger[var::triggeredObjects] = table;
            }
        }
        EXPECT_EQ(loaded, links()) << "round " << round;
    }
}

// Blocks without waypoints get one each, numbered by the smallest numbers
// no waypoint holds (those that no block keeps count until they go).
TEST_F(DamagedLoad, NewWaypointsTakeTheSmallestFreeNumbers) {
    leveltest::InGame g;
    const std::string b = "obj_movingBlock", p = "obj_movingPoint";
    // The waypoints hold the numbers 0, 2 and 3 and stand on row 7, which no block claims. They
    // still block their numbers while the three blocks are given new ones, so these get 1, 4 and 5
    // rather than 0, 1 and 2.
    Load({{b, "total", "3"}, {b, "0", "0,-1,8,8,0,1,1,0,1,0,0,0,1,0"}, {b, "1", "1,-1,40,8,0,1,1,1,1,0,0,0,1,0"},
          {b, "2", "2,-1,80,8,0,1,1,2,1,0,0,0,1,0"}, {p, "total", "3"}, {p, "0", "0,-1,8,40,0,1,1,7,0"},
          {p, "1", "2,-1,40,40,0,1,1,7,1"}, {p, "2", "3,-1,80,40,0,1,1,7,2"}});
    std::map<double, Value> blocks;
    for (const Value& m : leveltest::Exactly(obj::obj_movingBlock)) blocks[leveltest::V(m, var::editorID).real()] = m;
    ASSERT_EQ(blocks.size(), 3u);
    const Value table = Ed(var::movingPoints);
    std::vector<double> numbers;
    // The map runs through the blocks by ascending number, so the list shows which block got which
    // waypoint number.
    for (const auto& [id, block] : blocks) {
        const double row = leveltest::V(block, var::num).real();
        ASSERT_EQ(table.at(row, 1), Value(1)) << id;
        numbers.push_back(leveltest::V(table.at(row, 2), var::editorID).real());
    }
    EXPECT_EQ(numbers, (std::vector<double>{1, 4, 5}));
    ExpectWholeRoutes();
    // The registry: the blocks, then the new waypoints, each with its number.
    const Value info = Ed(var::objectInfo);
    // Three blocks and three new waypoints; a count of 9 would mean that the removed waypoints had
    // kept their registry rows.
    ASSERT_EQ(bi::array_height_2d(info).real(), 6);
    for (double r = 0; r < 6; r += 1)
        EXPECT_EQ(info.at(r, 1), leveltest::V(info.at(r, 0), var::editorID)) << r;
    EXPECT_EQ(info.at(3, 1), Value(1));
    EXPECT_EQ(info.at(5, 1), Value(5));
}

// clear_current reads the selection's waypoint row only as far as it goes.
TEST_F(DamagedLoad, LeavingASelectionWithAStaleRowNumber) {
    leveltest::InGame g;
    const Value block = Place(obj::obj_movingBlock, 8, 8);
    const Value point = Place(obj::obj_movingPoint, 40, 8);
    // A row far past the end, a negative one and a text: three values that cannot serve as an
    // index here. Block and waypoint are both tried, since each carries a num.
    for (const Value& v : {Value(3), Value(-1), Value("x")}) {
        for (const Value& cur : {block, point}) {
            kit::of(cur)[var::num] = v;
            // A half transparent selection makes the effect visible: only if clear_current gets as
            // far as restoring it does image_alpha read 1 afterwards. The absence of an error
            // alone would not show that.
            kit::of(cur)[var::image_alpha] = 0.5;
            leveltest::As(editor, [&] {
                kit::self[var::current] = cur;
                game::clear_current(-4);
            });
            EXPECT_EQ(drassel::LastError(), "") << bi::string(v).text();
            EXPECT_EQ(leveltest::V(cur, var::image_alpha), Value(1));
        }
    }
}

// Every damaged file through a slot: each page of the panel drawn and
// stepped with each loaded object selected.
class DamagedSlot : public drassel::editorflow::EditorFlow {
protected:
    // Writes the file, makes slot 1 of the cartridge screen point at it and then calls the
    // callback of that slot's menu item, so the level is opened by the same path as a press on it.
    void OpenFile(const std::vector<Entry>& entries) {
        fs::create_directories(drassel::SaveArea() + "Temp");
        {
            drassel::InSetup g;
            game::safe_ini_open_empty("Temp\\Level1.dlv", game::level_file_key());
            for (const Entry& e : entries) game::safe_ini_write_string(e.section, e.key, e.value);
            // A failure here returns from OpenFile only; the caller goes on with whatever level is
            // loaded.
            ASSERT_TRUE(game::safe_ini_close_written());
        }
        {
            drassel::InGame g(Asm());
            // The same relative path as the file written above; slot and item are matched by the
            // number 1.
            kit::self[var::levels][1] = "Temp\\Level1.dlv";
            kit::self[var::levelChanged][1] = 1;
            kit::self[var::assemblerActive] = 1;
        }
        // If no item matches, nothing is opened and no error is raised. The caller's count of
        // walked objects is what brings that to light.
        for (const drassel::assembler::Item& i : drassel::assembler::Items()) {
            if (i.sID != 606 || i.lev != 1) continue;
            drassel::InGame g(drassel::access::Of(i.id));
            game::menu_callback(606, 2);
            break;
        }
    }
};

TEST_F(DamagedSlot, EveryPanelPageStaysWithinItsTables) {
    Open("Adventure", 0);
    const std::string big = "1000000000";
    const std::string b = "obj_movingBlock", p = "obj_movingPoint", hit = "obj_movingHit";
    // Each file breaks a different number: a total of 1000000000 with one entry, a waypoint on row
    // 1000000, a block on row -1, a scale of 1e12, variants of parts that may not exist, links
    // with values like 99 or -7. The file that holds only variant lines places no object and tests
    // the panel with nothing selected.
    const std::vector<std::vector<Entry>> files = {
        {{"obj_block", "total", big}, {"obj_block", "0", "0,-1,8,8,0,1,1"}},
        {{"obj_blockHit", "c0", "-1,0,0,A,33,"}, {"obj_blockHit", "total", "1"}, {"obj_blockHit", "0", "0,5,8,8,0,1,1"}},
        {{p, "total", "1"}, {p, "0", "0,-1,8,8,0,1,1,1000000,0"}},
        {{b, "total", "1"}, {b, "0", "0,-1,8,8,0,1,1,-1,1,0,0,0,2,0"}},
        {{"obj_block", "total", "1"}, {"obj_block", "0", "0,-1,8,8,0,1e12,1"}},
        {{"obj_enePunch0", "c0", "0,7,0,X,1,"}, {"obj_eneBoss0", "c0", "0,0,0,X,1,"}},
        {{"obj_enePunch0", "c0", "0,0,0,X,1,"}, {"obj_enePunch0", "total", "1"}, {"obj_enePunch0", "0", "0,4,8,8,0,1,1,1"},
         {"obj_cpuSpawn", "total", "1"}, {"obj_cpuSpawn", "0", "0,-1,40,8,0,1,1,1,1,10,5,60,99"}},
        {{hit, "total", "1"}, {hit, "0", "0,9,8,8,0,1,1,4,1,0,0,0,7,9"},
         {p, "total", "2"}, {p, "0", "0,-1,8,8,0,1,1,4,0"}, {p, "1", "1,-1,40,8,0,1,1,4,5"}},
        {{"obj_door", "total", "1"}, {"obj_door", "0", "3,-1,8,8,0,1,1,0"},
         {"obj_triggerButton", "total", "1"}, {"obj_triggerButton", "0", "7,-1,40,8,0,1,1,0"},
         {"obj_triggerButton", "7l", "3,obj_door,3,99,obj_triggerButton,7,1,obj_setup,0,1"}},
        {{"obj_triggerChain", "total", "1"}, {"obj_triggerChain", "0", "0,-1,8,8,0,1,1,0"},
         {"obj_triggerChain", "0c", "1,obj_triggerChain,0,42"}, {"obj_triggerChain", "0l", "1,obj_triggerChain,0,-7"}},
        {{"obj_triggerHub", "total", "1"}, {"obj_triggerHub", "0", "0,-1,8,8,0,1,1,0"},
         {"obj_spring", "total", "1"}, {"obj_spring", "0", "0,3,40,8,0,1,1"},
         {"obj_triggerHub", "0c", "2,obj_spring,0,77,obj_triggerHub,0,1"}},
        {{"obj_decoBrick", "total", "1"}, {"obj_decoBrick", "0", "0,-1,8,8,0,1,1,9"},
         {"obj_spawnItem", "total", "1"}, {"obj_spawnItem", "0", "0,-1,40,8,0,1,1,1,60,999,1"}},
    };
    const double px = PanelX();
    size_t walked = 0;
    for (size_t f = 0; f < files.size(); ++f) {
        SCOPED_TRACE("file " + std::to_string(f));
        OpenFile(files[f]);
        ASSERT_EQ(drassel::LastError(), "");
        // The leading -4 stands for no selection, so the panel is walked at least once for each
        // file; it is taken off again when the objects are counted.
        std::vector<Value> loaded{-4};
        {
            drassel::InSetup g;
            for (CInstance* i : kit::with(obj::obj_parentGame)) loaded.push_back(drassel::access::Id(i));
        }
        walked += loaded.size() - 1;
        for (const Value& inst : loaded) {
            // Frames run between the selections, so an object listed at the start may be gone by
            // its turn.
            if (inst != -4 && !Alive(inst)) continue;
            {
                drassel::InGame g(Ed());
                if (inst == -4)
                    kit::self[var::current] = -4;
                else
                    game::select_editor_object(inst);
            }
            // Four tabs with two layers each, and for each pair one frame with the pointer in the
            // upper part of the panel and one near its bottom edge: 16 frames for every selection.
            for (int tab = 0; tab < 4; ++tab) {
                for (int layer = 0; layer < 2; ++layer) {
                    SetE(var::tab, tab);
                    SetE(var::layer, layer);
                    PointAt(px + 80, 120);
                    drassel::Frames(1);
                    PointAt(px + 20, GuiH() - 40);
                    drassel::Frames(1);
                    // Checked after each pair of frames, so the first error stops the walk with
                    // the tab, layer and object that caused it.
                    ASSERT_EQ(drassel::LastError(), "") << "tab " << tab << " layer " << layer << " object "
                                                        << bi::string(inst).text();
                }
            }
        }
    }
    // Without this total a load that dropped everything would pass, since the loop would still
    // walk the panel with no selection.
    EXPECT_EQ(walked, 15u) << "the objects the files place";
}

}  // namespace

}  // namespace test_editor_damaged
