// Instances following paths: CInstance::StartPath and CInstance::FollowPath
// (members declared in instance.h), the end actions, and the path_start and
// path_end built-ins that start and end a path on the caller.
#pragma once

#include "runtime/core/fwd.h"

// path_endaction values.
constexpr int PATH_END_STOP = 0;
constexpr int PATH_END_RESTART = 1;
constexpr int PATH_END_CONTINUE = 2;
constexpr int PATH_END_REVERSE = 3;

// path_start (path, speed, endaction, absolute): StartPath with scale 1,
// orientation 0 and relative = not absolute. No result.
void F_PathStart(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
// path_end (): StartPath (-1, 0, 1, 0, false, 0). No result.
void F_PathEnd(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);
