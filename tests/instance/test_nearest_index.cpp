// The point index behind instance_nearest and the nearest instance whose
// variable differs from a value: on random scenes of ties, far and unbounded
// positions, parents, deactivated and destroyed instances, moves, deletions,
// object changes and variable writes it answers as the walk over the
// object's list does; and how many instances it looks at.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "collision_world.h"
#include "runtime/core/operators.h"
#include "runtime/core/variable_access.h"
#include "runtime/instance/collision_query.h"
#include "runtime/instance/lifecycle.h"
#include "runtime/instance/nearest_index.h"

namespace instworld {
namespace test_nearest_index {
namespace {

constexpr int kTeam = VARIABLE_ID_USER_BASE + 7;

// The walk over the object's inherited list that instance_nearest made: the
// squared distance in double, rounded to single, strictly below the best.
// With `unlike`, instances whose team equals it are passed by, as the loop
// that deactivated them and asked again passed them.
CInstance* Walk(int object, float x, float y, const RValue* unlike) {
    CObjectZD* o = Object_Find(object);
    if (o == nullptr) return nullptr;
    CInstance* best = nullptr;
    double bestDistance = 3.4028234663852886e38;
    for (auto* node = o->instancesInherited.first; node != nullptr; node = node->next) {
        CInstance* i = node->item;
        if (i == nullptr || i->marked || i->deactivated) continue;
        const double dx = static_cast<double>(i->x) - x;
        const double dy = static_cast<double>(i->y) - y;
        const double d = static_cast<float>(dx * dx + dy * dy);
        if (!(d < bestDistance)) continue;
        if (unlike != nullptr) {
            RValue team{};
            Variable_GetValue(i, kTeam, ARRAY_INDEX_NONE, &team);
            const bool same = team.Kind() == KIND_NUMBER && unlike->Kind() == KIND_NUMBER
                                  ? std::fabs(team.val - unlike->val) <= MathEpsilon
                                  : CompareValues(&team, unlike, MathEpsilon) == 0;
            RValue_Free(&team);
            if (same) continue;
        }
        bestDistance = d;
        best = i;
    }
    return best;
}

void SetTeam(CInstance* i, double team) {
    RValue v{};
    RValue_SetNumber(&v, team);
    Variable_SetValue(i, kTeam, ARRAY_INDEX_NONE, &v);
}

class NearestIndexTest : public CollisionTest {
protected:
    void SetUp() override {
        CollisionTest::SetUp();
        NearestIndex_FreeAll();
        Mask(0);
        Object(0, 0);         // the parent
        Object(1, 0, false, 0);
        Object(2, 0, false, 0);
        Object(3, 0);         // unrelated
    }
    void TearDown() override {
        CollisionTest::TearDown();
        NearestIndex_FreeAll();
    }
    void Delete(CInstance* i) {
        world.instances.erase(std::find(world.instances.begin(), world.instances.end(), i));
        InstanceList_Remove(&world.room, i);
        InstanceIdMap_Delete(i->id);
        delete i;
    }
    // Every question at each point, plain and unlike each team, against the walk.
    void ExpectSameAnswers(const std::vector<std::pair<float, float>>& points, const char* what) {
        for (auto [x, y] : points) {
            for (int object : {0, 1, 2, 3}) {
                ASSERT_EQ(Command_InstanceNearest(x, y, object), Walk(object, x, y, nullptr))
                    << what << " object " << object << " at " << x << "," << y;
                for (double team : {0.0, 1.0, 2.0, 1.00000000001}) {
                    RValue v{};
                    RValue_SetNumber(&v, team);
                    CObjectZD* o = Object_Find(object);
                    ASSERT_EQ(NearestIndex_NearestUnlike(o, x, y, kTeam, &v), Walk(object, x, y, &v))
                        << what << " object " << object << " unlike " << team << " at " << x << "," << y;
                }
            }
        }
    }
};

TEST_F(NearestIndexTest, RandomScenesAnswerAsTheWalkThroughEveryChange) {
    std::mt19937 random(96);
    const float far[] = {1e6f, -3e7f, 1e20f, -1e30f, std::numeric_limits<float>::infinity(),
                         std::numeric_limits<float>::quiet_NaN(), 3e38f};
    // Far and unbounded places only from the fourth round on: before, the
    // instances lie in a small area and most points ask from outside it.
    bool outliers = false;
    auto place = [&]() -> std::pair<float, float> {
        const int kind = static_cast<int>(random() % 20);
        if (kind == 0 && outliers) return {far[random() % 7], static_cast<float>(random() % 64)};
        if (kind == 1) return {static_cast<float>(random() % 8) * 0.25f, static_cast<float>(random() % 8) * 0.25f};
        // A small grid: many instances share a distance.
        return {static_cast<float>(static_cast<int>(random() % 41) - 20) * 16.0f,
                static_cast<float>(static_cast<int>(random() % 41) - 20) * 16.0f};
    };
    std::vector<std::pair<float, float>> points = {{0, 0}, {8, 8}, {1e20f, 0}, {-4000, 300}, {0.125f, 0.375f}};
    outliers = true;
    for (int k = 0; k < 40; ++k) points.push_back(place());
    // Asked before any instance: the index starts empty and follows from there.
    ExpectSameAnswers(points, "empty");
    std::vector<CInstance*> made;
    for (int round = 0; round < 6; ++round) {
        outliers = round >= 3;
        for (int k = 0; k < 150; ++k) {
            auto [x, y] = place();
            CInstance* i = Spawn(static_cast<int>(random() % 4), x, y);
            if (random() % 3 != 0) SetTeam(i, static_cast<double>(random() % 3));
            made.push_back(i);
        }
        ExpectSameAnswers(points, "made");
        for (CInstance* i : made) {
            switch (random() % 9) {
            case 0: {
                auto [x, y] = place();
                i->x = x;
                break;
            }
            case 1: {
                auto [x, y] = place();
                i->SetPosition(x, y);
                break;
            }
            case 2: i->StoreDeactivated(random() % 2 == 0); break;
            case 3: i->marked = random() % 2 == 0; break;
            case 4: SetTeam(i, static_cast<double>(random() % 3)); break;
            case 5: i->y += 1000.0f; break;
            default: break;
            }
        }
        ExpectSameAnswers(points, "changed");
        // Some leave, some change object (relinked at once or later).
        std::vector<CInstance*> kept;
        for (CInstance* i : made) {
            const unsigned r = random() % 12;
            if (r == 0) {
                Delete(i);
                continue;
            }
            if (r == 1) Instance_Change(i, static_cast<int>(random() % 4), false);
            kept.push_back(i);
        }
        made = kept;
        ExpectSameAnswers(points, "changed object, waiting");
        ObjectChangeQueue_Apply();
        ExpectSameAnswers(points, "relinked");
    }
}

TEST_F(NearestIndexTest, AQuestionLooksAtTheInstancesNearItNotAtTheWholeObject) {
    // A crowd of one team in a grid, one instance of another team far off.
    for (int k = 0; k < 20000; ++k) SetTeam(Spawn(1, static_cast<float>(k % 200) * 24.0f, static_cast<float>(k / 200) * 24.0f), 9);
    CInstance* other = Spawn(2, 9000.0f, 9000.0f);
    SetTeam(other, 0);
    RValue nine{};
    RValue_SetNumber(&nine, 9);
    const std::pair<float, float> asked[] = {{10, 10}, {2400, 1200}, {4700, 2300}};
    for (auto [x, y] : asked) {
        NearestIndex_ResetVisited();
        EXPECT_EQ(NearestIndex_NearestUnlike(Object_Find(0), x, y, kTeam, &nine), other);
        EXPECT_LE(NearestIndex_Visited(), 4u) << "the crowd's team is passed by whole";
        NearestIndex_ResetVisited();
        EXPECT_EQ(Command_InstanceNearest(x, y, 1), Walk(1, x, y, nullptr));
        EXPECT_LE(NearestIndex_Visited(), 200u) << "only the cells around the point";
        // Every member moves a little: still found near.
        for (CInstance* i : world.instances) i->x += 0.5f;
        NearestIndex_ResetVisited();
        EXPECT_EQ(Command_InstanceNearest(x, y, 0), Walk(0, x, y, nullptr));
        EXPECT_LE(NearestIndex_Visited(), 200u);
    }
    // Asked from far outside the crowd: only its near edge is looked at.
    for (auto [x, y] : {std::pair<float, float>{60000, 2400}, {-50000, -70000}, {2400, 1e7f}}) {
        NearestIndex_ResetVisited();
        EXPECT_EQ(Command_InstanceNearest(x, y, 1), Walk(1, x, y, nullptr));
        EXPECT_LE(NearestIndex_Visited(), 400u) << x << "," << y;
    }
    // All stacked on one point: the cells shrink no further than their floor,
    // and the answer is still the earliest.
    for (CInstance* i : world.instances) i->SetPosition(5.0f, 5.0f);
    EXPECT_EQ(Command_InstanceNearest(5.0f, 5.0f, 0), Walk(0, 5.0f, 5.0f, nullptr));
}

// Instances at far and unbounded places, and equally near ones: every
// question answers as the walk does, and looks at no more cells than a small
// multiple of the instances held, however far apart they lie.
TEST_F(NearestIndexTest, FarAndUnboundedPlacesAnswerAsTheWalkWithinTheirCount) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::vector<std::pair<float, float>> at;  // in list order, objects 1 and 2 by turns
        std::vector<std::pair<float, float>> asked;
    };
    const std::vector<std::pair<float, float>> corners = {
        {0, 0}, {3e38f, 3e38f}, {-3e38f, 3e38f}, {3e38f, -3e38f}, {-3e38f, -3e38f}, {0, 3e38f}, {3e38f, 0},
        {kInf, kInf}, {-kInf, 0}, {0, -kInf}, {kNaN, 0}, {0, kNaN}, {1e11f, -1e11f}, {-1e11f, 0}, {5, 5}};
    const std::vector<Case> cases = {
        {"two at +-3e38", {{-3e38f, 0}, {3e38f, 0}}, corners},
        {"two at +-3e38 on y", {{0, -3e38f}, {0, 3e38f}}, corners},
        {"four corners at 3e38", {{3e38f, 3e38f}, {-3e38f, 3e38f}, {3e38f, -3e38f}, {-3e38f, -3e38f}}, corners},
        {"two at +-inf", {{-kInf, 0}, {kInf, 0}}, corners},
        {"inf corners", {{kInf, kInf}, {-kInf, -kInf}, {kInf, -kInf}}, corners},
        {"NaN places", {{kNaN, 0}, {0, kNaN}, {kNaN, kNaN}, {4, 4}}, corners},
        {"two at +-1e11", {{-1e11f, 0}, {1e11f, 0}}, corners},
        {"two at +-1e11 on y", {{0, -1e11f}, {0, 1e11f}}, corners},
        {"mixed", {{-3e38f, 7}, {kInf, -1e11f}, {kNaN, 3}, {1e11f, 1e11f}, {2, 2}, {-kInf, kInf}, {0, -3e38f}},
         corners},
        // Equal distances: the earlier in the list wins, near and far.
        {"ties near", {{10, 0}, {-10, 0}, {0, 10}, {0, -10}, {10, 0}}, {{0, 0}, {10, 0}, {0, 1e11f}, {3e38f, 0}}},
        {"ties far", {{3e38f, 0}, {-3e38f, 0}, {0, 3e38f}, {0, -3e38f}},
         {{0, 0}, {1e11f, 0}, {0, 1e11f}, {-1e11f, -1e11f}}},
        {"ties at 1e11", {{1e11f, 1e11f}, {-1e11f, 1e11f}, {1e11f, -1e11f}, {-1e11f, -1e11f}}, corners},
        {"far and a near crowd",
         {{-3e38f, 0}, {3e38f, 0}, {1, 1}, {2, 2}, {3, 1}, {1, 3}, {-1e11f, 1e11f}, {-2, -2}, {0, 3e38f}},
         corners},
    };
    for (const Case& c : cases) {
        for (CInstance* i : std::vector<CInstance*>(world.instances)) Delete(i);
        NearestIndex_FreeAll();
        std::vector<CInstance*> made;
        for (size_t k = 0; k < c.at.size(); ++k) {
            made.push_back(Spawn(1 + static_cast<int>(k % 2), c.at[k].first, c.at[k].second));
            SetTeam(made.back(), static_cast<double>(k % 3));
        }
        // How many cells a question may look at: a few for each instance.
        const uint64_t bound = 4 * c.at.size() + 24;
        for (auto [x, y] : c.asked) {
            for (int object : {0, 1, 2}) {
                NearestIndex_ResetVisited();
                ASSERT_EQ(Command_InstanceNearest(x, y, object), Walk(object, x, y, nullptr))
                    << c.what << " object " << object << " at " << x << "," << y;
                EXPECT_LE(NearestIndex_Steps(), bound) << c.what << " at " << x << "," << y;
                RValue v{};
                RValue_SetNumber(&v, 1.0);
                NearestIndex_ResetVisited();
                ASSERT_EQ(NearestIndex_NearestUnlike(Object_Find(object), x, y, kTeam, &v), Walk(object, x, y, &v))
                    << c.what << " object " << object << " unlike 1 at " << x << "," << y;
                EXPECT_LE(NearestIndex_Steps(), 3 * bound) << c.what << " at " << x << "," << y;
                // Leaving out the answer gives the walk's answer without it.
                CInstance* first = Walk(object, x, y, nullptr);
                if (first == nullptr) continue;
                first->marked = true;
                CInstance* second = Walk(object, x, y, nullptr);
                first->marked = false;
                NearestIndex_ResetVisited();
                ASSERT_EQ(NearestIndex_NearestExcept(Object_Find(object), x, y, first), second)
                    << c.what << " object " << object << " except at " << x << "," << y;
                EXPECT_LE(NearestIndex_Steps(), bound) << c.what << " at " << x << "," << y;
            }
        }
    }
}

// Instances that went far away and came back, or left: the store of cells
// and the area they lie within follow, and a question still looks at a few
// cells.
TEST_F(NearestIndexTest, CellsLeftBehindAreNotWalkedAgain) {
    std::vector<CInstance*> made;
    for (int k = 0; k < 3000; ++k) made.push_back(Spawn(1, static_cast<float>(k) * 300.0f, static_cast<float>(k % 7) * 1e9f));
    EXPECT_EQ(Command_InstanceNearest(0, 0, 1), made[0]);
    for (size_t k = 2; k < made.size(); ++k) Delete(made[k]);
    made.resize(2);
    made[0]->SetPosition(-3e38f, 0);
    made[1]->SetPosition(3e38f, 0);
    made[1]->SetPosition(1, 1);
    for (auto [x, y] : {std::pair<float, float>{0, 3e38f}, {0, 0}, {-3e38f, 1}, {1e11f, -1e11f}}) {
        NearestIndex_ResetVisited();
        ASSERT_EQ(Command_InstanceNearest(x, y, 1), Walk(1, x, y, nullptr)) << x << "," << y;
        EXPECT_LE(NearestIndex_Steps(), 40u) << x << "," << y;
    }
}

// Key values that no instance holds any more are not passed through: one
// instance that took ten thousand teams in turn, asked about with another.
TEST_F(NearestIndexTest, KeyValuesLeftBehindAreNotPassedThrough) {
    CInstance* a = Spawn(1, 10, 10);
    CInstance* b = Spawn(2, 50, 50);
    SetTeam(a, 0);
    SetTeam(b, 1);
    RValue one{};
    RValue_SetNumber(&one, 1);
    EXPECT_EQ(NearestIndex_NearestUnlike(Object_Find(0), 0, 0, kTeam, &one), a);
    for (int k = 0; k < 10000; ++k) SetTeam(a, 2.0 + k);
    for (int k = 0; k < 10000; ++k) SetTeam(b, -2.0 - k);
    for (double v : {1.0, 10001.0, -10001.0, 5.0}) {
        RValue value{};
        RValue_SetNumber(&value, v);
        NearestIndex_ResetVisited();
        ASSERT_EQ(NearestIndex_NearestUnlike(Object_Find(0), 0, 0, kTeam, &value), Walk(0, 0, 0, &value)) << v;
        EXPECT_LE(NearestIndex_Steps(), 20u) << v;
    }
    // Taken again, a value's partition answers as before.
    SetTeam(b, 0);
    RValue zero{};
    RValue_SetNumber(&zero, 0);
    EXPECT_EQ(NearestIndex_NearestUnlike(Object_Find(0), 0, 0, kTeam, &zero), a);
    SetTeam(a, 0);
    EXPECT_EQ(NearestIndex_NearestUnlike(Object_Find(0), 0, 0, kTeam, &zero), nullptr);
    EXPECT_EQ(NearestIndex_NearestUnlike(Object_Find(0), 0, 0, kTeam, &one), a);
}

// Many instances, each asking for the nearest of its object: time grows
// with the count, not with its square.
TEST(NearestIndexCost, HundredThousandInstancesEachAskForTheNearest) {
    World world;
    world.AddObject(0, "obj", -1);
    NearestIndex_FreeAll();
    std::vector<CInstance*> made;
    for (int k = 0; k < 100000; ++k)
        made.push_back(world.Make(0, static_cast<float>(k % 316) * 20.0f, static_cast<float>(k / 316) * 20.0f));
    size_t found = 0;
    for (CInstance* i : made) {
        i->x += 1.0f;
        if (Command_InstanceNearest(i->x, i->y, 0) == i) ++found;
    }
    EXPECT_EQ(found, made.size());
}

}  // namespace
}  // namespace test_nearest_index
}  // namespace instworld
