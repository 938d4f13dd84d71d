// The event passes: steps, alarms, timelines, the position-dependent other
// events, and the asynchronous events.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "run_test_support.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/strings.h"
#include "runtime/data/async_queue.h"
#include "runtime/run/event_passes.h"
#include "runtime/run/run_state.h"

namespace test_event_passes {

namespace {

// Gives the tests a world with a current room and a way to read back which instances ran an event.
// `world` plays the game: it holds the instances and the event lists, and it records the events
// that the passes run.
class EventPassTest : public RunWorldTest {
protected:
    // The base set-up runs first, so that the room settings made here are applied on top of its
    // state and not overwritten by it.
    void SetUp() override {
        RunWorldTest::SetUp();
        world.hasRoom = true;
        Run_SetCurrentRoom(TestRoomPointer());
    }
    void TearDown() override {
        // The queue is emptied while the world still stands. The request test leaves an unfinished
        // request in it, which would otherwise be carried into the next test.
        Async_ClearQueue();
        RunWorldTest::TearDown();
    }
    // The ids keep the order in which the events ran, so a comparison with a list checks the order
    // of the pass as well as its members.
    std::vector<int> Ids(int type, int subtype) const {
        std::vector<int> ids;
        for (const auto& e : world.EventsOf(type, subtype)) ids.push_back(e.id);
        return ids;
    }
};

}  // namespace

// The pass goes object by object and not by age: in the second pass `made` runs before `b`,
// although it was created later, because it belongs to object 0. In the first pass it joins that
// object while its instances are being visited, and still has to wait.
TEST_F(EventPassTest, AStepPassSkipsInstancesMadeDuringItAndThoseDestroyedOrDeactivated) {
    world.ListEvent(EVENT_STEP, EVENT_STEP_NORMAL, 0);
    world.ListEvent(EVENT_STEP, EVENT_STEP_NORMAL, 1);
    TestInstance* a = world.Add(0);
    TestInstance* gone = world.Add(0);
    gone->destroyed = true;
    TestInstance* off = world.Add(1);
    off->deactivated = true;
    TestInstance* b = world.Add(1);
    world.Add(2);  // its object has no step event
    TestInstance* made = nullptr;
    // The lambda captures by reference, so the test sees `made` once it is set. The null check
    // limits it to one creation; without it the second pass, in which `a` runs again, would make
    // another instance.
    world.onEvent = [&](TestInstance* self, int, int) {
        if (self == a && made == nullptr) made = world.Add(0);
    };
    Events_Step(EVENT_STEP_NORMAL);
    EXPECT_EQ(Ids(EVENT_STEP, EVENT_STEP_NORMAL), (std::vector<int>{a->id, b->id}));
    ASSERT_NE(made, nullptr);
    // The record is cleared so that the next check sees the second pass alone.
    world.events.clear();
    Events_Step(EVENT_STEP_NORMAL);
    EXPECT_EQ(Ids(EVENT_STEP, EVENT_STEP_NORMAL), (std::vector<int>{a->id, made->id, b->id}))
        << "the next pass visits it";
}

TEST_F(EventPassTest, AlarmsCountDownAndFireAtZero) {
    // All twelve alarms are listed, so an alarm that fired by mistake would show up in the record.
    for (int n = 0; n < 12; ++n) world.ListEvent(EVENT_ALARM, n, 0);
    TestInstance* t = world.Add(0);
    t->alarm[0] = 3;
    t->alarm[5] = 1;
    t->alarm[11] = 0;
    std::vector<int> firedAtPass;
    for (int pass = 1; pass <= 4; ++pass) {
        world.events.clear();
        Events_Alarms();
        // Packs the pass and the alarm number into one value: 105 is alarm 5 in pass 1, and 300 is
        // alarm 0 in pass 3. Alarm 0 goes from 3 to 2 to 1 and fires on reaching 0. The fourth
        // pass shows that it does not fire again.
        for (const auto& e : world.events) firedAtPass.push_back(pass * 100 + e.subtype);
    }
    EXPECT_EQ(firedAtPass, (std::vector<int>{105, 300})) << "1 fires in the next pass, 3 in the third";
    EXPECT_EQ(t->alarm[0], -1);
    EXPECT_EQ(t->alarm[5], -1);
    EXPECT_EQ(t->alarm[11], -1) << "0 becomes -1 without firing";
    EXPECT_EQ(t->alarm[3], -1);
}

TEST_F(EventPassTest, AnAlarmSetInACreateEventFiresInTheThirdPassAfterIt) {
    world.ListEvent(EVENT_ALARM, 2, 0);
    TestInstance* t = world.Add(0);
    t->alarm[2] = 3;  // as a create event would leave it
    int passes = 0;
    // The limit of ten passes ends the loop if the alarm never fires; the count then fails the
    // check instead of hanging the test.
    while (world.events.empty() && passes < 10) {
        Events_Alarms();
        ++passes;
    }
    EXPECT_EQ(passes, 3);
}

// A moment runs in the pass that starts at its time or crosses it, and a moment exactly at the new
// position waits for the next pass. At speed 1 from position 0, pass 1 goes from 0 to 1 and runs
// the moment at 0; pass 11 goes from 10 to 11 and runs the one at 10.
TEST_F(EventPassTest, TimelineMomentsRunAsThePositionPassesThem) {
    // These are times. The world records moments by their index in this list, so the moment at
    // time 10 shows up as 1.
    world.timelines[0] = {0, 10};
    TestInstance* t = world.Add(0);
    t->timelineIndex = 0;
    t->timelineRunning = true;
    t->timelineSpeed = 1;
    std::vector<std::pair<int, int>> seen;  // (pass, moment)
    for (int pass = 1; pass <= 12; ++pass) {
        world.moments.clear();
        Events_TimeLines();
        for (const auto& m : world.moments) seen.emplace_back(pass, m.second);
    }
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{1, 0}, {11, 1}}));
    // Without the loop flag the position runs on past the last moment at 10.
    EXPECT_FLOAT_EQ(t->timelinePosition, 12.0f);
    EXPECT_FLOAT_EQ(t->timelinePositionPrevious, 11.0f);

    // With the loop flag the position wraps to 0 once it passes the last moment.
    t->timelinePosition = 10;
    // The step from 10 to 11 runs the last moment first and wraps afterwards. The position is then
    // exactly 0, so the next pass runs the moment at 0 again.
    t->timelineLoop = true;
    world.moments.clear();
    Events_TimeLines();
    EXPECT_EQ(world.moments, (std::vector<std::pair<int, int>>{{t->id, 1}}));
    EXPECT_FLOAT_EQ(t->timelinePosition, 0.0f);
    world.moments.clear();
    Events_TimeLines();
    EXPECT_EQ(world.moments, (std::vector<std::pair<int, int>>{{t->id, 0}}));
}

