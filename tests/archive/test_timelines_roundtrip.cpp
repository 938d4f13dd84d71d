// TMLN written by the builder and read back: moments in ascending step order,
// each running its code with the timeline's event record.
#include <gtest/gtest.h>

#include "runtime/core/archive_view.h"
#include "runtime/instance/dispatch.h"
#include "runtime/instance/event.h"
#include "runtime/run/run_state.h"
#include "runtime/instance/timeline.h"
#include "tables_test_support.h"

namespace test_timelines_roundtrip {

using namespace archive;

namespace {

class TimelinesRoundTrip : public TablesArchiveTest {
protected:
    // Covers three kinds of entry: a timeline without moments, an absent one, and one with three
    // moments. A moment is written as its step and then its code index, so {20, 4} runs code 4 at
    // step 20.
    ArchiveContent ThreeTimelines() const {
        ArchiveContent c = Content();
        std::vector<std::optional<TimelineContent>> t;
        t.push_back(TimelineContent{"timeline0", {}});
        t.push_back(std::nullopt);
        t.push_back(TimelineContent{"tl_steps", {{10, 3}, {20, 4}, {30, 5}}});
        c.tables.timelines = t;
        return c;
    }
};

// Gives distinct, stable addresses to compare; there is no real instance behind them, so they must
// not be used as one. The index must be 0 to 3.
CInstance* FakeInstance(int n) {
    static char storage[4][16];
    return reinterpret_cast<CInstance*>(storage[n]);
}

}  // namespace

TEST_F(TimelinesRoundTrip, MomentsInStepOrder) {
    ASSERT_TRUE(BuildAndRead(ThreeTimelines())) << Archive_DamageText();
    // The absent entry keeps its index, so the count is 3 and tl_steps stays at 2.
    ASSERT_EQ(TimeLine_Count(), 3);
    EXPECT_STREQ(TimeLine_Name(0), "timeline0");
    EXPECT_STREQ(TimeLine_Name(1), "<undefined>");
    EXPECT_FALSE(TimeLine_Exists(1));
    EXPECT_EQ(TimeLine_FindByName("tl_steps"), 2);
    EXPECT_EQ(TimeLine_Get(0)->GetMomentCount(), 0);
    // Archive names are the archive's own texts.
    EXPECT_GE(reinterpret_cast<const uint8_t*>(TimeLine_Name(2)), bytes.data());
    EXPECT_LT(reinterpret_cast<const uint8_t*>(TimeLine_Name(2)), bytes.data() + bytes.size());

    const CTimeLine* t = TimeLine_Get(2);
    ASSERT_EQ(t->GetMomentCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(t->GetMomentTime(i), 10 * (i + 1));
        const TimeLineAction a = t->GetMomentEvent(i);
        ASSERT_NE(a.event, nullptr);
        EXPECT_TRUE(a.event->IsLoaded());
        EXPECT_EQ(a.script, -1);
    }
    EXPECT_EQ(TimeLine_GetMomentCount(2), 3);
    EXPECT_EQ(TimeLine_GetMomentTime(2, 2), 30);
    // 15 falls between steps 10 and 20: the first moment at or after it is 1, the last at or
    // before it is 0.
    EXPECT_EQ(TimeLine_FindFirstAtOrAfter(2, 15.0), 1);
    EXPECT_EQ(TimeLine_FindLastAtOrBefore(2, 15.0), 0);
    // Indices that name no timeline.
    EXPECT_EQ(TimeLine_GetMomentCount(1), 0);
    EXPECT_EQ(TimeLine_GetMomentTime(7, 0), 0);
    EXPECT_EQ(TimeLine_FindFirstAtOrAfter(-1, 3.0), 0);
    // With no timeline the two searches answer differently: 0 for at or after, -1 for at or
    // before.
    EXPECT_EQ(TimeLine_FindLastAtOrBefore(1, 3.0), -1);
}

TEST_F(TimelinesRoundTrip, AMomentRunsItsCodeWithTheTimelinesEventRecord) {
    ASSERT_TRUE(BuildAndRead(ThreeTimelines()));
    // These values differ from what the moment sets (2, the timeline type, 20), so a record left
    // unrestored would show.
    CurrentEventObject = 7;
    CurrentEventType = 3;
    CurrentEventNumber = 1;
    TimeLine_PerformMoment(FakeInstance(0), FakeInstance(1), 2, 1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].code, 4);
    EXPECT_EQ(runs[0].self, FakeInstance(0));
    EXPECT_EQ(runs[0].other, FakeInstance(1));
    EXPECT_EQ(runs[0].eventObject, 2);
    EXPECT_EQ(runs[0].eventType, TIMELINE_EVENT_TYPE);
    // The event number is the moment's step, 20, not its index, 1.
    EXPECT_EQ(runs[0].eventNumber, 20);
    // The record is restored afterwards.
    EXPECT_EQ(CurrentEventObject, 7);
    EXPECT_EQ(CurrentEventType, 3);
    EXPECT_EQ(CurrentEventNumber, 1);

