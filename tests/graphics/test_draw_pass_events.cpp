// The room's draw event passes (pre, begin, end, post and the GUI passes):
// which instances run the event and in what order while the events of the
// same pass create, destroy, hide, deactivate or change instances, and events
// added or inherited at run time.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "runtime/core/code.h"
#include "runtime/graphics/particle_draw_services.h"
#include "runtime/graphics/room_draw.h"
#include "runtime/instance/event.h"
#include "runtime/instance/instance.h"
#include "runtime/instance/lifecycle.h"
#include "runtime/instance/object.h"
#include "runtime/io/window_state.h"
#include "runtime/graphics/room.h"
#include "views_world.h"

namespace test_draw_pass_events {

namespace {

constexpr int kGui = 64;
constexpr int kPre = 76;

class DrawPassEvents : public ViewsWorldTest {
protected:
    // Object 0 has the GUI event: it records the instance by name and runs
    // what the test gave that name (once). Object 1 has no event.
    void SetUp() override {
        ViewsWorldTest::SetUp();
        AddObject(0);
        AddObject(1);
        AddEvent(0, EV_DRAW, kGui, "gui", [this](CInstance* self) { Ran(self); });
    }

    CInstance* Add(const std::string& name, int object, float depth) {
        CInstance* instance = AddInstance(0, 0, object, depth);
        names[instance] = name;
        return instance;
    }

    void Ran(CInstance* self) {
        const std::string& name = names[self];
        ran.push_back(name);
        auto it = actions.find(name);
        if (it == actions.end()) return;
        const std::function<void()> action = it->second;
        actions.erase(it);
        action();
    }

    // The GUI pass: the names of the instances whose event ran, in order.
    std::vector<std::string> Pass() {
        ran.clear();
        Room_PerformDrawEvent(CullRectRec{0, 0, kWidth, kHeight}, EV_DRAW, kGui);
        return ran;
    }