TEST_F(EventPassTest, TimelinesAtRestRunTheMomentsSkippedByHandAndBackwardsRunDescending) {
    world.timelines[0] = {0, 5, 10, 15};
    TestInstance* t = world.Add(0);
    t->timelineIndex = 0;
    t->timelineRunning = true;
    t->timelineSpeed = 0;
    // With speed 0 the stretch to run is the one between the previous and the current position.
    // From 1 to 12 it holds the times 5 and 10, which are the indexes 1 and 2.
    t->timelinePositionPrevious = 1;
    t->timelinePosition = 12;  // moved forward by hand
    Events_TimeLines();
    EXPECT_EQ(world.moments, (std::vector<std::pair<int, int>>{{t->id, 1}, {t->id, 2}}));
    EXPECT_FLOAT_EQ(t->timelinePosition, 12.0f);
    // The previous position must catch up with the current one, or a timeline at rest would run
    // the same moments in every pass.
    EXPECT_FLOAT_EQ(t->timelinePositionPrevious, 12.0f);

    world.moments.clear();
    // The step goes from 16 to 10. It crosses the moment at 15, index 3, while the one at 10 is
    // where it ends and does not run yet.
    t->timelineSpeed = -6;
    t->timelinePosition = 16;
    Events_TimeLines();
    // From the last moment at or before 16 down to, not including, the first at or after 10.
    EXPECT_EQ(world.moments, (std::vector<std::pair<int, int>>{{t->id, 3}}));
    EXPECT_FLOAT_EQ(t->timelinePosition, 10.0f);

    // Backwards past 0 with the loop flag goes to the last moment's time.
    world.moments.clear();
    t->timelineLoop = true;
    // 2 - 6 gives -4, which is below 0, so the position goes to 15, the time of the last moment.
    t->timelinePosition = 2;
    Events_TimeLines();
    EXPECT_FLOAT_EQ(t->timelinePosition, 15.0f);

    // One step forward from a moment's time runs that moment.
    world.moments.clear();
    t->timelineLoop = false;
    t->timelineSpeed = 1;
    t->timelinePosition = 5;
    Events_TimeLines();
    EXPECT_EQ(world.moments, (std::vector<std::pair<int, int>>{{t->id, 1}}));
    EXPECT_FLOAT_EQ(t->timelinePosition, 6.0f);

    // Not running, no moments or no timeline: nothing.
    world.moments.clear();
    t->timelineRunning = false;
    Events_TimeLines();
    t->timelineRunning = true;
    // No timeline has index 7. The record is not cleared between these two passes, so the one
    // check at the end covers both the stopped and the missing timeline.
    t->timelineIndex = 7;
    Events_TimeLines();
    EXPECT_TRUE(world.moments.empty());
}

