// Stand-ins for the room-order, input, system, layer and
// physics services that the built-in variables and constants call, with the
// values they answer and a record of what they were handed.
#pragma once

#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "runtime/run/builtin_vars_instance.h"

struct BuiltinDoubles {
    // Assets by name: kind -> (name -> index).
};
BuiltinDoubles& Doubles();
// A sprite of the sprite table at the index (the table grows to hold it):
// {width, height, x origin, y origin, frames}; its mask box is the whole image.
struct TestSprite {
    int width, height, xorigin, yorigin, frames;
};
void AddTestSprite(int index, const TestSprite& sprite, const char* name = "spr_test");
void ResetDoubles();
// Drops the built-in variables' name map, so the next registration starts afresh.
void ForgetBuiltinNames();
