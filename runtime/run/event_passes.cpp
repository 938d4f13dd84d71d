/*
 * Runs the event passes over the current room's instances: step, alarm, time line, room, view and
 * asynchronous events. A pass takes a number from Run_AdvancePass and then walks the instances,
 * through ForEachListed or, for time lines, the room's own list, leaving out those created since.
 * The room and view tests reduce an instance to a Shape and a view to a ViewBounds, whose corners
 * and edges feed the ViewRect tests. Async_ProcessQueue moves the requests along, publishes a
 * result map in AsyncLoadMapId for the length of an event and then deletes it.
 */
#include "runtime/run/event_passes.h"

#include <algorithm>
#include <cmath>

#include "runtime/core/instance_seam.h"
#include "runtime/core/seams.h"
#include "runtime/run/archive.h"
#include "runtime/data/async_queue.h"
#include "runtime/run/profiler.h"
#include "runtime/run/run_calls.h"
#include "runtime/run/run_seams.h"
#include "runtime/run/run_services.h"
#include "runtime/run/run_state.h"

namespace {

constexpr int kViews = 8;
constexpr int kAlarms = 12;

// Each push needs a pop on every way out of a pass, which is why Events_Other pops before its
// early return.
void ProfilerPush(int id) {
    if (ProfilerActive) Profiler_Push(6, id);
}
void ProfilerPop() {
    if (ProfilerActive) Profiler_Pop();
}

// Not marked destroyed, not deactivated, and created before the pass began.
template <class Calls = runcalls::TableCalls>
bool Eligible(CInstance* instance, uint64_t pass) {
    // The comparison is strict, so an instance stamped with the pass number itself is left out
    // too.
    return Calls::IsActive(instance) && Calls::GetCreationStamp(instance) < pass;
}

// The cursor keeps the place in one object's instance list between calls, so it starts at null
// again for each object. An index that Object_Find cannot resolve is skipped and the rest of the
// list still runs.
template <class Calls, typename Fn>
void ForEachListedWith(const int* objects, int count, uint64_t pass, Fn&& fn) {
    for (int i = 0; i < count; ++i) {
        CObjectZD* object = Object_Find(objects[i]);
        if (object == nullptr) continue;
        void* cursor = nullptr;
        for (CInstance* instance = Calls::NextOfObject(object, &cursor); instance != nullptr;
             instance = Calls::NextOfObject(object, &cursor)) {
            Calls::ReadAhead(instance, cursor);
            // Tested right before each call rather than up front, so an instance that an earlier
            // event of the same pass destroyed or deactivated is passed over.
            if (Eligible<Calls>(instance, pass)) fn(instance);
        }
    }
}

// Calls fn(instance) for every eligible instance of every object that has the event.
template <typename Fn>
void ForEachListed(int type, int subtype, uint64_t pass, Fn&& fn) {
    int count = 0;
    const int* objects = nullptr;
    RUN(ObjectLists_Get)(type, subtype, &count, &objects);
    if (count == 0) return;
    if (runcalls::OwnTablesInstalled())
        ForEachListedWith<runcalls::DirectCalls>(objects, count, pass, fn);
    else
        ForEachListedWith<runcalls::TableCalls>(objects, count, pass, fn);
}

// What the other-events pass tests: a point at (x, y), or the bounding box.
struct Shape {
    bool point;
    float x, y;
    int left, top, right, bottom;
};

Shape ShapeOf(CInstance* instance) {
    Shape s{};
    s.x = RUN(CInstance_GetFloat)(instance, InstanceFloat::X);
    s.y = RUN(CInstance_GetFloat)(instance, InstanceFloat::Y);
    // Either an existing sprite or an existing mask is enough to use the box; only an instance
    // with neither is tested as a point.
    s.point = !RUN(Sprite_Exists)(RUN(CInstance_GetInt)(instance, InstanceInt::SpriteIndex)) &&
              !RUN(Sprite_Exists)(RUN(CInstance_GetInt)(instance, InstanceInt::MaskIndex));
    if (!s.point) {
        // A stale box must be recomputed before the four reads below, or the tests would use an
        // outdated position or size.
        if (RUN(CInstance_GetFlag)(instance, InstanceFlag::BBoxStale)) RUN(CInstance_ComputeBoundingBox)(instance, false);
        s.left = RUN(CInstance_GetInt)(instance, InstanceInt::BBoxLeft);
        s.top = RUN(CInstance_GetInt)(instance, InstanceInt::BBoxTop);
        s.right = RUN(CInstance_GetInt)(instance, InstanceInt::BBoxRight);
        s.bottom = RUN(CInstance_GetInt)(instance, InstanceInt::BBoxBottom);
    }
    return s;
}

// +1 or -1 by the winding of the view's corners (their interior side).
float Winding(const ViewBounds& v) {
    float area = 0.0f;
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) & 3;
        area += v.cornerX[i] * v.cornerY[j] - v.cornerX[j] * v.cornerY[i];
    }
    return area < 0.0f ? -1.0f : 1.0f;
}

