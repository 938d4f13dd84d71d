// The link layer's entry points of the bytecode machine: extension calls and
// the remote debugger.
#include "runtime/vm/vm_link.h"

#include "runtime/core/owned_table.h"
#include "runtime/net/debug_link.h"
#include "runtime/net/extension.h"

namespace {

const VmLinkServices NetVmLinkServices = {
    Extension_Call,
    TickDebugger,
    Debug_BreakLoop,
    Debug_EvaluateCondition,
};

}  // namespace

const VmLinkServices* VmLink = &NetVmLinkServices;

const VmLinkServices* VmLinkServices_Install(const VmLinkServices* services) {
    return OwnedTable_Install(VmLink, services, NetVmLinkServices);
}