TEST_F(EventPassTest, OutsideRoomFiresOnceBoundaryEveryStep) {
    world.ListEvent(EVENT_OTHER, EVENT_OTHER_OUTSIDE, 0);
    world.ListEvent(EVENT_OTHER, EVENT_OTHER_BOUNDARY, 0);
    world.roomWidth = 100;
    world.roomHeight = 100;
    TestInstance* point = world.Add(0, 50, 50);  // no sprite and no mask: a point
    int outside = 0, boundary = 0;
    // The point leaves at 120, stays out for 130 and 140, comes back at 50 and leaves again at -1.
    // That makes two outside events, as coming back arms the event again, and four boundary
    // events, one for each step spent outside.
    const float xs[] = {50, 120, 130, 140, 50, -1};
    for (float x : xs) {
        point->x = x;
        world.events.clear();
        Events_Other();
        outside += static_cast<int>(world.EventsOf(EVENT_OTHER, EVENT_OTHER_OUTSIDE).size());
        boundary += static_cast<int>(world.EventsOf(EVENT_OTHER, EVENT_OTHER_BOUNDARY).size());
    }
    EXPECT_EQ(outside, 2) << "once per exit";
    EXPECT_EQ(boundary, 4);

    // A box touching the edge is inside the room but on its boundary.
    world.sprites = {3};
    point->sprite = 3;
    point->bboxStale = true;
    point->bbox[0] = 90;
    point->bbox[1] = 10;
    point->bbox[2] = 110;
    point->bbox[3] = 20;
    world.events.clear();
    Events_Other();
    EXPECT_TRUE(world.Logged("ComputeBoundingBox")) << "a stale box is recomputed first";
    EXPECT_TRUE(world.EventsOf(EVENT_OTHER, EVENT_OTHER_OUTSIDE).empty());
    EXPECT_EQ(world.EventsOf(EVENT_OTHER, EVENT_OTHER_BOUNDARY).size(), 1u);
}

// The boxes are placed around view 1, which spans 100 to 300 across and 100 to 200 down. Unlike
// the event for leaving the room, the outside event of a view comes in every step spent outside,
// which is why both rounds of the loop expect the same ids.
TEST_F(EventPassTest, ViewEventsOfAnUnrotatedView) {
    world.viewsEnabled = true;
    world.views[1] = RoomViewInfo{true, 100, 100, 200, 100, 0, -1};
    world.ListEvent(EVENT_OTHER, EVENT_OTHER_OUTSIDE_VIEW0 + 1, 0);
    world.ListEvent(EVENT_OTHER, EVENT_OTHER_BOUNDARY_VIEW0 + 1, 0);
    // The object does list this event, so its absence below comes from the view and not from a
    // missing event.
    world.ListEvent(EVENT_OTHER, EVENT_OTHER_OUTSIDE_VIEW0, 0);  // view 0 is not visible
    world.sprites = {1};
    // This instance lies wholly within the view and must appear in neither list.
    TestInstance* inside = world.Add(0);
    inside->sprite = 1;
    inside->bbox[0] = 150, inside->bbox[1] = 120, inside->bbox[2] = 160, inside->bbox[3] = 130;
    TestInstance* crossing = world.Add(0);
    crossing->sprite = 1;
    crossing->bbox[0] = 290, crossing->bbox[1] = 120, crossing->bbox[2] = 310, crossing->bbox[3] = 130;
    TestInstance* away = world.Add(0);
    away->sprite = 1;
    away->bbox[0] = 400, away->bbox[1] = 120, away->bbox[2] = 410, away->bbox[3] = 130;
    // Without a sprite it is tested as a point, and x = 50 lies left of the view's edge at 100.
    TestInstance* point = world.Add(0, 50, 150);
    for (int step = 0; step < 2; ++step) {
        world.events.clear();
        Events_Other();
        EXPECT_EQ(Ids(EVENT_OTHER, EVENT_OTHER_OUTSIDE_VIEW0 + 1), (std::vector<int>{away->id, point->id}));
        EXPECT_EQ(Ids(EVENT_OTHER, EVENT_OTHER_BOUNDARY_VIEW0 + 1), (std::vector<int>{crossing->id}))
            << "every step; points never get it";
        EXPECT_TRUE(world.EventsOf(EVENT_OTHER, EVENT_OTHER_OUTSIDE_VIEW0).empty());
    }
    (void)inside;
}

