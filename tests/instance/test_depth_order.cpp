// The room list's depth order: every insertion lands where a walk from the
// last instance towards the first puts it (done here on a plain array), through
// removals, appends, re-sorts of changed depths, NaN and infinite depths.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "instance_world.h"

namespace test_depth_order {

using instworld::InstanceTest;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The list as the walk leaves it: after the last entry, from the end, whose
// sorted depth is not greater than the new depth; at the front when none.
struct WalkedList {
    struct Entry {
        const CInstance* instance;
        float sortedDepth;
    };
    std::vector<Entry> entries;

    void InsertByDepth(const CInstance* i) {
        size_t at = entries.size();
        while (at > 0 && entries[at - 1].sortedDepth > i->depth) --at;
        entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(at), {i, i->depth});
    }
    void Append(const CInstance* i) { entries.push_back({i, i->sortedDepth}); }
    void Remove(const CInstance* i) {
        for (size_t k = 0; k < entries.size(); ++k)
            if (entries[k].instance == i) {
                entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(k));
                return;
            }
    }
};

// Where the list and the walked list part, "" when nowhere; the links both
// ways, the last instance, the count and each sorted depth included.
std::string Differences(const CInstanceList& list, const WalkedList& walked) {
    size_t k = 0;
    const CInstance* before = nullptr;
    for (const CInstance* i = list.first; i != nullptr; before = i, i = i->next, ++k) {
        if (k >= walked.entries.size()) return "longer than " + std::to_string(k);
        if (i != walked.entries[k].instance) return "a different instance at " + std::to_string(k);
        if (i->prev != before) return "a wrong back link at " + std::to_string(k);
        const float s = walked.entries[k].sortedDepth;
        if (!(i->sortedDepth == s || (std::isnan(i->sortedDepth) && std::isnan(s))))
            return "another sorted depth at " + std::to_string(k);
    }
    if (k != walked.entries.size()) return "shorter: " + std::to_string(k);
    if (list.last != before) return "a wrong last instance";
    if (list.count != static_cast<int>(k)) return "a wrong count";
    return "";
}

// One change of the list: make an instance of `depth` and insert it by depth
// (Insert) or append it with `depth` as its sorted depth (Append); take out
// the `which`-th made (Remove); give it `depth` and queue it (Queue); take out
// every queued instance, then insert each again, in queue order (Resort).
enum class Op { Insert, Append, Remove, Queue, Resort };
struct Step {
    Op op;
    float depth = 0.0f;
    int which = 0;
};
Step In(float depth) { return {Op::Insert, depth, 0}; }
Step Out(int which) { return {Op::Remove, 0.0f, which}; }
Step Queue(int which, float depth) { return {Op::Queue, depth, which}; }
const Step kResort = {Op::Resort, 0.0f, 0};

class DepthOrder : public InstanceTest {
protected:
    void SetUp() override { world.AddObject(0, "obj"); }
    void TearDown() override {
        while (list.first != nullptr) InstanceList_Remove(&list, list.first);
    }

    // Applies the step to the list (through the order array when `order`)
    // and to the walked list.
    void Apply(const Step& s, InstanceOrder* order = nullptr) {
        switch (s.op) {
            case Op::Insert:
            case Op::Append: {
                // Making an instance moves the lists' version on; an array
                // that held the list still does, as for a room's creation.
                const bool held = order != nullptr && order->Current(&list);
                made.push_back(std::make_unique<CInstance>(0.0f, 0.0f, static_cast<int>(made.size()), 0, false));
                if (held) order->Hold(&list);
                CInstance* i = made.back().get();
                i->depth = s.depth;
                if (s.op == Op::Append) {
                    i->sortedDepth = s.depth;
                    InstanceList_Append(&list, i);
                    walked.Append(i);
                } else {
                    if (order != nullptr) order->InsertByDepth(&list, i);
                    else InstanceList_InsertByDepth(&list, i);
                    walked.InsertByDepth(i);
                }
                break;
            }
            case Op::Remove: {
                CInstance* i = made[static_cast<size_t>(s.which)].get();
                InstanceList_Remove(&list, i);
                walked.Remove(i);
                std::erase(queued, i);
                break;
            }
            case Op::Queue: {
                CInstance* i = made[static_cast<size_t>(s.which)].get();
                i->depth = s.depth;
                if (std::find(queued.begin(), queued.end(), i) == queued.end()) queued.push_back(i);
                break;
            }
            case Op::Resort:
                for (CInstance* i : queued) {
                    InstanceList_Remove(&list, i);
                    walked.Remove(i);
                }
                for (CInstance* i : queued) {
                    InstanceList_InsertByDepth(&list, i);
                    walked.InsertByDepth(i);
                }
                queued.clear();
                break;
        }
    }

