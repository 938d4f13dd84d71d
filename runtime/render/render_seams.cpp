#include "runtime/render/render_seams.h"
#include "runtime/core/seam.h"

#include "runtime/core/error.h"
#include "runtime/render/vertex_buffer.h"

// Frame statistics of the debug overlay.

// Input, window and system services.