TEST(ViewBounds, RoundedRectangleAndRotatedQuadrilateral) {
    ViewBounds v;
    // The edges are rounded to the nearest whole number: 10.4 gives 10, 20.6 gives 21, and 20.6 +
    // 50 gives 71. The edge vectors keep the width and height.
    ViewRect_FromView(10.4f, 20.6f, 100.0f, 50.0f, 0.0f, &v);
    EXPECT_EQ(v.left, 10);
    EXPECT_EQ(v.top, 21);
    EXPECT_EQ(v.right, 110);
    EXPECT_EQ(v.bottom, 71);
    EXPECT_EQ(v.angle, 0.0f);
    EXPECT_FLOAT_EQ(v.edgeX[0], 100.0f);
    EXPECT_FLOAT_EQ(v.edgeY[1], 50.0f);

    // A 45-degree view of 100 x 100 centred on (50, 50).
    ViewBounds r;
    ViewRect_FromView(0, 0, 100, 100, 45.0f, &r);
    EXPECT_EQ(r.angle, 45.0f);
    // The half diagonal is about 70.71, so the corners lie near -20.71 and 120.71. The casts cut
    // towards zero, which gives -20 and 120.
    EXPECT_EQ(r.left, static_cast<int>(50 - 50 * std::sqrt(2.0f)));
    EXPECT_EQ(r.right, static_cast<int>(50 + 50 * std::sqrt(2.0f)));
    EXPECT_FALSE(ViewRect_PointOutside(r, 50, 50));
    // The diamond holds the points whose distances from 50 along x and y add up to at most 70.71.
    // Here they are 65 + 65 = 130, so the bounding box alone would give the wrong answer.
    EXPECT_TRUE(ViewRect_PointOutside(r, -15, -15)) << "inside the bounding box, outside the diamond";
    EXPECT_FALSE(ViewRect_BoxOutside(r, 40, 40, 60, 60));
    EXPECT_TRUE(ViewRect_BoxOutside(r, -20, -20, -12, -12));
    EXPECT_FALSE(ViewRect_BoxOnBoundary(r, 40, 40, 60, 60)) << "strictly inside";
    // The top corner of the diamond is near (50, -20.71), which lies within this box.
    EXPECT_TRUE(ViewRect_BoxOnBoundary(r, 40, -30, 60, 10)) << "across the top corner";
    EXPECT_FALSE(ViewRect_BoxOnBoundary(r, -20, -20, -12, -12)) << "outside altogether";

    // Angles at most 0.0001, negative ones too, count as unrotated.
    ViewBounds n;
    ViewRect_FromView(0, 0, 10, 10, -30.0f, &n);
    EXPECT_EQ(n.angle, 0.0f);

    // From a camera: the identity matrix spans the clip square.
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ViewBounds c;
    ViewRect_FromMatrix(identity, &c);
    EXPECT_EQ(c.left, -1);
    EXPECT_EQ(c.right, 1);
    EXPECT_EQ(c.angle, -1.0f);
    EXPECT_FALSE(ViewRect_PointOutside(c, 0.0f, 0.0f));
    EXPECT_TRUE(ViewRect_PointOutside(c, 0.0f, 2.0f));
}

namespace {
// Counts the requests that are deleted. The base class has a virtual destructor, as `override`
// requires, so deleting through a base pointer reaches this count too.
struct RecordedRequest : HTTP_REQ_CONTEXT {
    static int destroyed;
    ~RecordedRequest() override { ++destroyed; }
};
int RecordedRequest::destroyed = 0;
// The callbacks of the requests capture nothing, so they report through globals.
int g_cleanups = 0;
int g_polls = 0;
// Starts at -2 to differ from -1, the value of AsyncLoadMapId when no event is running, and from
// the map ids.
int g_mapSeen = -2;
}  // namespace

