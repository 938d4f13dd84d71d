// Stand-ins for the gamepad and virtual-key passes the input update calls.
#include "runtime/io/io_seams.h"

void Gamepad_Update() {}
void Gamepad_Shutdown() {}
void IO_VirtualKeys_Create() {}
void IO_VirtualKeys_Update() {}
void IO_VirtualKeys_Free() {}
