#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "net/debug_client.h"
#include "net/net_support.h"
#include "platform/net_socket.h"
#include "runtime/core/code.h"
#include "runtime/core/error.h"
#include "runtime/core/functions.h"
#include "runtime/core/object_base.h"
#include "runtime/core/variable_access.h"
#include "runtime/core/variable_names.h"
#include "runtime/data/ds_entry_points.h"
#include "runtime/instance/instance.h"
#include "runtime/net/debug_link.h"
#include "runtime/net/debugger_run.h"
#include "runtime/net/net_server.h"
#include "runtime/net/net_socket.h"
#include "runtime/run/archive.h"
#include "runtime/run/debug_overlay.h"
#include "runtime/run/run_loop.h"
#include "runtime/run/run_state.h"
#include "runtime/core/script_table.h"
#include "runtime/vm/vm_exec.h"
#include "vm/vm_asm.h"

namespace test_debugger {

using dbgtest::Bytes;
using dbgtest::DebugClient;
using dbgtest::ReadValue;
using namespace vmtest;

namespace {

using Clock = std::chrono::steady_clock;

// Ticks the link on this thread until done() holds or the time is up.
bool TickUntil(const std::function<bool()>& done, int ms = 10000) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (Clock::now() > end) return false;
        TickDebugger();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Starts the link on a loopback port of its own (by process id, with retries).
int StartLinkOnFreePort() {
    for (int attempt = 0; attempt < 40; ++attempt) {
        DebugLinkSettings settings;
        settings.port = 20000 + static_cast<int>((getpid() * 7 + attempt * 131) % 30000);
        if (Debug_StartLink(settings)) return settings.port;
    }
    return 0;
}

// A compiled expression as the IDE sends it.
Bytes Expression(const std::string& name, const std::vector<uint32_t>& words,
                 const std::vector<std::pair<std::string, uint32_t>>& functions = {}) {
    Bytes b;
    b.Str(name);
    b.U32(static_cast<uint32_t>(words.size() * 4));
    b.Raw(words.data(), words.size() * 4);
    b.U32(0);  // variables
    b.U32(static_cast<uint32_t>(functions.size()));
    for (const auto& f : functions) b.Str(f.first).U32(1).U32(f.second);
    b.U32(0);  // strings
    b.U32(0);  // string references
    return b;
}

class DebuggerLink : public ::testing::Test {
protected:
    void SetUp() override {
        savedCompiled = CompiledCodeFlag;
        savedEntries = CodeEntryCount;
        savedItems = ScriptTableItems;
        savedNames = ScriptTableNames;
        savedCount = ScriptTableCount;
        savedGlobal = GlobalObject;
        savedGlobalCount = GlobalVariableCount;
        savedRunning = RunState.running;
        CompiledCodeFlag = false;
        CodeEntryCount = 0;
        MaxLocalVariableCount = 4;
        RunState.running = 1;
        GlobalVariableCount = 1;
        GlobalObject = TKObjectBase::Alloc(1, KIND_UNSET, 1);
        RValue_SetNumber(TKObjectBase::GetSlot(GlobalObject, 0), 42.0);
    }
    void TearDown() override {
        Debug_StopLink();
        for (CScript* s : scripts) {
            s->code = nullptr;
            CScript_Delete(s);
        }
        // Each code entry owns its buffers (the words stay the test's).
        for (CCode* c : codes) {
            c->code->code = nullptr;
            if (c->debugTable != nullptr) c->debugTable->code = nullptr;
            delete c;
        }
        ScriptTableItems = savedItems;
        ScriptTableNames = savedNames;
        ScriptTableCount = savedCount;
        TKObjectBase::Free(GlobalObject);
        GlobalObject = savedGlobal;
        GlobalVariableCount = savedGlobalCount;
        CompiledCodeFlag = savedCompiled;
        CodeEntryCount = savedEntries;
        RunState.running = savedRunning;
        MaxLocalVariableCount = 0;
    }