    // Nothing while a room change is pending, nor for a moment or timeline that is not there.
    PendingRoom = 3;
    TimeLine_PerformMoment(FakeInstance(0), FakeInstance(0), 2, 0);
    // Cleared before the next calls, which would otherwise be stopped by the pending room and not
    // by their own indices.
    PendingRoom = ROOM_NONE;
    // Moments run from 0 to 2, so 3 is one past the last; timeline 1 below is the absent one.
    TimeLine_PerformMoment(FakeInstance(0), FakeInstance(0), 2, 3);
    TimeLine_PerformMoment(FakeInstance(0), FakeInstance(0), 1, 0);
    EXPECT_EQ(runs.size(), 1u);
}

TEST_F(TimelinesRoundTrip, PrepareSetsTheEventRecordPerTimeline) {
    ASSERT_TRUE(BuildAndRead(ThreeTimelines()));
    EXPECT_TRUE(TimeLine_Prepare());
    // Unlike TimeLine_PerformMoment, preparing leaves the record as last set: timeline 2 and the
    // step of its final moment.
    EXPECT_EQ(CurrentEventObject, 2);
    EXPECT_EQ(CurrentEventType, TIMELINE_EVENT_TYPE);
    EXPECT_EQ(CurrentEventNumber, 30);
}

TEST_F(TimelinesRoundTrip, AddOnTheGamesArchiveAnswersOne) {
    ArchiveContent c = Content();
    c.tables.timelines = std::vector<std::optional<TimelineContent>>{TimelineContent{"timeline0", {}}};
    ASSERT_TRUE(BuildAndRead(c));
    // The new timeline takes the old count as its index, and its default name ends in that index.
    EXPECT_EQ(TimeLine_Add(), 1);
    EXPECT_STREQ(TimeLine_Name(1), "__newtimeline1");
    // A second read starts from an empty table.
    ASSERT_TRUE(Read());
    EXPECT_EQ(TimeLine_Count(), 1);
}

TEST_F(TimelinesRoundTrip, StepsThatDoNotAscendAreRefused) {
    bytes = BuildArchive(ThreeTimelines());
    const uint32_t chunk = FindChunk("TMLN") + 8;
    // The chunk's data is a count followed by one offset per timeline, so entry 2 is at 4 + 2 * 4
    // = 12. A record has the name's offset, the moment count at 4, then from 8 a step and an
    // action list offset for each moment.
    const uint32_t record = Archive_U32(&bytes[chunk + 12]);
    // Moment 0 is at step 10, so 10 tests an equal step and 5 a lower one: steps must rise
    // strictly.
    for (int32_t step : {10, 5}) {
        std::vector<uint8_t> a = bytes;
        Archive_PutU32(&a[record + 8 + 8], static_cast<uint32_t>(step));  // moment 1's step
        // Read works on the fixture's bytes, so the damaged copy is swapped in here and the good
        // archive swapped back at the end of the pass.
        std::swap(a, bytes);
        EXPECT_FALSE(Read()) << step;
        EXPECT_NE(std::string(Archive_DamageText()).find("does not follow"), std::string::npos) << Archive_DamageText();
        std::swap(a, bytes);
    }
}

TEST_F(TimelinesRoundTrip, DamagedRecordsAreRefused) {
    const std::vector<uint8_t> good = BuildArchive(ThreeTimelines());
    bytes = good;
    const uint32_t chunk = FindChunk("TMLN") + 8;
    const uint32_t record = Archive_U32(&good[chunk + 12]);
    // Moment 0's action list: an action count, then the offset of the first action at 4.
    const uint32_t list = Archive_U32(&good[record + 8 + 4]);
    struct Case {
        const char* what;
        uint32_t at;
        uint32_t value;
    };
    // Each case changes one word. 0x20000000 moments of eight bytes make 2^32, which is 0 in 32
    // bits, so a size check done in 32 bits would let it through. The two offsets near the end lie
    // inside the archive themselves, but what they point at runs past it.
    const Case cases[] = {
        {"count past the chunk", chunk, 9},
        {"record outside the archive", chunk + 12, 0xFFFFFFFCu},
        {"moment count past the archive", record + 4, 0x20000000u},
        {"action list outside the archive", record + 8 + 4, 0x7FFFFFF0u},
        {"first action outside the archive", list + 4, static_cast<uint32_t>(good.size() - 4)},
        {"action list at the archive's end", record + 8 + 4, static_cast<uint32_t>(good.size() - 2)},
    };
    for (const Case& k : cases) {
        bytes = good;
        Archive_PutU32(&bytes[k.at], k.value);
        EXPECT_FALSE(Read()) << k.what;
        EXPECT_TRUE(ArchiveDamaged) << k.what;
    }
    // An action list with no actions gives an event without code.
    bytes = good;
    // With a count of zero the moment still has an event object, so callers must test IsLoaded and
    // not just the pointer.
    Archive_PutU32(&bytes[list], 0);
    ASSERT_TRUE(Read());
    const TimeLineAction a = TimeLine_Get(2)->GetMomentEvent(0);
    ASSERT_NE(a.event, nullptr);
    EXPECT_FALSE(a.event->IsLoaded());
}

}  // namespace test_timelines_roundtrip
