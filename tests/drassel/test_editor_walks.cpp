// The editor's walks that once went over every placed object for each one
// found: the click's pick under the mouse, the selection's overlap check,
// the question whether a trigger sets another off, the deletion of a
// variant's objects and a new object's number. Each scene compares the
// answers with the walk over all of them and reads how many instances or
// rows were asked, among many far away.
#include <set>
#include <utility>
#include <vector>

#include "editor_model_fixture.h"
#include "game/scripts/editor/model.h"

namespace test_editor_walks {

namespace {

using modeltest::ModelTest;
using leveltest::As;
using leveltest::InGame;
using leveltest::V;
using kit::Value;
namespace var = kit::var;

class EditorWalks : public ModelTest {
public:
    using ModelTest::editor;
    using ModelTest::Place;

protected:
    // Blocks far from everything the scenes look at.
    void FarBlocks(int count) {
        for (int k = 0; k < count; ++k) Place(obj::obj_block, 1500 + 32 * (k % 32), 1500 + 32 * (k / 32));
    }
    void Clear() {
        InGame g;
        bi::instance_activate_all();
        bi::instance_destroy(obj::obj_parentGame);
    }
    Value Make(int object, double x, double y, double xscale, double yscale, double layer = -1) {
        const Value i = Place(object, x, y);
        InGame g;
        kit::of(i)[var::image_xscale] = xscale;
        kit::of(i)[var::image_yscale] = yscale;
        if (layer >= 0) kit::of(i)[var::layer] = layer;
        return i;
    }
    int ActiveCount() {
        InGame g;
        int n = 0;
        for (CInstance* i : kit::with(obj::obj_parentGame)) {
            (void)i;
            ++n;
        }
        return n;
    }
};

// The answers instance_position gives one after another at (px, py) while
// each is deactivated before the next; all active again afterwards.
std::vector<Value> PositionWalk(double px, double py) {
    InGame g;
    std::vector<Value> out;
    for (Value i = bi::instance_position(px, py, obj::obj_parentGame); kit::truthy(bi::instance_exists(i));
         i = bi::instance_position(px, py, obj::obj_parentGame)) {
        out.push_back(i);
        bi::instance_deactivate_object(i);
    }
    bi::instance_activate_all();
    return out;
}

// Objects under a point and around it: 16 x 16 blocks (their sprite is a
// pixel, scaled), a waypoint (16 x 16 of its own), three slopes (whose
// masks cover half their boxes), a deactivated one, boxes that end a pixel
// before the point, and far blocks.
TEST_F(EditorWalks, TheInstancesUnderAPointComeInTheOrderOfTheWalk) {
    struct Case {
        const char* what;
        double px, py;
        std::vector<std::pair<double, double>> blocks;  // top-left corners, 16 x 16
        bool deactivateSecond;
        bool changeSecond = false;  // into an object outside the family, the change waiting
    };
    const Case cases[] = {
        {"none", 207, 207, {}, false},
        {"one", 207, 207, {{200, 200}}, false},
        {"a stack of 40", 207, 207, std::vector<std::pair<double, double>>(40, {200, 200}), false},
        {"on the boxes' left and top edges", 200, 200, {{200, 200}, {184, 184}, {185, 185}}, false},
        {"a fraction inside the right edge", 215.4, 207.5, {{200, 200}, {216, 200}, {199.5, 200}}, false},
        {"left of and above the origin", -0.5, -0.5, {{-16, -16}, {-1, -1}, {0, 0}}, false},
        {"a slope's lower left corner", 193, 206, {}, false},
        {"a slope's upper right corner", 206, 193, {}, false},
        {"the second deactivated", 207, 207, {{200, 200}, {201, 201}, {202, 202}}, true},
        {"spread over the point's neighbours", 207, 207, {{192, 192}, {191, 200}, {200, 191}, {207, 207}, {208, 208}},
         false},
        {"the second's object change waiting", 207, 207, {{200, 200}, {201, 201}, {202, 202}}, false, true},
        {"the second's change waiting, far", 207, 207, {{200, 200}, {900, 900}, {202, 202}}, false, true},
    };
    for (const Case& c : cases) {
        FarBlocks(256);
        std::vector<Value> made;
        for (const auto& [bx, by] : c.blocks) made.push_back(Make(obj::obj_block, bx, by, 16, 16));
        made.push_back(Place(obj::obj_movingPoint, 200, 200));
        // Slopes, whose masks cover only part of their boxes.
        for (int k = 0; k < 3; ++k) made.push_back(Make(obj::obj_slope45, 192 + 4 * k, 192 + 4 * k, 1, 1));
        if (c.deactivateSecond) {
            InGame g;
            bi::instance_deactivate_object(made[1]);
        }
        if (c.changeSecond) As(made[1], [] { bi::instance_change(obj::obj_fxSprite, false); });
        const std::vector<Value> walked = PositionWalk(c.px, c.py);
        if (c.deactivateSecond) {
            InGame g;
            bi::instance_deactivate_object(made[1]);
        }
        std::vector<Value> found;
        const uint64_t given = kit::instances_given();
        {
            InGame g;
            kit::PositionOverlaps under(obj::obj_parentGame, c.px, c.py);
            for (Value i = under.next(); kit::truthy(bi::instance_exists(i)); i = under.next()) {
                found.push_back(i);
                bi::instance_deactivate_object(i);
            }
            bi::instance_activate_all();
        }
        EXPECT_EQ(found, walked) << c.what;
        EXPECT_EQ(kit::instances_given() - given, walked.size()) << c.what << ": only those under the point";
        Clear();
    }
}

// A click on a stack: the pick is the walk's, each instance under the mouse
// is asked once, and every instance is active again.
TEST_F(EditorWalks, AClickOnAStackAsksOnlyTheInstancesUnderTheMouse) {
    struct Case {
        const char* what;
        int count;
        int top;  // made last over the stack, -1 none
        double topLayer;
    };
    const Case cases[] = {
        {"blocks", 60, -1, -1},
        {"blocks under a waypoint", 60, obj::obj_movingPoint, -1},
        {"blocks under a front decoration", 60, obj::obj_decoBrick, 2},
        {"blocks under a back decoration", 60, obj::obj_decoBrick, 0},
    };
    for (const Case& c : cases) {
        FarBlocks(256);
        for (int k = 0; k < c.count; ++k) Make(obj::obj_block, 200, 200, 16, 16);
        Value top = -4;
        if (c.top == obj::obj_movingPoint) top = Place(obj::obj_movingPoint, 200, 200);
        else if (c.top >= 0) top = Make(c.top, 200, 200, 16, 16, c.topLayer);
        MouseAt(207, 207);
        const std::vector<Value> walked = PositionWalk(207, 207);
        ASSERT_EQ(walked.size(), static_cast<size_t>(c.count + (c.top >= 0 ? 1 : 0))) << c.what;
        const int active = ActiveCount();
        const uint64_t given = kit::instances_given();
        Value got;
        AsEditor([&] { got = game::get_click_priority(); });
        EXPECT_EQ(kit::instances_given() - given, walked.size()) << c.what;
        // A front decoration or a waypoint wins; else the first found.
        EXPECT_EQ(got, top != Value(-4) && c.topLayer != 0 ? top : walked.front()) << c.what;
        EXPECT_EQ(ActiveCount(), active) << c.what << ": all active again";
        Clear();
    }
}

// The selection, a 32 x 32 block at (100, 100), over a stack of harmless
// objects with or without one in conflict beneath or above them: the overlap
// check finds the answer the walk finds with one search of the tree where
// the walk searches once for each object it passes.
TEST_F(EditorWalks, TheOverlapCheckSearchesOnceUnderAStack) {
    struct Case {
        const char* what;
        int harmless;
        int conflict;  // 0 none, 1 made before the stack, 2 after it
        double place;
    };
    const Case cases[] = {
        {"nothing under it", 0, 0, 1},
        {"40 trigger zones", 40, 0, 1},
        {"a block beneath 40 trigger zones", 40, 1, 0},
        {"a block above 40 trigger zones", 40, 2, 0},
        {"a lone block", 0, 1, 0},
    };
    for (const Case& c : cases) {
        FarBlocks(256);
        auto conflict = [&] { Make(obj::obj_block, 110, 110, 32, 32); };
        if (c.conflict == 1) conflict();
        for (int k = 0; k < c.harmless; ++k) Make(obj::obj_triggerZone, 100 + k % 8, 100 + k % 5, 32, 32);
        if (c.conflict == 2) conflict();
        const Value sel = Make(obj::obj_block, 100, 100, 32, 32);
        // The walk: each instance_place answer deactivated until a conflict.
        uint64_t searches = kit::place_searches();
        size_t passed = 0;
        As(sel, [&] {
            using namespace game;
            for (Value i = bi::instance_place(self[var::x], self[var::y], obj::obj_parentGame);
                 kit::truthy(bi::instance_exists(i)); i = bi::instance_place(self[var::x], self[var::y], obj::obj_parentGame)) {
                if (of(i)[var::object_index].get() == Value(obj::obj_block)) break;
                ++passed;
                bi::instance_deactivate_object(i);
            }
            bi::instance_activate_all();
        });
        const uint64_t walkSearches = kit::place_searches() - searches;
        EXPECT_EQ(walkSearches, passed + 1) << c.what;
        SetEd(var::current, sel);
        SetEd(var::editorReady, 1);
        SetEd(var::inputLock, 0);
        {
            InGame g;
            kit::global[var::inEditor] = 1;
        }
        const int active = ActiveCount();
        searches = kit::place_searches();
        AsEditor([] { game::editor_world_pass(); });
        EXPECT_EQ(Ed(var::place), Value(c.place)) << c.what;
        EXPECT_LE(kit::place_searches() - searches, 2u) << c.what << " (the walk: " << walkSearches << ")";
        EXPECT_EQ(ActiveCount(), active) << c.what << ": all active again";
        SetEd(var::current, -4);
        {
            InGame g;
            kit::global[var::inEditor] = 0;
        }
        Clear();
    }
}

// The walk sets_off made: from each trigger reached, every chain and hub.
bool SetsOffWalk(const Value& from, const Value& to, uint64_t* read) {
    InGame g;
    std::set<double> seen;
    std::vector<Value> open{from};
    while (!open.empty()) {
        const Value t = open.back();
        open.pop_back();
        if (t == to) return true;
        if (!seen.insert(t.real()).second) continue;
        const Value list = kit::of(t)[var::triggeredObjects];
        for (Value r = 0; r < bi::array_height_2d(list); r += 1) {
            const Value u = list.at(r, 0);
            if (kit::truthy(bi::instance_exists(u)) &&
                kit::truthy(bi::object_is_ancestor(kit::of(u)[var::object_index], obj::obj_parentTrigger)))
                open.push_back(u);
        }
        for (CInstance* c : kit::with(obj::obj_triggerChain)) {
            (void)c;
            ++*read;
            if (kit::self[var::causeObject] == t) open.push_back(kit::self[var::id]);
        }
        for (CInstance* h : kit::with(obj::obj_triggerHub)) {
            (void)h;
            ++*read;
            const Value causes = kit::self[var::causeObjects];
            for (Value r = 0; r < bi::array_height_2d(causes); r += 1)
                if (causes.at(r, 0) == t) {
                    open.push_back(kit::self[var::id]);
                    break;
                }
        }
    }
    return false;
}

// A line of 30 chains, each the cause of the next; a zone that lists the
// first; a hub halfway that waits for the 10th chain and sets off nothing;
// a chain whose cause is a number near but not equal to a chain's id; and a
// button whose list names the 20th chain.
TEST_F(EditorWalks, WhetherATriggerSetsAnotherOffReadsEachCauseOnce) {
    FarBlocks(64);
    std::vector<Value> chain;
    for (int k = 0; k < 30; ++k) chain.push_back(Place(obj::obj_triggerChain, 40 * k, 40));
    const Value zone = Place(obj::obj_triggerZone, 0, 200);
    const Value hub = Place(obj::obj_triggerHub, 0, 300);
    const Value stray = Place(obj::obj_triggerChain, 0, 400);
    const Value button = Place(obj::obj_triggerButton, 0, 500);
    {
        InGame g;
        for (int k = 1; k < 30; ++k) kit::of(chain[k])[var::causeObject] = chain[k - 1];
        kit::of(zone)[var::triggeredObjects](0, 0) = chain[0];
        kit::of(zone)[var::triggeredObjects](0, 1) = 0;
        kit::of(hub)[var::causeObjects](0, 0) = chain[9];
        kit::of(hub)[var::causeObjects](0, 1) = 0;
        kit::of(hub)[var::causeObjects](0, 2) = 0;
        kit::of(stray)[var::causeObject] = chain[29].real() + 0.25;
        kit::of(button)[var::triggeredObjects](0, 0) = chain[19];
        kit::of(button)[var::triggeredObjects](0, 1) = 0;
    }
    const std::pair<Value, Value> questions[] = {
        {zone, chain[29]}, {chain[29], zone}, {chain[0], hub}, {hub, chain[0]}, {chain[3], chain[3]},
        {chain[29], stray}, {button, chain[25]}, {button, chain[5]}, {zone, button},
    };
    for (const auto& [from, to] : questions) {
        uint64_t walkRead = 0;
        const bool walked = SetsOffWalk(from, to, &walkRead);
        const uint64_t read = game::model::causes_read();
        bool got = false;
        AsEditor([&] { got = game::model::sets_off(from, to); });
        EXPECT_EQ(got, walked) << from.real() << " to " << to.real();
        // The 31 chains and the hub, once.
        EXPECT_LE(game::model::causes_read() - read, 32u) << from.real() << " (the walk: " << walkRead << ")";
    }
    Clear();
}

// A level of 24 blocks, the even ones to go, and five triggers that name
// them: a zone listing three of them and one twice, a button listing one and
// a trigger, a chain caused by one, hubs with causes naming two of them (one
// in two rows) and one naming none. Every object is in the registry; the
// second block to go is the selection while the choosing mode runs.
class Scene {
public:
    explicit Scene(EditorWalks& t) {
        for (int k = 0; k < 24; ++k) all_.push_back(t.Place(obj::obj_block, 32 * k, 600));
        for (int k = 0; k < 24; k += 2) doomed_.push_back(all_[k]);
        const Value zone = t.Place(obj::obj_triggerZone, 0, 700), button = t.Place(obj::obj_triggerButton, 40, 700);
        const Value chain = t.Place(obj::obj_triggerChain, 80, 700), hub = t.Place(obj::obj_triggerHub, 120, 700);
        const Value quiet = t.Place(obj::obj_triggerHub, 160, 700);
        for (const Value& v : {zone, button, chain, hub, quiet}) all_.push_back(v);
        InGame g;
        auto list = [](const Value& inst, kit::OwnVar v, const std::vector<std::vector<Value>>& rows) {
            for (size_t r = 0; r < rows.size(); ++r)
                for (size_t c = 0; c < rows[r].size(); ++c)
                    kit::of(inst)[v](static_cast<double>(r), static_cast<double>(c)) = rows[r][c];
        };
        list(zone, var::triggeredObjects, {{all_[2], 0}, {all_[3], 1}, {all_[2], 2}, {all_[6], 0}, {all_[8], 1}});
        list(button, var::triggeredObjects, {{chain, 0}, {all_[10], 0}});
        kit::of(chain)[var::causeObject] = all_[4];
        kit::of(chain)[var::causeType] = 1;
        list(hub, var::causeObjects, {{all_[12], 0, 0}, {all_[5], 0, 0}, {all_[12], 1, 0}, {all_[14], 0, 1}});
        list(quiet, var::causeObjects, {{all_[1], 0, 0}});
        Value table = 0;
        for (size_t k = 0; k < all_.size(); ++k) {
            table.set(static_cast<double>(k), 0, all_[k]);
            table.set(static_cast<double>(k), 1, static_cast<double>(k % 7));
        }
        kit::of(t.editor)[var::objectInfo] = table;
        kit::of(t.editor)[var::current] = all_[2];
        kit::of(t.editor)[var::inputLock] = 2;
        kit::of(t.editor)[var::levelSaved] = 1;
    }
    const std::vector<Value>& doomed() const { return doomed_; }
    // What the deletions left, with the scene's objects as their places in it.
    std::vector<double> State(const Value& editor) const {
        InGame g;
        std::vector<double> out;
        auto place = [&](const Value& v) {
            for (size_t k = 0; k < all_.size(); ++k)
                if (v == all_[k]) return static_cast<double>(k);
            return v.real() - 1000;
        };
        auto table = [&](const Value& t) {
            out.push_back(bi::array_height_2d(t).real());
            for (Value r = 0; r < bi::array_height_2d(t); r += 1) {
                out.push_back(place(t.at(r, 0)));
                for (Value c = 1; c < bi::array_length_2d(t, r); c += 1) out.push_back(t.at(r, c).real());
            }
        };
        for (const Value& v : all_) {
            const bool here = kit::truthy(bi::instance_exists(v));
            out.push_back(here ? 1 : 0);
            if (!here || !kit::truthy(bi::object_is_ancestor(kit::of(v)[var::object_index], obj::obj_parentTrigger)))
                continue;
            table(kit::of(v)[var::triggeredObjects]);
            if (kit::of(v)[var::object_index].get() == Value(obj::obj_triggerChain)) {
                out.push_back(place(kit::of(v)[var::causeObject]));
                out.push_back(kit::of(v)[var::causeType].get().real());
            } else if (kit::of(v)[var::object_index].get() == Value(obj::obj_triggerHub)) {
                table(kit::of(v)[var::causeObjects]);
            }
        }
        table(kit::of(editor)[var::objectInfo]);
        for (kit::OwnVar v : {var::current, var::inputLock, var::place, var::clickedObjects, var::levelSaved})
            out.push_back(place(kit::of(editor)[v]));
        return out;
    }

private:
    std::vector<Value> all_, doomed_;
};

// Deleting the placed objects of a variant: what the deletions one after
// another leave, with the triggers read once rather than once an object.
TEST_F(EditorWalks, DeletingManyObjectsReadsTheTriggersOnce) {
    FarBlocks(64);
    const Scene one(*this);
    AsEditor([&] {
        for (const Value& d : one.doomed()) game::destroy_editor_object(d);
    });
    const std::vector<double> walked = one.State(editor);
    Clear();
    const Scene two(*this);
    const uint64_t read = game::trigger_names_read();
    AsEditor([&] { game::destroy_plain_objects(two.doomed()); });
    EXPECT_EQ(two.State(editor), walked);
    // The five triggers, once (one walk of them an object before).
    EXPECT_EQ(game::trigger_names_read() - read, 5u);
}

// The number add_editor_object gave by walking the rows again until a walk
// raised the candidate no more; `read` counts the rows it read.
double NumberingWalk(const Value& editor, const Value& cur, bool variant, uint64_t* read) {
    InGame g;
    const Value kind = kit::of(cur)[var::object_index], own = kit::of(cur)[var::custom];
    Value candidate = 0;
    for (;;) {
        const Value before = candidate;
        const Value table = kit::of(editor)[var::objectInfo];
        for (Value i = 0; i < bi::array_height_2d(table); i += 1) {
            ++*read;
            const Value inst = table.at(i, 0);
            if (!kit::truthy(bi::instance_exists(inst)) || kit::of(inst)[var::object_index] != kind) continue;
            const Value c = kit::of(inst)[var::custom];
            const bool same = variant ? c == own : c.is_number() && c == -1;
            if (same && table.at(i, 1) == candidate) candidate += 1;
        }
        if (candidate == before) return candidate.real();
    }
}

// A new block's number among 40 registered blocks whose numbers the table
// holds from the highest down (one missing), variants of the kind, doors
// and rows of objects gone: the smallest number none of its kind holds, the
// rows read once.
TEST_F(EditorWalks, ANewObjectsNumberReadsTheRegistryOnce) {
    struct Case {
        const char* what;
        int missing;     // the number no block holds, -1 none
        double custom;   // the new block's variant, -1 none
        bool variant;
    };
    const Case cases[] = {
        {"one missing in the middle", 17, -1, false},
        {"none missing", -1, -1, false},
        {"0 missing", 0, -1, false},
        {"a variant's numbers", 3, 2, true},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<Value, double>> rows;
        for (int k = 39; k >= 0; --k) {
            if (k == c.missing) continue;
            const Value b = Place(obj::obj_block, 32 * k, 100);
            rows.emplace_back(b, k);
        }
        for (int k = 0; k < 8; ++k) {
            const Value v = Place(obj::obj_block, 32 * k, 200);
            {
                InGame g;
                kit::of(v)[var::custom] = 2;
            }
            rows.emplace_back(v, 7 - k);
        }
        for (int k = 0; k < 5; ++k) rows.emplace_back(Place(obj::obj_door, 32 * k, 300), k);
        const Value gone = Place(obj::obj_block, 0, 400);
        rows.emplace_back(gone, c.missing);
        const Value cur = Place(obj::obj_block, 0, 500);
        {
            InGame g;
            bi::instance_destroy(gone);
            kit::of(cur)[var::custom] = c.custom;
            Value table = 0;
            for (size_t r = 0; r < rows.size(); ++r) {
                table.set(static_cast<double>(r), 0, rows[r].first);
                table.set(static_cast<double>(r), 1, rows[r].second);
            }
            kit::of(editor)[var::objectInfo] = table;
            kit::of(editor)[var::current] = cur;
        }
        uint64_t walkRead = 0;
        const double walked = NumberingWalk(editor, cur, c.variant, &walkRead);
        const uint64_t read = game::registry_rows_read();
        Value got;
        AsEditor([&] { got = game::add_editor_object(c.variant); });
        EXPECT_EQ(got.real(), walked) << c.what;
        EXPECT_EQ(game::registry_rows_read() - read, rows.size()) << c.what << " (the walk: " << walkRead << ")";
        EXPECT_EQ(V(editor, var::objectInfo).at(static_cast<double>(rows.size()), 1).real(), walked) << c.what;
        Clear();
    }
}

}  // namespace

}  // namespace test_editor_walks
