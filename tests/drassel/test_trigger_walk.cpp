// The trigger wiring in the running game: moving blocks reaching their
// waypoints report to the chains and hubs that wait for them, fired triggers
// report on, and every firing leaves a mark, so a run of steps reads as the
// order of the firings. Each trigger's last link is an item spawner of its
// own that drops a pistol where it stands; the pistols, read in the order of
// their making and moved off, name the triggers in the order they fired.
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "id_access.h"
#include "quiet_setup_fixture.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/movement/movement.h"
#include "runtime/core/code.h"
#include "runtime/instance/event.h"
#include "runtime/instance/object.h"

namespace test_trigger_walk {

namespace {

using kit::Value;
namespace var = kit::var;
using namespace drassel::by_id;

constexpr int kEvStep = 3, kEvBeginStep = 1;
constexpr double kPistol = 4;

double Num(const Value& id, kit::OwnVar v) { return Get(id, v).real(); }

// Acts that change the level from inside a chain's firing, as a level editor
// working during the walk would: each runs once, when the chain with its id
// fires, before the chain's own event.
std::map<double, std::function<void()>> g_acts;
const ScriptTableEntry* g_chainUser0 = nullptr;
void ActThenFire(CInstance* self, CInstance* other) {
    const auto act = g_acts.find(static_cast<double>(self->id));
    if (act != g_acts.end()) {
        const std::function<void()> run = std::move(act->second);
        g_acts.erase(act);
        const kit::Enter in(self, other);
        run();
    }
    g_chainUser0->function.event(self, other);
}

// The chains' user event 0 runs ActThenFire while it lives.
class ActsInFirings {
public:
    ActsInFirings() {
        CEvent* e = ObjectMap_Find(obj::obj_triggerChain)->GetEvent(EV_OTHER, 10);
        code_ = e != nullptr ? e->code : nullptr;
        if (code_ == nullptr) return;
        g_chainUser0 = code_->compiledEntry;
        entry_.name = "test_trigger_walk_act";
        entry_.function.event = &ActThenFire;
        code_->compiledEntry = &entry_;
    }
    ~ActsInFirings() {
        if (code_ != nullptr) code_->compiledEntry = g_chainUser0;
        g_acts.clear();
    }
    bool ready() const { return code_ != nullptr; }

private:
    CCode* code_ = nullptr;
    ScriptTableEntry entry_{};
};

class TriggerWalk : public drassel::QuietSetup {
protected:
    // A level of its own: what an earlier test made is gone.
    void SetUp() override {
        drassel::QuietSetup::SetUp();
        for (const int o : {obj::obj_parentTerrain, obj::obj_movingPoint, obj::obj_parentTrigger, obj::obj_spawnItem,
                            obj::obj_item, obj::obj_parentCharacter})
            for ([[maybe_unused]] CInstance* i : kit::with(o)) bi::instance_destroy();
    }
    // A moving block of `object` on route `num` with `points` waypoints 4 px
    // apart, 2 px a step: it reaches a waypoint every other step.
    Value Mover(int object, double num, int points) {
        const double y = 100 + 40 * num;
        const Value b = bi::instance_create(100, y, object);
        Set(b, var::image_xscale, 32);
        Set(b, var::image_yscale, 8);
        Set(b, var::num, num);
        Set(b, var::spd, 2);
        for (int k = 0; k < points; ++k) {
            const Value p = bi::instance_create(100 + 4 * k, y, obj::obj_movingPoint);
            Set(p, var::num, num);
            Set(p, var::pos, k);
        }
        movers_.push_back(b);
        return b;
    }
    // A trigger named `name` whose firing leaves its mark.
    Value Trigger(int object, const std::string& name) {
        const Value t = bi::instance_create(0, 0, object);
        const Value s = bi::instance_create(2000 + 40 * static_cast<double>(names_.size()), 3000, obj::obj_spawnItem);
        Set(s, var::item, kPistol);
        marks_.push_back(s);
        names_.push_back(name);
        triggers_.push_back(t);
        pending_.push_back(s);
        return t;
    }
    Value Chain(const std::string& name, const Value& cause, double type, bool once = false) {
        const Value c = Trigger(obj::obj_triggerChain, name);
        Set(c, var::causeObject, cause);
        Set(c, var::causeType, type);
        Set(c, var::justOnce, once ? 1 : 0);
        return c;
    }
    Value Hub(const std::string& name, const std::vector<std::pair<Value, double>>& causes) {
        const Value h = Trigger(obj::obj_triggerHub, name);
        As(h, [&] {
            for (size_t i = 0; i < causes.size(); ++i) {
                const Value row = static_cast<double>(i);
                game::self[var::causeObjects](row, 0) = causes[i].first;
                game::self[var::causeObjects](row, 1) = causes[i].second;
                game::self[var::causeObjects](row, 2) = 0;
            }
        });
        return h;
    }
    static void Link(const Value& from, const Value& to, double action) {
        As(from, [&] {
            const Value row = bi::array_height_2d(game::self[var::triggeredObjects]);
            game::self[var::triggeredObjects](row, 0) = to;
            game::self[var::triggeredObjects](row, 1) = action;
        });
    }
    // Gives every trigger made since the last call its mark, as its last link.
    void Marks() {
        for (size_t k = triggers_.size() - pending_.size(); k < triggers_.size(); ++k) Link(triggers_[k], marks_[k], 0);
        pending_.clear();
    }
    // The triggers that fired since the last call, in order.
    std::string Fired() {
        std::string out;
        for ([[maybe_unused]] CInstance* i : kit::with(obj::obj_itemPistol)) {
            if (game::self[var::y] != Value(3000)) continue;
            const double x = game::self[var::x].get().real();
            const size_t k = static_cast<size_t>((x - 2000) / 40);
            dropped_.emplace_back(game::self[var::id].get().real(), k < names_.size() ? names_[k] : "?");
            game::self[var::y] = 9000;
        }
        std::sort(dropped_.begin(), dropped_.end());
        for (const auto& [id, name] : dropped_) out += (out.empty() ? "" : " ") + name;
        dropped_.clear();
        return out;
    }
    // One begin step of every block, in the order they were made; the
    // firings of each step, "-" for none.
    std::string Steps(int count) {
        std::string out;
        for (int s = 0; s < count; ++s) {
            for (const Value& b : movers_) As(b, [] { bi::event_perform(kEvStep, kEvBeginStep); });
            const std::string f = Fired();
            out += (out.empty() ? "" : " | ") + (f.empty() ? std::string("-") : f);
        }
        return out;
    }
    std::string Met(const Value& hub) {
        std::string out;
        As(hub, [&] {
            const Value rows = bi::array_height_2d(game::self[var::causeObjects]);
            for (Value i = 0; i < rows; i += 1) out += kit::truthy(game::self[var::causeObjects](i, 2)) ? '1' : '0';
        });
        return out;
    }

