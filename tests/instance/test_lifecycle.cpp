// Instance lifecycle: creation order, the creation stamp, destruction,
// object changes and their deferred relinking, the room list order, copies.
#include <algorithm>
#include <vector>

#include "instance_world.h"
#include "runtime/run/run_seams.h"

namespace test_lifecycle {

using instworld::InstanceTest;
using instworld::World;

namespace {

// Follows the next links alone, so it proves the forward chain and its order. A broken last or
// count would not show here, which is why the tests check those two apart.
std::vector<float> Depths(const CInstanceList& list) {
    std::vector<float> out;
    for (CInstance* i = list.first; i != nullptr; i = i->next) out.push_back(i->depth);
    return out;
}

// The arrivals land in made as 5, 10, 7, 7, -1, so made[4] is the head of the sorted list, made[1]
// its tail, and made[2] and made[3] are the equal pair. The later steps pick instances by these
// positions.
TEST_F(InstanceTest, InsertByDepthKeepsEqualDepthsInArrivalOrder) {
    world.AddObject(0, "obj");
    // Braces fill first, last and count. This list belongs to the test alone and is not the
    // world's room list, so the test itself has to delete what it puts in.
    CInstanceList list = {nullptr, nullptr, 0};
    std::vector<CInstance*> made;
    for (float d : {5.0f, 10.0f, 7.0f, 7.0f, -1.0f}) {
        CInstance* i = new CInstance(0.0f, 0.0f, 0, 0, false);
        i->depth = d;
        InstanceList_InsertByDepth(&list, i);
        made.push_back(i);
    }
    EXPECT_EQ(Depths(list), (std::vector<float>{-1.0f, 5.0f, 7.0f, 7.0f, 10.0f}));
    EXPECT_EQ(list.count, 5);
    EXPECT_EQ(made[2]->next, made[3]);  // the first 7 before the second
    EXPECT_EQ(list.first, made[4]);
    EXPECT_EQ(list.last, made[1]);
    EXPECT_EQ(made[3]->sortedDepth, 7.0f);

    // The three removals take the head (-1), the tail (10) and one from the middle (the first 7),
    // so each way of closing the gap is used. 5 and the second 7 stay behind.
    InstanceList_Remove(&list, made[4]);
    InstanceList_Remove(&list, made[1]);
    InstanceList_Remove(&list, made[2]);
    InstanceList_Remove(&list, made[2]);  // not in the list any more: left alone
    EXPECT_EQ(Depths(list), (std::vector<float>{5.0f, 7.0f}));
    EXPECT_EQ(list.count, 2);
    // As the old head it had a follower. Removal has to clear its own links too, or it would go on
    // pointing into a list it has left.
    EXPECT_EQ(made[4]->next, nullptr);
    EXPECT_EQ(made[4]->prev, nullptr);
    delete made[1];
    delete made[4];
    // made[0] and made[3] are still linked, so they go through the call that unlinks and deletes
    // in one step and need no delete after it. The others had already left the list and are
    // deleted directly.
    InstanceList_RemoveFree(&list, made[0], INSTANCE_DISPOSE_DELETE);
    InstanceList_RemoveFree(&list, made[3], INSTANCE_DISPOSE_DELETE);
    delete made[2];
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.first, nullptr);
    EXPECT_EQ(list.last, nullptr);
}

// An order array that holds the list keeps holding it through inserts at the
// head, between and after equal depths and at the tail, objects included; one
// that no longer held it is left for the next taking.
TEST_F(InstanceTest, AnOrderArrayFollowsInsertsByDepth) {
    world.AddObject(0, "obj");
    world.AddObject(1, "other");
    CInstanceList list = {nullptr, nullptr, 0};
    InstanceOrder order;
    std::vector<CInstance*> made;
    // The position in made is the arrival number that positions() reports later, so instances must
    // be made through this helper in the order the expected indexes assume.
    auto make = [&](float depth, int object) {
        CInstance* i = new CInstance(0.0f, 0.0f, 0, object, false);
        i->depth = depth;
        made.push_back(i);
        return i;
    };
    // Compares the array with a fresh walk of the links, for instances and objects alike. The
    // ASSERT_TRUE leaves only this lambda when it fails, so the test goes on to its next step.
    auto expectHeld = [&](const char* what) {
        ASSERT_TRUE(order.Current(&list)) << what;
        std::vector<CInstance*> links;
        std::vector<CObjectZD*> objects;
        for (CInstance* i = list.first; i != nullptr; i = i->next) {
            links.push_back(i);
            objects.push_back(i->object);
        }
        EXPECT_EQ(order.items, links) << what;
        EXPECT_EQ(order.objects, objects) << what;
    };
    for (float d : {5.0f, 10.0f}) InstanceList_InsertByDepth(&list, make(d, 0));
    const struct {
        const char* what;
        float depth;
        int object;
    } inserts[] = {{"at the head", -1.0f, 1}, {"between", 7.0f, 0}, {"after an equal depth", 7.0f, 1},
                   {"at the tail", 20.0f, 1}, {"after the head's equal", -1.0f, 0}};
    std::vector<CInstance*> waiting;  // made first: making an instance moves the version on
    // With 5 and 10 as made[0] and made[1], the waiting ones become made[2] to made[6] and late
    // becomes made[7].
    for (const auto& in : inserts) waiting.push_back(make(in.depth, in.object));
    CInstance* late = make(8.0f, 0);
    // The array is taken once, after the last instance is made, while the list holds just 5 and
    // 10. From here on it must keep up through its own inserts without being taken again.
    order.Take(&list);
    expectHeld("taken");
    for (size_t k = 0; k < waiting.size(); ++k) {
        // Inserting through the array has to change both sides: the links of the list and the
        // array's items and objects at the same position.
        order.InsertByDepth(&list, waiting[k]);
        expectHeld(inserts[k].what);
    }
    EXPECT_EQ(Depths(list), (std::vector<float>{-1.0f, -1.0f, 5.0f, 7.0f, 7.0f, 10.0f, 20.0f}));
    // Equal depths stand in arrival order, as the link walk alone puts them.
    auto positions = [&](const CInstanceList& l) {
        // Turns a list into arrival numbers, because depths alone cannot tell the two 7s or the
        // two -1s apart.
        std::vector<size_t> at;
        for (CInstance* i = l.first; i != nullptr; i = i->next)
            at.push_back(static_cast<size_t>(std::find(made.begin(), made.end(), i) - made.begin()));
        return at;
    };
    // Read by depth: 2 and 6 are the -1s, 0 is the 5, 3 and 4 are the 7s, 1 is the 10 and 5 is the
    // 20. In both equal pairs the lower arrival number comes first.
    EXPECT_EQ(positions(list), (std::vector<size_t>{2, 6, 0, 3, 4, 1, 5}));

    // This removal goes straight to the list and the array hears nothing of it. The insert that
    // follows must still link late into the list, but may not claim that the array matches again.
    InstanceList_Remove(&list, made[0]);
    order.InsertByDepth(&list, late);
    EXPECT_FALSE(order.Current(&list)) << "changed behind the array's back";
    // Seven were linked, made[0] left and late came in, so seven again: the list stays right even
    // when the array has lost track of it.
    EXPECT_EQ(list.count, 7);
    // made[0] is already out, and removing an unlisted instance changes nothing, so one loop can
    // take down all eight.
    for (CInstance* i : made) {
        InstanceList_Remove(&list, i);
        delete i;
    }
}

TEST_F(InstanceTest, CreateEventsRunBeforeTheCreatorReturns) {
    world.AddObject(0, "obj_spawner");
    world.AddObject(1, "obj_child");
    world.AddEvent(0, EV_PRE_CREATE, 0, "spawner pre-create");
    // The child is created in the middle of the spawner's create event. Its own create must be
    // finished when Create returns, not put off until the spawner's event ends.
    world.AddEvent(0, EV_CREATE, 0, "spawner create", [this](CInstance*, CInstance*) {
        CInstance* child = world.Create(1);
        EXPECT_EQ(child->createDone, 1);
    });
    world.AddEvent(1, EV_PRE_CREATE, 0, "child pre-create");
    world.AddEvent(1, EV_CREATE, 0, "child create");
    CInstance* spawner = world.Create(0);
    // A run is recorded before its handler body executes, so "spawner create" stands ahead of the
    // child's labels although the child's events finish first.
    EXPECT_EQ(world.Labels(), (std::vector<std::string>{"spawner pre-create", "spawner create", "child pre-create",
                                                        "child create"}));
    EXPECT_EQ(spawner->createDone, 1);
    EXPECT_EQ(world.runs[0].eventType, EV_PRE_CREATE);
}

TEST_F(InstanceTest, InstancesCreatedDuringAPassSkipIt) {
    world.AddObject(0, "obj_breeder");
    world.AddEvent(0, EV_STEP, 0, "step", [this](CInstance* self, CInstance*) {
        // The current run is already counted here. In the first pass the two runs see sizes 1 and
        // 2 and each makes an instance, which gives four in the room. Without the limit every run
        // would breed.
        if (world.runs.size() <= 2) world.Make(0, self->x + 1.0f);
    });
    world.Make(0);
    world.Make(0);
    // A pass as the run loop makes one: take the counter, advance it, skip
    // instances stamped after it.
    auto pass = [this] {
        // The postfix increment matters: start keeps the old value while new instances are stamped
        // with the advanced one. With the counter at 7, start is 7 and an instance made during the
        // pass gets 8, so the walk over the live list skips it.
        uint64_t start = RunState.passCounter++;
        for (CInstance* i = world.room.first; i != nullptr; i = i->next)
            if (i->creationStamp <= start) PerformEvent_Instance(i, i, EV_STEP, 0);
    };
    pass();
    EXPECT_EQ(world.runs.size(), 2u);
    EXPECT_EQ(world.room.count, 4);
    // Clearing the runs also lets the handler breed again, so the second pass makes two more. They
    // are skipped in turn, and only the four instances from before the pass run.
    world.runs.clear();
    pass();
    EXPECT_EQ(world.runs.size(), 4u);
}

TEST_F(InstanceTest, DestroyEventsRunOnce) {
    world.AddObject(0, "obj");
    world.AddEvent(0, EV_DESTROY, 0, "destroy");
    world.AddEvent(0, EV_CLEAN_UP, 0, "clean up");
    CInstance* i = world.Make(0);
    // The counter is global, so it is set to zero for the check below to count this instance
    // alone.
    DestroyedCount = 0;
    i->RunDestroyEvents();
    // The repeat must add neither labels nor a count. The first call leaves the instance marked
    // and still allocated, which is why its fields can be read afterwards.
    i->RunDestroyEvents();
    EXPECT_EQ(world.Labels(), (std::vector<std::string>{"destroy", "clean up"}));
    EXPECT_EQ(DestroyedCount, 1);
    EXPECT_EQ(i->marked, 1);
    EXPECT_EQ(i->destroyEventsDone, 1);
}

TEST_F(InstanceTest, ChangeWithEventsKeepsIdentity) {
    world.AddObject(0, "obj_from");
    CObjectZD* base = world.AddObject(1, "obj_base");
    CObjectZD* to = world.AddObject(2, "obj_to", 1);
    base->depth = 3;
    base->flags |= OBJECT_FLAG_SOLID;
    to->depth = 3;
    to->flags |= OBJECT_FLAG_SOLID;
    to->mask = 6;
    world.AddEvent(0, EV_DESTROY, 0, "from destroy");
    world.AddEvent(0, EV_CLEAN_UP, 0, "from clean up");
    world.AddEvent(2, EV_PRE_CREATE, 0, "to pre-create");
    world.AddEvent(1, EV_CREATE, 0, "base create");
    CInstance* i = world.Make(0, 4.0f, 8.0f);
    // Slot 1 stands for the game's own variables: like the id and the position, it must come
    // through the change untouched, while mask, solid and depth are taken from the new object.
    RValue_SetNumber(i->GetVarSlot(1), 42.0);
    int id = i->id;

    Instance_Change(i, 2, true);
    EXPECT_EQ(world.Labels(), (std::vector<std::string>{"from destroy", "from clean up", "to pre-create", "base create"}));
    EXPECT_EQ(world.runs[0].eventObject, 0);
    EXPECT_EQ(world.runs[3].eventObject, 1);  // the new object's ancestor owns create
    EXPECT_EQ(i->id, id);
    EXPECT_EQ(i->x, 4.0f);
    EXPECT_EQ(i->GetVarSlot(1)->val, 42.0);
    EXPECT_EQ(i->object_index, 2);
    EXPECT_EQ(i->mask_index, 6);
    EXPECT_EQ(i->solid, 1);
    EXPECT_EQ(i->depth, 3.0f);
    // The old object's destroy events have run, yet the flag is 0 after the change, so the
    // instance can still run the destroy events of its new object when it goes.
    EXPECT_EQ(i->destroyEventsDone, 0);
    EXPECT_TRUE(InstanceQueue_Contains(&ObjectChangeQueue, i));
    // An ASSERT because the next check reads items[0], which needs an entry in the queue.
    ASSERT_EQ(DepthChangedQueue.count, 1);
    EXPECT_EQ(DepthChangedQueue.items[0], i);
}

TEST_F(InstanceTest, ChangeIntoAMissingObjectIsReported) {
    world.AddObject(0, "obj");
    CInstance* i = world.Make(0);
    // With no object 9 the change has to stop before it touches anything: the index stays 0 and
    // nothing is queued for relinking.
    Instance_Change(i, 9, true);
    EXPECT_NE(world.LastError().find("Asking to change into non-existing object: 9"), std::string::npos);
    EXPECT_EQ(World::Exits(), 0);  // not fatal
    EXPECT_EQ(i->object_index, 0);
    EXPECT_EQ(ObjectChangeQueue.count, 0);
    Instance_Change(i, 0, true);  // the same object: nothing
    EXPECT_EQ(ObjectChangeQueue.count, 0);
    EXPECT_TRUE(world.runs.empty());
}

TEST_F(InstanceTest, TwoChangesBeforeTheQueueRelinkOnce) {
    CObjectZD* first = world.AddObject(0, "obj_first");
    CObjectZD* second = world.AddObject(1, "obj_second");
    CObjectZD* parent = world.AddObject(3, "obj_parent");
    CObjectZD* third = world.AddObject(2, "obj_third", 3);
    CInstance* i = world.Make(0);
    Instance_Change(i, 1, false);
    Instance_Change(i, 2, false);
    // The second change finds the instance already waiting and adds no second entry, so the apply
    // step relinks it once.
    EXPECT_EQ(ObjectChangeQueue.count, 1);
    // previousObject names the object whose lists hold the instance, not the last one it passed
    // through. If the second change overwrote it with second, applying the queue would leave a
    // stale entry in first.
    EXPECT_EQ(i->previousObject, first);
    // Until the queue is applied the old object's lists hold it.
    EXPECT_TRUE(first->instances.Contains(i));
    EXPECT_FALSE(third->instances.Contains(i));

    ObjectChangeQueue_Apply();
    EXPECT_EQ(ObjectChangeQueue.count, 0);
    EXPECT_EQ(i->previousObject, nullptr);
    EXPECT_FALSE(first->instances.Contains(i));
    EXPECT_FALSE(first->instancesInherited.Contains(i));
    EXPECT_FALSE(second->instances.Contains(i));
    EXPECT_EQ(third->instances.count, 1);
    // An object's inherited list holds its own instances as well as those of its descendants, so
    // third has one entry in each list and parent has one in the inherited list only.
    EXPECT_EQ(third->instancesInherited.count, 1);
    EXPECT_EQ(parent->instancesInherited.count, 1);
}

TEST_F(InstanceTest, DeletingAnInstanceWithAPendingChangeLeavesNoTrace) {
    CObjectZD* first = world.AddObject(0, "obj_first");
    world.AddObject(1, "obj_second");
    CInstance* i = new CInstance(0.0f, 0.0f, 100900, 0, true);
    // The instance now belongs to object 1 but still stands in the lists of object 0, so the
    // destructor has to leave the lists that really hold it and not those of its present object.
    i->ChangeObject(1);
    InstanceQueue_Add(&ActivationQueue, i);
    EXPECT_TRUE(first->instances.Contains(i));
    // Drops whatever the change may have queued here, so that this queue keeps no pointer to the
    // instance deleted next.
    DepthChangedQueue.count = 0;
    delete i;
    EXPECT_FALSE(first->instances.Contains(i));
    EXPECT_FALSE(first->instancesInherited.Contains(i));
    EXPECT_EQ(ObjectChangeQueue.count, 0);
    EXPECT_EQ(ActivationQueue.count, 0);
}

// A unique add keeps one entry per instance in arrival order, through drops
// and clears, without a search of the queue per add.
TEST(InstanceQueueCost, UniqueAddsOfTwoHundredThousandKeepOneEachInArrivalOrder) {
    constexpr int kInstances = 200000;
    // The queue holds the instances' addresses only: cells stand for them.
    std::vector<char> cells(kInstances);
    // Distinct addresses are all the queue needs. These pointers lead to single chars and must
    // never be followed as instances.
    auto at = [&](int n) { return reinterpret_cast<CInstance*>(&cells[static_cast<size_t>(n)]); };
    InstanceQueue queue = {nullptr, 0, 0};
    for (int n = 0; n < kInstances; ++n) {
        InstanceQueue_AddUnique(&queue, at(n));
        // n / 2 is never above n, so this one is always queued already: at n = 9 it asks for 4
        // again. Half of the 400000 adds are repeats, which a search through the queue per add
        // would make very slow.
        InstanceQueue_AddUnique(&queue, at(n / 2));
    }
    ASSERT_EQ(queue.count, kInstances);
    // ASSERT stops at the first wrong entry instead of reporting up to 200000 of them.
    for (int n = 0; n < kInstances; ++n) ASSERT_EQ(queue.items[n], at(n));
    // Count in steps: dropping 5 leaves 199999, the unique add of 7 finds it present, the plain
    // add of 9 makes 200000, and 5 may come back as entry 200001. It returns at the end and not to
    // its old place.
    EXPECT_TRUE(InstanceQueue_Drop(&queue, at(5)));
    InstanceQueue_AddUnique(&queue, at(7));
    EXPECT_EQ(queue.count, kInstances - 1);
    InstanceQueue_Add(&queue, at(9));  // a plain add may repeat one
    InstanceQueue_AddUnique(&queue, at(5));
    EXPECT_EQ(queue.count, kInstances + 1);
    EXPECT_EQ(queue.items[kInstances - 1], at(9));
    EXPECT_EQ(queue.items[kInstances], at(5));
    InstanceQueue_Clear(&queue);
    // Clearing must also forget which instances were seen, or 0 to 19 would be refused here. The
    // second round, 20 to 39, repeats them and adds nothing.
    for (int n = 0; n < 40; ++n) InstanceQueue_AddUnique(&queue, at(n % 20));
    EXPECT_EQ(queue.count, 20);
    InstanceQueue_Free(&queue);
}

TEST_F(InstanceTest, CopyTakesStateButNotBookkeeping) {
    CObjectZD* o = world.AddObject(0, "obj_keep");
    o->flags |= OBJECT_FLAG_PERSISTENT;
    CInstance* source = world.Make(0, 10.0f, 20.0f);
    source->SetHSpeed(2.0f);
    source->alarm[3] = 17;
    source->image_blend = 0x00FF00;
    source->timeline_index = 2;
    source->timeline_running = 1;
    source->reservedFlag = 1;
    source->pathOriginX = 99.0f;
    source->createDone = 1;
    source->destroyEventsDone = 1;
    source->layer = 4;
    RValue_SetNumber(source->GetVarSlot(0), 1.5);
    RValue_SetNewString(source->GetVarSlot(3), "kept");

    RunState.passCounter = 7;
    CInstance copy(10.0f, 20.0f, source->id, 0, false);
    // Set beforehand so that the 0 expected after CopyFrom shows a reset and not just a fresh
    // value.
    copy.reentered = 1;
    copy.CopyFrom(*source, true);
    EXPECT_EQ(copy.id, source->id);
    EXPECT_EQ(copy.hspeed, 2.0f);
    EXPECT_EQ(copy.speed, 2.0f);
    EXPECT_EQ(copy.alarm[3], 17);
    EXPECT_EQ(copy.alarm[2], -1);
    EXPECT_EQ(copy.image_blend, 0x00FF00u);
    EXPECT_EQ(copy.persistent, 1);
    EXPECT_EQ(copy.timeline_index, 2);
    EXPECT_EQ(copy.timeline_running, 1);
    EXPECT_EQ(copy.reservedFlag, 1);
    EXPECT_EQ(copy.layer, 4);
    EXPECT_EQ(copy.reentered, 0);
    EXPECT_EQ(copy.pathOriginX, 0.0f);
    EXPECT_EQ(copy.createDone, 0);
    EXPECT_EQ(copy.destroyEventsDone, 0);
    // The stamp comes from the pass counter at the time of the copy and not from the source, so a
    // copy made during a pass is treated like any other new instance.
    EXPECT_EQ(copy.creationStamp, 7u);
    EXPECT_EQ(copy.GetVarSlot(0)->val, 1.5);
    EXPECT_STREQ(RValue_GetCString(copy.GetVarSlot(3)), "kept");
    // Slot 2 lies between the slots set on the source and was never written, so it must arrive
    // unset and not as a number or an empty string.
    EXPECT_EQ(copy.GetVarSlot(2)->Kind(), KIND_UNSET);
    EXPECT_EQ(o->instances.count, 2);

    // The copy's values are its own.
    RValue_SetNumber(copy.GetVarSlot(0), 3.0);
    EXPECT_EQ(source->GetVarSlot(0)->val, 1.5);
    // The copy lives on the stack and is listed in the object next to the source. It has to leave
    // those lists before it goes out of scope, and clearing object leaves its destructor none to
    // work on.
    o->RemoveInstance(&copy);
    copy.object = nullptr;
}

TEST_F(InstanceTest, DeleteAllEmptiesTheIdMap) {
    world.AddObject(0, "obj");
    for (int n = 0; n < 3; ++n) {
        CInstance* i = new CInstance(0.0f, 0.0f, 100700 + n * 512, 0, true);
        InstanceIdMap_Insert(i);
    }
    EXPECT_EQ(InstanceIdMap.count, 3);
    EXPECT_NE(Instance_Find(100700 + 512), nullptr);
    // Deletes the instances themselves as well as their map entries, so pointers kept from before
    // are dead after this call.
    Instance_DeleteAll();
    EXPECT_EQ(InstanceIdMap.count, 0);
    EXPECT_EQ(Instance_Find(100700), nullptr);
    EXPECT_EQ(ObjectMap_Find(0)->instances.count, 0);
    EXPECT_EQ(Instance_Find(-5), nullptr);

    // The class shutdown gives the buckets back; a later instance sets them up again.
    ObjectClass_Shutdown();
    EXPECT_EQ(InstanceIdMap.buckets, nullptr);
    // The lookup runs while there are no buckets at all and must answer null instead of reading
    // through the null pointer.
    EXPECT_EQ(Instance_Find(100700), nullptr);
    CInstance* again = new CInstance(0.0f, 0.0f, 100800, 0, true);
    InstanceIdMap_Insert(again);
    EXPECT_EQ(Instance_Find(100800), again);
    Instance_DeleteAll();
}

TEST_F(InstanceTest, CreationCommandsCheckTheObjectFirst) {
    // This test adds no objects, so index 12 has no record. The command reports it and returns
    // null without ending the run.
    EXPECT_EQ(Command_InstanceCreate(12, 0.0f, 0.0f), nullptr);
    EXPECT_NE(world.LastError().find("Creating instance for non-existing object: 12"), std::string::npos);
    EXPECT_EQ(World::Exits(), 0);
}

}  // namespace

