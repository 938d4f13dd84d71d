// The path table's start-up, reset and shutdown steps.
#include "runtime/instance/path_table.h"

void Path_Reset() { PathTable().Free(); }
void Path_Init() { PathTable().Free(); }
void Path_Free() { PathTable().Free(); }