    std::map<CInstance*, std::string> names;
    std::map<std::string, std::function<void()>> actions;
    std::vector<std::string> ran;
};

using Names = std::vector<std::string>;

// Another GUI event with object 0's code (the first code slot SetUp made).
CEvent* GuiEvent() {
    CEvent* event = new CEvent();
    event->SetCode(new CCode(0));
    return event;
}

TEST_F(DrawPassEvents, AnEarlierEventsDestroyHideAndDeactivateAreSeenWhenTheWalkReachesThem) {
    Add("a", 0, 50.0f);
    Add("fill", 1, 45.0f);
    Add("b", 0, 40.0f);
    CInstance* c = Add("c", 0, 30.0f);
    Add("c2", 0, 30.0f);  // after c in the list: met first
    CInstance* d = Add("d", 0, 20.0f);
    CInstance* e = Add("e", 0, 10.0f);
    CInstance* h = Add("h", 0, 5.0f);
    h->visible = 0;
    Add("f", 0, 0.0f);
    EXPECT_EQ(Pass(), (Names{"a", "b", "c2", "c", "d", "e", "f"}));

    actions["b"] = [&] {
        c->RunDestroyEvents();
        d->visible = 0;
        e->SetDeactivated(true);
        h->visible = 1;
    };
    EXPECT_EQ(Pass(), (Names{"a", "b", "c2", "h", "f"}));
    EXPECT_EQ(Pass(), (Names{"a", "b", "c2", "h", "f"}));
}

TEST_F(DrawPassEvents, InstancesMadeOrChangedByAnEarlierEventRunWhenTheWalkStillReachesThem) {
    Add("a", 0, 50.0f);
    Add("b", 0, 40.0f);
    CInstance* later = Add("later", 1, 20.0f);
    CInstance* turned = Add("turned", 0, 15.0f);
    Add("z", 0, 10.0f);
    actions["b"] = [&] {
        Instance_Change(later, 0, false);
        Instance_Change(turned, 1, false);
    };
    EXPECT_EQ(Pass(), (Names{"a", "b", "later", "z"}));
    actions["b"] = [&] {
        names[Command_InstanceCreateDepth(0, 0, 0, 45)] = "made before";  // passed already
        names[Command_InstanceCreateDepth(0, 0, 0, 12)] = "made after";
    };
    // The walk goes on from the instance before b as it was when b's event began.
    EXPECT_EQ(Pass(), (Names{"a", "b", "later", "made after", "z"}));
    EXPECT_EQ(Pass(), (Names{"a", "made before", "b", "later", "made after", "z"}));
}

TEST_F(DrawPassEvents, EventsAddedOrInheritedAtRunTimeAreSeen) {
    AddObject(2);
    Add("a", 0, 50.0f);
    Add("plain", 1, 40.0f);
    Add("child", 2, 30.0f);
    EXPECT_EQ(Pass(), (Names{"a"}));

    // By an earlier event of the same pass, and by the passes after it.
    actions["a"] = [] { ObjectMap_Find(1)->SetEvent(EV_DRAW, kGui, GuiEvent()); };
    EXPECT_EQ(Pass(), (Names{"a", "plain"}));
    EXPECT_EQ(Pass(), (Names{"a", "plain"}));
    actions["a"] = [] { ObjectMap_Find(2)->SetParent(0); };
    EXPECT_EQ(Pass(), (Names{"a", "plain", "child"}));
    ObjectMap_Find(2)->SetParent(-1);
    EXPECT_EQ(Pass(), (Names{"a", "plain"}));
    ObjectMap_Find(1)->SetEvent(EV_DRAW, kGui, nullptr);
    EXPECT_EQ(Pass(), (Names{"a"}));
}

TEST_F(DrawPassEvents, TheWindowIsClearedBeforeTheFirstPreDrawEventThatRuns) {
    room->clearDisplayBuffer = 1;
    Window_SetColour(static_cast<int>(kGreen));
    std::vector<uint32_t> seen;
    AddEvent(1, EV_DRAW, kPre, "pre", [&](CInstance*) {
        seen.push_back(At(Window(), 0, 0) & 0xFFFFFFu);
        FillRect(0, 0, 1, 1, kRed);
    });
    CInstance* hidden = Add("hidden", 1, 20.0f);
    hidden->visible = 0;
    Add("shown", 1, 10.0f);
    Add("shown too", 1, 5.0f);
    FillRect(0, 0, 1, 1, kBlue);
    EXPECT_TRUE(Room_PerformDrawEventWithClear(CullRectRec{0, 0, kWidth, kHeight}, EV_DRAW, kPre, true));
    // Cleared once, before the first event; the hidden instance neither runs nor clears.
    EXPECT_EQ(seen, (std::vector<uint32_t>{Argb(kGreen) & 0xFFFFFFu, Argb(kRed) & 0xFFFFFFu}));

    seen.clear();
    for (auto& [instance, name] : names) instance->visible = 0;
    EXPECT_FALSE(Room_PerformDrawEventWithClear(CullRectRec{0, 0, kWidth, kHeight}, EV_DRAW, kPre, true));
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(At(Window(), 0, 0) & 0xFFFFFFu, Argb(kRed) & 0xFFFFFFu) << "no event ran: not cleared";
    Window_SetColour(0);
}

}  // namespace

namespace {

// The main draw walk, from the order the last purge kept (true) or with that
// order made stale first (false): the same instances in the same order either
// way, also when an event on the way makes, destroys or hides instances.
class DrawWalk : public DrawPassEvents, public ::testing::WithParamInterface<bool> {
protected:
    Names Walk() {
        if (GetParam())
            room->PurgeDestroyed();
        else
            InstanceLists_Changed();
        ran.clear();
        Room_DrawView(CullRectRec{0, 0, kWidth, kHeight});
        return ran;
    }

    // a, a hidden one, b, c, d and e by falling depth, with a draw event.
    void AddInstances() {
        AddEvent(1, EV_DRAW, 0, "draw", [this](CInstance* self) { Ran(self); });
        Add("a", 1, 50.0f);
        Add("hidden", 1, 45.0f)->visible = 0;
        Add("b", 1, 40.0f);
        Add("c", 1, 30.0f);
        d = Add("d", 1, 20.0f);
        e = Add("e", 1, 10.0f);
    }

    // b's next event makes one instance before b and one after c, destroys d
    // and hides e.
    void ChangeListsInB() {
        actions["b"] = [this] {
            names[Command_InstanceCreateDepth(1, 0, 0, 45)] = "made before";  // passed already
            names[Command_InstanceCreateDepth(1, 0, 0, 25)] = "made after";
            d->RunDestroyEvents();
            e->visible = 0;
        };
    }