// Which side of edge i the point lies: negative beyond it, 0 on it.
float Side(const ViewBounds& v, int i, float x, float y) {
    // The cross product of the edge and the offset from its first corner; Winding makes the sign
    // independent of the corner order. For the edge (0,0) to (100,0) of a view reaching down to y
    // = 100, the point (50,10) gives 100 * 10 = 1000, inside, and (50,-10) gives -1000, beyond.
    const float cross = v.edgeX[i] * (y - v.cornerY[i]) - v.edgeY[i] * (x - v.cornerX[i]);
    return cross * Winding(v);
}

// All four corners of the box on or beyond edge i.
bool BoxBeyondEdge(const ViewBounds& v, int i, int left, int top, int right, int bottom) {
    const float xs[4] = {float(left), float(right), float(right), float(left)};
    const float ys[4] = {float(top), float(top), float(bottom), float(bottom)};
    for (int k = 0; k < 4; ++k)
        if (Side(v, i, xs[k], ys[k]) > 0.0f) return false;
    return true;
}

bool RectOutside(const ViewBounds& v, int left, int top, int right, int bottom) {
    // Strict comparisons: a box that merely touches the rectangle is not outside it.
    return right < v.left || left > v.right || bottom < v.top || top > v.bottom;
}

// Edge i runs from corner i to the next one, and & 3 wraps the last edge back to corner 0. All
// four corners must be set before this is called.
void FillEdges(ViewBounds* v) {
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) & 3;
        v->edgeX[i] = v->cornerX[j] - v->cornerX[i];
        v->edgeY[i] = v->cornerY[j] - v->cornerY[i];
    }
}

void BoundingRect(ViewBounds* v) {
    float minX = v->cornerX[0], maxX = v->cornerX[0], minY = v->cornerY[0], maxY = v->cornerY[0];
    for (int i = 1; i < 4; ++i) {
        minX = std::min(minX, v->cornerX[i]);
        maxX = std::max(maxX, v->cornerX[i]);
        minY = std::min(minY, v->cornerY[i]);
        maxY = std::max(maxY, v->cornerY[i]);
    }
    // The casts cut toward zero: 99.9 becomes 99 and -0.5 becomes 0.
    v->left = static_cast<int>(minX);
    v->top = static_cast<int>(minY);
    v->right = static_cast<int>(maxX);
    v->bottom = static_cast<int>(maxY);
}

}  // namespace

