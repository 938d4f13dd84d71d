// The remote debugger's link: the debug server that the IDE connects to, the
// announcement, the per-frame tick, the request and reply formats and the
// answers (execution control, data replies, the game-structure packet).
#pragma once

#include <cstdint>

class IBuffer;
class tkServer;
class tkSocket;
class Thread;

constexpr uint32_t DEBUG_MAGIC = 0xBE11C0DEu;
constexpr uint32_t DEBUG_REQUEST_HEAD_WORD = 44;
constexpr int DEBUG_CONSOLE_CAPTURE_SIZE = 32768;

// What a reply is sent through: the debugger connection.
struct DebugReplyTarget {
    tkSocket* socket = nullptr;
    void Send(const uint8_t* bytes, uint32_t n) const;
};

struct DebugLinkState {
    tkServer* server = nullptr;
    bool connected = false;
    bool holdAtStart = false;
    // The announcement.
    bool announce = false;
    char* ideAddress = nullptr;
    int idePort = 0;
    int announceSocket = -1;
    int64_t lastAnnouncement = 0;
    int64_t lastTick = 0;
    // Frame-rate accumulator since the last status answer.
    float fpsSum = 0.0f;
    uint32_t fpsFrames = 0;
    int32_t selectedInstance = -1;
    bool lastMouseDown = false;
    // Console capture.
    bool consoleCapture = false;
    char* consoleText = nullptr;
    int32_t consoleLength = 0;
    char* pendingError = nullptr;
    // The modal helper thread.
    Thread* modalThread = nullptr;
};
extern DebugLinkState DebugLink;

// The settings of the link (the command line: "-debugger PORT" starts it on
// the loopback address, "-debuggerwait" holds the game until the IDE lets it
// go, "-debuggerannounce PORT" sends the announcement to that loopback port).
struct DebugLinkSettings {
    int port = 0;            // 0: no link
    bool holdAtStart = false;
    int announcePort = 0;    // 0: no announcement
    bool consoleCapture = true;
};
// Reads the settings from a command line; false when it asks for no link.
bool Debug_ParseSettings(const char* commandLine, DebugLinkSettings* settings);
// Starts the debug server on 127.0.0.1 with the settings; false (and no
// link) when the server cannot be started.
bool Debug_StartLink(const DebugLinkSettings& settings);
// Closes the link and its connections and forgets every state.
void Debug_StopLink();

// The game is to wait, paused before its first room, until the IDE lets it go.
bool Debug_HoldingAtStart();
// Polls the debug server (accepts, reads and answers requests); false, doing
// nothing, while a request is already being answered on this link.
bool Debug_PollServer();
// A request is being answered (code run for it does not stop at breakpoints).
bool Debug_Answering();
// Start-up step: starts the link when the command line asks for it.
void Debug_InitRemoteInterface();
void TickDebugger();
void Debug_Ping();
bool Debug_IsConnected();
void Debug_SetConnected(bool connected);
void DebuggerDestroyIPSocket();
void ProcessDebugPacket(DebugReplyTarget target, IBuffer* reply, const uint8_t* request, uint32_t size);
void Debug_HandleRequest(uint32_t command, DebugReplyTarget target, const uint8_t* request, uint32_t size);
void Debug_ReadCommand(uint32_t command, IBuffer* reply, IBuffer* request);

// Encoding helpers.
void Debug_WriteU32(IBuffer* reply, uint32_t v);
void Debug_WriteS32(IBuffer* reply, int32_t v);
void Debug_WriteU16(IBuffer* reply, uint16_t v);
void Debug_WriteU64(IBuffer* reply, uint64_t v);
void Debug_WriteF32(IBuffer* reply, float v);
void Debug_WriteF64(IBuffer* reply, double v);
void Debug_WriteString(IBuffer* reply, const char* text);
void Debug_WriteBlock(IBuffer* reply, const uint8_t* bytes, int32_t n);
// Seeks back to a count word written earlier and fills it in.
void Debug_PatchU32(IBuffer* reply, int32_t at, uint32_t v);

// Request reading. A read past the end gives -3 (as the buffer's read does)
// and marks the request as cut short; counts and lengths are checked against
// the bytes that remain, and a request that claims more is refused with a
// message (the request is then read no further).
uint32_t Debug_ReadU32(IBuffer* request);
int32_t Debug_ReadS32(IBuffer* request);
uint64_t Debug_ReadU64(IBuffer* request);
double Debug_ReadF64(IBuffer* request);
char* Debug_ReadString(IBuffer* request);
// A count of items of at least minItemBytes each; 0 for a count that is not
// positive or that the request cannot hold (refused).
int32_t Debug_ReadCount(IBuffer* request, int32_t minItemBytes, const char* what);
// Refuses the request being read, with a message (it is read no further).
void Debug_RefuseRequest(const char* why);
// The request was cut short or refused: the answer stops.
bool Debug_RequestFailed();
void Debug_ResetRequestState();

// Execution control.
void Debug_SetPaused(bool paused);
void Debug_Step(int32_t kind);
void Debug_SetBreakpoints(const uint8_t* request, uint32_t size);
void Debug_ClearBreakpoints();
double Debug_EvaluateCondition(const void* condition, uint32_t size);
struct DebugExpression;
// Holds the game while a script is stopped (or a runtime error is shown to the
// IDE: its text is sent with the next full state) until run, step or a disconnect.
void Debug_BreakLoop(const char* pendingError);
void Debug_PickInstance();
void Debug_StartModalThread();
void Debug_StopModalThread();
// Reads one compiled expression from the request and evaluates it; result
// becomes its value ("Unable to evaluate" when it raised an error). False when
// the expression could not be read (nothing ran).
bool Debug_ReadAndEvaluate(IBuffer* request, struct RValue* result);

// Data replies.
void Debug_ReadStatus(IBuffer* request, IBuffer* reply);
void Debug_ReadState(IBuffer* request, IBuffer* reply);
void Debug_ReadInstances(IBuffer* request, IBuffer* reply);
void Debug_ReadObjects(IBuffer* request, IBuffer* reply);
void Debug_ReadWatches(IBuffer* request, IBuffer* reply);
void Debug_ReadArrays(IBuffer* request, IBuffer* reply);
void Debug_ReadDsContents(IBuffer* request, IBuffer* reply);
void Debug_ReadSelectedInstance(IBuffer* request, IBuffer* reply);
void Debug_ReadBuffers(IBuffer* request, IBuffer* reply);
void Debug_SetDsValue(IBuffer* request, IBuffer* reply);
void Debug_ReadTexturePixels(IBuffer* request, IBuffer* reply);
void Debug_SendSelectedInstance(DebugReplyTarget target);
void Debug_ConsoleOutput(const char* text);
void Debug_WriteConsoleOutput(IBuffer* reply);
void Debug_WritePendingString(IBuffer* reply);
void Debug_WriteSurfaces(IBuffer* reply, bool flag);
void Debug_GetHeapUsed(uint32_t* used);

// The game-structure packet.
void Debug_SendGameStructure(DebugReplyTarget target, IBuffer* reply);
void Debug_WriteCodeSection(IBuffer* reply);
void Debug_WriteObjectSection(IBuffer* reply);
void Debug_WriteScriptSection(IBuffer* reply);
void Debug_WriteNameSection(IBuffer* reply);
void Debug_WriteCreationCodeSection(IBuffer* reply);
void Debug_WriteTimelineSection(IBuffer* reply);
