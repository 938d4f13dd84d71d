// The readers that filter the step's queues by object (with, the instance
// iterator, variable reads and writes by object) answer as a walk over the
// whole queues does, under random deactivations, activations, object
// changes, destructions and creations; and they read only the entries of
// the object asked for.
#include <algorithm>
#include <random>
#include <vector>

#include "instance_world.h"
#include "runtime/core/variable_access.h"
#include "runtime/core/with.h"
#include "runtime/instance/iterator.h"

namespace test_queue_index {

using instworld::InstanceTest;

namespace {

constexpr int kFarObject = 70000;   // beyond the objects the queues list one by one
const int kObjects[] = {0, 1, 2, 3, 4, kFarObject};
// Object 99 is asked for but SetUp never adds it, so each comparison also covers an object that
// does not exist, for which the walks below find nothing.
const int kAsked[] = {0, 1, 2, 3, 4, kFarObject, 99};

bool Active(const CInstance* i) { return !i->marked && !i->deactivated; }

// Takes the inherited list, so asking for 0 also gives the listed instances of 1, 2 and the far
// object. An unknown object gives an empty vector.
std::vector<CInstance*> Listed(int object) {
    std::vector<CInstance*> out;
    if (CObjectZD* o = ObjectMap_Find(object))
        for (auto* node = o->instancesInherited.first; node != nullptr && node->item != nullptr; node = node->next)
            out.push_back(node->item);
    return out;
}

// The queues' entries of exactly the object, walked over every item.
std::vector<CInstance*> QueuedWalk(int object) {
    std::vector<CInstance*> out;
    // The object change queue comes before the activation queue, and an instance queued several
    // times is returned that many times. Callers that want it once must drop the repeats
    // themselves.
    for (const InstanceQueue* q : {&ObjectChangeQueue, &ActivationQueue})
        for (int k = 0; k < q->count; ++k)
            if (q->items[k]->object_index == object) out.push_back(q->items[k]);
    return out;
}

// An instance met again moves to the end, so its last place counts, and the whole is then
// reversed. With A and B listed and A queued, the gathering goes A B, then B A, and the expected
// order is A, B.
std::vector<CInstance*> WithWalk(int object) {
    std::vector<CInstance*> gathered;
    if (ObjectMap_Find(object) == nullptr) return gathered;
    auto append = [&](CInstance* i) {
        if (!Active(i)) return;
        gathered.erase(std::remove(gathered.begin(), gathered.end(), i), gathered.end());
        gathered.push_back(i);
    };
    for (CInstance* i : Listed(object)) append(i);
    for (CInstance* i : QueuedWalk(object)) append(i);
    std::reverse(gathered.begin(), gathered.end());
    return gathered;
}

// Unlike the walk for with, this one keeps inactive instances and repeats: one listed and queued
// twice is expected three times.
std::vector<CInstance*> IteratorWalk(int object) {
    std::vector<CInstance*> out;
    if (ObjectMap_Find(object) == nullptr) return out;
    out = Listed(object);
    for (CInstance* i : QueuedWalk(object)) out.push_back(i);
    return out;
}

// The listed instances are tried before the queues, and they include descendants whether or not
// ancestry is set. The flag only decides whether a queued instance must have exactly this object
// or may have a descendant of it.
CInstance* FirstWalk(int object, bool ancestry) {
    for (CInstance* i : Listed(object))
        if (Active(i)) return i;
    for (const InstanceQueue* q : {&ObjectChangeQueue, &ActivationQueue})
        for (int k = 0; k < q->count; ++k) {
            CInstance* i = q->items[k];
            if (!Active(i)) continue;
            if (ancestry ? Object_IsSameOrDescendant(i->object_index, object) : i->object_index == object) return i;
        }
    return nullptr;
}

std::vector<CInstance*> SetWalk(int object) {
    std::vector<CInstance*> out;
    for (CInstance* i : Listed(object))
        if (Active(i)) out.push_back(i);
    for (const InstanceQueue* q : {&ObjectChangeQueue, &ActivationQueue})
        for (int k = 0; k < q->count; ++k)
            if (Active(q->items[k]) && Object_IsSameOrDescendant(q->items[k]->object_index, object))
                out.push_back(q->items[k]);
    // Sorted by pointer and made unique, because a write leaves no trace of its order or of
    // reaching an instance twice; only the set of instances can be compared.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::vector<CInstance*> WithOrder(int object) {
    std::vector<CInstance*> out;
    WithIterator it;
    CInstance* self = nullptr;
    CInstance* other = nullptr;
    // Begin has already put the first instance in self, so it is recorded before Next is called.
    // End runs even when Begin found nothing.
    if (WithIterator_Begin(&it, &self, &other, object) > 0) {
        do out.push_back(self);
        while (WithIterator_Next(&it, &self));
    }
    WithIterator_End(&it, &self, &other);
    return out;
}

std::vector<CInstance*> IteratorOrder(int object) {
    std::vector<CInstance*> out;
    InstanceIterator it;
    it.Init(object, nullptr, nullptr);
    // Current is read before each Next, so the first instance is not skipped; null ends the walk.
    for (CInstance* i = it.Current(); i != nullptr; i = it.Current()) {
        out.push_back(i);
        it.Next();
    }
    return out;
}

// The instance whose slot 0 (its id) a read by object takes.
CInstance* FirstRead(int object, bool ancestry) {
    // Both calls read the same slot, one by variable id counted from VARIABLE_ID_USER_BASE and one
    // by slot number. Make stores each instance's id there, which turns the value read back into
    // the instance it came from.
    RValue out;
    const bool found = ancestry ? Variable_GetValueByObject(object, VARIABLE_ID_USER_BASE, ARRAY_INDEX_NONE, &out)
                                : Variable_GetUserValueByObject(object, 0, ARRAY_INDEX_NONE, &out);
    return found ? Instance_Find(static_cast<int>(out.val)) : nullptr;
}

int Entries(const InstanceQueue& q, const CInstance* i) {
    return static_cast<int>(std::count(q.items, q.items + q.count, i));
}

class QueueIndexTest : public InstanceTest {
protected:
    void SetUp() override {
        // Two trees: 0 has child 1, which has children 2 and the far object; 3 has child 4.
        world.AddObject(0, "obj_root");
        world.AddObject(1, "obj_child", 0);
        world.AddObject(2, "obj_grandchild", 1);
        world.AddObject(3, "obj_other");
        world.AddObject(4, "obj_otherChild", 3);
        world.AddObject(kFarObject, "obj_far", 1);
    }

