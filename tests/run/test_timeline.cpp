// Timelines: the moment queries and edits of CTimeLine, and the table's
// run-time additions and deletions.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "runtime/core/archive_view.h"
#include "runtime/core/memory_manager.h"
#include "runtime/instance/event.h"
#include "runtime/instance/timeline.h"

namespace test_timeline {

namespace {

// A timeline with script moments at the given steps (script n at step n).
CTimeLine* WithSteps(std::initializer_list<int> steps) {
    CTimeLine* t = new CTimeLine();
    for (int s : steps) t->AddMomentScript(s, s);
    return t;
}

std::vector<int> Steps(const CTimeLine& t) {
    std::vector<int> out;
    for (int i = 0; i < t.GetMomentCount(); ++i) out.push_back(t.GetMomentTime(i));
    return out;
}

std::vector<int> Scripts(const CTimeLine& t) {
    std::vector<int> out;
    for (int i = 0; i < t.GetMomentCount(); ++i) out.push_back(t.GetMomentEvent(i).script);
    return out;
}

std::set<void*>* g_liveBlocks = nullptr;
void LiveAllocated(void* p, uint32_t, const char*, int) { g_liveBlocks->insert(p); }
void LiveFreed(void* p) { g_liveBlocks->erase(p); }
const MemoryLogHooks kLiveHooks = {&LiveAllocated, &LiveFreed};

class TimeLineTableTest : public ::testing::Test {
protected:
    void SetUp() override { TimeLine_FreeTable(); }
    void TearDown() override { TimeLine_FreeTable(); }
};

}  // namespace

TEST(TimeLine, FindingMoments) {
    CTimeLine* t = WithSteps({10, 20, 30});
    struct Case {
        double at;
        int firstAtOrAfter, lastAtOrBefore;
    };
    for (const Case& c : {Case{15, 1, 0}, Case{31, 3, 2}, Case{5, 0, -1}, Case{30, 2, 2}, Case{10, 0, 0},
                          Case{20.5, 2, 1}}) {
        EXPECT_EQ(t->FindFirstAtOrAfter(c.at), c.firstAtOrAfter) << c.at;
        EXPECT_EQ(t->FindLastAtOrBefore(c.at), c.lastAtOrBefore) << c.at;
    }
    EXPECT_EQ(t->FindMoment(20), 1);
    EXPECT_EQ(t->FindMoment(25), -1);
    EXPECT_EQ(t->GetMomentTime(3), 0);
    EXPECT_EQ(t->GetMomentTime(-1), 0);
    EXPECT_TRUE(t->GetMomentEvent(3).IsNone());
    CTimeLine empty;
    EXPECT_EQ(empty.FindFirstAtOrAfter(4), 0);
    EXPECT_EQ(empty.FindLastAtOrBefore(4), -1);
    delete t;
}

TEST(TimeLine, AddingScriptMomentsKeepsStepOrder) {
    CTimeLine* t = new CTimeLine();
    for (int s : {30, 10, 20, 25, 10, 0, -5}) t->AddMomentScript(s, s + 1000);
    EXPECT_EQ(Steps(*t), (std::vector<int>{-5, 0, 10, 20, 25, 30}));
    EXPECT_EQ(Scripts(*t), (std::vector<int>{995, 1000, 1010, 1020, 1025, 1030})) << "a second add at 10 changes nothing";
    delete t;
}

TEST(TimeLine, TheMomentAddScriptBuiltin) {
    // timeline_moment_add_script: SetMomentScript on an existing step, else AddMomentScript.
    auto addScript = [](CTimeLine* t, int step, int script) {
        if (t->FindMoment(step) == -1) t->AddMomentScript(step, script);
        else t->SetMomentScript(step, script);
    };
    CTimeLine* t = WithSteps({10, 20, 30});
    addScript(t, 20, 77);
    EXPECT_EQ(Scripts(*t), (std::vector<int>{10, 77, 30}));
    addScript(t, 25, 88);
    EXPECT_EQ(t->GetMomentCount(), 4);
    EXPECT_EQ(Steps(*t), (std::vector<int>{10, 20, 25, 30}));
    EXPECT_EQ(t->GetMomentEvent(2).script, 88);
    delete t;
}

TEST(TimeLine, ClearingAMomentShiftsTheLaterOnesDown) {
    CTimeLine* t = WithSteps({10, 20, 30});
    t->ClearMoment(10);
    EXPECT_EQ(t->GetMomentCount(), 3);
    EXPECT_EQ(Steps(*t), (std::vector<int>{20, 30, 30}));
    EXPECT_EQ(t->GetMomentEvent(0).script, 20);
    EXPECT_EQ(t->GetMomentEvent(1).script, 30);
    EXPECT_TRUE(t->GetMomentEvent(2).IsNone());
    // A step with no moment changes nothing, before, between or after the moments.
    for (int step : {15, 5, 99}) t->ClearMoment(step);
    EXPECT_EQ(Steps(*t), (std::vector<int>{20, 30, 30}));
    t->Clear();
    EXPECT_EQ(t->GetMomentCount(), 0);
    t->ClearMoment(3);
    delete t;
}

TEST(TimeLine, EventActionsAreFreedWhenReplacedOrCleared) {
    // A TMLN record of three moments at steps 1, 2 and 3, each with an action
    // list of one action record (code index -1): the timeline owns three events.
    std::vector<uint32_t> words = {0, 3};
    const uint32_t lists = 8 + 3 * 8, records = lists + 3 * 8;
    for (uint32_t i = 0; i < 3; ++i) words.insert(words.end(), {i + 1, lists + i * 8});
    for (uint32_t i = 0; i < 3; ++i) words.insert(words.end(), {1, records + i * 36});
    for (uint32_t i = 0; i < 3; ++i) {
        words.insert(words.end(), 8, 0);
        words.push_back(0xFFFFFFFFu);
    }
    uint8_t* savedBase = ArchiveBase;
    const uint32_t savedSize = ArchiveSize;
    ArchiveBase = reinterpret_cast<uint8_t*>(words.data());
    ArchiveSize = static_cast<uint32_t>(words.size() * 4);

    // Every block the timeline allocates, until it is freed.
    std::set<void*> live;
    g_liveBlocks = &live;
    MemoryManager_SetLog(&kLiveHooks);
    CTimeLine* t = new CTimeLine();
    const bool loadedOk = t->LoadFromArchive(ArchiveBase);
    const size_t loaded = live.size();
    t->SetMomentScript(2, 5);
    const size_t replaced = live.size();
    t->ClearMoment(1);
    const size_t cleared = live.size();
    const int moments = t->GetMomentCount();
    const bool lastIsEvent = t->GetMomentEvent(1).event != nullptr;
    delete t;
    MemoryManager_SetLog(nullptr);
    g_liveBlocks = nullptr;
    ArchiveBase = savedBase;
    ArchiveSize = savedSize;

    ASSERT_TRUE(loadedOk);
    EXPECT_EQ(moments, 3);
    EXPECT_TRUE(lastIsEvent) << "the moment at step 3 moved down and keeps its event";
    EXPECT_LT(replaced, loaded) << "the replaced moment's event is freed";
    EXPECT_EQ(loaded - replaced, replaced - cleared) << "the cleared moment's event is freed the same way";
    EXPECT_TRUE(live.empty()) << live.size() << " blocks outlive the timeline";
}

TEST_F(TimeLineTableTest, AddAndDelete) {
    for (int i = 0; i < 3; ++i) EXPECT_EQ(TimeLine_Add(), i);
    EXPECT_STREQ(TimeLine_Name(2), "__newtimeline2");
    CTimeLine* third = TimeLine_Get(2);
    TimeLine_Get(1)->AddMomentScript(4, 4);
    EXPECT_EQ(TimeLine_FindByName("__newtimeline2"), 2);
    EXPECT_EQ(TimeLine_FindByName("__newtimeline3"), -1);
    EXPECT_TRUE(TimeLine_Delete(1));
    EXPECT_EQ(TimeLine_Count(), 3);
    EXPECT_EQ(TimeLine_Get(1), third) << "later timelines move down one index";
    EXPECT_STREQ(TimeLine_Name(1), "__newtimeline2");
    EXPECT_FALSE(TimeLine_Exists(2));
    EXPECT_STREQ(TimeLine_Name(2), "<undefined>");
    EXPECT_FALSE(TimeLine_Delete(2));
    EXPECT_FALSE(TimeLine_Delete(-1));
    EXPECT_FALSE(TimeLine_Delete(3));
    EXPECT_EQ(TimeLine_FindByName("__newtimeline2"), 1);
    EXPECT_EQ(TimeLine_FindByName("__newtimeline1"), -1);
    EXPECT_EQ(TimeLine_Add(), 3);
    EXPECT_EQ(TimeLine_FindByName("__newtimeline3"), 3) << "a lookup after an addition finds the new name";
}

}  // namespace test_timeline
