// The pause event and the debugger's tag list as the renderer and the folders
// above it call them.
#include "runtime/render/render_seams.h"

#include "runtime/core/owned_table.h"
#include "runtime/net/debug_tags.h"
#include "runtime/run/service_builtins.h"

namespace {

const RenderHostServices RunnerRenderHostServices = {
    &::OS_RequestPauseEvent,
    &::Debug_AddTag,
};

}  // namespace

const RenderHostServices* RenderHost = &RunnerRenderHostServices;

const RenderHostServices* RenderHostServices_Install(const RenderHostServices* services) {
    return OwnedTable_Install(RenderHost, services, RunnerRenderHostServices);
}
