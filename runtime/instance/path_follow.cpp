/*
 * Moves an instance along a path by holding its place as a fraction of the path's length and
 * turning that into coordinates. StartPath sets the fraction and an origin; FollowPath then
 * advances the fraction, applies the end action and puts the instance at the origin plus the
 * scaled, rotated offset from the path's first sample. The path is held as an index and looked up
 * again on each call, with a negative index meaning none. Both built-ins go through StartPath.
 */
#include "runtime/instance/path_follow.h"

#include <cmath>

#include "runtime/core/argget.h"
#include "runtime/core/pi.h"
#include "runtime/core/rvalue.h"
#include "runtime/instance/instance.h"
#include "runtime/instance/path_table.h"

namespace {

// Degrees to radians: the single-precision pi carried in double precision.

// The path an instance can follow: existing and longer than 0.
CPath* FollowablePath(int index) {
    if (index < 0 || !Path_Exists(index)) return nullptr;
    CPath* path = Path_Get(index);
    // FollowPath divides by the length, so a path of length 0 is refused here.
    return path != nullptr && path->GetLength() > 0.0f ? path : nullptr;
}

// Wraps a position past an end back into the path (restart, continue).
float Wrap(float p) { return p < 0.0f ? p + 1.0f : p - 1.0f; }

}  // namespace

void CInstance::StartPath(int path, float pathSpeed, float scale, float orientation, bool relative, int endAction) {
    path_index = path;
    if (path < 0) return;
    CPath* p = FollowablePath(path);
    if (p == nullptr) {
        path_index = -1;
        return;
    }
    path_speed = pathSpeed;
    // A negative speed runs the path backwards, so it starts from the far end.
    path_position = pathSpeed >= 0.0f ? 0.0f : 1.0f;
    path_positionprevious = path_position;
    path_scale = scale;
    // By now the speed, position and scale are already overwritten; only the index marks the start
    // as refused.
    if (scale < 0.0f) {
        path_index = -1;
        return;
    }
    path_orientation = orientation;
    path_endaction = endAction;
    if (relative) {
        pathOriginX = x;
        pathOriginY = y;
        return;
    }
    const PathSample at = p->GetPosition(path_position);
    SetPosition(at.x, at.y);
    // The origin is the path's first point even when starting at its end, because FollowPath
    // measures offsets from the first sample.
    const PathSample first = p->GetPosition(0.0f);
    pathOriginX = first.x;
    pathOriginY = first.y;
}

bool CInstance::FollowPath() {
    CPath* path = FollowablePath(path_index);
    if (path == nullptr) return false;

    const float o = static_cast<float>(static_cast<double>(path_orientation) * kPi / 180.0);
    const float f = path->GetSpeed(path_position);
    // Dividing by the scale keeps the distance moved per step the same on an enlarged path. With
    // path_speed 4, point speed 100 and length 200, scale 1 advances 4 / 200 = 0.02, and scale 2
    // advances 0.01 of a path drawn twice as long.
    const float factor = static_cast<float>(static_cast<double>(f) / (static_cast<double>(path_scale) * 100.0));
    float p = static_cast<float>(static_cast<double>(path_position) +
                                 static_cast<double>(path_speed) * factor / static_cast<double>(path->GetLength()));
    // A scale of 0 on a point of speed 0 (or a speed of 0 at scale 0) gives
    // no number: the position stays.
    if (std::isnan(p)) p = path_position;
    path_position = p;

    const float c = static_cast<float>(std::cos(static_cast<double>(o)));
    const float s = static_cast<float>(std::sin(static_cast<double>(o)));
    bool ended = false;
    if (p >= 1.0f || p <= 0.0f) {
        // An instance resting on an end with speed 0 also gets here, but does not count as having
        // ended.
        ended = path_speed != 0.0f;
        switch (path_endaction) {
            case PATH_END_STOP:
                // Clearing the index stops later calls; this one still holds the path pointer and
                // places the instance exactly on the end.
                if (path_speed < 0.0f) {
                    path_position = 0.0f;
                    path_index = -1;
                } else if (path_speed > 0.0f) {
                    path_position = 1.0f;
                    path_index = -1;
                }
                break;
            case PATH_END_RESTART: path_position = Wrap(p); break;
            case PATH_END_CONTINUE: {
                // Moves the origin by the whole start-to-end offset, so the next lap begins where
                // this one finished. An unscaled, unrotated path from (0, 0) to (100, 0) shifts it
                // by 100 in x, or by -100 when running backwards.
                const PathSample end = path->GetPosition(1.0f);
                const PathSample start = path->GetPosition(0.0f);
                const double dx = static_cast<double>(end.x) - start.x;
                const double dy = static_cast<double>(end.y) - start.y;
                const double mx = (s * dy + c * dx) * path_scale;
                const double my = (c * dy - s * dx) * path_scale;
                if (p < 0.0f) {
                    pathOriginX = static_cast<float>(pathOriginX - mx);
                    pathOriginY = static_cast<float>(pathOriginY - my);
                } else {
                    pathOriginX = static_cast<float>(pathOriginX + mx);
                    pathOriginY = static_cast<float>(pathOriginY + my);
                }
                path_position = Wrap(p);
                break;
            }
            case PATH_END_REVERSE:
                if (p < 0.0f) {
                    // The overshoot is reflected back into the path: -0.02 becomes 0.02 here, and
                    // 1.03 becomes 0.97 below with the speed turned negative.
                    path_position = -p;
                    path_speed = std::fabs(path_speed);
                } else {
                    path_position = 2.0f - p;
                    path_speed = -std::fabs(path_speed);
                }
                break;
            default:
                path_position = 1.0f;
                path_index = -1;
                break;
        }
    }

    const PathSample at = path->GetPosition(path_position);
    const PathSample start = path->GetPosition(0.0f);
    const double dx = static_cast<double>(at.x) - start.x;
    const double dy = static_cast<double>(at.y) - start.y;
    // At orientation 90, c is about 0 and s is 1, so an offset of (10, 0) becomes (0, -10).
    const float tx = static_cast<float>(pathOriginX + (s * dy + c * dx) * path_scale);
    const float ty = static_cast<float>(pathOriginY + (c * dy - s * dx) * path_scale);

    // Point the motion along the path, then leave no speed for the motion
    // pass to add.
    SetHSpeed(static_cast<float>(static_cast<double>(tx) - x));
    SetVSpeed(static_cast<float>(static_cast<double>(ty) - y));
    if (speed != 0.0f) {
        speed = 0.0f;
        UpdateHVSpeed();
    }
    if (tx != x || ty != y) {
        x = tx;
        y = ty;
        MarkMoved();
    }
    return ended;
}

void F_PathStart(RValue&, CInstance* self, CInstance*, int, RValue* args) {
    if (self == nullptr) return;
    self->StartPath(TKGetInt32(args, 0), TKGetFloat(args, 1), 1.0f, 0.0f, !TKGetBool(args, 3), TKGetInt32(args, 2));
}

// A negative index makes StartPath return at once, so the speed, position and scale keep their
// last values.
void F_PathEnd(RValue&, CInstance* self, CInstance*, int, RValue*) {
    if (self == nullptr) return;
    self->StartPath(-1, 0.0f, 1.0f, 0.0f, false, 0);
}
