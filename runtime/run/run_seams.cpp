#include "runtime/run/run_seams.h"
#include "runtime/core/seam.h"

#include "runtime/core/error.h"

// ---- Instances, objects, rooms ----



// ---- Renderer ----

// ---- Sprites, fonts, layers and views ----


// ---- Network, Steam, extensions and the debugger link ----

// ---- Script objects and the bytecode machine ----

