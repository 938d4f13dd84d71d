#include "runtime/io/io_seams.h"

#include "runtime/instance/dispatch.h"
#include "runtime/instance/object.h"

namespace {
constexpr int kAnimationEvent = 59;  // the other event a skeleton animation event raises
}  // namespace

// Only the skeleton animation event (other event 59) carries a map outside
// the gesture events; every other event answers -1.
int Skeleton_EventDataMap() {
    if (CurrentEventType != EV_OTHER || CurrentEventNumber != kAnimationEvent) return -1;
    return SkeletonEventMap();
}