// Puts three requests through one pass of the queue: one in progress, one finished with a
// delivered subtype, and one finished with a subtype that is dropped. The first must stay queued,
// while the other two must be removed and deleted whether or not an event ran.
TEST_F(EventPassTest, AsyncRequestsReportProgressAndDeliverOnceFinished) {
    world.ListEvent(EVENT_OTHER, 62, 0);
    world.ListEvent(EVENT_OTHER, 69, 0);
    TestInstance* t = world.Add(0);
    RecordedRequest::destroyed = 0;
    g_cleanups = 0;
    g_polls = 0;
    // Each event overwrites the value. The progress event runs first, so what remains is the map
    // of the finished request.
    world.onEvent = [](TestInstance*, int, int) { g_mapSeen = AsyncLoadMapId; };

    auto* progress = new RecordedRequest;
    progress->id = 7;
    progress->url = String_Copy("http://example.org/x");
    progress->contentLength = 100;
    progress->bytesReceived = 40;
    progress->poll = [](HTTP_REQ_CONTEXT*) { ++g_polls; };
    // Must not be called while the request is in progress; if it were, a second event 69 would run
    // and break the check for exactly one.
    progress->finish = [](HTTP_REQ_CONTEXT*, void*, int* map) {
        *map = 99;
        return 69;
    };
    auto* done = new RecordedRequest;
    done->state = ASYNC_STATE_FINISHED;
    // `finish` returns the subtype of the event to run and passes the id of its map through the
    // last parameter.
    done->finish = [](HTTP_REQ_CONTEXT*, void*, int* map) {
        *map = 55;
        return 69;
    };
    done->cleanup = [](HTTP_REQ_CONTEXT*) { ++g_cleanups; };
    auto* ignored = new RecordedRequest;
    ignored->state = ASYNC_STATE_FINISHED;
    ignored->finish = [](HTTP_REQ_CONTEXT*, void*, int*) { return 65; };  // not a delivered subtype
    Async_AddRequest(progress);
    Async_AddRequest(done);
    Async_AddRequest(ignored);

    Async_ProcessQueue();
    EXPECT_EQ(g_polls, 1);
    EXPECT_EQ(Ids(EVENT_OTHER, 62), (std::vector<int>{t->id})) << "progress of the request in progress";
    EXPECT_TRUE(world.Logged("CreateDsMap 5"));
    EXPECT_EQ(Ids(EVENT_OTHER, 69), (std::vector<int>{t->id}));
    EXPECT_EQ(g_mapSeen, 55) << "async_load names the finished request's map during its event";
    EXPECT_EQ(AsyncLoadMapId, -1);
    // One deletion is for the progress map and one for map 55. The dropped request set no map and
    // adds none.
    EXPECT_EQ(world.CountLogged("DsMap_Delete"), 2) << "each event's map is deleted after it ran";
    EXPECT_EQ(g_cleanups, 1);
    // The finished and the dropped request are gone. From this point `done` and `ignored` must not
    // be used.
    EXPECT_EQ(RecordedRequest::destroyed, 2);
    ASSERT_EQ(AsyncEventQueue, progress);
    EXPECT_EQ(progress->next, nullptr);
    // The lock has to be taken before the map is made and held until after a map is deleted.
    EXPECT_LT(world.LogIndex("DsMutex_Lock"), world.LogIndex("CreateDsMap 5"));
    EXPECT_LT(world.LogIndex("DsMap_Delete"), world.LogIndex("DsMutex_Unlock"));

    // A request not in use is skipped.
    progress->inUse = false;
    world.events.clear();
    Async_ProcessQueue();
    EXPECT_TRUE(world.events.empty());
    EXPECT_EQ(g_polls, 1);
}

TEST_F(EventPassTest, OnlyTheDeliveredAsyncSubtypesRun) {
    // Every subtype from 58 to 77 is listed for the object, so a missing one was dropped by
    // Async_DispatchEvent and not for want of an event. The dropped ones are 58, 59, 65, 66, 68,
    // 76 and 77.
    for (int s = 58; s <= 77; ++s) world.ListEvent(EVENT_OTHER, s, 0);
    world.Add(0);
    for (int s = 58; s <= 77; ++s) Async_DispatchEvent(s);
    std::vector<int> delivered;
    for (const auto& e : world.events) delivered.push_back(e.subtype);
    EXPECT_EQ(delivered, (std::vector<int>{60, 61, 62, 63, 64, 67, 69, 70, 71, 72, 73, 74, 75}));
}

}  // namespace test_event_passes
