// The current event record, kept apart from the dispatcher so that readers of
// the record (error reports, preparation) need nothing else of it.
#include "runtime/instance/dispatch.h"

int CurrentEventObject = -1;
int CurrentEventType = 0;
int CurrentEventNumber = 0;
int EventNestingDepth = 0;