    CInstance* Make(int object) {
        CInstance* i = world.Make(object);
        RValue_SetNumber(i->GetVarSlot(0), i->id);
        return i;
    }

    // The instance leaves the world, the room list and the id map before it is freed, so none of
    // them keeps a dangling pointer. The queues are not touched here; the random test checks that
    // they are empty once every instance is deleted.
    void Delete(CInstance* i) {
        world.instances.erase(std::find(world.instances.begin(), world.instances.end(), i));
        InstanceList_Remove(&world.room, i);
        InstanceIdMap_Delete(i->id);
        delete i;
    }

    // Each call adds an entry, even for an instance already queued, which is how the tests build
    // long queues of repeats.
    void Queue(CInstance* i, bool deactivated) {
        i->SetDeactivated(deactivated);
        InstanceQueue_Add(&ActivationQueue, i);
    }

    void ExpectAsTheWalk() {
        for (int object : kAsked) {
            SCOPED_TRACE(object);
            EXPECT_EQ(WithOrder(object), WithWalk(object));
            EXPECT_EQ(IteratorOrder(object), IteratorWalk(object));
            EXPECT_EQ(FirstRead(object, false), FirstWalk(object, false));
            EXPECT_EQ(FirstRead(object, true), FirstWalk(object, true));
            const std::vector<CInstance*> set = SetWalk(object);
            if (set.empty()) continue;
            RValue mark;
            // A new number for each write, so values left in the slot by earlier writes are not
            // taken for this one. The write goes to slot 1 because slot 0 must keep the id for
            // FirstRead.
            RValue_SetNumber(&mark, ++marks);
            EXPECT_TRUE(Variable_SetValueByTarget(object, VARIABLE_ID_USER_BASE + 1, ARRAY_INDEX_NONE, &mark));
            std::vector<CInstance*> reached;
            for (CInstance* i : world.instances)
                if (i->GetVarSlot(1)->Kind() == KIND_NUMBER && i->GetVarSlot(1)->val == marks) reached.push_back(i);
            std::sort(reached.begin(), reached.end());
            EXPECT_EQ(reached, set);
        }
        // The counters kept on each instance must equal its real number of entries in each queue,
        // repeats included.
        for (CInstance* i : world.instances) {
            EXPECT_EQ(i->activationEntries, Entries(ActivationQueue, i));
            EXPECT_EQ(i->changeEntries, Entries(ObjectChangeQueue, i));
        }
    }

