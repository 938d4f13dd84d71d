// The debugger link: its state, the set-up, the announcement, connect and
// disconnect, the per-frame tick, the request dispatcher and the encoding
// helpers.
#include "runtime/net/debug_link.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/net_socket.h"
#include "platform/timing.h"
#include "runtime/core/console.h"
#include "runtime/core/ibuffer.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/run_state.h"
#include "runtime/core/runner_state.h"
#include "runtime/core/strings.h"
#include "runtime/data/buffer_manager.h"
#include "runtime/instance/commands.h"
#include "runtime/net/debugger_run.h"
#include "runtime/net/net_server.h"
#include "runtime/net/net_socket.h"
#include "runtime/net/network.h"
#include "runtime/render/main_window.h"
#include "runtime/vm/vm_exec.h"

DebugLinkState DebugLink;

namespace {

// Requests being answered: a poll inside an answer (a watch that runs long
// enough for the interpreter to tick) does not poll again.
int LinkPollDepth = 0;
bool RequestFailed = false;

bool ParseNumber(const char* text, int* out) {
    if (text == nullptr || *text == '\0') return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || v < 1 || v > 65535) return false;
    *out = static_cast<int>(v);
    return true;
}

// The next blank-separated word of a command line (quotes group words).
const char* NextWord(const char* p, char* word, size_t size) {
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == '\0') return nullptr;
    size_t n = 0;
    bool quoted = false;
    while (*p != '\0' && (quoted || (*p != ' ' && *p != '\t'))) {
        if (*p == '"') quoted = !quoted;
        else if (n + 1 < size) word[n++] = *p;
        ++p;
    }
    word[n] = '\0';
    return p;
}

}  // namespace

bool Debug_PollServer() {
    if (DebugLink.server == nullptr || LinkPollDepth > 0) return false;
    ++LinkPollDepth;
    DebugLink.server->Process();
    --LinkPollDepth;
    return true;
}

bool Debug_Answering() { return LinkPollDepth > 0; }

// ---- Set-up ----

bool Debug_ParseSettings(const char* commandLine, DebugLinkSettings* settings) {
    *settings = DebugLinkSettings{};
    if (commandLine == nullptr) return false;
    char word[256];
    const char* p = commandLine;
    while ((p = NextWord(p, word, sizeof(word))) != nullptr) {
        if (std::strcmp(word, "-debugger") == 0 || std::strcmp(word, "-debuggerannounce") == 0) {
            char value[64];
            const char* after = NextWord(p, value, sizeof(value));
            int port = 0;
            if (after == nullptr || !ParseNumber(value, &port)) {
                DebugConsole->Output("Debugger: \"%s\" needs a port from 1 to 65535\n", word);
                continue;
            }
            p = after;
            if (word[9] == '\0') settings->port = port;
            else settings->announcePort = port;
        } else if (std::strcmp(word, "-debuggerwait") == 0) {
            settings->holdAtStart = true;
        }
    }
    return settings->port != 0;
}

bool Debug_StartLink(const DebugLinkSettings& settings) {
    if (DebugLink.server != nullptr || settings.port == 0) return false;
    auto* server = new tkServer(false);
    if (server->Start(0, settings.port, 1, true) != 0) {
        DebugConsole->Output("Debugger: cannot listen on 127.0.0.1:%d\n", settings.port);
        delete server;
        return false;
    }
    DebugLink.server = server;
    DebugLink.connected = false;
    DebugLink.holdAtStart = settings.holdAtStart;
    DebugLink.consoleCapture = settings.consoleCapture;
    DebugLink.selectedInstance = -1;
    DebugLink.lastMouseDown = false;
    DebugLink.fpsSum = 0.0f;
    DebugLink.fpsFrames = 0;
    DebugLink.announceSocket = -1;
    DebugLink.announce = false;
    if (settings.announcePort != 0) {
        auto* socket = new tkSocket(1);
        socket->CreateHandle();
        const int id = socket->handle != SOCKET_NONE ? Network_AllocSlot(socket, false) : -1;
        if (id < 0) {
            delete socket;
        } else {
            socket->id = id;
            DebugLink.announceSocket = id;
            DebugLink.announce = true;
            DebugLink.ideAddress = String_Copy("127.0.0.1");
            DebugLink.idePort = settings.announcePort;
            DebugLink.lastAnnouncement = Timing_GetTime() - 500001;  // the first tick announces
        }
    }
    if (DebugLink.consoleCapture) TConsole_SetDebuggerForward(Debug_ConsoleOutput);
    DebuggerConnected = true;
    DebuggerLinkStarted = true;
    OutputConsole->Output("Debugger listening on 127.0.0.1:%d\n", settings.port);
    return true;
}

