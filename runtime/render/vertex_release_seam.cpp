#include "runtime/render/vertex_release_seam.h"

#include "runtime/core/error.h"

// The vertex built-ins are not part of this build yet.
void Vertex_SetReleaseMode(uint8_t) {
    Error_Runtime("Vertex_SetReleaseMode: not available in this build");
}