    // A code entry in the code list over assembled words.
    CCode* AddCode(int index, const char* name, std::vector<uint32_t>& words, const char* source = "") {
        CCode* c = new CCode(index);
        c->compiledEntry = nullptr;
        c->name = name;
        c->locals = 4;
        c->sourceText = source;
        c->code = new VMBuffer();
        c->code->code = words.data();
        c->code->size = static_cast<int32_t>(words.size() * 4);
        codes.push_back(c);
        return c;
    }
    void AddScript(const char* name, CCode* code) {
        auto* s = new CScript(name);
        s->code = code;
        s->codeIndex = code->codeIndex;
        scripts.push_back(s);
        names.push_back(const_cast<char*>(name));
        ScriptTableItems = scripts.data();
        ScriptTableNames = names.data();
        ScriptTableCount = static_cast<int>(scripts.size());
    }

    bool savedCompiled = true;
    int32_t savedEntries = 0;
    CScript** savedItems = nullptr;
    char** savedNames = nullptr;
    int savedCount = 0;
    TKObjectBase* savedGlobal = nullptr;
    int32_t savedGlobalCount = 0;
    int savedRunning = 0;
    std::vector<CCode*> codes;
    std::vector<CScript*> scripts;
    std::vector<char*> names;
};

struct Structure {
    uint64_t innerAddress = 0;
    bool innerBlockMatches = false;
    bool complete = false;
};

// Walks the whole game-structure packet; every section must read to the end.
Structure ParseStructure(Bytes& r, const std::vector<uint32_t>& innerWords) {
    Structure s;
    if (r.U32() != 0x5645525Fu || r.U32() != 4) return s;
    r.U32();
    if (r.U32() != 0x434F4445u) return s;
    for (uint32_t n = r.U32(), i = 0; i < n && !r.bad; ++i) {
        r.U32();
        const std::string name = r.Str();
        const uint32_t size = r.U32();
        if (name == "gml_Script_inner" && size == innerWords.size() * 4 && r.Left() >= size)
            s.innerBlockMatches = std::memcmp(r.data.data() + r.at, innerWords.data(), size) == 0;
        r.Skip((size + 3) & ~3u);
    }
    if (r.U32() != 0x4F424A5Fu) return s;
    for (uint32_t n = r.U32(), i = 0; i < n && !r.bad; ++i) {
        for (int k = 0; k < 6; ++k) r.U32();
        r.Str();
        for (int type = 0; type < 15; ++type)
            for (uint32_t e = r.U32(), j = 0; j < e && !r.bad; ++j) {
                r.U32();
                r.U32();
                r.U64();
                r.Str();
            }
    }
    if (r.U32() != 0x53435254u) return s;
    for (uint32_t n = r.U32(), i = 0; i < n && !r.bad; ++i) {
        const int32_t index = r.S32();
        const uint64_t address = index >= 0 ? r.U64() : 0;
        if (r.Str() == "gml_Script_inner") s.innerAddress = address;
    }
    if (r.U32() != 0x46554E43u) return s;
    for (int list = 0; list < 2; ++list)
        for (uint32_t n = r.U32(), i = 0; i < n && !r.bad; ++i) r.Str();
    for (int list = 0; list < 2; ++list)
        for (uint32_t n = r.U32(), i = 0; i < n && !r.bad; ++i) {
            r.S32();
            r.Str();
        }
    for (uint32_t n = r.U32(), i = 0; i < n && !r.bad; ++i) {
        r.Str();
        for (uint32_t m = r.U32(), k = 0; k < m && !r.bad; ++k) {
            r.S32();
            r.Str();
        }
    }
    r.U64();
    for (uint32_t n = r.U32(), i = 0; i < n && !r.bad; ++i) r.Str();
    if (r.U32() != 0x43434F44u) return s;
    for (uint32_t n = r.U32(), i = 0; i < n && !r.bad; ++i) {
        r.Str();
        if (r.U32() != 0xFFFFFFFFu) r.U64();
        for (uint32_t c = r.U32(), k = 0; k < c && !r.bad; ++k) {
            r.U32();
            r.U64();
            r.Str();
            r.U32();
        }
    }
    if (r.U32() != 0x544D4C4Eu) return s;
    for (uint32_t n = r.U32(), i = 0; i < n && !r.bad; ++i) {
        r.Str();
        for (uint32_t m = r.U32(), k = 0; k < m && !r.bad; ++k) {
            r.U32();
            r.U32();
            r.U64();
        }
    }
    s.complete = !r.bad && r.Left() == 0;
    return s;
}

// The paused state of a full-state answer (flags: instance list, globals,
// locals, self, call stack).
struct Stopped {
    bool paused = false;
    uint64_t code = 0;
    uint32_t offset = 0;
    uint32_t selfId = 0;
    std::vector<std::pair<int32_t, double>> locals;
    uint32_t argumentCount = 0;
    double firstArgument = 0;
    uint32_t frames = 0;
    uint64_t callerCode = 0;
    std::vector<std::pair<int32_t, double>> globals;
    bool complete = false;
};

constexpr int32_t STATE_FLAGS = 1 | 8 | 16 | 64;

Stopped ParseState(Bytes& r) {
    Stopped s;
    s.paused = r.U32() == 1;
    if (!s.paused) return s;
    r.U32();
    r.U64();
    s.code = r.U64();
    if (s.code == ~0ull) return s;
    s.offset = r.U32();
    s.selfId = r.U32();
    r.U32();
    for (uint32_t n = r.U32(), i = 0; i < n && !r.bad; ++i) {
        const int32_t id = r.S32();
        s.locals.emplace_back(id, ReadValue(r).number);
    }
    r.U32();  // no self built-ins asked for
    s.argumentCount = r.U32();
    for (uint32_t i = 0; i < s.argumentCount && !r.bad; ++i) {
        const double v = ReadValue(r).number;
        if (i == 0) s.firstArgument = v;
    }
    s.frames = r.U32();
    for (uint32_t i = 0; i < s.frames && !r.bad; ++i) {
        const uint64_t code = r.U64();
        if (i == 0) s.callerCode = code;
        r.U32();
        r.U32();
        r.U32();
        for (uint32_t a = r.U32(), k = 0; k < a && !r.bad; ++k) ReadValue(r);
        for (uint32_t n = r.U32(), k = 0; k < n && !r.bad; ++k) {
            r.S32();
            ReadValue(r);
        }
    }
    for (uint32_t n = r.U32(), i = 0; i < n && !r.bad; ++i) {
        const int32_t slot = r.S32();
        s.globals.emplace_back(slot, ReadValue(r).number);
    }
    r.Str();                                      // console text
    for (int k = 0; k < 6; ++k) r.U32();          // ds counts
    for (uint32_t n = r.U32(), i = 0; i < n && !r.bad; ++i) r.Skip(8);
    r.U32();                                      // no render state
    r.U32();                                      // no surfaces
    r.Str();                                      // pending error
    s.complete = !r.bad && r.Left() == 0;
    return s;
}

double LocalOf(const Stopped& s, int32_t id) {
    for (const auto& l : s.locals)
        if (l.first == id) return l.second;
    return -1;
}

}  // namespace

TEST_F(DebuggerLink, ListensOnLoopbackOnlyAndOnlyWhenAsked) {
    DebugLinkSettings settings;
    EXPECT_FALSE(Debug_ParseSettings("game -noerrors", &settings)) << "no switch, no link";
    EXPECT_FALSE(Debug_ParseSettings("game -debugger", &settings)) << "a switch without a port starts nothing";
    EXPECT_FALSE(Debug_ParseSettings("game -debugger 70000", &settings));
    ASSERT_TRUE(Debug_ParseSettings("game -debugger 6509 -debuggerwait -debuggerannounce 6510", &settings));
    EXPECT_EQ(settings.port, 6509);
    EXPECT_TRUE(settings.holdAtStart);
    EXPECT_EQ(settings.announcePort, 6510);

    const int port = StartLinkOnFreePort();
    ASSERT_NE(port, 0);
    ASSERT_NE(DebugLink.server, nullptr);
    uint32_t address = 0;
    int bound = 0;
    ASSERT_TRUE(Sock_LocalAddress(DebugLink.server->listening->handle, &address, &bound));
    EXPECT_EQ(address, htonl(INADDR_LOOPBACK)) << "the debug server is bound to 127.0.0.1 only";
    EXPECT_EQ(bound, port);
}

TEST_F(DebuggerLink, ClientBreaksStepsReadsStateAndResumes) {
    // inner(x): a = 7; b = 9; return a;   (lines at offsets 0, 16, 32)
    Asm inner;
    inner.PushImm(7).Conv(VM_INT32, VM_VARIABLE).PopLocal(0);
    inner.PushImm(9).Conv(VM_INT32, VM_VARIABLE).PopLocal(1);
    inner.PushLocal(0).Ret();
    ASSERT_EQ(inner.words.size(), 11u);
    std::vector<uint32_t> innerWords = inner.words;
    static const char source[] = "a = 7;\nb = 9;\nreturn a;\n";
    int32_t pairs[6] = {0, 0, 16, 7, 32, 14};
    CCode* innerCode = AddCode(9101, "gml_Script_inner", innerWords, source);
    auto* table = new VMBuffer();
    table->code = reinterpret_cast<uint32_t*>(pairs);
    table->size = sizeof(pairs);
    innerCode->debugTable = table;
    AddScript("gml_Script_inner", innerCode);

    // outer: return inner(5);
    Asm outer;
    outer.PushI32(5).Conv(VM_INT32, VM_VARIABLE).Call(100000, 1).Ret();
    std::vector<uint32_t> outerWords = outer.words;
    CCode* outerCode = AddCode(9102, "gml_Script_outer", outerWords);
    AddScript("gml_Script_outer", outerCode);

    CInstance* self = new CInstance(12.0f, 34.0f, 987654, 0, false);
    InstanceIdMap_Insert(self);
    const int map = DsMap_Create();
    DsMapAddReal(map, "hp", 7.0);

    const int port = StartLinkOnFreePort();
    ASSERT_NE(port, 0);

    std::atomic<int> phase{0};  // 1: breakpoint set, 2: client done
    std::string failure;
    Structure structure;
    Stopped atBreak, afterStep;
    dbgtest::Value instanceX, mapKey, mapValue, watch, badWatch;
    uint32_t instanceFound = 0, mapTotal = 0, mapCount = 0;
    std::thread client([&] {
        DebugClient c;
        auto fail = [&](const std::string& why) {
            failure = why;
            phase = 2;
        };
        if (!c.Connect(port, &failure)) return fail(failure);
        Bytes r;
        if (!c.Request(2, Bytes{}, &r)) return fail("no game-structure reply");
        structure = ParseStructure(r, innerWords);
        if (structure.innerAddress == 0) return fail("the inner script has no address");
        Bytes bp;
        bp.U32(1).U64(structure.innerAddress + 16).U32(1);
        if (!c.Send(9, bp)) return fail("breakpoint not sent");
        Bytes status;
        status.U32(77).S32(0);
        if (!c.Request(1, status, &r)) return fail("no status reply");
        phase = 1;
        // The game runs into the breakpoint.
        Bytes state;
        state.S32(STATE_FLAGS);
        const auto end = Clock::now() + std::chrono::seconds(10);
        for (;;) {
            if (Clock::now() > end) return fail("the game never stopped");
            if (!c.Request(11, state, &r)) return fail("no state reply");
            atBreak = ParseState(r);
            if (atBreak.paused && atBreak.code != ~0ull) break;
        }
        Bytes instances;
        instances.U32(1).U32(987654);
        if (!c.Request(7, instances, &r)) return fail("no instance reply");
        r.U32();
        r.U32();
        instanceFound = r.U32();
        r.U32();
        r.U32();
        instanceX = dbgtest::Value{0, r.F32(), {}, 0};
        Bytes ds;
        ds.U32(1).U32(1).S32(map).S32(0);
        if (!c.Request(13, ds, &r)) return fail("no ds reply");
        r.Skip(16);
        mapTotal = r.U32();
        mapCount = r.U32();
        mapKey = ReadValue(r);
        mapValue = ReadValue(r);
        Bytes watches;
        watches.U32(2).U32(1);
        Asm constant;
        constant.PushD(2.5).Conv(VM_DOUBLE, VM_VARIABLE).Ret();
        Bytes e1 = Expression("w1", constant.words);
        watches.Raw(e1.data.data(), e1.data.size()).U32(2);
        Asm call;
        call.Call(0, 0).Ret();
        Bytes e2 = Expression("w2", call.words, {{"no_such_function_here", 0}});
        watches.Raw(e2.data.data(), e2.data.size());
        if (!c.Request(10, watches, &r)) return fail("no watch reply");
        r.U32();
        r.U32();
        watch = ReadValue(r);
        r.U32();
        badWatch = ReadValue(r);
        // Step over: the next stop is the next line of the same script.
        Bytes step;
        step.U32(1);
        if (!c.Send(6, step)) return fail("step not sent");
        for (;;) {
            if (Clock::now() > end) return fail("the step never stopped");
            if (!c.Request(11, state, &r)) return fail("no state reply after the step");
            afterStep = ParseState(r);
            if (afterStep.paused && afterStep.code != ~0ull && afterStep.offset != atBreak.offset) break;
        }
        if (!c.Send(4, Bytes{})) return fail("run not sent");
        phase = 2;
    });

    const bool ready = TickUntil([&] { return phase.load() >= 1; });
    RValue result;
    RValue_SetUndefined(&result);
    if (ready && phase.load() == 1) VM_Exec(outerCode, self, self, &result, nullptr, 0, nullptr, 0, nullptr);
    TickUntil([&] { return phase.load() >= 2; });
    client.join();
    ASSERT_TRUE(failure.empty()) << failure;

    EXPECT_TRUE(structure.complete) << "every section of the game-structure packet reads to its end";
    EXPECT_TRUE(structure.innerBlockMatches) << "the code section carries the bytecode";
    EXPECT_EQ(atBreak.code, structure.innerAddress);
    EXPECT_EQ(atBreak.offset, 16u);
    EXPECT_EQ(atBreak.selfId, 987654u);
    EXPECT_EQ(LocalOf(atBreak, 200000), 7.0) << "a local set before the breakpoint";
    EXPECT_EQ(atBreak.argumentCount, 1u);
    EXPECT_EQ(atBreak.firstArgument, 5.0);
    EXPECT_EQ(atBreak.frames, 1u) << "the caller's frame";
    EXPECT_EQ(atBreak.callerCode, reinterpret_cast<uintptr_t>(outerWords.data()));
    ASSERT_EQ(atBreak.globals.size(), 1u);
    EXPECT_EQ(atBreak.globals[0].second, 42.0);
    EXPECT_TRUE(atBreak.complete);
    EXPECT_EQ(instanceFound, 1u);
    EXPECT_EQ(instanceX.number, 12.0);
    EXPECT_EQ(mapTotal, 1u);
    EXPECT_EQ(mapCount, 1u);
    EXPECT_EQ(mapKey.text, "hp");
    EXPECT_EQ(mapValue.number, 7.0);
    EXPECT_EQ(watch.number, 2.5);
    EXPECT_EQ(badWatch.text, "Unable to evaluate");
    EXPECT_EQ(afterStep.offset, 32u) << "step over stops at the next line";
    EXPECT_EQ(LocalOf(afterStep, 200001), 9.0);
    EXPECT_EQ(result.val, 7.0) << "the script ran to its end after run";
    EXPECT_FALSE(RunState.debuggerPause);
    EXPECT_TRUE(TickUntil([] { return !Debug_IsConnected(); })) << "the disconnect is noticed";
    EXPECT_EQ(innerWords, inner.words) << "the disconnect clears the breakpoints and leaves the code as it was";

    InstanceIdMap_Delete(987654);
    delete self;
}

TEST_F(DebuggerLink, MalformedRequestsAreRefusedAndTheLinkGoesOn) {
    const int port = StartLinkOnFreePort();
    ASSERT_NE(port, 0);
    LogCapture log;
    std::atomic<bool> done{false};
    std::string failure;
    std::vector<Bytes> replies(6);
    std::thread client([&] {
        DebugClient c;
        if (!c.Connect(port, &failure)) {
            done = true;
            return;
        }
        // A batch that claims a million sub-requests.
        Bytes batch;
        batch.S32(1000000).S32(1);
        if (!c.Request(19, batch, &replies[0])) failure = "no reply to the oversized batch";
        // Instances: a count larger than the request holds.
        Bytes instances;
        instances.U32(0x7FFFFFFF).U32(1);
        if (failure.empty() && !c.Request(7, instances, &replies[1])) failure = "no reply to the oversized count";
        // A watch whose expression claims more code than it carries.
        Bytes watch;
        watch.U32(1).U32(5).Str("w").U32(4096).U32(0);
        if (failure.empty() && !c.Request(10, watch, &replies[2])) failure = "no reply to the cut watch";
        // A request whose head is cut short, then unframed bytes.
        const uint32_t cut[3] = {0xBE11C0DEu, 44u, 12u};
        c.SendRaw(cut, sizeof(cut));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const char junk[] = "not a debugger request";
        c.SendRaw(junk, sizeof(junk));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Unknown commands get no reply; the next reply is the empty batch's.
        c.Send(0, Bytes{});
        c.Send(5, Bytes{});
        Bytes empty;
        empty.S32(0);
        if (failure.empty() && !c.Request(19, empty, &replies[4])) failure = "no reply to the empty batch";
        Bytes unknown;
        unknown.S32(1).S32(2);
        if (failure.empty() && !c.Request(19, unknown, &replies[5])) failure = "no reply to the batch of command 2";
        // The link still answers.
        Bytes status;
        status.U32(5).S32(0);
        if (failure.empty() && !c.Request(1, status, &replies[3])) failure = "no status after the junk";
        done = true;
    });
    TickUntil([&] { return done.load(); });
    client.join();
    ASSERT_TRUE(failure.empty()) << failure;

    Bytes& batch = replies[0];
    EXPECT_EQ(batch.U32(), 1000000u) << "the batch's count is echoed";
    EXPECT_EQ(batch.U32(), 1u);
    EXPECT_EQ(batch.Left(), 0u) << "the status sub-request had no data: nothing more is answered";
    Bytes& instances = replies[1];
    EXPECT_EQ(instances.U32(), 0u) << "an oversized count answers an empty list";
    Bytes& watch = replies[2];
    EXPECT_EQ(watch.U32(), 1u);
    EXPECT_EQ(watch.U32(), 5u);
    EXPECT_EQ(ReadValue(watch).text, "Unable to evaluate");
    Bytes& status = replies[3];
    status.U32();
    EXPECT_EQ(status.U32(), 5u) << "the echo of the status request";
    EXPECT_EQ(replies[4].data.size(), 16u) << "an empty batch: the head and its count";
    EXPECT_EQ(replies[4].U32(), 0u);
    EXPECT_EQ(replies[5].U32(), 1u);
    EXPECT_EQ(replies[5].U32(), 2u) << "command 2 in a batch: its number and nothing after it";
    EXPECT_EQ(replies[5].Left(), 0u);
    EXPECT_TRUE(log.Has("ProcessDebugPacket called with unknown command 5")) << log.Text();
    EXPECT_TRUE(log.Has("Debug_ReadCommand: unknown command 2")) << log.Text();
    EXPECT_TRUE(log.Has("Debugger request refused")) << log.Text();
    EXPECT_TRUE(log.Has("without a valid request head")) << log.Text();
}

TEST_F(DebuggerLink, ConditionsBreakAboveOneHalfAndOnErrors) {
    auto condition = [](const std::vector<uint32_t>& words,
                        const std::vector<std::pair<std::string, uint32_t>>& functions = {}) {
        return Expression("condition", words, functions).data;
    };
    Asm half;
    half.PushD(0.5).Conv(VM_DOUBLE, VM_VARIABLE).Ret();
    Asm above;
    above.PushD(0.51).Conv(VM_DOUBLE, VM_VARIABLE).Ret();
    Asm failing;
    failing.Call(0, 0).Ret();
    const std::vector<uint8_t> a = condition(half.words);
    const std::vector<uint8_t> b = condition(above.words);
    const std::vector<uint8_t> c = condition(failing.words, {{"no_such_function_here", 0}});
    RuntimeErrorRaised = false;
    EXPECT_EQ(Debug_EvaluateCondition(a.data(), static_cast<uint32_t>(a.size())), 0.5);
    EXPECT_FALSE(RuntimeErrorRaised);
    EXPECT_EQ(Debug_EvaluateCondition(b.data(), static_cast<uint32_t>(b.size())), 0.51);
    Debug_EvaluateCondition(c.data(), static_cast<uint32_t>(c.size()));
    EXPECT_TRUE(RuntimeErrorRaised) << "a condition that raises an error breaks";
    RuntimeErrorRaised = false;
    // A cut condition breaks too; it is never run.
    Debug_EvaluateCondition(b.data(), 10);
    EXPECT_TRUE(RuntimeErrorRaised);
    RuntimeErrorRaised = false;
}

TEST_F(DebuggerLink, AnnouncesItselfUntilADebuggerLogsIn) {
    // The IDE's announcement port: a UDP socket on the loopback address.
    const int udp = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(udp, reinterpret_cast<sockaddr*>(&a), sizeof(a)), 0);
    socklen_t length = sizeof(a);
    ASSERT_EQ(::getsockname(udp, reinterpret_cast<sockaddr*>(&a), &length), 0);
    int port = 0;
    for (int attempt = 0; attempt < 40 && port == 0; ++attempt) {
        DebugLinkSettings settings;
        settings.port = 20000 + static_cast<int>((getpid() * 11 + attempt * 137) % 30000);
        settings.announcePort = ntohs(a.sin_port);
        if (Debug_StartLink(settings)) port = settings.port;
    }
    ASSERT_NE(port, 0);
    ASSERT_TRUE(DebugLink.announce);
    TickDebugger();
    pollfd p{udp, POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 5000), 1) << "no announcement";
    uint8_t datagram[64];
    ASSERT_EQ(::recv(udp, datagram, sizeof(datagram), 0), 20);
    uint32_t head[3];
    std::memcpy(head, datagram, 12);
    EXPECT_EQ(head[0], 0xDEADC0DEu);
    EXPECT_EQ(head[1], 12u);
    EXPECT_EQ(head[2], 8u);
    EXPECT_EQ(std::memcmp(datagram + 12, "ZDK:Ping", 8), 0);
    TickDebugger();
    EXPECT_EQ(::poll(&p, 1, 0), 0) << "two announcements are at least 0.5 s apart";

    std::atomic<bool> done{false};
    std::string failure;
    std::thread client([&] {
        DebugClient c;
        if (!c.Connect(port, &failure)) {
            done = true;
            return;
        }
        Bytes r;
        Bytes status;
        status.U32(1).S32(0);
        if (!c.Request(1, status, &r)) failure = "no status";
        done = true;
    });
    TickUntil([&] { return done.load(); });
    client.join();
    ASSERT_TRUE(failure.empty()) << failure;
    EXPECT_FALSE(DebugLink.announce) << "a logged-in debugger stops the announcement";
    EXPECT_EQ(DebugLink.announceSocket, -1);
    ::close(udp);
}