void Debug_StopLink() {
    if (DebugLink.server == nullptr) return;
    Debug_StopModalThread();
    Debug_ClearBreakpoints();
    TConsole_SetDebuggerForward(nullptr);
    // The connections are closed with the server: no events are raised for them.
    tkServer* server = DebugLink.server;
    DebugLink.server = nullptr;
    if (server->all != nullptr) {
        for (tkSocket* s : server->all->sockets) {
            if (s == nullptr || s == server->listening) continue;
            server->all->Remove(s);
            Network_Discard(s);
        }
    }
    Network_Discard(server);
    if (DebugLink.announceSocket >= 0) Network_DestroySlot(DebugLink.announceSocket);
    MEM_FREE(DebugLink.ideAddress);
    MEM_FREE(DebugLink.consoleText);
    MEM_FREE(DebugLink.pendingError);
    DebugLink = DebugLinkState{};
    DebuggerConnected = false;
    DebuggerLinkStarted = false;
    RunState.debuggerPause = false;
    RunState.frameWaitEnabled = true;
}

void Debug_InitRemoteInterface() {
    DebugLinkSettings settings;
    if (!Debug_ParseSettings(CommandLineText, &settings)) return;
    if (!Debug_StartLink(settings)) return;
    if (settings.holdAtStart) OutputConsole->Output("Debugger: the game waits for the debugger at start\n");
}

// ---- Tick, announcement, connection ----

void TickDebugger() {
    if (DebugLink.server == nullptr || LinkPollDepth > 0) return;
    DebugLink.lastTick = Timing_GetTime();
    DebugLastTick = DebugLink.lastTick;
    VM_RestoreBreakpoints();
    Debug_PollServer();
    VM_PatchBreakpoints();
    if (DebugLink.server == nullptr) return;
    if (DebugLink.holdAtStart && !RunState.debuggerPause) {
        DebugLink.holdAtStart = false;
        DebuggerRun->Run_EnterFirstRoom();
        RunState.debuggerPause = false;
    }
    if (DebugLink.announce) Debug_Ping();
    if (RunState.debuggerPause) {
        Debug_PickInstance();
        if (RunState.debuggerPause) return;
    }
    DebugLink.fpsSum += DebuggerRun->FrameStats_GetFpsReal();
    ++DebugLink.fpsFrames;
}

void Debug_Ping() {
    const int64_t now = Timing_GetTime();
    if (now - DebugLink.lastAnnouncement <= 500000) return;
    DebugLink.lastAnnouncement = now;
    OutputConsole->Output("PingIP %s Port:%d\n", DebugLink.ideAddress != nullptr ? DebugLink.ideAddress : "",
                          DebugLink.idePort);
    const int id = DebugLink.announceSocket;
    if (id < 0 || id >= NET_SLOT_COUNT || !SocketSlots[id].used || SocketSlots[id].socket == nullptr) return;
    const int sent = SocketSlots[id].socket->SendTo(DebugLink.ideAddress, DebugLink.idePort, "ZDK:Ping", 8, true);
    DebugConsole->Output("---sent= %d\n", sent);
}

bool Debug_IsConnected() { return DebugLink.connected; }

bool Debug_HoldingAtStart() { return DebugLink.server != nullptr && DebugLink.holdAtStart; }

void Debug_SetConnected(bool connected) {
    DebugLink.connected = connected;
    if (connected) {
        OutputConsole->Output("Debugger connected\n");
        return;
    }
    OutputConsole->Output("Debugger disconnected\n");
    RunState.frameWaitEnabled = true;
    DebuggerRun->Profiler_SetEnabled(false);
}

void DebuggerDestroyIPSocket() {
    if (DebugLink.announceSocket >= 0) {
        OutputConsole->Output("DebuggerDestroyIPSocket %d\n", DebugLink.announceSocket);
        Network_DestroySlot(DebugLink.announceSocket);
        DebugLink.announceSocket = -1;
    }
    DebugLink.announce = false;
}

