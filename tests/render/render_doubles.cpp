// Doubles of the parts the renderer core calls that are not in this build yet; they count
// their calls. The work that builds a part deletes its double here.
#include "render_doubles.h"

#include "runtime/render/render_seams.h"

RenderDoubleCounts g_renderDoubles;

void VertexBuffer_ReleaseAllDevice() { ++g_renderDoubles.vertexBuffersReleased; }
