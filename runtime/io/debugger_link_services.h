// What the dialogs ask of the debugger link: whether a debugger is connected,
// and the thread that keeps the link served while a modal dialog is up. The
// default table is the link's own (runtime/net).
#pragma once

struct DebuggerLinkServices {
    bool (*Debug_IsConnected)();
    void (*Debug_StartModalThread)();
    void (*Debug_StopModalThread)();
};

// The table in use; never NULL.
extern const DebuggerLinkServices* DebuggerLink;
// Installs a table (NULL restores the default); returns the previous one.
const DebuggerLinkServices* DebuggerLinkServices_Install(const DebuggerLinkServices* services);
