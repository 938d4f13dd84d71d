// The debugger link's entries for the dialogs.
#include "runtime/io/debugger_link_services.h"

#include "runtime/core/owned_table.h"
#include "runtime/net/debug_link.h"

namespace {

// Filled by position, so the entries must keep the order in which DebuggerLinkServices declares
// its members.
const DebuggerLinkServices NetDebuggerLinkServices = {
    Debug_IsConnected,
    Debug_StartModalThread,
    Debug_StopModalThread,
};

}  // namespace

// Starts at the module's own table, so it is usable before any install.
const DebuggerLinkServices* DebuggerLink = &NetDebuggerLinkServices;

const DebuggerLinkServices* DebuggerLinkServices_Install(const DebuggerLinkServices* services) {
    return OwnedTable_Install(DebuggerLink, services, NetDebuggerLinkServices);
}