    CInstance* d = nullptr;
    CInstance* e = nullptr;
};

TEST_P(DrawWalk, MeetsWhatTheLinksLeadTo) {
    AddInstances();
    EXPECT_EQ(Walk(), (Names{"a", "b", "c", "d", "e"}));

    ChangeListsInB();
    EXPECT_EQ(Walk(), (Names{"a", "b", "c", "made after"}));
    // The purge took d out; the next walk meets everything made.
    EXPECT_EQ(Walk(), (Names{"a", "made before", "b", "c", "made after"}));
    actions["c"] = [this] { e->visible = 1; };  // no list changes: the walk goes on in the array
    EXPECT_EQ(Walk(), (Names{"a", "made before", "b", "c", "made after", "e"}));
}

TEST_P(DrawWalk, DrawsHiddenInstancesOnceShownAndPassesOverThoseHidden) {
    AddInstances();
    CInstance* hidden = nullptr;
    CInstance* b = nullptr;
    for (auto& [instance, name] : names) {
        if (name == "hidden") hidden = instance;
        if (name == "b") b = instance;
    }
    CObjectZD* unseen = AddObject(2);
    unseen->flags &= ~OBJECT_FLAG_VISIBLE;
    CInstance* changed = Add("changed", 2, 35.0f);
    const Names all = {"a", "b", "c", "d", "e"};
    EXPECT_EQ(Walk(), all);
    EXPECT_EQ(Walk(), all);

    hidden->visible = 1;
    EXPECT_EQ(Walk(), (Names{"a", "hidden", "b", "c", "d", "e"}));
    b->visible = 0;
    hidden->visible = 0;
    EXPECT_EQ(Walk(), (Names{"a", "c", "d", "e"}));
    // An object change takes the new object's flag.
    Instance_Change(changed, 1, false);
    EXPECT_EQ(Walk(), (Names{"a", "changed", "c", "d", "e"}));
    // Shown again by an event of the walk, before the walk reaches it.
    actions["a"] = [&] { b->visible = 1; };
    EXPECT_EQ(Walk(), (Names{"a", "b", "changed", "c", "d", "e"}));
    // Hidden by an event of the walk, with an instance made visible after it.
    actions["changed"] = [&] {
        names[Command_InstanceCreateDepth(1, 0, 0, 15)] = "made";
        d->visible = 0;
    };
    EXPECT_EQ(Walk(), (Names{"a", "b", "changed", "c", "made", "e"}));
    EXPECT_EQ(Walk(), (Names{"a", "b", "changed", "c", "made", "e"}));
}

// Particle systems drawn by depth, at 35 and 5, that write their turn down.
std::vector<std::string>* ParticleTurns = nullptr;
constexpr double kParticleDepths[] = {35.0, 5.0};

double NextParticleDepth(double depth) {
    for (double d : kParticleDepths)
        if (d < depth) return d;
    return -1e9;
}

const ParticleDrawServices kTwoParticleSystems = {
    [](int) {},
    [] { return kParticleDepths[0]; },
    NextParticleDepth,
    [](double depth) { ParticleTurns->push_back("particles " + std::to_string(static_cast<int>(depth))); },
};

TEST_P(DrawWalk, MeetsWhatTheLinksLeadToBetweenParticleSystems) {
    ParticleTurns = &ran;
    const ParticleDrawServices* before = ParticleDrawServices_Install(&kTwoParticleSystems);
    AddInstances();
    EXPECT_EQ(Walk(), (Names{"a", "b", "particles 35", "c", "d", "e", "particles 5"}));

    ChangeListsInB();
    EXPECT_EQ(Walk(), (Names{"a", "b", "particles 35", "c", "made after", "particles 5"}));
    EXPECT_EQ(Walk(), (Names{"a", "made before", "b", "particles 35", "c", "made after", "particles 5"}));
    ParticleDrawServices_Install(before);
    ParticleTurns = nullptr;
}

INSTANTIATE_TEST_SUITE_P(KeptOrStale, DrawWalk, ::testing::Bool());

}  // namespace

}  // namespace test_draw_pass_events