TEST_F(DebuggerLink, BreakpointsTakeOnlyInstructionsOfLoadedCode) {
    Asm a;
    a.PushD(1.0).Conv(VM_DOUBLE, VM_VARIABLE).Ret();  // words: push (3), conv (1), ret (1)
    std::vector<uint32_t> words = a.words;
    AddCode(9201, "gml_Script_points", words);
    uint32_t outside = 0;
    auto request = [](const std::vector<std::pair<const void*, uint32_t>>& records) {
        Bytes b;
        b.U32(0xBE11C0DEu).U32(44).U32(static_cast<uint32_t>(20 + records.size() * 12)).U32(9);
        b.U32(static_cast<uint32_t>(records.size()));
        for (const auto& r : records) b.U64(reinterpret_cast<uintptr_t>(r.first)).U32(r.second);
        return b.data;
    };
    auto rows = [] {
        int n = 0;
        for (const BreakpointRow& row : BreakpointTable) n += row.address != nullptr;
        return n;
    };
    const auto refused = request({{&outside, 1}, {&words[1], 1}, {reinterpret_cast<const uint8_t*>(&words[3]) + 2, 1}});
    Debug_SetBreakpoints(refused.data(), static_cast<uint32_t>(refused.size()));
    EXPECT_EQ(rows(), 0) << "outside any code, inside an operand, not word-aligned";
    EXPECT_EQ(outside, 0u);
    const auto taken = request({{&words[3], 1}, {&words[0], 1}});
    Debug_SetBreakpoints(taken.data(), static_cast<uint32_t>(taken.size()));
    EXPECT_EQ(rows(), 2);
    const auto cleared = request({{&words[3], 0}, {&words[0], 0}});
    Debug_SetBreakpoints(cleared.data(), static_cast<uint32_t>(cleared.size()));
    EXPECT_EQ(rows(), 0);
    // A record count the request cannot hold is refused whole.
    auto cut = request({{&words[0], 1}});
    cut[16] = 200;
    Debug_SetBreakpoints(cut.data(), static_cast<uint32_t>(cut.size()));
    EXPECT_EQ(rows(), 0);
    Debug_ClearBreakpoints();
    EXPECT_EQ(words, a.words);
}