void ViewRect_FromView(float x, float y, float width, float height, float angle, ViewBounds* out) {
    ViewBounds v{};
    // An upright view takes its corners from the rounded rectangle and gets an angle of exactly 0,
    // which is the mark that lets the ViewRect tests skip the edge checks.
    if (angle <= 0.0001f) {
        v.left = static_cast<int>(std::lrintf(x));
        v.top = static_cast<int>(std::lrintf(y));
        v.right = static_cast<int>(std::lrintf(x + width));
        v.bottom = static_cast<int>(std::lrintf(y + height));
        const float xs[4] = {float(v.left), float(v.right), float(v.right), float(v.left)};
        const float ys[4] = {float(v.top), float(v.top), float(v.bottom), float(v.bottom)};
        for (int i = 0; i < 4; ++i) {
            v.cornerX[i] = xs[i];
            v.cornerY[i] = ys[i];
        }
        v.angle = 0.0f;
    } else {
        // Degrees to radians with the sign flipped: 90 becomes about -1.5708. The corners turn
        // about the view's centre (cx, cy), not about (x, y).
        const float a = -angle * (3.1415927410125732f / 180.0f);
        const float hw = width / 2.0f;
        const float hh = height / 2.0f;
        const float cx = x + hw;
        const float cy = y + hh;
        const float ox[4] = {-hw, hw, hw, -hw};
        // This corner order winds the opposite way to the upright case; Side stays correct because
        // it multiplies by Winding.
        const float oy[4] = {hh, hh, -hh, -hh};
        const float c = std::cos(a);
        const float s = std::sin(a);
        for (int i = 0; i < 4; ++i) {
            v.cornerX[i] = cx + ox[i] * c - oy[i] * s;
            v.cornerY[i] = cy + ox[i] * s + oy[i] * c;
        }
        BoundingRect(&v);
        v.angle = angle;
    }
    FillEdges(&v);
    *out = v;
}

// Carries the four corners of clip space back into the room through an inverse view-projection
// matrix. They are taken at z = 0, so m[8] to m[11] play no part.
void ViewRect_FromMatrix(const float m[16], ViewBounds* out) {
    ViewBounds v{};
    const float clipX[4] = {-1.0f, 1.0f, 1.0f, -1.0f};
    const float clipY[4] = {1.0f, 1.0f, -1.0f, -1.0f};
    for (int i = 0; i < 4; ++i) {
        const float x = clipX[i], y = clipY[i];
        float wx = x * m[0] + y * m[4] + m[12];
        float wy = x * m[1] + y * m[5] + m[13];
        const float w = x * m[3] + y * m[7] + m[15];
        // The perspective divide. A w of 1 would change nothing, and with a w of 0 the corner
        // stays undivided.
        if (w != 0.0f && w != 1.0f) {
            wx /= w;
            wy /= w;
        }
        v.cornerX[i] = wx;
        v.cornerY[i] = wy;
    }
    BoundingRect(&v);
    // Any non-zero angle makes the tests check the edges as well. That is needed here because the
    // matrix may hold a rotation, and the rectangle then only encloses the view.
    v.angle = -1.0f;
    FillEdges(&v);
    *out = v;
}

bool ViewRect_PointOutside(const ViewBounds& v, float x, float y) {
    if (x < float(v.left) || x > float(v.right) || y < float(v.top) || y > float(v.bottom)) return true;
    // A turned view does not fill its bounding rectangle, so a point in one of the rectangle's
    // corners can still be outside. A point exactly on an edge has a Side of 0 and counts as
    // inside.
    if (v.angle != 0.0f)
        for (int i = 0; i < 4; ++i)
            if (Side(v, i, x, y) < 0.0f) return true;
    return false;
}

bool ViewRect_BoxOutside(const ViewBounds& v, int left, int top, int right, int bottom) {
    if (RectOutside(v, left, top, right, bottom)) return true;
    // The rectangle test tries the box's own sides as separating lines and this loop tries the
    // view's edges, which is what two convex shapes need.
    if (v.angle != 0.0f)
        for (int i = 0; i < 4; ++i)
            if (BoxBeyondEdge(v, i, left, top, right, bottom)) return true;
    return false;
}

