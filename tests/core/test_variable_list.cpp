/*
 * CVariableList is checked largely against simpler answers: a walk of one bucket, a plain model of
 * 64 chains, and counts of memory held. A node's hash AND 63 picks its bucket and new nodes go to
 * the head, so of two nodes with one id the newer is found. Names and options are process-wide, so
 * the fixture resets them on both sides of each test. Save-form tests write a list, rewind the
 * buffer and load it, sometimes into a changed set of names. Nodes belong to a list once added,
 * and removing one frees its cell for reuse.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "instance_double.h"
#include "runtime/core/crc32.h"
#include "runtime/core/memory_count.h"
#include "runtime/core/operators.h"
#include "runtime/core/serialise.h"
#include "runtime/core/variable_list.h"
#include "runtime/core/variable_names.h"
#include "common/grow_buffer.h"

namespace test_variable_list {

namespace {

using vardouble::ErrorCapture;

class VariableListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set here as well as in TearDown, since a test elsewhere in the process may have left the
        // options on.
        ScopedVariableNames = false;
        UninitialisedVariableIsError = false;
        Code_Variable_FreeAll();
    }
    void TearDown() override {
        UninitialisedVariableIsError = false;
        Code_Variable_FreeAll();
    }
    static RValue Number(double d) {
        RValue v;
        RValue_SetNumber(&v, d);
        return v;
    }
    ErrorCapture errors;
};

TEST_F(VariableListTest, IdsSharingABucketAreFoundAndRemovedIndependently) {
    CVariableList list;
    RValue one = Number(1), two = Number(2);
    list.SetValue(100000, ARRAY_INDEX_NONE, &one);
    list.SetValue(100064, ARRAY_INDEX_NONE, &two);
    // Both ids AND 63 are 32.
    ASSERT_NE(list.BucketHead(32), nullptr);
    ASSERT_NE(CVariableList::NextInBucket(list.BucketHead(32)), nullptr);
    EXPECT_EQ(list.count, 2);
    EXPECT_DOUBLE_EQ(list.FindById(100000)->value.val, 1.0);
    EXPECT_DOUBLE_EQ(list.FindById(100064)->value.val, 2.0);

    // Takes the older node, which sits behind 100064 in the chain, so the unlinking has to mend a
    // link and not just the head.
    list.Remove(list.FindById(100000));
    EXPECT_EQ(list.count, 1);
    EXPECT_EQ(list.FindById(100000), nullptr);
    ASSERT_NE(list.FindById(100064), nullptr);
    EXPECT_DOUBLE_EQ(list.FindById(100064)->value.val, 2.0);
    // The removed node is reused before the heap.
    VariableListNode* reused = CVariableList::NewNode(100001);
    EXPECT_EQ(reused->key.v32, 100001);
    // A reused cell must not keep its old hash: 100000 gave 32, 100001 gives 33.
    EXPECT_EQ(reused->hash, 100001u & 63u);
    // Never added to a list, so the test has to release it itself.
    CVariableList::FreeNode(reused);
}

TEST_F(VariableListTest, MissingIdReadsZeroOrFailsUnderTheOption) {
    CVariableList list;
    RValue out;
    RValue_SetUndefined(&out);
    // Set beforehand to show that the successful read clears it.
    VariableNotFound = true;
    EXPECT_TRUE(list.GetValue(100005, ARRAY_INDEX_NONE, &out));
    EXPECT_EQ(out.Kind(), KIND_NUMBER);
    EXPECT_DOUBLE_EQ(out.val, 0.0);
    EXPECT_FALSE(VariableNotFound);

    UninitialisedVariableIsError = true;
    EXPECT_FALSE(list.GetValue(100005, ARRAY_INDEX_NONE, &out));
    // On failure out still receives a value, this fixed number and not 0.
    EXPECT_DOUBLE_EQ(out.val, 12345678.9);
}

TEST_F(VariableListTest, IndexedWriteAndReadGoThroughTheArrayRules) {
    CVariableList list;
    RValue seven = Number(7);
    // Row 2, column 1. Writing it creates rows 0 to 2, which is the rowCount of 3 checked below.
    list.SetValue(100003, 2 * ARRAY_INDEX_STRIDE + 1, &seven);
    RValue out;
    RValue_SetUndefined(&out);
    ASSERT_TRUE(list.GetValue(100003, 2 * ARRAY_INDEX_STRIDE + 1, &out));
    EXPECT_DOUBLE_EQ(out.val, 7.0);
    // Outside the array: false with the index error filled.
    EXPECT_FALSE(list.GetValue(100003, 5 * ARRAY_INDEX_STRIDE, &out));
    EXPECT_TRUE(ArrayIndexError.set);
    EXPECT_EQ(ArrayIndexError.row, 5);
    EXPECT_EQ(ArrayIndexError.rowCount, 3);
    RValue_Free(&out);
}

TEST_F(VariableListTest, NamedAndValueKeysAreFoundByTheirOwnRules) {
    CVariableList list;
    VariableListNode* named = CVariableList::NewNamedNode("speed");
    RValue_SetNumber(&named->value, 4);
    list.Add(named);
    RValue key = Number(3);
    VariableListNode* valued = CVariableList::NewValueNode(&key);
    RValue_SetNumber(&valued->value, 9);
    list.Add(valued);

    EXPECT_EQ(list.FindByName("speed"), named);
    // Names are compared with their case.
    EXPECT_EQ(list.FindByName("Speed"), nullptr);
    EXPECT_EQ(list.FindById(100000 + 3), nullptr);  // a value key is not an id key
    // Off by about 1e-11, so the value lookup has to accept a small difference, and its hash must
    // still lead to the same bucket.
    RValue near = Number(3.00000000001);
    EXPECT_EQ(list.FindByValue(&near), valued);
    RValue other = Number(4);
    EXPECT_EQ(list.FindByValue(&other), nullptr);
}

TEST_F(VariableListTest, CopyFromClonesEveryNodeReversedWithinABucket) {
    CVariableList source;
    RValue text;
    RValue_SetUndefined(&text);
    RValue_AssignString(&text, "shared");
    source.SetValue(100000, ARRAY_INDEX_NONE, &text);
    RValue two = Number(2);
    source.SetValue(100064, ARRAY_INDEX_NONE, &two);
    // Head of bucket 32 is the newer node, 100064.
    ASSERT_EQ(source.BucketHead(32)->key.v32, 100064);

    CVariableList copy;
    RValue stale = Number(1);
    // An entry the source lacks: CopyFrom replaces the contents and does not merge, so this must
    // vanish.
    copy.SetValue(100001, ARRAY_INDEX_NONE, &stale);
    copy.CopyFrom(&source);
    EXPECT_EQ(copy.count, 2);
    EXPECT_EQ(copy.FindById(100001), nullptr);
    // The copy walks 100064, then 100000, and puts each at the head, so the older id ends up in
    // front.
    EXPECT_EQ(copy.BucketHead(32)->key.v32, 100000);
    EXPECT_EQ(copy.FindById(100000)->value.str, text.str);  // strings are shared
    // One reference each for text, the source's node and the copy's node.
    EXPECT_EQ(text.str->refCount, 3);
    RValue_Free(&text);
}

TEST_F(VariableListTest, SaveFormRoundTripsAndSkipsUnknownNames) {
    int hp = Code_Variable_FindOrAddUser("hp");
    int name = Code_Variable_FindOrAddUser("name");
    int gone = Code_Variable_FindOrAddUser("gone");
    CVariableList list;
    RValue v = Number(12.5);
    list.SetValue(hp, ARRAY_INDEX_NONE, &v);
    RValue text;
    RValue_SetUndefined(&text);
    RValue_AssignString(&text, "Kit");
    list.SetValue(name, ARRAY_INDEX_NONE, &text);
    RValue_Free(&text);
    RValue arr = Number(3);
    // Row 1 makes this one an array, so skipping the unknown name on loading means reading past a
    // nested value.
    list.SetValue(gone, ARRAY_INDEX_STRIDE, &arr);

    GrowBuffer buffer;
    list.Serialise(&buffer);
    // Count first.
    int32_t count;
    std::memcpy(&count, buffer.Bytes().data(), 4);
    EXPECT_EQ(count, 3);

    // Load into a game where "gone" no longer exists.
    Code_Variable_FreeAll();
    // The names are registered in another order, so the ids change places. hp2 is now the id of
    // "name" and name2 that of "hp", and the load has to go by name for the values to land right.
    int hp2 = Code_Variable_FindOrAddUser("name");
    int name2 = Code_Variable_FindOrAddUser("hp");
    buffer.position = 0;
    CVariableList loaded;
    ASSERT_TRUE(loaded.Deserialise(&buffer));
    EXPECT_EQ(loaded.count, 2);
    EXPECT_DOUBLE_EQ(loaded.FindById(name2)->value.val, 12.5);
    EXPECT_STREQ(RValue_GetCString(&loaded.FindById(hp2)->value), "Kit");
    // A loaded node stores the whole id as its hash, where NewNode stores id AND 63. Both lead to
    // the same bucket.
    EXPECT_EQ(loaded.FindById(name2)->hash, static_cast<uint32_t>(name2));
    EXPECT_NE(errors.debugText.find("WARNING: Load game failed to find variable \"gone\"\n"), std::string::npos);
    EXPECT_EQ(buffer.position, buffer.usedSize);  // exactly the written bytes were read
    EXPECT_EQ(errors.Exits(), 0);
}

TEST_F(VariableListTest, SaveFormWithImpossibleCountsIsRefused) {
    Code_Variable_FindOrAddUser("hp");
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // The count is stored low byte first, so the first case asks for 0x7FFFFFFF entries. In the
    // third the value has seven bytes left, and in the fourth no NUL follows the name before the
    // data ends.
    std::vector<Case> cases = {
        {"count far beyond the data", {0xFF, 0xFF, 0xFF, 0x7F, 'h', 'p', 0, 0, 0, 0, 0}},
        {"count cut short", {0x01, 0x00}},
        {"value cut short", {0x01, 0, 0, 0, 'h', 'p', 0, 0, 0, 0, 0, 0, 0, 0}},
        {"name without its end", {0x01, 0, 0, 0, 'h', 'p', 'h', 'p', 'h'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        errors.Reset();
        GrowBuffer buffer(c.bytes);
        CVariableList list;
        EXPECT_FALSE(list.Deserialise(&buffer));
        EXPECT_EQ(errors.Exits(), 1);
        EXPECT_NE(errors.LastError().find("Load game failed"), std::string::npos);
        // A refused load leaves the list empty, not partly filled.
        EXPECT_EQ(list.count, 0);
    }
}

// The node a walk of the id's bucket meets first: what FindById must answer.
VariableListNode* WalkForId(const CVariableList& list, int id) {
    // AND 63 gives a valid bucket for negative ids too: -3 becomes 61.
    for (VariableListNode* n = list.BucketHead(id & 63); n != nullptr; n = CVariableList::NextInBucket(n))
        if (n->key.Kind() == KIND_INT32 && n->key.v32 == id) return n;
    return nullptr;
}

TEST_F(VariableListTest, FindByIdAgreesWithABucketWalkThroughAddsRemovesAndCopies) {
    // Slots 0 and 64 share a bucket; 31/32 straddle an index page, 1023/1024
    // the list's own page table and the one it grows; the last ids lie past
    // the indexed slots or below them.
    const int probes[] = {100000, 100064, 100033, 100031, 100032, 100500, 101023, 101024, 101088,
                          100000 + (1 << 20) + 7, 100000 + (1 << 20) - 1, 99999, 7, -3};
    enum Op { AddId, AddValueKey, AddInOtherBucket, RemoveFound, RemoveOldest, CopyIntoFresh, ResetList };
    // The order matters. 100000 is added twice, so the first removal must uncover the older node,
    // the next one after the copy must leave none, and the one after that finds nothing to do. The
    // additions after the reset show that the index starts clean.
    const struct {
        Op op;
        int id;
    } steps[] = {
        {AddId, 100000},       {AddId, 100064},       {AddId, 100500},     {AddId, 100000 + (1 << 20) + 7},
        {AddId, 101024},       {AddId, 101023},       {AddId, 101088},     {RemoveFound, 101024},
        {AddId, 7},            {AddId, 99999},        {AddId, 100032},     {AddId, 100000},  // a second node of one id
        {AddValueKey, 100031}, {AddValueKey, 100064}, {AddInOtherBucket, 100033}, {RemoveFound, 100000},
        {RemoveOldest, 100064},
        {CopyIntoFresh, 0},    {RemoveFound, 100000}, {RemoveFound, 100000}, {AddId, 100031},
        {RemoveFound, 100000 + (1 << 20) + 7},        {ResetList, 0},      {AddId, 100000 + (1 << 20) - 1},
        {AddId, 100064},
    };
    auto list = std::make_unique<CVariableList>();
    int n = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE("step " + std::to_string(n++));
        switch (step.op) {
            case AddId: list->Add(CVariableList::NewNode(step.id)); break;
            case AddValueKey: {
                // A value key holding an id-sized number sits in the bucket of its value hash.
                RValue key;
                // Clears the full eight bytes before the four of v32 are set, so no leftovers
                // remain in the rest of the value.
                key.v64 = 0;
                key.v32 = step.id;
                key.flags = 0;
                key.kind = KIND_INT32;
                list->Add(CVariableList::NewValueNode(&key));
                break;
            }
            case AddInOtherBucket: {
                // An id node whose hash puts it in another bucket: no walk meets it.
                VariableListNode* node = CVariableList::NewNode(step.id);
                // For 100033 the hash is 100034, bucket 34 and not 33. A slot index that answered
                // for this node would disagree with the walk.
                node->hash = static_cast<uint32_t>(step.id + 1);
                list->Add(node);
                break;
            }
            case RemoveFound:
                // Some steps name an id that is already gone, so a null result simply skips the
                // removal.
                if (VariableListNode* found = list->FindById(step.id)) list->Remove(found);
                break;
            case RemoveOldest: {
                VariableListNode* oldest = nullptr;
                // New nodes go to the head, so the last match of the walk is the oldest.
                for (VariableListNode* b = list->BucketHead(step.id & 63); b != nullptr; b = CVariableList::NextInBucket(b))
                    if (b->key.Kind() == KIND_INT32 && b->key.v32 == step.id) oldest = b;
                if (oldest != nullptr) list->Remove(oldest);
                break;
            }
            case CopyIntoFresh: {
                auto copy = std::make_unique<CVariableList>();
                copy->CopyFrom(list.get());
                // The move destroys the old list, so later steps work on nodes and an index built
                // purely by CopyFrom.
                list = std::move(copy);
                break;
            }
            case ResetList: list->Reset(); break;
        }
        // The full set of probes runs after each step, so damage to an id the step did not name is
        // caught as well.
        for (int id : probes) EXPECT_EQ(list->FindById(id), WalkForId(*list, id)) << "id " << id;
    }
}

TEST_F(VariableListTest, FindByIdAgreesWithABucketWalkAfterALoad) {
    int hp = Code_Variable_FindOrAddUser("hp");
    int mp = Code_Variable_FindOrAddUser("mp");
    CVariableList list;
    RValue v = Number(3);
    list.SetValue(hp, ARRAY_INDEX_NONE, &v);
    list.SetValue(mp, ARRAY_INDEX_NONE, &v);
    GrowBuffer buffer;
    list.Serialise(&buffer);
    buffer.position = 0;
    CVariableList loaded;
    // Shares mp's bucket and is absent from the buffer, so the load has to drop both the node and
    // whatever the index held for it.
    loaded.SetValue(mp + 64, ARRAY_INDEX_NONE, &v);  // replaced by the load
    ASSERT_TRUE(loaded.Deserialise(&buffer));
    for (int id : {hp, mp, mp + 64}) EXPECT_EQ(loaded.FindById(id), WalkForId(loaded, id)) << "id " << id;
    ASSERT_NE(loaded.FindById(mp), nullptr);
    EXPECT_EQ(loaded.FindById(mp + 64), nullptr);
}

// Nodes freed and taken again by lists made and emptied in any order keep
// every live value, and the nodes a list makes one after another lie
// together: the variables of one instance share a few pages of memory.
TEST_F(VariableListTest, NodesOutliveTheChurnOfOtherListsAndLieTogether) {
    constexpr int kLists = 6, kIds = 300;
    std::vector<std::unique_ptr<CVariableList>> lists;
    for (int l = 0; l < kLists; ++l) lists.push_back(std::make_unique<CVariableList>());
    // Interleaved: each list's nodes are made between the others'.
    for (int i = 0; i < kIds; ++i)
        for (int l = 0; l < kLists; ++l) {
            // The value encodes its list and id, and i stays below 1,000: list 2, id 5 holds 2005.
            // A cell handed out twice would show as a wrong number.
            RValue v = Number(l * 1000 + i);
            lists[l]->SetValue(100000 + i, ARRAY_INDEX_NONE, &v);
        }
    // Every third id of the even lists goes, two lists are emptied.
    for (int l = 0; l < kLists; l += 2)
        for (int i = 0; i < kIds; i += 3) lists[l]->Remove(lists[l]->FindById(100000 + i));
    lists[1]->Reset();
    // Destroys the list itself, where Reset only emptied list 1. The loop below therefore leaves
    // out 1 and 5.
    lists[5].reset();
    auto fresh = std::make_unique<CVariableList>();
    for (int i = 0; i < kIds; ++i) {
        // Counts downwards, so for i above 0 these values match none of the other lists'.
        RValue v = Number(-i);
        fresh->SetValue(100000 + i, ARRAY_INDEX_NONE, &v);
    }
    for (int l : {0, 2, 3, 4}) {
        for (int i = 0; i < kIds; ++i) {
            const VariableListNode* n = lists[l]->FindById(100000 + i);
            // The even lists lost every third id above. These must stay missing even though new
            // nodes now use freed cells.
            if (l % 2 == 0 && i % 3 == 0) {
                EXPECT_EQ(n, nullptr) << "list " << l << ", id " << i;
                continue;
            }
            ASSERT_NE(n, nullptr) << "list " << l << ", id " << i;
            EXPECT_EQ(n->value.val, l * 1000 + i) << "list " << l << ", id " << i;
        }
    }
    EXPECT_EQ(lists[1]->count, 0);
    std::vector<uintptr_t> pages;
    for (int i = 0; i < kIds; ++i) {
        const VariableListNode* n = fresh->FindById(100000 + i);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->value.val, -i);
        // Dropping the low 12 bits gives the number of the 4,096-byte page the node lies in.
        const uintptr_t page = reinterpret_cast<uintptr_t>(n) >> 12;
        if (std::find(pages.begin(), pages.end(), page) == pages.end()) pages.push_back(page);
    }
    // 300 nodes of 64 bytes fill five pages; the freed ones are spread over
    // the slabs of the interleaved lists, which hold 200 of them.
    EXPECT_LE(pages.size(), 12u);
}

// Between rooms the runs of slabs whose cells are all free go back and leave
// the count; the live nodes stay where they are, and new ones are made after.
TEST_F(VariableListTest, RunsWithNoCellTakenAreGivenBack) {
    // Returns runs left free by earlier tests, which would otherwise be counted in the starting
    // figure.
    VariableList_GiveBack();
    const int64_t before = Memory_Held();
    // 20,000 / 4,032 is 4.96, hence five runs. A run is 64 pages of 4,096 bytes, and 4,032 cells
    // make 63 to a page.
    constexpr int kLists = 200, kIds = 100;  // 20,000 nodes: five runs of 4,032 cells
    std::vector<std::unique_ptr<CVariableList>> lists;
    for (int l = 0; l < kLists; ++l) {
        lists.push_back(std::make_unique<CVariableList>());
        for (int i = 0; i < kIds; ++i) {
            RValue v = Number(l * 1000 + i);
            lists[l]->SetValue(100000 + i, ARRAY_INDEX_NONE, &v);
        }
    }
    const int64_t full = Memory_Held();
    // Asks for four runs, 1,048,576 bytes, and not five, since cells already held at the start may
    // take some of the nodes.
    EXPECT_GE(full - before, 4 * 64 * 4096);
    // The first list and the last stay: the first run and the last are kept.
    for (int l = 1; l < kLists - 1; ++l) lists[l].reset();
    VariableList_GiveBack();
    // Two runs plus 64 KiB for memory other than the node runs: 524,288 + 65,536 bytes.
    EXPECT_LE(Memory_Held() - before, 2 * 64 * 4096 + 64 * 1024);
    for (int l : {0, kLists - 1})
        for (int i = 0; i < kIds; ++i) {
            // Giving runs back must not disturb the cells still in use, so every value of both
            // lists is read again.
            const VariableListNode* n = lists[l]->FindById(100000 + i);
            ASSERT_NE(n, nullptr);
            EXPECT_EQ(n->value.val, l * 1000 + i);
        }
    auto fresh = std::make_unique<CVariableList>();
    // More nodes than the 4,032 cells of one run, so creation has to carry on across runs after
    // the give-back.
    for (int i = 0; i < 5000; ++i) {
        RValue v = Number(-i);
        fresh->SetValue(100000 + i, ARRAY_INDEX_NONE, &v);
    }
    for (int i = 0; i < 5000; i += 7) EXPECT_EQ(fresh->FindById(100000 + i)->value.val, -i);
    lists.clear();
    fresh.reset();
    VariableList_GiveBack();
    // With these lists gone, one run may still be held beyond the starting figure.
    EXPECT_LE(Memory_Held() - before, 64 * 4096 + 64 * 1024);
}

// The lists' layout is their own: against a plain model of 64 chains, each
// added node at the head of bucket hash AND 63, every walk, find and save
// form must come out the same through adds of every key kind, removes,
// copies and resets, for short lists and lists past the slot index.
TEST_F(VariableListTest, WalksFindsAndTheSaveFormAreThoseOfSixtyFourHeadFirstBuckets) {
    using Model = std::vector<std::vector<VariableListNode*>>;
    // The random picks below use rand(8), so the count of names has to stay eight.
    const char* const names[] = {"alpha", "beta", "gamma", "delta", "x", "y", "hp", "speed"};
    for (const char* n : names) Code_Variable_FindOrAddUser(n);
    // Walks the list in two ways, with First and Next and with ForEach, and requires the same
    // nodes in the same order. The result holds pointers, valid until the nodes are removed.
    auto walked = [](const CVariableList& list) {
        std::vector<VariableListNode*> order;
        for (VariableListNode* n = list.First(); n != nullptr; n = list.Next(n)) order.push_back(n);
        std::vector<VariableListNode*> each;
        list.ForEach([&](VariableListNode* n) { each.push_back(n); });
        EXPECT_EQ(order, each);
        return order;
    };
    // Buckets 0 to 63 in turn, head first within each: the order a walk of the list must give.
    auto flat = [](const Model& m) {
        std::vector<VariableListNode*> order;
        for (const auto& chain : m) order.insert(order.end(), chain.begin(), chain.end());
        return order;
    };
    auto saved = [](const CVariableList& list) {
        GrowBuffer buffer;
        list.Serialise(&buffer);
        return buffer.Bytes();
    };
    // Writes the expected save form from the model: the node count, then a name and a value for
    // each node. Id keys are saved by name, and keys that are neither id nor string as "<unknown
    // variable>".
    auto savedByModel = [&](const Model& m) {
        GrowBuffer buffer;
        RValue n = Number(static_cast<double>(flat(m).size()));
        buffer.Write(buffer_s32, &n);
        for (VariableListNode* node : flat(m)) {
            const char* name = node->key.Kind() == KIND_INT32
                                   ? Code_Variable_GetName(nullptr, VARIABLE_SCOPE_SELF, node->key.v32)
                               : node->key.Kind() == KIND_STRING ? RValue_GetCString(&node->key)
                                                                 : "<unknown variable>";
            buffer.WriteString(name);
            RValue_Serialise(&node->value, &buffer);
        }
        return buffer.Bytes();
    };

    uint32_t seed = 12345;
    auto rand = [&](uint32_t n) {
        // A fixed seed repeats the same run, so a failing step number can be reached again. The
        // product wraps at 32 bits, and the low 8 bits are dropped because they repeat with a
        // short period.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    for (int sizeCap : {3, 9, 40, 70, 300}) {
        SCOPED_TRACE("up to " + std::to_string(sizeCap) + " nodes");
        auto list = std::make_unique<CVariableList>();
        Model model(64);
        for (int step = 0; step < 900; ++step) {
            const size_t size = flat(model).size();
            const uint32_t op = rand(100);
            // Below 55 adds, up to 84 removes, up to 94 copies, 95 and 96 reset, and 97 to 99
            // change nothing. A full list turns an add into a remove, and an empty one turns a
            // remove into a copy.
            if (op < 55 && size < static_cast<size_t>(sizeCap)) {
                VariableListNode* node;
                const uint32_t kind = rand(10);
                // Six in ten nodes have id keys, two have names and two have number keys. Ids are
                // drawn from 700, so repeats occur and test which of two equal nodes is found.
                if (kind < 6) node = CVariableList::NewNode(100000 + static_cast<int>(rand(700)));
                else if (kind < 8) node = CVariableList::NewNamedNode(names[rand(8)]);
                else {
                    RValue key = Number(rand(200));
                    node = CVariableList::NewValueNode(&key);
                }
                // The step number tells nodes with equal keys apart in the save form.
                RValue_SetNumber(&node->value, step);
                list->Add(node);
                auto& chain = model[node->hash & 63u];
                chain.insert(chain.begin(), node);
            } else if (op < 85 && size > 0) {
                std::vector<VariableListNode*> all = flat(model);
                // Picks the node by pointer, so the removal also hits nodes hidden behind a newer
                // one with the same key.
                VariableListNode* gone = all[rand(static_cast<uint32_t>(all.size()))];
                auto& chain = model[gone->hash & 63u];
                // Erased from the model while the node is still alive: its hash picks the chain,
                // and after Remove the cell may be reused.
                chain.erase(std::find(chain.begin(), chain.end(), gone));
                list->Remove(gone);
            } else if (op < 95) {
                auto copy = std::make_unique<CVariableList>();
                copy->CopyFrom(list.get());
                Model copied(64);
                // The copy has nodes of its own, so the model is rebuilt from the new pointers.
                // push_back keeps the walk order.
                for (VariableListNode* n : walked(*copy)) copied[n->hash & 63u].push_back(n);
                // The copies, reversed within each bucket.
                for (int b = 0; b < 64; ++b) {
                    ASSERT_EQ(copied[b].size(), model[b].size());
                    for (size_t i = 0; i < model[b].size(); ++i) {
                        // Entry i of the copy matches entry size - 1 - i of the original: in a
                        // chain of three, 0 pairs with 2.
                        const VariableListNode* a = model[b][model[b].size() - 1 - i];
                        EXPECT_EQ(copied[b][i]->hash, a->hash);
                        EXPECT_EQ(CompareValues(&copied[b][i]->key, &a->key, 0.0), 0);
                    }
                }
                // Destroys the original nodes, which the comparison above still needed. The model
                // must switch to the copied pointers before it is read again.
                list = std::move(copy);
                model = copied;
            } else if (op < 97) {
                list->Reset();
                model.assign(64, {});
            }
            // Compares node addresses in order, so an equal key in the wrong place does not pass.
            ASSERT_EQ(walked(*list), flat(model)) << "step " << step;
            ASSERT_EQ(list->count, static_cast<int>(flat(model).size()));
            for (int b = 0; b < 64; ++b)
                EXPECT_EQ(list->BucketHead(b), model[b].empty() ? nullptr : model[b].front()) << "bucket " << b;
            for (int probe = 0; probe < 6; ++probe) {
                // Drawn from the same 700 ids as the additions, so the probes include both hits
                // and misses.
                const int id = 100000 + static_cast<int>(rand(700));
                VariableListNode* expect = nullptr;
                for (VariableListNode* n : model[static_cast<uint32_t>(id) & 63u])
                    if (n->key.Kind() == KIND_INT32 && n->key.v32 == id) {
                        expect = n;
                        break;
                    }
                EXPECT_EQ(list->FindById(id), expect) << "id " << id;
                const char* name = names[rand(8)];
                VariableListNode* named = nullptr;
                // Named nodes are filed under the CRC32 of their name. The whole hash and the text
                // are then compared, since different names may share a bucket.
                for (VariableListNode* n : model[CRC32_String(name) & 63u])
                    if (n->hash == CRC32_String(name) && n->key.Kind() == KIND_STRING &&
                        std::strcmp(RValue_GetCString(&n->key), name) == 0) {
                        named = n;
                        break;
                    }
                EXPECT_EQ(list->FindByName(name), named) << name;
            }
        }
        // Compares the bytes after the last step, which also covers the values that the walks
        // above do not look at.
        EXPECT_EQ(saved(*list), savedByModel(model));
    }
}

}  // namespace

}  // namespace test_variable_list
