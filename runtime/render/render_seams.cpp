#include "runtime/render/render_seams.h"
#include "runtime/core/seam.h"

#include "runtime/core/error.h"
#include "runtime/render/vertex_buffer.h"

// The script buffer's block that vertex buffers are made from.
SEAM_RESULT(bool, IBuffer_GetBlock, "IBuffer data", (IBuffer*, BufferBlock*), false)


// Frame statistics of the debug overlay.

// Input, window and system services.