namespace {
std::vector<std::string> g_runnerCalls;
}  // namespace

TEST(DebuggerRunTable, PauseAndDisconnectReachTheProfilerThroughTheInstalledTable) {
    EXPECT_EQ(DebuggerRun->FrameStats_GetFpsReal, &FrameStats_GetFpsReal);
    EXPECT_EQ(DebuggerRun->Run_EnterFirstRoom, &Run_EnterFirstRoom);
    DebuggerRunServices fake = *DebuggerRun;
    fake.Profiler_SetPaused = [](bool on) { g_runnerCalls.push_back(on ? "pause" : "resume"); };
    fake.Profiler_SetEnabled = [](bool on) { g_runnerCalls.push_back(on ? "enable" : "disable"); };
    const DebuggerRunServices* previous = DebuggerRunServices_Install(&fake);
    const bool wasPaused = RunState.debuggerPause;
    const bool waited = RunState.frameWaitEnabled;
    Debug_SetPaused(true);
    Debug_SetConnected(false);
    RunState.debuggerPause = wasPaused;
    RunState.frameWaitEnabled = waited;
    EXPECT_EQ(DebuggerRunServices_Install(nullptr), &fake);
    EXPECT_EQ(DebuggerRun, previous) << "NULL restores the runner's table";
    EXPECT_EQ(g_runnerCalls, (std::vector<std::string>{"pause", "disable"}));
}

}  // namespace test_debugger
