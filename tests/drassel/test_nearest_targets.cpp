// The nearest-instance questions of the fighters on small scenes: the
// opponent a computer fighter picks (ties, team-mates nearer than it,
// deactivated, destroyed and moved fighters, humans among computer
// fighters) is the one the walk over the fighters' list finds once every
// nearer team-mate is left out, and every fighter is active afterwards; the
// standing fighters' nudge leaves the fighter active. A crowd of enemies
// around a human plays its frames in time proportional to its size.
#include <cmath>
#include <functional>
#include <vector>

#include "hostile_levels.h"
#include "runtime/instance/instance.h"
#include "runtime/instance/nearest_index.h"
#include "runtime/core/operators.h"
#include "runtime/instance/object.h"
#include "test_cpu_stage.h"
#include "game/scripts/ai/ai.h"

namespace cpu {
namespace test_nearest_targets {
namespace {

// The answer for "nobody qualifies". The walks below and the game's questions give it alike, so a
// case without any candidate compares like the others.
constexpr double kNoone = -4;

// Holds two answers to one question: Expected works it out from the raw list, Opponent asks the
// game. The tests change a scene and require both to agree.
class NearestTargets : public CpuStage {
protected:
    void SetUp() override { Start(); }
    void TearDown() override {
        InGame g(anchor_);
        // A case may have destroyed some of its fighters already, so each is asked for before it
        // is destroyed.
        for (CInstance* i : made_)
            if (truthy(bi::instance_exists(Get(i, var::id)))) bi::instance_destroy(Get(i, var::id));
        bi::instance_activate_object(obj::obj_parentPlayer);
    }
    // The order of calls matters: ties go to the fighter standing earlier in the list, so a test
    // decides a tie by which fighter it makes first.
    CInstance* Fighter(int object, double x, double y, double team) {
        CInstance* i = Make(object, x, y);
        Set(i, var::team, team);
        made_.push_back(i);
        return i;
    }
    // The walk over the fighters' list: the smallest squared distance in
    // double precision rounded to single, ties to the earlier in the list,
    // team-mates of `me` left out.
    static double Expected(CInstance* me) {
        // The inherited list also holds the instances of child objects, so human and computer
        // fighters of different objects are met in one walk.
        CObjectZD* o = ObjectMap_Find(obj::obj_parentPlayer);
        CInstance* best = nullptr;
        // The largest finite single-precision number. Distances are rounded to single before the
        // comparison, so any finite one below it can become the first best.
        double bestDistance = 3.4028234663852886e38;
        const Value team = Get(me, var::team);
        for (auto* node = o->instancesInherited.first; node != nullptr; node = node->next) {
            CInstance* i = node->item;
            // The teams are compared as Values, with the runtime's tolerance, so 9.00000000001
            // counts as team 9. The same test leaves out `me`, which is on its own team. Marked
            // and deactivated instances can still stand in the list and are passed over by their
            // flags.
            if (i == nullptr || i->marked || i->deactivated || Get(i, var::team) == team) continue;
            const double dx = static_cast<double>(i->x) - me->x, dy = static_cast<double>(i->y) - me->y;
            const double d = static_cast<float>(dx * dx + dy * dy);
            // Strictly less, so an equal distance keeps the earlier fighter. With me at x 400,
            // fighters at 450 and 350 both give 2500 and the first in the list stays; moved to
            // 450.5 it gives 2550.25 and loses.
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
            }
        }
        return best != nullptr ? best->id : kNoone;
    }
    // NearestOpponent takes no argument: it answers for the instance in whose scope it runs, hence
    // the scope of `me`.
    static double Opponent(CInstance* me) {
        InGame g(me);
        return game::ai::NearestOpponent().real();
    }
    // Walks the list itself, because instance_number leaves deactivated instances out and could
    // not tell them from destroyed ones.
    static int Deactivated() {
        int n = 0;
        for (auto* node = ObjectMap_Find(obj::obj_parentPlayer)->instancesInherited.first; node != nullptr; node = node->next)
            if (node->item->deactivated) ++n;
        return n;
    }
public:
    // Public because the cases' lambdas reach the fixture through a NearestTargets reference, and
    // a derived test class may not touch a protected member that way.
    CInstance* Anchor() const { return anchor_; }

protected:
    int Count(int object) {
        InGame g(anchor_);
        return static_cast<int>(bi::instance_number(object).real());
    }
    std::vector<CInstance*> made_;
};

// Each case checks the list walk against an answer worked out by hand, then the game against the
// same answer. A failure marked "the list walk" therefore points at the scene or the walk, not at
// the game's question.
TEST_F(NearestTargets, TheOpponentIsTheNearestOfAnotherTeamAsTheListWalkFindsIt) {
    // Me, a nearer team-mate, two opponents tied either side (the right one
    // made first) and a far one.
    struct Scene {
        CInstance *me, *mate, *right, *left, *far;
    };
    struct Case {
        const char* what;
        // Runs once all five fighters stand, so a change alters the scene without altering the
        // order in which they were made.
        std::function<void(NearestTargets&, const Scene&)> change;
        int expected;  // 0 me, 1 mate, 2 right, 3 left, 4 far, -1 none
    };
    auto deactivate = [](NearestTargets& t, CInstance* i) {
        InGame g(t.Anchor());
        bi::instance_deactivate_object(Get(i, var::id));
    };
    auto destroy = [](NearestTargets& t, CInstance* i) {
        InGame g(t.Anchor());
        bi::instance_destroy(Get(i, var::id));
    };
    const Case cases[] = {
        {"tie: the earlier made", [](NearestTargets&, const Scene&) {}, 2},
        {"the earlier deactivated", [&](NearestTargets& t, const Scene& s) { deactivate(t, s.right); }, 3},
        {"both deactivated", [&](NearestTargets& t, const Scene& s) { deactivate(t, s.right); deactivate(t, s.left); }, 4},
        {"the earlier destroyed", [&](NearestTargets& t, const Scene& s) { destroy(t, s.right); }, 3},
        {"the earlier moved half a pixel away", [](NearestTargets&, const Scene& s) { Set(s.right, var::x, 450.5); }, 3},
        {"the later moved onto me", [](NearestTargets&, const Scene& s) { Set(s.left, var::x, 400); }, 3},
        {"the team-mate changes side", [](NearestTargets&, const Scene& s) { Set(s.mate, var::team, 3); }, 1},
        {"both opponents join my team",
         [](NearestTargets&, const Scene& s) {
             // With both tied opponents on team 9, the one fighter left on another team is the far
             // one, 500 pixels away.
             Set(s.right, var::team, 9);
             Set(s.left, var::team, 9);
         },
         4},
        {"everyone on my team", [](NearestTargets&, const Scene& s) { Set(s.far, var::team, 9); Set(s.right, var::team, 9); Set(s.left, var::team, 9); }, -1},
        {"teams within the comparison's tolerance",
         [](NearestTargets&, const Scene& s) {
             Set(s.right, var::team, 9.00000000001);
             Set(s.left, var::team, 9.00000000001);
         },
         4},
        {"my team changes", [](NearestTargets&, const Scene& s) { Set(s.me, var::team, 1); }, 1},
    };
    for (const Case& c : cases) {
        // A braced list is evaluated left to right, so the fighters are made in this order. That
        // puts right before left, and the tie at 50 pixels goes to right.
        Scene s{Fighter(obj::obj_cpuPlayer, 400, 300, 9), Fighter(obj::obj_enePunch0, 401, 300, 9),
                Fighter(obj::obj_cpuPlayer, 450, 300, 1), Fighter(obj::obj_enePunch0, 350, 300, 2),
                Fighter(obj::obj_cpuPlayer, 900, 300, 1)};
        c.change(*this, s);
        CInstance* all[] = {s.me, s.mate, s.right, s.left, s.far};
        const double expected = c.expected < 0 ? kNoone : Id(all[c.expected]);
        EXPECT_EQ(Expected(s.me), expected) << c.what << ": the list walk";
        EXPECT_EQ(Opponent(s.me), expected) << c.what;
        // This also covers the fighters a case deactivated itself before the question: the
        // question must leave those active too.
        EXPECT_EQ(Deactivated(), 0) << c.what << ": every fighter active afterwards";
        TearDown();
        // TearDown does not empty the list. Left filled, it would have the next teardown read
        // instances that are already destroyed.
        made_.clear();
    }
}

// The walk over every computer fighter that the attacker's question
// replaces: the nearest to the target not of its team, ties and distances
// within the comparison's tolerance to the earlier the walk visits.
double WalkedAttacker(CInstance* target) {
    InGame g(target);
    const Value tx = Get(target, var::x), ty = Get(target, var::y), side = Get(target, var::team);
    // The zero is not compared: while best is still kNoone the first half of the test below
    // accepts the fighter, and the distance is set along with it.
    Value best = kNoone, bestDistance = 0;
    for ([[maybe_unused]] CInstance* i : kit::with(obj::obj_cpuPlayer)) {
        if (kit::self[var::team] == side) continue;
        const Value d = bi::point_distance(kit::self[var::x], kit::self[var::y], tx, ty);
        // Both sides are Values, so a gain smaller than the tolerance does not count as nearer. A
        // fighter at 49.5 replaces one at 50, while one nearer by a hair leaves the earlier
        // visited in place.
        if (best == Value(kNoone) || d < bestDistance) {
            best = kit::self[var::id];
            bestDistance = d;
        }
    }
    return best.real();
}

TEST_F(NearestTargets, TheNearestAttackerIsTheOneTheWalkOverEveryComputerFighterFinds) {
    struct Scene {
        CInstance *target, *right, *left, *mate, *far;
    };
    struct Case {
        const char* what;
        std::function<void(NearestTargets&, const Scene&)> change;
        int expected;  // 1 right, 2 left, 3 mate, 4 far, 0 the walk's tie, -1 none
        bool few;      // a question of a few fighters
    };
    auto deactivate = [](NearestTargets& t, CInstance* i) {
        InGame g(t.Anchor());
        bi::instance_deactivate_object(Get(i, var::id));
    };
    auto destroy = [](NearestTargets& t, CInstance* i) {
        InGame g(t.Anchor());
        bi::instance_destroy(Get(i, var::id));
    };
    // MathEpsilon is shared by the whole runtime, so its value is kept here and put back after
    // each case.
    const double tolerance = MathEpsilon;
    auto epsilon = [](NearestTargets&, double e) { MathEpsilon = e; };
    const Case cases[] = {
        {"a tie", [](NearestTargets&, const Scene&) {}, 0, true},
        {"the right one deactivated", [&](NearestTargets& t, const Scene& s) { deactivate(t, s.right); }, 2, true},
        {"the right one destroyed", [&](NearestTargets& t, const Scene& s) { destroy(t, s.right); }, 2, true},
        {"both deactivated", [&](NearestTargets& t, const Scene& s) { deactivate(t, s.right); deactivate(t, s.left); }, 4, true},
        {"nearer within the tolerance", [](NearestTargets&, const Scene& s) { Set(s.left, var::x, 350 + 1e-11); }, 0, true},
        {"nearer past the tolerance", [](NearestTargets&, const Scene& s) { Set(s.left, var::x, 350.5); }, 2, true},
        {"a chain of distances each within a wide tolerance",
         [&](NearestTargets& t, const Scene& s) {
             // The distances become about 50 (right), 50.3 (left) and 50.6 (far). Neighbours
             // differ by less than 0.4 but the ends do not, so the winner depends on the visiting
             // order: right, left, far keeps right, while left, far, right keeps left.
             epsilon(t, 0.4);
             Set(s.left, var::x, 349.7);
             Set(s.far, var::x, 400);
             Set(s.far, var::y, 249.4);
         },
         0, false},
        {"the target's team-mate nearest", [](NearestTargets&, const Scene& s) { Set(s.mate, var::x, 400); }, 0, true},
        {"the target changes side", [](NearestTargets&, const Scene& s) { Set(s.target, var::team, 1); }, 3, true},
        {"the team-mate changes side", [](NearestTargets&, const Scene& s) { Set(s.mate, var::team, 5); }, 3, true},
        {"everyone on the target's team",
         [](NearestTargets&, const Scene& s) {
             // Right, far and the crowd are on team 1 from the start, so these three changes leave
             // the target without an opponent.
             Set(s.target, var::team, 1);
             Set(s.left, var::team, 1);
             Set(s.mate, var::team, 1);
         },
         -1, false},
    };
    for (const Case& c : cases) {
        Scene s{Fighter(obj::obj_enePunch0, 400, 300, 0), Fighter(obj::obj_cpuPlayer, 450, 300, 1),
                Fighter(obj::obj_enePunch0, 350, 300, 2), Fighter(obj::obj_enePunch0, 401, 300, 0),
                Fighter(obj::obj_cpuPlayer, 900, 300, 1)};
        // A crowd at least 2600 pixels from the target, while the far fighter stands at 500. It
        // does not win any case; it makes a search through every fighter exceed the bounds below.
        for (int k = 0; k < 256; ++k) Fighter(obj::obj_cpuPlayer, 3000 + 40 * k, 300 + 8 * (k % 5), 1);
        c.change(*this, s);
        CInstance* all[] = {s.target, s.right, s.left, s.mate, s.far};
        // Walked before the counters are read, so that nothing the walk does enters the counts.
        const double walked = WalkedAttacker(s.target);
        // For an expected 0 the winner hangs on the visiting order, so no fighter is named and the
        // game's answer is compared with the walk alone.
        if (c.expected != 0) {
            EXPECT_EQ(walked, c.expected < 0 ? kNoone : Id(all[c.expected])) << c.what << ": the walk";
        }
        const uint64_t visited = NearestIndex_Visited();
        const uint64_t given = kit::instances_given();
        double found = 0;
        {
            // Asked from the anchor's scope: the target is passed by id and need not be the
            // current instance.
            InGame g(Anchor());
            found = game::ai::NearestAttacker(Get(s.target, var::id)).real();
        }
        EXPECT_EQ(found, walked) << c.what;
        if (c.few) {
            EXPECT_LT(NearestIndex_Visited() - visited, 40u) << c.what;
            EXPECT_LE(kit::instances_given() - given, 3u) << c.what;
            // Without a lower bound, a search that bypassed this counter would pass the upper one
            // unnoticed.
            EXPECT_GT(kit::instances_given() - given, 0u) << c.what << ": asked near the target";
        }
        MathEpsilon = tolerance;
        {
            InGame g(Anchor());
            // Must come before TearDown, which asks instance_exists ahead of its own activation: a
            // deactivated fighter does not exist for that call and would stay behind for the next
            // case.
            bi::instance_activate_object(obj::obj_parentPlayer);
        }
        TearDown();
        made_.clear();
    }
}

// At first the team-mate is 30 pixels away and the human 100, so the nearer one must be passed
// over. After the move the human is 10 away and nearest outright.
TEST_F(NearestTargets, AHumanAmongComputerFightersIsFoundThroughTheParent) {
    CInstance* me = Fighter(obj::obj_eneSword, 100, 300, 9);
    Fighter(obj::obj_enePunch0, 130, 300, 9);
    CInstance* human = Fighter(obj::obj_hmnPlayer, 200, 300, 0);
    EXPECT_EQ(Opponent(me), Id(human));
    Set(human, var::x, 100);
    Set(human, var::y, 290);
    EXPECT_EQ(Opponent(me), Expected(me));
    EXPECT_EQ(Opponent(me), Id(human));
}

TEST_F(NearestTargets, AStandingFighterLeavesTheNudgeActive) {
    CInstance* a = Fighter(obj::obj_cpuPlayer, 300, 304, 9);
    CInstance* b = Fighter(obj::obj_cpuPlayer, 304, 304, 1);
    // Each fighter gets its own Idle value, so both stand 4 pixels apart on different teams when
    // the frames run.
    for (CInstance* f : {a, b}) Set(f, var::state, Num(f, var::Idle));
    drassel::Frames(2);
    EXPECT_EQ(Deactivated(), 0);
    // instance_number counts active instances, so 2 means that neither fighter was destroyed or
    // left deactivated.
    EXPECT_EQ(Count(obj::obj_parentPlayer), 2);
}

// Computer fighters crowding around a human, all within sight of the view:
// a few frames take time in proportion to the crowd (the targets were found
// by deactivating every nearer team-mate and asking again, in time growing
// with the cube of the crowd).
TEST(NearestTargetsCost, TwoThousandEnemiesAroundAHumanPlayTheirFrames) {
    ASSERT_TRUE(drassel::Boot({})) << drassel::BootFailure();
    ASSERT_TRUE(drassel::FramesUntil(60, [] { return drassel::RoomIndex() == rm::rm_mainMenu; }));
    constexpr int kCount = 2048;
    ASSERT_TRUE(hostile::Write("crowd.dlv", hostile::EnemyCrowd(kCount)));
    ASSERT_EQ(hostile::Play("crowd.dlv", 4), 4);
    EXPECT_EQ(drassel::InstanceCount(obj::obj_enePunch0), kCount);
    // Fatal, unlike the count above it, because the human found next is read straight away.
    ASSERT_EQ(drassel::InstanceCount(obj::obj_hmnPlayer), 1);
    drassel::InSetup as;
    const Value human = Get(drassel::FindInstance(obj::obj_hmnPlayer), var::id);
    int targeting = 0;
    for ([[maybe_unused]] CInstance* e : kit::with(obj::obj_enePunch0)) {
        const Value t = kit::self[var::target];
        // An enemy may have no target yet, but it must not have picked another enemy.
        EXPECT_TRUE(t == Value(kNoone) || t == human);
        if (t == human) ++targeting;
    }
    // Without this the loop would also pass if no enemy had found the human at all.
    EXPECT_GT(targeting, 0);
    EXPECT_EQ(drassel::LastError(), "");
}

}  // namespace
}  // namespace test_nearest_targets
}  // namespace cpu