bool ViewRect_BoxOnBoundary(const ViewBounds& v, int left, int top, int right, int bottom) {
    if (RectOutside(v, left, top, right, bottom)) return false;
    // Any overlapping box that is not strictly inside counts. With a view from 0 to 100 on both
    // axes, a box from 10 to 20 does not, one from 0 to 20 does because it touches, and one larger
    // than the view does too.
    if (v.angle == 0.0f) return !(left > v.left && right < v.right && top > v.top && bottom < v.bottom);
    const float xs[4] = {float(left), float(right), float(right), float(left)};
    const float ys[4] = {float(top), float(top), float(bottom), float(bottom)};
    bool cornerBeyond = false;
    for (int i = 0; i < 4; ++i) {
        // All four edges must be tried even after a corner was found beyond one, because a later
        // edge may show that the whole box is outside.
        if (BoxBeyondEdge(v, i, left, top, right, bottom)) return false;
        for (int k = 0; k < 4; ++k)
            if (Side(v, i, xs[k], ys[k]) < 0.0f) cornerBeyond = true;
    }
    return cornerBeyond;
}

void Events_Step(int subtype) {
    ProfilerPush(4);
    const uint64_t pass = Run_AdvancePass();
    ForEachListed(EVENT_STEP, subtype, pass,
                  [&](CInstance* instance) { RUN(PerformEvent_Instance)(instance, instance, EVENT_STEP, subtype); });
    ProfilerPop();
}

void Events_Alarms() {
    ProfilerPush(8);
    // One number serves all the alarms, so an instance created by the event of alarm 0 is not
    // counted down for alarm 1 in the same call.
    const uint64_t pass = Run_AdvancePass();
    for (int n = 0; n < kAlarms; ++n) {
        // Only objects that have an event for alarm n are listed, so this pass does not count that
        // alarm down for other objects.
        ForEachListed(EVENT_ALARM, n, pass, [&](CInstance* instance) {
            int alarm = RUN(CInstance_GetAlarm)(instance, n);
            if (alarm < 0) return;
            --alarm;
            // Stored before the event runs, so a handler that sets the alarm again keeps its new
            // value. An alarm of 2 becomes 1, then 0 with the event; one pass later it becomes -1
            // without an event and is idle from then on.
            RUN(CInstance_SetAlarm)(instance, n, alarm);
            if (alarm == 0) RUN(PerformEvent_Instance)(instance, instance, EVENT_ALARM, n);
        });
    }
    ProfilerPop();
}

