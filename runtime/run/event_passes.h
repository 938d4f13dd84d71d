// The event passes of the step that belong to the run loop: steps, alarms,
// timelines, the position-dependent other events and the asynchronous events.
#pragma once

#include <cstdint>

#include "runtime/instance/event.h"
#include "runtime/io/gesture.h"

struct HTTP_REQ_CONTEXT;

// Event numbering (the keyboard and mouse ones are in runtime/instance/event.h).
constexpr int EVENT_CREATE = 0;
constexpr int EVENT_DESTROY = 1;
constexpr int EVENT_ALARM = 2;
constexpr int EVENT_STEP = 3;
constexpr int EVENT_COLLISION = 4;
constexpr int EVENT_OTHER = 7;
constexpr int EVENT_DRAW = 8;
constexpr int EVENT_CLEANUP = 12;
constexpr int EVENT_PRECREATE = 14;

constexpr int EVENT_STEP_NORMAL = 0;
constexpr int EVENT_STEP_BEGIN = 1;
constexpr int EVENT_STEP_END = 2;

constexpr int EVENT_OTHER_OUTSIDE = 0;
constexpr int EVENT_OTHER_BOUNDARY = 1;
constexpr int EVENT_OTHER_END_OF_PATH = 8;
constexpr int EVENT_OTHER_OUTSIDE_VIEW0 = 40;
constexpr int EVENT_OTHER_BOUNDARY_VIEW0 = 50;
constexpr int EVENT_OTHER_ASYNC_HTTP = 62;

void Events_Step(int subtype);
void Events_Alarms();
void Events_TimeLines();
void Events_Other();
void Async_ProcessQueue();
// Performs one asynchronous event (subtypes 60-64, 67, 69-75; others are
// ignored) on every eligible instance that has it.
void Async_DispatchEvent(int subtype);
// The progress map of an HTTP request: its id in *mapId; answers 62.
int Async_HttpProgressMap(HTTP_REQ_CONTEXT* request, void* data, int* mapId);

// The rectangle, corners, edges and angle of a view for the other-events pass.
struct ViewBounds {
    int left, top, right, bottom;
    float cornerX[4], cornerY[4];
    float edgeX[4], edgeY[4];
    float angle;  // 0 unrotated, -1 from a camera
};
// Fills the rectangle of an old-layout view.
void ViewRect_FromView(float x, float y, float width, float height, float angle, ViewBounds* out);
// Fills the rectangle from a camera's inverse view-projection matrix (row vectors).
void ViewRect_FromMatrix(const float matrix[16], ViewBounds* out);
// Outside-view test of a point and of a box (left, top, right, bottom).
bool ViewRect_PointOutside(const ViewBounds& view, float x, float y);
bool ViewRect_BoxOutside(const ViewBounds& view, int left, int top, int right, int bottom);
// Boundary-view test of a box (the box does not lie outside).
bool ViewRect_BoxOnBoundary(const ViewBounds& view, int left, int top, int right, int bottom);