void DebugReplyTarget::Send(const uint8_t* bytes, uint32_t n) const {
    if (socket == nullptr || socket->handle == SOCKET_NONE) return;
    // The connection is non-blocking: a reply larger than the send buffer
    // goes out in pieces, each waited for a bounded time.
    uint32_t sent = 0;
    while (sent < n) {
        const int r = socket->Send(bytes + sent, static_cast<int>(n - sent));
        if (r > 0) {
            sent += static_cast<uint32_t>(r);
            continue;
        }
        if (Sock_WaitReady(socket->handle, 5000000, false, true) != 1) {
            DebugConsole->Output("Debugger: reply cut short (%u of %u bytes sent)\n", sent, n);
            return;
        }
    }
}

// ---- Requests ----

void ProcessDebugPacket(DebugReplyTarget target, IBuffer* reply, const uint8_t* request, uint32_t size) {
    if (request == nullptr || size < 16) {
        DebugConsole->Output("ProcessDebugPacket: request of %u bytes refused\n", size);
        return;
    }
    uint32_t command;
    uint32_t argument = 0;
    std::memcpy(&command, request + 12, 4);
    if (size >= 20) std::memcpy(&argument, request + 16, 4);
    switch (command) {
        case 1: case 7: case 8: case 10: case 11: case 12: case 13: case 16: case 17: case 18: case 19:
            Debug_HandleRequest(command, target, request, size);
            break;
        case 2:
            Debug_SendGameStructure(target, reply);
            break;
        case 3:
            DebuggerRun->Profiler_SetPaused(true);
            DebugStepText = nullptr;
            DebugStepLine = -1;
            RunState.debuggerPause = true;
            break;
        case 4:
            DebuggerRun->Profiler_SetPaused(false);
            RunState.debuggerPause = false;
            DebugStepText = nullptr;
            DebugStepLine = -1;
            Window_BringToFront();
            break;
        case 6:
            if (size < 20) {
                DebugConsole->Output("ProcessDebugPacket: step request without its kind refused\n");
                break;
            }
            Debug_Step(static_cast<int32_t>(argument));
            break;
        case 9:
            Debug_SetBreakpoints(request, size);
            break;
        case 14:
            Game_Restart();
            break;
        case 15:
            Debug_SendSelectedInstance(target);
            break;
        default:
            OutputConsole->Output("ProcessDebugPacket called with unknown command %d\n", static_cast<int>(command));
            break;
    }
}

void Debug_HandleRequest(uint32_t command, DebugReplyTarget target, const uint8_t* request, uint32_t size) {
    if (target.socket == nullptr || target.socket->replyBuffer == nullptr) return;
    const int index = BufferManager_CreateFromMemory(const_cast<uint8_t*>(request), static_cast<int>(size), false);
    IBuffer* in = BufferManager_Get(index);
    if (in == nullptr) return;
    IBuffer* reply = target.socket->replyBuffer;
    Debug_ResetRequestState();
    Debug_WriteU32(reply, DEBUG_MAGIC);
    Debug_WriteU32(reply, 0);
    Debug_WriteU32(reply, command);
    for (int i = 0; i < 4; ++i) Debug_ReadU32(in);
    if (command == 19) {
        const int32_t n = Debug_ReadS32(in);
        Debug_WriteU32(reply, static_cast<uint32_t>(n));
        for (int32_t i = 0; i < n && !Debug_RequestFailed(); ++i) {
            const int32_t sub = Debug_ReadS32(in);
            if (Debug_RequestFailed()) break;
            Debug_WriteU32(reply, static_cast<uint32_t>(sub));
            Debug_ReadCommand(static_cast<uint32_t>(sub), reply, in);
        }
    } else {
        Debug_ReadCommand(command, reply, in);
    }
    if (Debug_RequestFailed())
        DebugConsole->Output("Debugger request %u refused: it ends early or claims more than it holds\n", command);
    const int32_t p = reply->position;
    Debug_PatchU32(reply, 4, static_cast<uint32_t>(p));
    target.Send(reply->data, static_cast<uint32_t>(p));
    BufferManager_Free(index);
}

void Debug_ReadCommand(uint32_t command, IBuffer* reply, IBuffer* request) {
    switch (command) {
        case 1: Debug_ReadStatus(request, reply); break;
        case 7: Debug_ReadInstances(request, reply); break;
        case 8: Debug_ReadObjects(request, reply); break;
        case 10: Debug_ReadWatches(request, reply); break;
        case 11: Debug_ReadState(request, reply); break;
        case 12: Debug_ReadArrays(request, reply); break;
        case 13: Debug_ReadDsContents(request, reply); break;
        case 15: Debug_ReadSelectedInstance(request, reply); break;
        case 16: Debug_ReadBuffers(request, reply); break;
        case 17: Debug_SetDsValue(request, reply); break;
        case 18: Debug_ReadTexturePixels(request, reply); break;
        default:
            DebugConsole->Output("Debug_ReadCommand: unknown command %d\n", static_cast<int>(command));
            break;
    }
}