void Events_TimeLines() {
    const uint64_t pass = Run_AdvancePass();
    if (CurrentRoom == nullptr) return;
    for (CInstance* instance = Room_FirstInstance(); instance != nullptr;) {
        // Fetched before any moment runs, since a moment's code may change the instance list.
        CInstance* next = Room_NextInstance(instance);
        if (Eligible(instance, pass) && RUN(CInstance_GetFlag)(instance, InstanceFlag::TimelineRunning)) {
            const int timeline = RUN(CInstance_GetInt)(instance, InstanceInt::TimelineIndex);
            // A negative index counts as no moments, and without moments the position does not
            // advance either.
            const int moments = timeline >= 0 ? RUN(TimeLine_GetMomentCount)(timeline) : 0;
            if (moments > 0) {
                const float position = RUN(CInstance_GetFloat)(instance, InstanceFloat::TimelinePosition);
                const float previous = RUN(CInstance_GetFloat)(instance, InstanceFloat::TimelinePositionPrevious);
                const float speed = RUN(CInstance_GetFloat)(instance, InstanceFloat::TimelineSpeed);
                const float target = position + speed;
                // With speed 0 only a position changed from outside runs moments: previous 2 and
                // position 5 cover the times from 2 up to, but not including, 5. A jump backwards
                // gives an empty range.
                if (speed == 0.0f) {
                    const int from = RUN(TimeLine_FindFirstAtOrAfter)(timeline, previous);
                    const int to = RUN(TimeLine_FindFirstAtOrAfter)(timeline, position);
                    for (int i = from; i < to; ++i) RUN(TimeLine_PerformMoment)(instance, instance, timeline, i);
                } else if (speed > 0.0f) {
                    // The range includes position and excludes target, so neighbouring steps do
                    // not run a moment twice. At speed 1, a moment at time 5 is left out going
                    // from 4 to 5 and runs going from 5 to 6.
                    const int from = RUN(TimeLine_FindFirstAtOrAfter)(timeline, position);
                    const int to = RUN(TimeLine_FindFirstAtOrAfter)(timeline, target);
                    for (int i = from; i < to; ++i) RUN(TimeLine_PerformMoment)(instance, instance, timeline, i);
                } else {
                    const int from = RUN(TimeLine_FindLastAtOrBefore)(timeline, position);
                    const int to = RUN(TimeLine_FindFirstAtOrAfter)(timeline, target);
                    for (int i = from; i > to; --i) RUN(TimeLine_PerformMoment)(instance, instance, timeline, i);
                }
                float now = RUN(CInstance_GetFloat)(instance, InstanceFloat::TimelinePosition);
                // Advances only if the moments left the position alone; a position set by one of
                // them is kept.
                if (now == position) {
                    now = target;
                    RUN(CInstance_SetFloat)(instance, InstanceFloat::TimelinePosition, now);
                }
                RUN(CInstance_SetFloat)(instance, InstanceFloat::TimelinePositionPrevious, position);
                if (RUN(CInstance_GetFlag)(instance, InstanceFlag::TimelineLoop)) {
                    const int count = RUN(TimeLine_GetMomentCount)(timeline);
                    if (count > 0) {
                        const float last = static_cast<float>(RUN(TimeLine_GetMomentTime)(timeline, count - 1));
                        // The comparison is strict, so the last moment still gets its turn. With
                        // the last one at 10, a position of 10 stays, the next step runs that
                        // moment and reaches 11, and only then does it return to 0.
                        if (speed >= 0.0f && now > last) RUN(CInstance_SetFloat)(instance, InstanceFloat::TimelinePosition, 0.0f);
                        else if (speed < 0.0f && now < 0.0f)
                            RUN(CInstance_SetFloat)(instance, InstanceFloat::TimelinePosition, last);
                    }
                }
            }
        }
        instance = next;
    }
}

