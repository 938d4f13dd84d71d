// The 'Misc' built-in family: events, variables by name, alarms, the game
// speed and debug output, with the rows of the neighbouring families it
// registers in its order.
#pragma once

#include "runtime/core/fwd.h"

struct RValue;

// Registers the family (Function_Misc_Init, declared with the other
// start-up registrars in runtime/run/run_seams.h).

// show_debug_message: the value's text and a line break to the output console.
void ShowDebugMessage(RValue* value);
// The name is a built-in variable, a set game variable of the instance, or a
// node of its named variable list.
bool Variable_ExistsOnInstance(CInstance* instance, const char* name);