    std::vector<Value> movers_, triggers_, marks_, pending_;
    std::vector<std::string> names_;
    std::vector<std::pair<double, std::string>> dropped_;
};

// Hubs waiting for arrivals: each fires once, on the report that meets the
// last of its causes; a cause named twice is met twice by one report; a
// breakable block's waypoint k is its cause k + 1; a hub's firing reports on.
TEST_F(TriggerWalk, HubsFireOnceOnTheArrivalThatMeetsTheirLastCause) {
    const Value b0 = Mover(obj::obj_movingBlock, 0, 3);
    const Value b1 = Mover(obj::obj_movingBlock, 1, 2);
    const Value b2 = Mover(obj::obj_movingDestroy, 2, 2);
    const Value h0 = Hub("H0", {{b0, 1}, {b0, 2}});
    const Value h1 = Hub("H1", {{b1, 0}, {b0, 0}, {b1, 0}});
    const Value h2 = Hub("H2", {{b2, 1}, {b2, 2}});
    const Value h3 = Hub("H3", {{b0, 1}});
    const Value h4 = Hub("H4", {{h3, 0}, {b1, 1}});
    const Value h5 = Hub("H5", {{b2, 0}, {b1, 1}});
    Link(h3, h4, 0);
    const Value c0 = Chain("C0", b1, 1);
    Marks();
    EXPECT_EQ(Steps(14), "- | H1 | H3 C0 H4 H2 | - | H0 | - | C0 | - | - | - | C0 | - | - | -");
    EXPECT_EQ(Met(h0), "11");
    EXPECT_EQ(Met(h1), "111");
    EXPECT_EQ(Met(h2), "11");
    EXPECT_EQ(Met(h4), "11");
    EXPECT_EQ(Met(h5), "01");
    EXPECT_EQ(Num(h5, var::triggered), 0);
    EXPECT_EQ(Num(c0, var::triggered), 1);
}

// Chains: two on one cause fire in the order of the instances, a one-shot
// fires once, chains waiting for other chains' firings fire inside them,
// before the rest of the walk, and a hub they complete fires there too.
TEST_F(TriggerWalk, ChainsFireInInstanceOrderAndPassTheirFiringsOn) {
    const Value b0 = Mover(obj::obj_movingBlock, 0, 3);
    const Value b1 = Mover(obj::obj_movingDestroy, 1, 2);
    const Value late = Chain("Late", b0, 2);  // made first, walked last
    const Value first = Chain("First", b0, 2);
    const Value once = Chain("Once", b0, 1, true);
    const Value next = Chain("Next", first, 0);
    const Value after = Chain("After", next, 0);
    const Value shifted = Chain("Shifted", b1, 1);
    const Value broken = Chain("Broken", b1, 0);
    const Value hub = Hub("Hub", {{after, 0}, {shifted, 0}});
    Link(first, next, 0);
    Link(next, after, 0);
    Link(after, hub, 0);
    Link(shifted, hub, 0);
    Marks();
    EXPECT_EQ(Steps(14),
              "- | Shifted | Once | - | Hub After Next First Late Shifted | - | - | - | Shifted | - | - | - | "
              "After Next First Late Shifted | -");
    EXPECT_EQ(Num(late, var::triggered), 1);
    EXPECT_EQ(Num(once, var::triggered), 1);
    EXPECT_EQ(Num(broken, var::triggered), 0);
    EXPECT_EQ(Met(hub), "11");
}

// One hub waiting for many causes, some named twice, fills as the blocks go
// round and fires once when the last is met; causes put back to unmet, and
// the hub's firing undone, as the editor's writes do: a hub whose causes are
// all met and that has not fired fires on any report at all, of any object.
TEST_F(TriggerWalk, AHubOfManyCausesFiresWhenTheLastIsMetAndAgainWhenUndone) {
    std::vector<Value> blocks;
    for (int n = 0; n < 4; ++n) blocks.push_back(Mover(obj::obj_movingBlock, n, 4));
    const Value other = Mover(obj::obj_movingBlock, 4, 2);
    std::vector<std::pair<Value, double>> causes;
    for (int twice = 0; twice < 2; ++twice)
        for (int k = 3; k >= 0; --k)
            for (const Value& b : blocks) causes.emplace_back(b, k);
    const Value big = Hub("Big", causes);
    const Value never = Hub("Never", {{blocks[0], 0}, {blocks[1], 9}});
    Marks();
    EXPECT_EQ(Steps(6), "- | - | - | - | - | -");
    EXPECT_EQ(Met(big), "00001111111111110000111111111111");
    EXPECT_EQ(Steps(6), "Big | - | - | - | - | -");
    EXPECT_EQ(Num(big, var::triggered), 1);
    EXPECT_EQ(Met(never), "10");

    // One cause unmet and the firing undone: the next report of another
    // object does not fire it, the report of that cause does.
    As(big, [] { game::self[var::causeObjects](5, 2) = 0; });
    Set(big, var::triggered, 0);
    EXPECT_EQ(Met(big), "11111011111111111111111111111111");
    EXPECT_EQ(Steps(8), "- | - | - | - | Big | - | - | -");
    EXPECT_EQ(Met(big), "11111111111111111111111111111111");
    EXPECT_EQ(Num(big, var::triggered), 1);
    // All met and not fired: the next report of anything fires it.
    Set(big, var::triggered, 0);
    As(other, [] { game::trigger_cause(7); });
    EXPECT_EQ(Fired(), "Big");
    // Fired again: nothing fires it now; a hub whose table is gone is passed by.
    Set(never, var::causeObjects, 0);
    As(other, [] { game::trigger_cause(0); });
    EXPECT_EQ(Fired(), "");
}

// Firings inside the walk: a chain vanishes a block, whose report fires the
// chains and hubs waiting for it inside the first chain's firing; a chain
// starts another block, which then reports in the same walk of steps; the
// triggers named by a report are walked in instance order whichever fired
// first.
TEST_F(TriggerWalk, FiringsDuringTheWalkReportOnInsideIt) {
    const Value b0 = Mover(obj::obj_movingBlock, 0, 2);
    const Value b1 = Mover(obj::obj_movingBlock, 1, 2);
    Set(b1, var::movement, 1);  // waits until started
    const Value vanish = bi::instance_create(400, 400, obj::obj_blockVanish);
    const Value onVanish = Chain("OnVanish", vanish, 0);
    const Value hubVanish = Hub("HubVanish", {{vanish, 0}, {b0, 0}});
    const Value start = Chain("Start", b0, 1, true);
    Link(start, vanish, 0);
    Link(start, b1, 0);
    const Value b1Arrives = Chain("B1Arrives", b1, 1);
    const Value both = Hub("Both", {{b1, 0}, {onVanish, 0}, {b1, 1}});
    Link(onVanish, both, 0);
    Marks();
    EXPECT_EQ(Steps(10), "- | - | OnVanish HubVanish Start | - | B1Arrives Both | - | - | - | B1Arrives | -");
    EXPECT_EQ(Num(vanish, var::vanished), 1);
    EXPECT_EQ(Num(hubVanish, var::triggered), 1);
    EXPECT_EQ(Num(b1Arrives, var::triggered), 1);
    EXPECT_EQ(Met(both), "111");
    EXPECT_EQ(Num(start, var::triggered), 1);
}

// Triggers made, destroyed and rewritten by a firing inside the walk: the
// walk of the chains goes on over the chains there were when it began, each
// read as it stands when its turn comes (a destroyed one too); the hubs are
// walked as they stand once the chains are done; the same holds for a walk
// of the hubs changed by a firing inside it.
TEST_F(TriggerWalk, TriggersMadeDestroyedAndRewrittenInsideTheWalk) {
    const ActsInFirings acts;
    ASSERT_TRUE(acts.ready());
    const Value b0 = Mover(obj::obj_movingBlock, 0, 2);
    // Chains are walked from the last made to the first.
    const Value x = Chain("X", b0, 7);
    const Value w = Chain("W", b0, 1);
    const Value v = Chain("V", b0, 1);
    const Value u = Chain("U", b0, 1, true);
    const Value h1 = Hub("H1", {{b0, 1}});
    // Hubs likewise: G fires first, its chain Q destroys G2 and points G3 at
    // the report under way.
    const Value g3 = Hub("G3", {{b0, 5}});
    const Value g2 = Hub("G2", {{b0, 0}});
    const Value g = Hub("G", {{b0, 0}});
    const Value q = Chain("Q", g, 0);
    Link(g, q, 0);
    Marks();
    Value n, nh;
    g_acts[u.real()] = [&] {
        bi::instance_destroy(w);
        n = Chain("N", b0, 1);
        nh = Hub("NH", {{b0, 1}});
        Marks();
        Set(x, var::causeType, 1);
    };
    g_acts[q.real()] = [&] {
        bi::instance_destroy(g2);
        As(g3, [] { game::self[var::causeObjects](0, 1) = 0; });
    };
    EXPECT_EQ(Steps(8), "- | Q G G2 G3 | U V W X NH H1 | - | - | - | N V X | -");
    EXPECT_EQ(Met(h1), "1");
    EXPECT_EQ(Met(nh), "1");
    EXPECT_EQ(Met(g3), "1");
    EXPECT_EQ(Num(x, var::triggered), 1);
    EXPECT_EQ(Num(n, var::triggered), 1);
}

}  // namespace

}  // namespace test_trigger_walk