    std::vector<std::unique_ptr<CInstance>> made;
    std::vector<CInstance*> queued;
    CInstanceList list = {nullptr, nullptr, 0};
    WalkedList walked;
};

TEST_F(DepthOrder, EveryInsertionLandsWhereTheWalkFromTheLastPutsIt) {
    const struct {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"equal depths in arrival order", {In(5), In(5), In(3), In(5), In(3), In(7), In(3)}},
        {"head side after many",
         {In(0), In(0), In(0), In(0), In(-9050), In(0), In(-9050), In(-9050), In(-100), In(-9050)}},
        {"negative, large and infinite",
         {In(-1), In(1e30f), In(-1e30f), In(kInf), In(-kInf), In(3.4e38f), In(-0.0f), In(0.0f), In(-kInf),
          In(kInf), In(-0.0f), In(-3.4e38f)}},
        {"the last of a depth taken out",
         {In(1), In(2), In(2), In(3), Out(2), In(2), Out(3), In(3), Out(0), In(1), In(0.5f), Out(1), Out(5),
          In(2), In(1)}},
        {"the only one of each depth taken out", {In(1), In(2), In(3), Out(1), In(2), Out(2), Out(0), In(1.5f)}},
        {"a depth changed while queued",
         {In(0), In(10), In(0), In(20), Queue(1, -5), In(5), Queue(0, 30), Queue(1, 7), In(10), kResort, In(7),
          In(-5)}},
        {"queued, then taken out before the re-sort", {In(1), In(2), Queue(0, 9), Queue(1, 0), Out(0), kResort, In(0)}},
        {"NaN depths",
         {In(1), In(kNaN), In(0), In(2), In(kNaN), In(-5), Out(1), In(1.5f), In(-kInf), Out(4), In(0.5f), In(-kInf),
          Queue(2, kNaN), In(3), kResort, In(3), In(-1), Out(9)}},
        {"a NaN taken out leaves an unsorted run",
         {In(1), In(10), In(kNaN), In(3), In(5), Out(2), In(4), In(2), In(0), In(11), In(10)}},
        {"appended in any order, then inserted",
         {{Op::Append, 5}, {Op::Append, 1}, {Op::Append, kNaN}, {Op::Append, 3}, {Op::Append, 2}, In(2), In(4),
          Out(3), In(0), {Op::Append, -1}, In(1)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (size_t k = 0; k < c.steps.size(); ++k) {
            Apply(c.steps[k]);
            ASSERT_EQ(Differences(list, walked), "") << "after step " << k;
        }
        TearDown();
        made.clear();
        queued.clear();
        walked.entries.clear();
    }
}

// An order array taken from a list follows an insertion only where it finds
// the place the list took (back from its end, or where the depth falls when
// the array is in order) and while its moves stay within one taking's worth.
TEST_F(DepthOrder, AnOrderArrayFollowsOnlyThePlaceTheListTook) {
    auto many = [](int n, float d) { return std::vector<float>(static_cast<size_t>(n), d); };
    auto join = [](std::vector<std::vector<float>> parts) {
        std::vector<float> out;
        for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    const struct {
        const char* what;
        std::vector<float> listed;
        std::vector<float> inserted;
        std::vector<bool> held;
    } cases[] = {
        {"at the head twice: the second would move more than allowed", join({many(200, 0), many(200, 1)}),
         {-1, -1}, {true, false}},
        {"near the end, again and again", join({many(200, 0), many(200, 1)}), {1, 0.5f, 2, 1, 1, 1},
         {true, true, true, true, true, true}},
        {"after a NaN, depths still in two runs", join({many(100, 0), {kNaN}, many(100, 1)}), {0.5f}, {true}},
        {"after a NaN, with greater depths before it", join({many(10, 0), many(150, 5), {kNaN}, many(100, 1)}),
         {0.5f}, {false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (float d : c.listed) Apply(In(d));
        InstanceOrder order;
        order.Take(&list);
        for (size_t k = 0; k < c.inserted.size(); ++k) {
            Apply(In(c.inserted[k]), &order);
            ASSERT_EQ(Differences(list, walked), "") << k;
            ASSERT_EQ(order.Current(&list), c.held[k]) << k;
            if (!order.Current(&list)) continue;
            std::vector<CInstance*> links;
            for (CInstance* i = list.first; i != nullptr; i = i->next) links.push_back(i);
            ASSERT_EQ(order.items, links) << k;
        }
        TearDown();
        made.clear();
        walked.entries.clear();
    }
}

// Many steps drawn at random, the order array used for some insertions and
// checked whenever it still holds the list: once with NaN depths and appends
// (which keep most places near the end), once with ordered depths only.
TEST_F(DepthOrder, ARandomRunOfChangesMatchesTheWalk) {
    const std::vector<float> all = {kNaN, -kInf, kInf, -9050.0f, -1.0f, -0.0f, 0.0f, 1.0f, 5.0f, 100.0f, 1e30f};
    const std::vector<float> ordered = {-kInf, kInf, -9050.0f, -1.0f, -0.0f, 0.0f, 1.0f, 5.0f, 100.0f, 1e30f};
    const struct {
        const std::vector<float>& depths;
        bool appends;
    } runs[] = {{all, true}, {ordered, false}};
    for (const auto& run : runs) {
        SCOPED_TRACE(run.appends ? "with NaN depths and appends" : "ordered depths only");
        uint32_t seed = 1u;
        auto next = [&seed](uint32_t n) {
            seed = seed * 1664525u + 1013904223u;
            return (seed >> 8) % n;
        };
        auto depth = [&] {
            const uint32_t pick = next(16);
            return pick < run.depths.size() ? run.depths[pick] : static_cast<float>(next(40)) - 20.0f;
        };
        InstanceOrder order;
        for (int k = 0; k < 6000; ++k) {
            const uint32_t kind = next(100);
            // Each instance's id is its index among the made.
            std::vector<int> listed;
            for (const WalkedList::Entry& e : walked.entries) listed.push_back(e.instance->id);
            // Three phases: mostly inserts, then a churn, then mostly removals.
            const int phase = k / 2000;
            const uint32_t insertShare = phase == 0 ? 65 : phase == 1 ? 40 : 15;
            if (listed.empty() || kind < insertShare) {
                const bool appended = run.appends && next(10) == 0;
                InstanceOrder* through = !appended && next(2) == 0 ? &order : nullptr;
                if (through != nullptr && !order.Current(&list) && next(3) != 0) order.Take(&list);
                Apply({appended ? Op::Append : Op::Insert, depth(), 0}, through);
            } else if (kind < 85) {
                Apply(Out(listed[next(static_cast<uint32_t>(listed.size()))]));
            } else if (kind < 97) {
                Apply(Queue(listed[next(static_cast<uint32_t>(listed.size()))], depth()));
            } else {
                Apply(kResort);
            }
            ASSERT_EQ(Differences(list, walked), "") << "after step " << k;
            if (order.Current(&list)) {
                std::vector<CInstance*> links;
                for (CInstance* i = list.first; i != nullptr; i = i->next) links.push_back(i);
                ASSERT_EQ(order.items, links) << "after step " << k;
            }
        }
        TearDown();
        made.clear();
        queued.clear();
        walked.entries.clear();
    }
}

// 100,000 instances at one depth, then 100,000 at a lower one, each of which
// the walk from the last would reach only past all of the first; the second
// half through an order array taken when they start.
class DepthOrderCost : public DepthOrder {};

TEST_F(DepthOrderCost, HundredThousandAtTheLowestDepthAfterHundredThousandOthers) {
    constexpr int kEach = 100000;
    std::vector<CInstance*> low;
    InstanceOrder order;
    for (int k = 0; k < 2 * kEach; ++k) {
        if (k == kEach) order.Take(&list);
        const bool held = order.Current(&list);
        made.push_back(std::make_unique<CInstance>(0.0f, 0.0f, k, 0, false));
        if (held) order.Hold(&list);
        CInstance* i = made.back().get();
        i->depth = k < kEach ? static_cast<float>(k % 7) : -9050.0f;
        if (k < kEach) {
            InstanceList_InsertByDepth(&list, i);
        } else {
            order.InsertByDepth(&list, i);
            low.push_back(i);
        }
    }
    ASSERT_EQ(list.count, 2 * kEach);
    const CInstance* i = list.first;
    for (int k = 0; k < kEach; ++k, i = i->next) ASSERT_EQ(i, low[static_cast<size_t>(k)]) << k;
    for (float d = 0.0f; i != nullptr; i = i->next) {
        ASSERT_LE(d, i->sortedDepth);
        d = i->sortedDepth;
    }
}

}  // namespace

}  // namespace test_depth_order