namespace {

std::vector<CInstance*> Listed(const SLinkedList<CInstance*>& list) {
    std::vector<CInstance*> out;
    for (auto* node = list.first; node != nullptr; node = node->next) out.push_back(node->item);
    return out;
}

}  // namespace

TEST_F(InstanceTest, ListedInstancesLeaveTheirListsInAnyOrder) {
    CObjectZD* parent = world.AddObject(0, "obj_parent");
    CObjectZD* child = world.AddObject(1, "obj_child", 0);
    ObjectLists_Build();
    std::vector<CInstance*> made;
    for (int n = 0; n < 6; ++n) {
        made.push_back(new CInstance(0.0f, 0.0f, 100900 + n, 1, false));
        // One call lists the instance in the child's two lists and in the parent's inherited list,
        // all in the same order.
        child->AddInstance(made.back());
    }
    // Listing an instance again keeps its one node where it is.
    child->AddInstance(made[2]);
    EXPECT_EQ(made[2]->listedObject, child);
    EXPECT_EQ(Listed(child->instances), made);
    EXPECT_EQ(Listed(parent->instancesInherited), made);

    // 5 is the tail, 0 the head, and 3 then stands between 2 and 4, so a node is taken from each
    // kind of place, in three lists at a time.
    for (int n : {5, 0, 3}) child->RemoveInstance(made[n]);
    std::vector<CInstance*> left{made[1], made[2], made[4]};
    EXPECT_EQ(Listed(child->instances), left);
    EXPECT_EQ(Listed(child->instancesInherited), left);
    EXPECT_EQ(Listed(parent->instancesInherited), left);
    EXPECT_EQ(parent->instancesInherited.count, 3);

    // A cleared list leaves no references behind: listing again and leaving works.
    child->ClearInstanceLists();
    parent->ClearInstanceLists();
    for (CInstance* i : made) {
        EXPECT_EQ(i->listNodeCount, 0);
        EXPECT_EQ(i->listedObject, nullptr);
    }
    child->AddInstance(made[4]);
    child->RemoveInstance(made[4]);
    EXPECT_EQ(child->instances.count, 0);
    EXPECT_EQ(parent->instancesInherited.count, 0);
    for (CInstance* i : made) {
        // Without an object the destructor has no lists to leave. The instances are in none by
        // now.
        i->object = nullptr;
        delete i;
    }
}

}  // namespace test_lifecycle
