// Hit lists in the running game: the membership question and the pruning
// give what a walk over the list entry by entry gave, on small tables of
// lists, and a hit box among a crowd packed on one spot reads each entry of
// its list a few times a step, not once for each body it overlaps. Ledge
// grabs ask only the ledges near the fighter.
#include <algorithm>
#include <string>
#include <vector>

#include "combat_scene_fixture.h"
#include "drassel_fixture.h"
#include "instance_access.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/combat/combat.h"
#include "game/scripts/movement/movement.h"
#include "game/scripts/utilities/utilities.h"
#include "runtime/instance/collision_tree.h"
#include "runtime/instance/instance.h"

namespace test_hit_lists {

namespace {

using kit::Value;
namespace var = kit::var;
using namespace drassel::access;

struct InGame {
    explicit InGame(CInstance* self) : enter(self, self), frame("test_hit_lists") {}
    kit::Enter enter;
    kit::Frame frame;
};

template <class F>
void As(CInstance* self, F&& body) {
    InGame g(self);
    body();
}

Value ListOf(const std::vector<Value>& entries) {
    Value list = 0;
    for (size_t i = 0; i < entries.size(); ++i) list.set(static_cast<double>(i), entries[i]);
    return list;
}

std::vector<Value> EntriesOf(const Value& list) {
    std::vector<Value> out;
    if (!list.is_array()) return out;
    const int32_t n = bi::array_length_1d(list).int32();
    for (int32_t i = 0; i < n; ++i) out.push_back(list[i]);
    return out;
}

// The pruning as it was: one entry at a time, each removal a new list.
void OldPrune() {
    if (!truthy(bi::is_array(kit::self[var::hitList].get()))) return;
    Value i = 0;
    while (i < bi::array_length_1d(kit::self[var::hitList].get())) {
        if (!truthy(bi::instance_exists(kit::self[var::hitList][i].get())))
            kit::self[var::hitList] = game::delete_from_array(kit::self[var::hitList].get(), i);
        else
            i += 1;
        if (!truthy(bi::is_array(kit::self[var::hitList].get()))) break;
    }
}

class HitLists : public drassel::CombatScene {};

// Questions of one list, answered as list_has answers them, with the entries
// read counted: a list of whole ids is read once whatever is asked; a list
// changed between questions (grown, dropped, replaced by one as long) is
// read again.
TEST_F(HitLists, TheIndexAnswersAsTheWalkOverTheListDoes) {
    CInstance* box = Make(obj::obj_hitBox, 0, 0);
    const std::vector<Value> ids = {100001, 100002, 100003, 100002, -4};
    struct Case {
        const char* what;
        std::vector<Value> list;
        std::vector<Value> asked;
        bool readOnce;
    };
    const Case cases[] = {
        {"no list", {}, {100001, -4}, true},
        {"whole ids and a repeat", ids, {100002, 100004, -4, 100001, 0}, true},
        {"a value that is no whole number", ids, {100001.5, 100003.0000001, 100002}, false},
        {"an entry that is no whole number", {100001, 0.5, Value("a")}, {100001, 0.5, Value("a"), 7}, false},
        {"an undefined entry", {100001, Value()}, {Value(), 100001}, false},
    };
    for (const Case& c : cases) {
        As(box, [&] {
            kit::self[var::hitList] = c.list.empty() ? Value(0) : ListOf(c.list);
            std::vector<bool> expected;
            for (const Value& v : c.asked) expected.push_back(game::combat::list_has(kit::self[var::hitList].get(), v));
            game::combat::HitListIndex index;
            const uint64_t before = game::combat::hit_list_entries_read();
            for (size_t k = 0; k < c.asked.size(); ++k)
                EXPECT_EQ(index.has(c.asked[k]), expected[k]) << c.what << " " << c.asked[k].real();
            const uint64_t read = game::combat::hit_list_entries_read() - before;
            if (c.readOnce) {
                EXPECT_LE(read, c.list.size()) << c.what;
            }
        });
    }

    // Changes between questions.
    As(box, [&] {
        kit::self[var::hitList] = ListOf({100001, 100002});
        game::combat::HitListIndex index;
        EXPECT_TRUE(index.has(100002));
        game::combat::append_to(kit::self[var::hitList], 100005);
        EXPECT_TRUE(index.has(100005)) << "appended";
        kit::self[var::hitList] = 0;
        EXPECT_FALSE(index.has(100001)) << "dropped";
        game::combat::append_to(kit::self[var::hitList], 100007);
        game::combat::append_to(kit::self[var::hitList], 100008);
        game::combat::append_to(kit::self[var::hitList], 100009);
        EXPECT_FALSE(index.has(100002)) << "a new list as long as the old";
        EXPECT_TRUE(index.has(100008)) << "a new list as long as the old";
        kit::self[var::hitList] = game::delete_from_array(kit::self[var::hitList].get(), 1);
        EXPECT_FALSE(index.has(100008)) << "an entry deleted";
        EXPECT_TRUE(index.has(100009)) << "an entry deleted";
    });
}

// The pruning in one pass leaves what the removals one at a time left: the
// entries that still exist, in their order; none left, no list.
TEST_F(HitLists, PruningKeepsWhatStillExistsInOrder) {
    struct Case {
        const char* what;
        int bodies;
        std::vector<int> destroyed, deactivated;
        bool noone;
    };
    const Case cases[] = {
        {"all there", 4, {}, {}, false},
        {"the first and the last gone", 5, {0, 4}, {}, false},
        {"every other gone", 6, {1, 3, 5}, {}, false},
        {"all gone", 3, {0, 1, 2}, {}, false},
        {"deactivated and noone", 4, {2}, {1}, true},
        {"an empty start", 0, {}, {}, false},
    };
    CInstance* box = Make(obj::obj_hitBox, 0, 0);
    for (const Case& c : cases) {
        std::vector<Value> entries;
        for (int k = 0; k < c.bodies; ++k) entries.push_back(Id(Make(obj::obj_hurtBox, 50 + k, 50)));
        if (c.noone) entries.insert(entries.begin() + 1, Value(-4));
        As(anchor_, [&] {
            for (int k : c.destroyed) bi::instance_destroy(Value(Id(Of(made_[made_.size() - c.bodies + k]))));
            for (int k : c.deactivated) bi::instance_deactivate_object(made_[made_.size() - c.bodies + k]);
        });
        Value oldList, newList;
        uint64_t read = 0;
        As(box, [&] {
            kit::self[var::hitList] = c.bodies == 0 ? Value(0) : ListOf(entries);
            OldPrune();
            oldList = kit::self[var::hitList].get();
            kit::self[var::hitList] = c.bodies == 0 ? Value(0) : ListOf(entries);
            const uint64_t before = game::combat::hit_list_entries_read();
            game::combat::prune_hit_list();
            read = game::combat::hit_list_entries_read() - before;
            newList = kit::self[var::hitList].get();
        });
        EXPECT_EQ(oldList.is_array(), newList.is_array()) << c.what;
        if (!oldList.is_array()) {
            EXPECT_EQ(oldList.real(), newList.real()) << c.what;
        }
        const std::vector<Value> was = EntriesOf(oldList), now = EntriesOf(newList);
        ASSERT_EQ(was.size(), now.size()) << c.what;
        for (size_t i = 0; i < was.size(); ++i) EXPECT_EQ(was[i].real(), now[i].real()) << c.what << " " << i;
        EXPECT_EQ(read, entries.size()) << c.what;
        Clear();
        box = Make(obj::obj_hitBox, 0, 0);
    }
}

// A hit box among bodies packed on one spot: each body's hurt box is hit
// once, the list holds them in the order met, and a step reads the list a
// few times over, not once for each body.
TEST_F(HitLists, AHitBoxInACrowdReadsItsListAFewTimesAStep) {
    constexpr int kCrowd = 40;
    CInstance* holder = Make(obj::obj_block, 300, 300);
    Set(holder, var::team, 1);
    Set(holder, var::thrower, Id(holder));
    CInstance* box = Make(obj::obj_hitBox, 300, 300);
    Set(box, var::holder, Id(holder));
    Set(box, var::thrower, Id(holder));
    Set(box, var::active, 1);
    Set(box, var::damage, 1);
    Set(box, var::launchPower, 0);
    Set(box, var::launchPowerBase, 0);
    Set(box, var::image_xscale, 4);
    Set(box, var::image_yscale, 4);
    std::vector<CInstance*> bodies, hurts;
    for (int k = 0; k < kCrowd; ++k) {
        CInstance* body = Make(obj::obj_target, 300, 300);
        CInstance* hurt = Make(obj::obj_hurtBox, 300, 300);
        Set(hurt, var::holder, Id(body));
        Set(hurt, var::active, 1);
        Set(body, var::team, 2);
        Set(body, var::hp, 100);
        bodies.push_back(body);
        hurts.push_back(hurt);
    }
    Set(holder, var::canGetPowerups, 1);
    for (int step = 0; step < 3; ++step) {
        const uint64_t before = game::combat::hit_list_entries_read();
        As(box, [] { game::scr_hitHurtbox(); });
        const uint64_t read = game::combat::hit_list_entries_read() - before;
        // The walk read up to the list for each of the 40 bodies' boxes: 1,600 and more.
        EXPECT_LE(read, 4u * kCrowd) << "step " << step;
    }
    const std::vector<Value> listed = EntriesOf(Get(box, var::hitList));
    ASSERT_GE(listed.size(), static_cast<size_t>(kCrowd));
    std::vector<double> ids;
    for (const Value& v : listed) ids.push_back(v.real());
    for (double id : ids) EXPECT_EQ(std::count(ids.begin(), ids.end(), id), 1) << id;
    for (CInstance* hurt : hurts) EXPECT_EQ(std::count(ids.begin(), ids.end(), Id(hurt)), 1);
    // Each body loses a point for each of its hurt boxes in the list: the
    // one made here, and its own.
    for (CInstance* body : bodies) {
        int boxes = 0;
        for (const Value& v : listed)
            if (Num(Of(v), var::holder) == Id(body)) ++boxes;
        EXPECT_GE(boxes, 1);
        EXPECT_EQ(Num(body, var::hp), 100 - boxes);
    }
}

// A falling fighter finds the ledge its box overlaps, the right-hand ledges
// before the left-hand ones as a walk over each kind finds them, and asks
// only the ledges near it among many far away.
TEST_F(HitLists, ALedgeCheckAsksOnlyTheLedgesNearTheFighter) {
    struct Case {
        const char* what;
        double rx, ry, lx, ly;  // a right-hand and a left-hand ledge
        bool deactivateRight;
        int expect;  // 0 none, 1 the right-hand, 2 the left-hand
    };
    const Case cases[] = {
        {"both overlapping: the right-hand one", 200, 100, 200, 100, false, 1},
        {"only the left-hand one", 900, 900, 200, 100, false, 2},
        {"the right-hand one switched off", 200, 100, 200, 100, true, 2},
        {"none near", 900, 900, 950, 900, false, 0},
    };
    for (const Case& c : cases) {
        for (int k = 0; k < 200; ++k) Make(k % 2 ? obj::obj_ledgeL : obj::obj_ledgeR, 4000 + 40 * (k % 50), 3000 + 40 * (k / 50));
        CInstance* fighter = Make(obj::obj_hmnPlayer, 200, 100);
        CInstance* right = Make(obj::obj_ledgeR, c.rx, c.ry);
        CInstance* left = Make(obj::obj_ledgeL, c.lx, c.ly);
        Set(fighter, var::mask_index, spr::spr_ball);
        if (c.deactivateRight) As(anchor_, [&] { bi::instance_deactivate_object(Value(Id(right))); });
        // The boxes of the new ledges recomputed, as the step's first search does.
        Collision_UpdateBoxes();
        // The walk over every ledge of each kind.
        Value walked = -4;
        As(fighter, [&] {
            const Value f = kit::self[var::id].get();
            for (const int ledge : {obj::obj_ledgeR, obj::obj_ledgeL})
                for ([[maybe_unused]] CInstance* i : kit::with(ledge))
                    if (walked.real() == -4 && truthy(bi::place_meeting(kit::self[var::x], kit::self[var::y], f)))
                        walked = kit::self[var::id].get();
        });
        Value found;
        const uint64_t given = kit::instances_given();
        As(fighter, [&] { found = game::scr_ledge_check(); });
        const uint64_t asked = kit::instances_given() - given;
        EXPECT_LE(asked, 4u) << c.what;
        // The ledges near it come from the collision tree, not a walk.
        if (c.expect != 0) {
            EXPECT_GE(asked, 1u) << c.what;
        }
        const double want = c.expect == 1 ? Id(right) : c.expect == 2 ? Id(left) : -4;
        EXPECT_EQ(walked.real(), want) << c.what;
        EXPECT_EQ(found.real(), want) << c.what;
        Clear();
    }
}

}  // namespace

}  // namespace test_hit_lists