// ---- Encoding ----

namespace {
void Put(IBuffer* reply, const void* bytes, int32_t n) { reply->WriteBytes(bytes, 1, n); }
}  // namespace

void Debug_WriteU32(IBuffer* reply, uint32_t v) { Put(reply, &v, 4); }
void Debug_WriteS32(IBuffer* reply, int32_t v) { Put(reply, &v, 4); }
void Debug_WriteU16(IBuffer* reply, uint16_t v) { Put(reply, &v, 2); }
void Debug_WriteU64(IBuffer* reply, uint64_t v) { Put(reply, &v, 8); }
void Debug_WriteF32(IBuffer* reply, float v) { Put(reply, &v, 4); }
void Debug_WriteF64(IBuffer* reply, double v) { Put(reply, &v, 8); }

void Debug_WriteString(IBuffer* reply, const char* text) {
    if (text == nullptr) text = "<null>";
    const uint32_t n = static_cast<uint32_t>(std::strlen(text)) + 1;
    Debug_WriteU32(reply, n);
    Put(reply, text, static_cast<int32_t>(n));
}

void Debug_WriteBlock(IBuffer* reply, const uint8_t* bytes, int32_t n) {
    if (n < 0) n = 0;
    Debug_WriteU32(reply, static_cast<uint32_t>(n));
    if (n > 0) Put(reply, bytes, n);
    static const uint8_t zeros[4] = {};
    if ((n & 3) != 0) Put(reply, zeros, 4 - (n & 3));
}

void Debug_PatchU32(IBuffer* reply, int32_t at, uint32_t v) {
    const int32_t end = reply->position;
    reply->position = at;
    Debug_WriteU32(reply, v);
    reply->position = end;
}

// ---- Request reading ----

namespace {
bool Take(IBuffer* request, void* out, int32_t n) {
    if (RequestFailed || request->position < 0 || request->position + static_cast<int64_t>(n) > request->size) {
        RequestFailed = true;
        return false;
    }
    std::memcpy(out, request->data + request->position, static_cast<size_t>(n));
    request->position += n;
    return true;
}
}  // namespace

void Debug_ResetRequestState() { RequestFailed = false; }

void Debug_RefuseRequest(const char* why) {
    DebugConsole->Output("Debugger request refused: %s\n", why);
    RequestFailed = true;
}
bool Debug_RequestFailed() { return RequestFailed; }

uint32_t Debug_ReadU32(IBuffer* request) {
    uint32_t v;
    return Take(request, &v, 4) ? v : static_cast<uint32_t>(-3);
}

int32_t Debug_ReadS32(IBuffer* request) {
    int32_t v;
    return Take(request, &v, 4) ? v : -3;
}

uint64_t Debug_ReadU64(IBuffer* request) {
    uint64_t v;
    return Take(request, &v, 8) ? v : static_cast<uint64_t>(-3);
}

double Debug_ReadF64(IBuffer* request) {
    double v;
    return Take(request, &v, 8) ? v : -3.0;
}

char* Debug_ReadString(IBuffer* request) {
    const int32_t n = Debug_ReadS32(request);
    if (RequestFailed || n <= 0) return nullptr;
    if (request->position + static_cast<int64_t>(n) > request->size) {
        RequestFailed = true;
        return nullptr;
    }
    auto* text = static_cast<char*>(MEM_ALLOC(static_cast<uint32_t>(n) + 1));
    Take(request, text, n);
    text[n] = '\0';  // a text sent without its zero still ends
    return text;
}

int32_t Debug_ReadCount(IBuffer* request, int32_t minItemBytes, const char* what) {
    const int32_t n = Debug_ReadS32(request);
    if (RequestFailed || n <= 0) return 0;
    const int64_t left = request->size - static_cast<int64_t>(request->position);
    if (static_cast<int64_t>(n) * minItemBytes > left) {
        DebugConsole->Output("Debugger request refused: %d %s do not fit in the %lld bytes left\n", n, what,
                             static_cast<long long>(left));
        RequestFailed = true;
        return 0;
    }
    return n;
}
