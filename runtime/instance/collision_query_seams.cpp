// Weak stand-ins for the place queries the motion planners ask; each reports
// that it is not available in this build until the collision queries land.
#include "runtime/core/seam.h"
#include "runtime/instance/collision_query.h"

SEAM_RESULT(bool, Command_PlaceMeeting, "Command_PlaceMeeting", (CInstance*, int, float, float), false)
SEAM_RESULT(bool, Command_PlaceFree, "Command_PlaceFree", (CInstance*, float, float), false)
SEAM_RESULT(bool, Command_PlaceEmpty, "Command_PlaceEmpty", (CInstance*, float, float), false)