void Events_Other() {
    ProfilerPush(10);
    CRoom* room = CurrentRoom;
    if (room == nullptr) {
        ProfilerPop();
        return;
    }
    // The room and its size are read once, so an event that changes either does not affect the
    // tests of this call.
    const float W = static_cast<float>(RUN(CRoom_GetWidth)(room));
    const float H = static_cast<float>(RUN(CRoom_GetHeight)(room));
    const int iW = RUN(CRoom_GetWidth)(room);
    const int iH = RUN(CRoom_GetHeight)(room);

    // Outside room: once each time the instance leaves.
    uint64_t pass = Run_AdvancePass();
    ForEachListed(EVENT_OTHER, EVENT_OTHER_OUTSIDE, pass, [&](CInstance* instance) {
        const Shape s = ShapeOf(instance);
        const bool outside = s.point ? (s.x < 0.0f || s.x > W || s.y < 0.0f || s.y > H)
                                     : !(s.right >= 0 && s.left <= iW && s.bottom >= 0 && s.top <= iH);
        if (!outside) {
            // Coming back inside clears the flag, which lets the event fire again the next time
            // the instance leaves.
            RUN(CInstance_SetFlag)(instance, InstanceFlag::OutsideRoom, false);
            return;
        }
        if (!RUN(CInstance_GetFlag)(instance, InstanceFlag::OutsideRoom))
            RUN(PerformEvent_Instance)(instance, instance, EVENT_OTHER, EVENT_OTHER_OUTSIDE);
        // Set after the event even if its handler moved the instance back inside; the next pass
        // finds it inside and clears the flag.
        RUN(CInstance_SetFlag)(instance, InstanceFlag::OutsideRoom, true);
    });

    // Intersect boundary: every step the condition holds.
    pass = Run_AdvancePass();
    ForEachListed(EVENT_OTHER, EVENT_OTHER_BOUNDARY, pass, [&](CInstance* instance) {
        const Shape s = ShapeOf(instance);
        const bool hit = s.point ? (s.x < 0.0f || s.x > W || s.y < 0.0f || s.y > H)
                                 : !(s.left >= 0 && s.right <= iW && s.top >= 0 && s.bottom <= iH);
        if (hit) RUN(PerformEvent_Instance)(instance, instance, EVENT_OTHER, EVENT_OTHER_BOUNDARY);
    });

    // The views.
    ViewBounds views[kViews];
    // views[n] is filled in only for visible views, so the loops below must check visible[n]
    // before they use it. The bounds are computed once, before any view event runs, and a handler
    // that moves a view does not change them.
    bool visible[kViews] = {};
    if (RUN(CRoom_GetViewsEnabled)(room)) {
        for (int n = 0; n < kViews; ++n) {
            RoomViewInfo info{};
            RUN(CRoom_GetView)(room, n, &info);
            if (!info.visible) continue;
            visible[n] = true;
            if (ArchiveHasLayers) {
                float matrix[16];
                if (info.cameraId >= 0 && RUN(Camera_GetInvViewProjMat)(info.cameraId, matrix)) {
                    ViewRect_FromMatrix(matrix, &views[n]);
                } else {
                    // Without a matrix the bounds are all zero while the angle still forces the
                    // edge checks. Every Side is then 0, so each box counts as outside the view
                    // and none as on its boundary.
                    views[n] = ViewBounds{};
                    views[n].angle = -1.0f;
                }
            } else {
                ViewRect_FromView(info.x, info.y, info.width, info.height, info.angle, &views[n]);
            }
        }
    }

    // A new number admits instances that the room events above created; all views share it.
    pass = Run_AdvancePass();
    for (int n = 0; n < kViews; ++n) {
        if (!visible[n]) continue;
        const ViewBounds& v = views[n];
        ForEachListed(EVENT_OTHER, EVENT_OTHER_OUTSIDE_VIEW0 + n, pass, [&](CInstance* instance) {
            const Shape s = ShapeOf(instance);
            const bool outside =
                s.point ? ViewRect_PointOutside(v, s.x, s.y) : ViewRect_BoxOutside(v, s.left, s.top, s.right, s.bottom);
            if (outside) RUN(PerformEvent_Instance)(instance, instance, EVENT_OTHER, EVENT_OTHER_OUTSIDE_VIEW0 + n);
        });
    }

    pass = Run_AdvancePass();
    for (int n = 0; n < kViews; ++n) {
        if (!visible[n]) continue;
        const ViewBounds& v = views[n];
        ForEachListed(EVENT_OTHER, EVENT_OTHER_BOUNDARY_VIEW0 + n, pass, [&](CInstance* instance) {
            const Shape s = ShapeOf(instance);
            // A point has no extent, so an instance without sprite and mask gets no view boundary
            // event, although the room boundary test does accept points.
            if (s.point) return;
            if (ViewRect_BoxOnBoundary(v, s.left, s.top, s.right, s.bottom))
                RUN(PerformEvent_Instance)(instance, instance, EVENT_OTHER, EVENT_OTHER_BOUNDARY_VIEW0 + n);
        });
    }
    ProfilerPop();
}

namespace {
bool IsDeliveredAsync(int subtype) {
    return (subtype >= 60 && subtype <= 64) || subtype == 67 || (subtype >= 69 && subtype <= 75);
}

// A negative id means there is no map. Resetting the id keeps a second call from deleting the same
// map again.
void DeleteAsyncMap() {
    if (AsyncLoadMapId >= 0) RUN(DsMap_Delete)(AsyncLoadMapId);
    AsyncLoadMapId = -1;
}
}  // namespace