    int marks = 0;
};

TEST_F(QueueIndexTest, IndexedReadersAnswerAsTheWalkOverRandomSteps) {
    // The distribution returns a position in the weights, so they must stay in the order of these
    // names. The first two make up 60 of 86, about seven steps in ten.
    enum Op { Deactivate, Activate, Change, MarkDestroyed, Destroy, Create, Relink, RelinkInRoom, ClearActivation };
    // Weights: mostly activation changes, so the queue grows long with repeats.
    const std::vector<int> weights = {30, 30, 10, 3, 4, 6, 1, 1, 1};
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        std::discrete_distribution<int> pick(weights.begin(), weights.end());
        auto any = [&]() { return world.instances[random() % world.instances.size()]; };
        auto object = [&]() { return kObjects[random() % std::size(kObjects)]; };
        for (int n = 0; n < 40; ++n) Make(object());
        for (int step = 0; step < 400; ++step) {
            // Keeps any() from taking a remainder by zero: at three instances one is made first,
            // so a Destroy in the same step still leaves three.
            if (world.instances.size() < 4) Make(object());
            CInstance* i = any();
            switch (pick(random)) {
                case Deactivate: Queue(i, true); break;
                case Activate: Queue(i, false); break;
                case Change: Instance_Change(i, object(), false); break;
                case MarkDestroyed: i->MarkDestroyed(); break;
                case Destroy: Delete(i); break;
                case Create: Make(object()); break;
                case Relink: ObjectChangeQueue_Apply(); break;
                case RelinkInRoom: ObjectChangeQueue_ApplyIn(&world.room, nullptr); break;
                case ClearActivation: InstanceQueue_Clear(&ActivationQueue); break;
            }
            if (step % 5 == 0) ExpectAsTheWalk();
            // Stops at the first difference, since later steps would only repeat it; the traces
            // name the seed and object.
            if (HasFailure()) return;
        }
        ExpectAsTheWalk();
        while (!world.instances.empty()) Delete(world.instances.back());
        EXPECT_EQ(ActivationQueue.count, 0);
        EXPECT_EQ(ObjectChangeQueue.count, 0);
    }
}

TEST_F(QueueIndexTest, ReadersOfAnObjectReadOnlyItsQueuedEntries) {
    CInstance* lone = Make(3);
    std::vector<CInstance*> crowd;
    for (int n = 0; n < 50; ++n) crowd.push_back(Make(n % 2 == 0 ? 1 : 2));
    // Every one deactivated and activated again, many times over.
    for (int round = 0; round < 40; ++round)
        for (CInstance* i : crowd) {
            Queue(i, true);
            Queue(i, false);
        }
    // Index 7 is odd, so this instance was made with object 2. After the change its 80 activation
    // entries must be found under object 4.
    CInstance* changed = crowd[7];
    Instance_Change(changed, 4, false);
    ASSERT_EQ(ActivationQueue.count, 4000);

    // The change queue, one entry long, is read whole; of the activation
    // queue only the entries of exactly the object.
    struct Case {
        // Object 1 has 25 instances of its own, so 2000 activation entries plus the one change
        // entry. Object 0 has no direct instances and pays only for the change entry, though its
        // descendants fill the queue. The unknown 99 reads nothing.
        int object;
        uint64_t entries;
    } cases[] = {{3, 1}, {0, 1}, {4, 1 + 80}, {1, 1 + 25 * 80}, {99, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        uint64_t before = QueuedEntriesRead;
        WithOrder(c.object);
        EXPECT_EQ(QueuedEntriesRead - before, c.entries) << "with";
        before = QueuedEntriesRead;
        IteratorOrder(c.object);
        EXPECT_EQ(QueuedEntriesRead - before, c.entries) << "instance iterator";
    }
    // The changed instance is now a descendant of 3 but is still waiting in the queue, where with
    // matches the exact object, so it is not met here. Under 4 it appears once despite its 81
    // entries.
    EXPECT_EQ(WithOrder(3), std::vector<CInstance*>{lone});
    EXPECT_EQ(WithOrder(4), std::vector<CInstance*>{changed});
    // Reads by object: with the listed instance asleep, an exact read finds
    // none among its one entry; a read by ancestry takes the changed
    // descendant, the first entry of the object change queue.
    Queue(lone, true);
    // The exact read passes the change entry, which is of object 4, then lone's single activation
    // entry, which is inactive: two reads and no result. The read by ancestry stops at the change
    // entry, after one.
    uint64_t before = QueuedEntriesRead;
    EXPECT_EQ(FirstRead(3, false), nullptr);
    EXPECT_EQ(QueuedEntriesRead - before, 2u);
    before = QueuedEntriesRead;
    EXPECT_EQ(FirstRead(3, true), changed);
    EXPECT_EQ(QueuedEntriesRead - before, 1u);
}

}  // namespace
}  // namespace test_queue_index
