// Construction defaults, the field setters, and the coupling of the polar and
// Cartesian velocities.
#include <cmath>

#include "instance_world.h"

namespace test_instance_fields {

using instworld::InstanceTest;

namespace {

// The object's mask, depth and flags are written before Make, because the instance takes its
// values from the object during construction. The mask, depth, solid and visible checks below rest
// on that order; fields with no source in the object, such as the alarms at -1, show the
// constructor's own defaults.
TEST_F(InstanceTest, NewInstanceTakesTheObjectsDefaults) {
    CObjectZD* o = world.AddObject(0, "obj_box");
    o->mask = 3;
    o->depth = 5;
    o->flags = OBJECT_FLAG_SOLID | OBJECT_FLAG_VISIBLE | OBJECT_FLAG_COLLISIONS;
    // Set before Make and to a value other than zero, so that a creationStamp of 41 can only have
    // come from this counter.
    RunState.passCounter = 41;
    CInstance* i = world.Make(0, 12.5f, -3.0f);

    EXPECT_EQ(i->object, o);
    EXPECT_EQ(i->object_index, 0);
    EXPECT_EQ(i->image_blend, 0xFFFFFFu);
    EXPECT_EQ(i->gravity_direction, 270.0f);
    for (int n = 0; n < INSTANCE_ALARM_COUNT; ++n) EXPECT_EQ(i->alarm[n], -1) << n;
    EXPECT_EQ(i->path_index, -1);
    EXPECT_EQ(i->timeline_index, -1);
    EXPECT_EQ(i->path_scale, 1.0f);
    EXPECT_EQ(i->timeline_speed, 1.0f);
    EXPECT_EQ(i->image_speed, 1.0f);
    EXPECT_EQ(i->image_alpha, 1.0f);
    EXPECT_EQ(i->layer, -1);
    EXPECT_EQ(i->depth, 5.0f);
    EXPECT_EQ(i->mask_index, 3);
    EXPECT_EQ(i->sprite_index, -1);
    EXPECT_EQ(i->boxDirty, 1);
    EXPECT_EQ(i->solid, 1);
    EXPECT_EQ(i->visible, 1);
    // OBJECT_FLAG_VISIBLE and OBJECT_FLAG_SOLID were set above but no persistent flag, so this one
    // stays 0.
    EXPECT_EQ(i->persistent, 0);
    EXPECT_EQ(i->xstart, 12.5f);
    EXPECT_EQ(i->xprevious, 12.5f);
    EXPECT_EQ(i->ystart, -3.0f);
    EXPECT_EQ(i->yprevious, -3.0f);
    EXPECT_EQ(i->creationStamp, 41u);
    EXPECT_EQ(i->collisionStamp, -1);
    EXPECT_EQ(i->mouseEnterState, 2);
    EXPECT_EQ(i->objectKind, OBJKIND_INSTANCE);
    EXPECT_EQ(i->slotCount, 4);
    EXPECT_FALSE(i->candidateLink.IsLinked());
    // The node links to itself, so a new instance starts as a ring of one and not with a null
    // next.
    EXPECT_EQ(i->withNode.next, &i->withNode);
    // A new instance must stand in both lists of its object, the one of its own instances and the
    // inherited one.
    EXPECT_TRUE(o->instances.Contains(i));
    EXPECT_TRUE(o->instancesInherited.Contains(i));
}

// An index of -1 is stored as 0 but leaves the object null, while an index with no record, here 7,
// is stored as given. Code that reads object_index must therefore still test object before using
// it.
TEST_F(InstanceTest, ObjectIndexWithoutARecord) {
    CInstance none(1.0f, 2.0f, 100500, -1, true);
    EXPECT_EQ(none.object_index, 0);
    EXPECT_EQ(none.object, nullptr);
    EXPECT_EQ(none.mask_index, -1);

    // Object 0 exists from here on, so the count check at the end shows that an instance with an
    // unknown index isn't linked to object 0 instead.
    world.AddObject(0, "obj_zero");
    CInstance missing(0.0f, 0.0f, 100501, 7, true);
    EXPECT_EQ(missing.object_index, 7);
    EXPECT_EQ(missing.object, nullptr);
    EXPECT_EQ(ObjectMap_Find(0)->instances.count, 0);
}

// Valid alarms are 0 to 11. A write to 12 or -1 is dropped and a read there gives -1, the same
// value as an alarm that isn't set.
TEST_F(InstanceTest, AlarmsOutsideTheTwelve) {
    world.AddObject(0, "obj");
    CInstance* i = world.Make(0);
    i->SetAlarm(11, 4);
    i->SetAlarm(12, 9);
    i->SetAlarm(-1, 9);
    EXPECT_EQ(i->GetAlarm(11), 4);
    EXPECT_EQ(i->GetAlarm(12), -1);
    EXPECT_EQ(i->GetAlarm(-1), -1);
    // Alarms 0 to 10 still hold -1, so neither out-of-range write landed in another slot.
    for (int n = 0; n < 11; ++n) EXPECT_EQ(i->alarm[n], -1);
}

// Both position setters limit their input to 0..1: 1.5 becomes 1, -0.2 becomes 0, and the two ends
// pass through unchanged.
TEST_F(InstanceTest, PathPositionsAreClamped) {
    world.AddObject(0, "obj");
    CInstance* i = world.Make(0);
    struct Case { float in, out; } cases[] = {{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.25f, 0.25f}, {1.0f, 1.0f}, {0.0f, 0.0f}};
    for (const Case& c : cases) {
        i->SetPathPosition(c.in);
        i->SetPathPositionPrevious(c.in);
        EXPECT_EQ(i->path_position, c.out) << c.in;
        EXPECT_EQ(i->path_positionprevious, c.out) << c.in;
    }
    // The path speed has no such limit and keeps its sign.
    i->SetPathSpeed(-7.5f);
    EXPECT_EQ(i->path_speed, -7.5f);
}

// Each pair first writes the value the instance already has, which must leave boxDirty alone, then
// a different one, which must set it. The "same" values are those of a new instance at (3, 4), so
// a changed default would break this test. The position case alters only y: one changed coordinate
// is enough.
TEST_F(InstanceTest, ScaleAngleMaskAndPositionMarkOnlyOnChange) {
    world.AddObject(0, "obj");
    CInstance* i = world.Make(0, 3.0f, 4.0f);
    struct Case {
        const char* what;
        std::function<void()> same;
        std::function<void()> changed;
    } cases[] = {
        {"xscale", [&] { i->SetImageXScale(1.0f); }, [&] { i->SetImageXScale(2.0f); }},
        {"yscale", [&] { i->SetImageYScale(1.0f); }, [&] { i->SetImageYScale(-1.0f); }},
        {"angle", [&] { i->SetImageAngle(0.0f); }, [&] { i->SetImageAngle(90.0f); }},
        {"mask", [&] { i->SetMaskIndex(-1); }, [&] { i->SetMaskIndex(2); }},
        {"position", [&] { i->SetPosition(3.0f, 4.0f); }, [&] { i->SetPosition(3.0f, 5.0f); }},
    };
    for (const Case& c : cases) {
        // A new instance starts with boxDirty at 1, and the case before leaves it at 1 too, so it
        // is cleared before each pair.
        i->boxDirty = 0;
        c.same();
        EXPECT_EQ(i->boxDirty, 0) << c.what;
        c.changed();
        EXPECT_EQ(i->boxDirty, 1) << c.what;
    }
    EXPECT_EQ(i->image_xscale, 2.0f);
    EXPECT_EQ(i->mask_index, 2);
    EXPECT_EQ(i->y, 5.0f);
}

// The sprite is already -1 here, yet the write still resets image_index from 3.9 to 0 and marks
// the box. This setter therefore can't return early on an equal sprite index alone.
TEST_F(InstanceTest, SpriteWithoutFramesResetsTheImageIndex) {
    world.AddObject(0, "obj");
    CInstance* i = world.Make(0);
    i->image_index = 3.9f;
    i->boxDirty = 0;
    i->SetSpriteIndex(-1);
    EXPECT_EQ(i->image_index, 0.0f);
    EXPECT_EQ(i->sprite_index, -1);
    EXPECT_EQ(i->boxDirty, 1);
    EXPECT_EQ(i->GetImageNumber(), 0);
}

// Asking twice for a slot nobody has written gives the same cell, so a pointer from the first call
// still refers to the slot after the second. The variable store of an instance is the instance
// itself, seen as its base class.
TEST_F(InstanceTest, UnassignedVariableSlotIsOneUnsetCell) {
    world.AddObject(0, "obj");
    CInstance* i = world.Make(0);
    RValue* a = i->GetVarSlot(2);
    RValue* b = i->GetVarSlot(2);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->Kind(), KIND_UNSET);
    EXPECT_EQ(Instance_GetVariableStore(i), static_cast<TKObjectBase*>(i));
}

// The velocity forms, from the written field to the others.
struct MotionCase {
    // The four expected values are compared within the tolerance. A tolerance of 0 also demands
    // that both components are whole numbers.
    const char* name;
    std::function<void(CInstance*)> write;
    float hspeed, vspeed, direction, speed;
    float tolerance;
};

// The y axis points down, so direction 90 gives a negative vspeed. Cartesian writes derive the
// polar pair: hspeed 3 and vspeed -4 give the length 5 and the angle 53.13. Polar writes go the
// other way: speed 2 at 180 gives hspeed -2 and vspeed 0.
TEST_F(InstanceTest, PolarAndCartesianVelocitiesStayCoupled) {
    world.AddObject(0, "obj");
    const MotionCase cases[] = {
        {"speed 1 up", [](CInstance* i) { i->SetDirection(90.0f); i->SetSpeed(1.0f); }, 0.0f, -1.0f, 90.0f, 1.0f, 0.0f},
        {"speed 1 at 45", [](CInstance* i) { i->SetDirection(45.0f); i->SetSpeed(1.0f); }, 0.70710677f, -0.70710677f, 45.0f, 1.0f, 1e-7f},
        {"zero both", [](CInstance* i) { i->SetHSpeed(0.0f); i->SetVSpeed(0.0f); }, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
        {"vspeed 3", [](CInstance* i) { i->SetHSpeed(0.0f); i->SetVSpeed(3.0f); }, 0.0f, 3.0f, 270.0f, 3.0f, 0.0f},
        {"vspeed -2", [](CInstance* i) { i->SetVSpeed(-2.0f); }, 0.0f, -2.0f, 90.0f, 2.0f, 0.0f},
        {"hspeed -4", [](CInstance* i) { i->SetHSpeed(-4.0f); }, -4.0f, 0.0f, 180.0f, 4.0f, 0.0f},
        {"3-4-5", [](CInstance* i) { i->SetHSpeed(3.0f); i->SetVSpeed(-4.0f); }, 3.0f, -4.0f, 53.130100f, 5.0f, 1e-4f},
        {"down right", [](CInstance* i) { i->SetHSpeed(1.0f); i->SetVSpeed(1.0f); }, 1.0f, 1.0f, 315.0f, 1.4142135f, 1e-6f},
        {"negative speed", [](CInstance* i) { i->SetDirection(0.0f); i->SetSpeed(-2.0f); }, -2.0f, 0.0f, 0.0f, -2.0f, 0.0f},
        {"speed 2 at 180", [](CInstance* i) { i->SetDirection(180.0f); i->SetSpeed(2.0f); }, -2.0f, 0.0f, 180.0f, 2.0f, 0.0f},
        {"speed 1 at 270", [](CInstance* i) { i->SetDirection(270.0f); i->SetSpeed(1.0f); }, 0.0f, 1.0f, 270.0f, 1.0f, 0.0f},
        // The written component stays as written; the derived speed snaps.
        {"near integer speed snaps", [](CInstance* i) { i->SetHSpeed(2.00005f); }, 2.00005f, 0.0f, 0.0f, 2.0f, 1e-9f},
    };
    for (const MotionCase& c : cases) {
        // A new instance for each case, since the setters derive from the fields already there and
        // an earlier case would leak into the next.
        CInstance* i = world.Make(0);
        c.write(i);
        EXPECT_NEAR(i->hspeed, c.hspeed, c.tolerance) << c.name;
        EXPECT_NEAR(i->vspeed, c.vspeed, c.tolerance) << c.name;
        EXPECT_NEAR(i->direction, c.direction, c.tolerance) << c.name;
        EXPECT_NEAR(i->speed, c.speed, c.tolerance) << c.name;
        // The near-integer case has a tolerance of 1e-9 just to stay out of this branch: its
        // hspeed of 2.00005 isn't whole, though its speed must still be exactly 2.
        if (c.tolerance == 0.0f) {
            // Exact: snapped to integers.
            EXPECT_EQ(i->hspeed, std::nearbyint(i->hspeed)) << c.name;
            EXPECT_EQ(i->vspeed, std::nearbyint(i->vspeed)) << c.name;
        }
    }
}

// Snapping applies only close to a whole number; a component near 0.7071 must come through with
// its computed bits.
TEST_F(InstanceTest, FortyFiveDegreesIsNotSnapped) {
    world.AddObject(0, "obj");
    CInstance* i = world.Make(0);
    i->SetDirection(45.0f);
    i->SetSpeed(1.0f);
    // The expected value repeats the rounding steps exactly: the angle is rounded to float first,
    // then the cosine and sine are taken in double and rounded again. A different order could
    // differ in the last bit and fail the exact comparison.
    float a = static_cast<float>(45.0 * 3.1415927410125732 / 180.0);
    EXPECT_EQ(i->hspeed, static_cast<float>(std::cos(static_cast<double>(a))));
    EXPECT_EQ(i->vspeed, -static_cast<float>(std::sin(static_cast<double>(a))));
}

// A polar write keeps a negative speed, so direction 0 with speed -2 gives hspeed -2. A Cartesian
// write derives speed as a length, which can't be negative: hspeed -3 gives speed 3 and turns the
// direction to 180.
TEST_F(InstanceTest, NegativeSpeedTurnsAroundOnACartesianWrite) {
    world.AddObject(0, "obj");
    CInstance* i = world.Make(0);
    i->SetDirection(0.0f);
    i->SetSpeed(-2.0f);
    EXPECT_EQ(i->speed, -2.0f);
    EXPECT_EQ(i->hspeed, -2.0f);
    i->SetHSpeed(-3.0f);
    EXPECT_EQ(i->speed, 3.0f);
    EXPECT_EQ(i->direction, 180.0f);
}

// Directions are stored in the range from 0 up to but not including 360. So 725.5 loses two turns
// and becomes 5.5, -1000 gains three and becomes 80, and 360 itself becomes 0.
TEST_F(InstanceTest, DirectionIsNormalised) {
    world.AddObject(0, "obj");
    CInstance* i = world.Make(0);
    struct Case { float in, out; } cases[] = {
        {-30.0f, 330.0f}, {720.0f, 0.0f}, {360.0f, 0.0f}, {0.0f, 0.0f}, {-360.0f, 0.0f}, {725.5f, 5.5f}, {-1000.0f, 80.0f},
    };
    for (const Case& c : cases) {
        i->SetDirection(c.in);
        EXPECT_EQ(i->direction, c.out) << c.in;
    }
    // Far too large for a step of 360 to change it: the remainder.
    i->SetDirection(1e30f);
    EXPECT_GE(i->direction, 0.0f);
    EXPECT_LT(i->direction, 360.0f);
    i->SetDirection(-1e30f);
    // A negative input needs its own check, as a plain remainder would keep the sign and fall
    // below 0.
    EXPECT_GE(i->direction, 0.0f);
    EXPECT_LT(i->direction, 360.0f);
}

// SetHSpeed(3) already derived speed 3 and direction 0. SetSpeed(3) then finds no change and
// leaves the 7 in place, while SetDirection(0) rebuilds hspeed from speed and direction even
// though the direction is equal.
TEST_F(InstanceTest, SpeedWriteOfTheSameValueKeepsTheComponents) {
    world.AddObject(0, "obj");
    CInstance* i = world.Make(0);
    i->SetHSpeed(3.0f);
    i->hspeed = 7.0f;  // a direct write the setter does not know of
    i->SetSpeed(3.0f);
    EXPECT_EQ(i->hspeed, 7.0f);
    i->SetDirection(0.0f);  // always recomputes
    EXPECT_EQ(i->hspeed, 3.0f);
}

TEST_F(InstanceTest, FrictionStopsAtZeroAndGravityAccumulates) {
    world.AddObject(0, "obj");
    CInstance* i = world.Make(0);
    i->SetDirection(0.0f);
    i->SetSpeed(1.0f);
    // Each call takes 0.4 off the speed: 1.0, 0.6, 0.2, then 0, because the last step would
    // otherwise pass zero and reverse the motion.
    i->friction = 0.4f;
    i->ApplyFrictionGravity();
    EXPECT_FLOAT_EQ(i->speed, 0.6f);
    i->ApplyFrictionGravity();
    i->ApplyFrictionGravity();
    EXPECT_EQ(i->speed, 0.0f);
    EXPECT_EQ(i->hspeed, 0.0f);
    i->ApplyFrictionGravity();
    EXPECT_EQ(i->speed, 0.0f);

    CInstance* g = world.Make(0);
    // Gravity pulls along the default gravity_direction of 270, which is down, so vspeed grows by
    // 0.5 a call and reaches 2 after four.
    g->gravity = 0.5f;
    for (int step = 1; step <= 4; ++step) {
        g->ApplyFrictionGravity();
        EXPECT_FLOAT_EQ(g->vspeed, 0.5f * step);
        EXPECT_EQ(g->direction, 270.0f);
        EXPECT_FLOAT_EQ(g->speed, 0.5f * step);
        EXPECT_NEAR(g->hspeed, 0.0f, 1e-6f);  // cos(270) in single precision is not 0
    }
}

}  // namespace

namespace {

TEST_F(InstanceTest, EveryInstanceEntersTheStoreObjectTable) {
    ASSERT_FALSE(ScriptObjectMode);
    CInstance* i = world.Make(0, 1.0f, 2.0f);
    ASSERT_GE(i->tableSlot, 0) << "also without script objects";
    EXPECT_EQ(ScriptObjectTable.items[i->tableSlot], i);
    // Both values are read before the inner scope, whose instance takes another slot and gives it
    // back in its destructor at the closing brace.
    const int slot = i->tableSlot;
    const int count = ScriptObjectTable.count;
    {
        CInstance other(0.0f, 0.0f, 100600, -1, false);
        EXPECT_EQ(ScriptObjectTable.count, count + 1);
        EXPECT_NE(other.tableSlot, slot);
    }
    EXPECT_EQ(ScriptObjectTable.count, count) << "a deleted instance leaves the table";
}

TEST(StoreObjectTable, GrowsByHalfAndGivesTheLastFreedSlotFirst) {
    std::vector<TKObjectBase*> made;
    // The table is shared by the whole process, so the first capacity of 128 can be checked only
    // if nothing has used the table before this test.
    const bool fresh = ScriptObjectTable.capacity == 0;
    made.push_back(TKObjectBase::Alloc(0, KIND_UNSET, 0));
    if (fresh) {
        EXPECT_EQ(ScriptObjectTable.capacity, 128);
    }
    while (ScriptObjectTable.count < ScriptObjectTable.capacity) made.push_back(TKObjectBase::Alloc(0, KIND_UNSET, 0));
    // The loop above has filled every slot, so the next object forces the growth, from 128 to 192
    // for example, and takes the first new slot, whose index is the old capacity.
    const int full = ScriptObjectTable.capacity;
    made.push_back(TKObjectBase::Alloc(0, KIND_UNSET, 0));
    EXPECT_EQ(ScriptObjectTable.capacity, full * 3 / 2) << "the object past a full table grows it by half";
    EXPECT_EQ(made.back()->tableSlot, full);

    // A freed slot is the next one taken, even below the newest.
    const int fifth = made[5]->tableSlot;
    TKObjectBase::Free(made[5]);
    made[5] = TKObjectBase::Alloc(0, KIND_UNSET, 0);
    EXPECT_EQ(made[5]->tableSlot, fifth);
    // After it the search goes on upwards from there.
    TKObjectBase* next = TKObjectBase::Alloc(0, KIND_UNSET, 0);
    // The slots between the refilled one and the old capacity are taken, and slot "full" belongs
    // to the object that caused the growth, so the first empty one is full + 1.
    EXPECT_EQ(next->tableSlot, full + 1);
    made.push_back(next);
    for (TKObjectBase* o : made) TKObjectBase::Free(o);
}

// What a walk of the table from the search start (wrapping) takes.
int WalkedSlot() {
    // This is the plain linear walk that the table's own answer is compared with. It must run
    // before the Alloc it predicts, since that call changes the table.
    const ScriptObjectTableType& t = ScriptObjectTable;
    if (t.count >= t.capacity) return t.capacity;  // the table grows first: the first new slot
    // A search start at or past the end wraps to 0. The walk below ends because the count is under
    // the capacity here, so an empty slot exists.
    int slot = t.searchStart < t.capacity ? t.searchStart : 0;
    while (t.items[slot] != nullptr) slot = slot + 1 < t.capacity ? slot + 1 : 0;
    return slot;
}

TEST(StoreObjectTable, EachNewObjectTakesTheFirstEmptySlotFromTheSearchStartWrapping) {
    std::vector<TKObjectBase*> made;
    uint32_t seed = 7;
    auto rand = [&](uint32_t n) {
        // A fixed seed and own generator give the same sequence on every run, so a failing step
        // can be repeated. The shift drops the low bits, which vary least in such a generator.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    for (int step = 0; step < 6000; ++step) {
        // Fills past several growths, then frees and takes in runs.
        const bool take = made.size() < 40 || (step < 2000 ? rand(4) != 0 : rand(2) == 0);
        if (take) {
            const int expected = WalkedSlot();
            made.push_back(TKObjectBase::Alloc(0, KIND_UNSET, 0));
            ASSERT_EQ(made.back()->tableSlot, expected) << "step " << step;
        } else {
            const size_t k = rand(static_cast<uint32_t>(made.size()));
            TKObjectBase::Free(made[k]);
            // The last object fills the gap, which is cheap and fine here because the order of the
            // vector has no meaning.
            made[k] = made.back();
            made.pop_back();
        }
    }
    for (TKObjectBase* o : made) TKObjectBase::Free(o);
}

// A freed low slot makes the search start low; the objects taken after it
// find the next empty slot without walking the objects between.
TEST(StoreObjectTableCost, TakingAfterFreedLowSlotsInAFullTable) {
    // With this many objects, walking from the freed low slot to the first empty one would pass at
    // least 100000 entries in each of 100000 rounds. No time is asserted; a linear search would
    // show as a very long run.
    constexpr int kObjects = 200000, kRounds = 100000;
    std::vector<TKObjectBase*> made;
    made.reserve(kObjects + 2);
    for (int i = 0; i < kObjects; ++i) made.push_back(TKObjectBase::Alloc(0, KIND_UNSET, 0));
    for (int r = 0; r < kRounds; ++r) {
        TKObjectBase* low = made[static_cast<size_t>(r)];
        const int slot = low->tableSlot;
        TKObjectBase::Free(low);
        made[static_cast<size_t>(r)] = TKObjectBase::Alloc(0, KIND_UNSET, 0);
        ASSERT_EQ(made[static_cast<size_t>(r)]->tableSlot, slot);
        // The low slot is taken again, so this object needs the next empty slot, which lies beyond
        // the block of live objects.
        TKObjectBase* extra = TKObjectBase::Alloc(0, KIND_UNSET, 0);
        ASSERT_NE(extra->tableSlot, slot);
        ASSERT_EQ(ScriptObjectTable.items[extra->tableSlot], extra);
        // Freed in the same round, so the number of live objects stays constant and the table
        // doesn't keep growing.
        TKObjectBase::Free(extra);
    }
    for (TKObjectBase* o : made) TKObjectBase::Free(o);
}

}  // namespace

}  // namespace test_instance_fields