void Async_DispatchEvent(int subtype) {
    // Other subtypes are dropped before a pass number is taken, so they leave the pass counter
    // alone.
    if (!IsDeliveredAsync(subtype)) return;
    const uint64_t pass = Run_AdvancePass();
    ForEachListed(EVENT_OTHER, subtype, pass, [&](CInstance* instance) {
        RUN(PerformEvent)(instance, instance, Instance_GetObjectIndex(instance), EVENT_OTHER, subtype);
    });
}

// Has the shape of a request's finish callback: it stores the new map's id and returns the event
// subtype. The caller owns the map; Async_ProcessQueue deletes it after the event. The count
// passed to CreateDsMap must match the entries.
int Async_HttpProgressMap(HTTP_REQ_CONTEXT* request, void*, int* mapId) {
    const DsMapEntry entries[] = {
        {"id", static_cast<double>(request->id), nullptr},
        {"status", 1.0, nullptr},
        {"url", 0.0, request->url != nullptr ? request->url : ""},
        {"contentLength", static_cast<double>(request->contentLength), nullptr},
        {"sizeDownloaded", static_cast<double>(request->bytesReceived), nullptr},
    };
    *mapId = RUN(CreateDsMap)(5, entries);
    return EVENT_OTHER_ASYNC_HTTP;
}

void Async_ProcessQueue() {
    // Push notifications have nothing to poll on this platform.
    RUN(Vumo_ProcessCallbacks)();
    RUN(HTTP_Process)();
    // Held through the polls, callbacks and dispatched events up to the single unlock at the end,
    // so an early return added to the loop would leave it locked.
    RUN(DsMutex_Lock)();
    // After a finished request the walk starts again from the head; requests
    // handled earlier in this walk are passed over, so none reports twice.
    static uint64_t walk = 0;
    // The counter is never reset, so marks from earlier walks do not match, and a mark of 0 does
    // not either because the first walk is 1.
    ++walk;
    HTTP_REQ_CONTEXT* request = AsyncEventQueue;
    while (request != nullptr) {
        if (!request->inUse || request->walkMark == walk) {
            request = request->next;
            continue;
        }
        request->walkMark = walk;
        if (request->poll != nullptr) request->poll(request);
        // A request still in progress reports at most once per walk, through the progress map and
        // not through its own finish callback, which waits for the finished state.
        if (request->state == ASYNC_STATE_IN_PROGRESS && request->finish != nullptr) {
            AsyncLoadMapId = -1;
            Async_HttpProgressMap(request, request->payload, &AsyncLoadMapId);
            Async_DispatchEvent(EVENT_OTHER_ASYNC_HTTP);
            DeleteAsyncMap();
            request = request->next;
        } else if (request->state == ASYNC_STATE_FINISHED) {
            // Taken off the queue before finish and the event run, so their code no longer meets
            // this request in the queue and the delete below leaves no link to it.
            HTTP_REQ_CONTEXT** link = &AsyncEventQueue;
            while (*link != nullptr && *link != request) link = &(*link)->next;
            if (*link == request) *link = request->next;
            AsyncLoadMapId = -1;
            if (request->finish != nullptr) {
                const int subtype = request->finish(request, request->payload, &AsyncLoadMapId);
                // A result below 60 means there is no event to send, but a map that finish created
                // is still deleted.
                if (subtype >= 60) Async_DispatchEvent(subtype);
                DeleteAsyncMap();
            }
            if (request->cleanup != nullptr) request->cleanup(request);
            // The queue owns its requests: they must come from new, and nothing may keep a pointer
            // past this line. cleanup therefore has to run first.
            delete request;
            request = AsyncEventQueue;
        } else {
            request = request->next;
        }
    }
    RUN(DsMutex_Unlock)();
}
