/*
 * Assembles short bytecode programs word by word, runs them through the interpreter and checks the
 * result, the stack and the reported errors. Whole programs go through VM_Exec, most of them on a
 * fixture that registers test built-ins and swaps in its own script table, while single opcode
 * handlers are run directly on a stack built by hand. The built-ins are plain functions, so they
 * report what they saw through globals that a test must reset before its run. Interpreter state
 * such as the debugger flag, the step mode, the breakpoint rows and the installed link table is
 * also global and outlives a test, so tests that change it put it back before they end.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/instance_double.h"
#include "platform/window.h"
#include "runtime/core/memory_log.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/object_base.h"
#include "runtime/net/debug_link.h"
#include "runtime/net/extension.h"
#include "runtime/run/archive.h"
#include "runtime/core/script_table.h"
#include "runtime/vm/vm_link.h"
#include "vm/vm_asm.h"

namespace test_exec {

namespace {

using namespace vmtest;
using vardouble::ErrorCapture;

// Filled by Descend and Check in call order and cleared in SetUp, so the order of the entries
// shows the order in which script frames ran.
std::vector<double> g_descend;
std::vector<double> g_check;
std::string g_calledName;
int g_builtinArgc = -1;

// Reads the running script's arguments through the globals, not through its own args, so a call
// with argc 0 still sees what the script was given. Argument i is weighted by 10 to the power i,
// which makes the order visible: arguments 5 and 7 give 5 + 70 = 75, the other way round 57.
void SumArgs(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    g_calledName = CurrentFunction != nullptr ? CurrentFunction->name : "";
    g_builtinArgc = argc;
    double total = 0;
    double scale = 1;
    for (int i = 0; i < ArgumentCount; ++i, scale *= 10) total += ArgumentArray[i].val * scale;
    (void)args;
    RValue_SetNumber(&result, total);
}

// Returns the next depth, or -1 once the argument has reached 0. The recursive script compares
// this result with -1 to know when to stop.
void Descend(RValue& result, CInstance*, CInstance*, int, RValue*) {
    double d = ArgumentArray[0].val;
    g_descend.push_back(d);
    RValue_SetNumber(&result, d > 0 ? d - 1 : -1);
}

void Check(RValue& result, CInstance*, CInstance*, int, RValue*) {
    g_check.push_back(ArgumentArray[0].val);
    RValue_SetNumber(&result, 0);
}

CCode* g_reenterCode = nullptr;
int g_reenterDepth = 0;
// Starts a fresh run of g_reenterCode from inside a built-in. That code calls Reenter again, so
// nothing here ends the nesting; the interpreter's own limit has to.
void Reenter(RValue& result, CInstance*, CInstance*, int, RValue*) {
    ++g_reenterDepth;
    VM_Exec(g_reenterCode, nullptr, nullptr, &result, nullptr, 0, nullptr, 0, nullptr);
}

// Uses args and argc, unlike SumArgs, so it checks what the call itself passes. The -1 shows a
// wrong argument count in the result.
void Twice(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
    RValue_SetNumber(&result, argc == 1 ? args[0].val * 2 : -1);
}

// Registered functions outlive a test, and SetUp runs before each one, so the name is looked up
// first and added just once. The id is looked up again after adding because Function_Add's result
// is not used here.
int FindOrAdd(const char* name, BuiltinFunction fn) {
    int id = -1;
    if (!Function_Find(name, &id)) {
        Function_Add(name, fn, -1);
        Function_Find(name, &id);
    }
    return id;
}

// The code buffer points into the copy of the words held by keep, so keep must outlive the code
// object and that entry must not be changed in length afterwards. The size is in bytes, four per
// word.
CCode* NewCode(const std::vector<uint32_t>& words, std::vector<std::vector<uint32_t>>& keep, int locals = 4) {
    keep.push_back(words);
    CCode* c = new CCode(-1);
    c->compiledEntry = nullptr;
    c->name = "gml_Script_part";
    c->locals = locals;
    c->code = new VMBuffer();
    c->code->code = keep.back().data();
    c->code->size = static_cast<int32_t>(keep.back().size() * 4);
    return c;
}

// Saves the interpreter's global switches and script table around each test, and owns the scripts
// and the words their code points into.
class VmExec : public ::testing::Test {
protected:
    void SetUp() override {
        savedCompiled = CompiledCodeFlag;
        CompiledCodeFlag = false;
        MaxLocalVariableCount = 4;
        sumId = FindOrAdd("vm_test_sum_args", SumArgs);
        descendId = FindOrAdd("vm_test_descend", Descend);
        checkId = FindOrAdd("vm_test_check", Check);
        twiceId = FindOrAdd("vm_test_twice", Twice);
        g_descend.clear();
        g_check.clear();
        keep.reserve(32);
    }
    void TearDown() override {
        for (CScript* s : scripts) CScript_Delete(s);
        ScriptTableItems = savedItems;
        ScriptTableCount = savedCount;
        CompiledCodeFlag = savedCompiled;
        MaxLocalVariableCount = 0;
    }
    // Makes bodies[i] the script that call id 100000 + i reaches. Call it once per test: a second
    // call would save the fixture's own table as the one to restore. The table points straight
    // into the scripts vector, so that vector must not grow afterwards either.
    void AddScripts(const std::vector<std::vector<uint32_t>>& bodies) {
        for (const auto& body : bodies) {
            CScript* s = new CScript("script");
            s->code = NewCode(body, keep);
            scripts.push_back(s);
        }
        savedItems = ScriptTableItems;
        savedCount = ScriptTableCount;
        ScriptTableItems = scripts.data();
        ScriptTableCount = static_cast<int>(scripts.size());
    }
    // The result starts as preset, so a run that writes nothing can be told from one that returns
    // 0: an untouched result reads -99 by default. The code object lives just for this run.
    RValue Run(const Asm& a, double preset = -99) {
        TestCode code(a.words);
        RValue result;
        RValue_SetNumber(&result, preset);
        VM_Exec(code.code, nullptr, nullptr, &result, nullptr, 0, nullptr, 0, nullptr);
        return result;
    }

    bool savedCompiled = true;
    CScript** savedItems = nullptr;
    int savedCount = 0;
    std::vector<CScript*> scripts;
    std::vector<std::vector<uint32_t>> keep;
    int sumId = -1, descendId = -1, checkId = -1, twiceId = -1;
};

TEST_F(VmExec, LoopWithLocalsBranchesAndReturn) {
    // i = 0; sum = 0; while (i < 10) { i = i + 1; sum = sum + i; } return sum;
    Asm a;
    a.PushImm(0).Conv(VM_INT32, VM_VARIABLE).PopLocal(0);
    a.PushImm(0).Conv(VM_INT32, VM_VARIABLE).PopLocal(1);
    const int loop = a.Here();
    a.PushLocal(0).PushImm(10).Set(1, VM_INT32, VM_VARIABLE);
    const int exitBranch = a.Here();
    // Holds the place of the forward exit branch, whose target is not known until the loop body
    // has been emitted.
    a.Emit(0);
    a.PushLocal(0).PushImm(1).Op(0x0C, VM_INT32, VM_VARIABLE).PopLocal(0);
    a.PushLocal(1).PushLocal(0).Op(0x0C, VM_VARIABLE, VM_VARIABLE).PopLocal(1);
    a.Branch(0xB6, loop);
    const int end = a.Here();
    a.PushLocal(1).Ret();
    // The opcode sits in the top byte and the distance, counted in words from the branch word
    // itself, in the low 23 bits; the mask keeps a negative distance out of the opcode. 0xB8 is
    // taken when the comparison fails, here when i reaches 10, after 1 + 2 + ... + 10 = 55 has
    // been summed.
    a.words[exitBranch] = (0xB8u << 24) | (static_cast<uint32_t>(end - exitBranch) & 0x7FFFFF);
    RValue r = Run(a);
    EXPECT_EQ(r.Kind(), static_cast<uint32_t>(KIND_NUMBER));
    EXPECT_EQ(r.val, 55.0);
    // The outermost run must put the current VM back to null, or later code would take itself to
    // be running inside bytecode.
    EXPECT_EQ(CurrentVM, nullptr);

    // with a debugger connected the loop dispatches through the opcode table
    DebuggerConnected = true;
    r = Run(a);
    DebuggerConnected = false;
    EXPECT_EQ(r.val, 55.0);

    // a code object runs through Code_Execute, which hands the result back
    TestCode code(a.words);
    RValue viaCode;
    RValue_SetUndefined(&viaCode);
    EXPECT_TRUE(Code_Execute(nullptr, nullptr, code.code, &viaCode, 0));
    EXPECT_EQ(viaCode.val, 55.0);
}

TEST_F(VmExec, BuiltinCallSeesItsRowAndArgumentsInOrder) {
    Asm a;
    a.PushImm(4).Conv(VM_INT32, VM_VARIABLE).Call(twiceId, 1).Ret();
    RValue r = Run(a);
    EXPECT_EQ(r.val, 8.0);

    // script 0 sums the caller's arguments through ArgumentArray
    Asm s0;
    s0.Call(sumId, 0).Ret();
    AddScripts({s0.words});
    Asm m;
    // 7 is pushed first and 5 last, so 5 is argument 0 and the sum is 5 * 1 + 7 * 10 = 75.
    m.PushImm(7).Conv(VM_INT32, VM_VARIABLE).PushImm(5).Conv(VM_INT32, VM_VARIABLE).Call(100000, 2).Ret();
    r = Run(m);
    EXPECT_EQ(r.val, 75.0) << "argument 0 is the top entry";
    EXPECT_EQ(g_calledName, "vm_test_sum_args");
    EXPECT_EQ(g_builtinArgc, 0);
    // The script's argument count of 2 must be gone once the run ends, or a later reader of the
    // globals would use arguments that no longer exist.
    EXPECT_EQ(ArgumentCount, 0);
}

TEST_F(VmExec, ScriptsRunningOffTheirEndOrExitingReturnZero) {
    Asm offEnd;
    offEnd.PushImm(3).Popz(VM_INT32);
    Asm exits;
    // The 4 is still on the stack when the script exits. It has to be dropped, not handed back as
    // the result, so the caller sees 0.
    exits.PushImm(4).Conv(VM_INT32, VM_VARIABLE).ExitOp();
    // Fills index 2, so that the next script gets the index 3 that the script_execute call below
    // asks for.
    Asm third;
    third.Call(sumId, 0).Ret();
    Asm fourth;
    fourth.Call(sumId, 0).Ret();
    AddScripts({offEnd.words, exits.words, third.words, fourth.words});
    for (int id : {100000, 100001}) {
        Asm m;
        m.Call(id, 0).Ret();
        RValue r = Run(m);
        EXPECT_EQ(r.Kind(), static_cast<uint32_t>(KIND_NUMBER)) << id;
        EXPECT_EQ(r.val, 0.0) << id;
    }
    // script_execute(3, 9): script 3 with the one argument 9
    Asm m;
    // The script index is pushed last because argument 0 is the top entry. It is taken off before
    // the script runs, so the 9 becomes the script's argument 0 and the weighted sum is 9 * 1 = 9.
    m.PushImm(9).Conv(VM_INT32, VM_VARIABLE).PushImm(3).Conv(VM_INT32, VM_VARIABLE).Call(499999, 2).Ret();
    EXPECT_EQ(Run(m).val, 9.0);
    // exit at the outermost level leaves the result as it was
    Asm bare;
    bare.ExitOp();
    EXPECT_EQ(Run(bare, 42).val, 42.0);
}

// Each frame calls Descend on its argument, recurses with the result, then reads its own argument
// again through Check. That second read comes after the deeper frames have returned, so it fails
// if growing the stack or returning from a call leaves the arguments pointing at the wrong place.
TEST_F(VmExec, DeepRecursionGrowsTheStackAndKeepsArguments) {
    Asm s;
    s.Call(descendId, 0);
    // The comparison uses up one copy of Descend's result. The other becomes the argument of the
    // recursive call, or is popped at the stop label.
    s.Emit(Word(0x86, VM_VARIABLE, 0, 0));  // dup.v 0
    s.PushImm(-1).Set(3, VM_INT32, VM_VARIABLE);
    const int stopBranch = s.Here();
    s.Emit(0);
    s.Call(100000, 1).Popz(VM_VARIABLE);
    s.Call(checkId, 0).Popz(VM_VARIABLE);
    s.ExitOp();
    const int stop = s.Here();
    s.Popz(VM_VARIABLE).ExitOp();
    // 0xB7 is taken when the comparison holds, the opposite of the 0xB8 used for the loop exit, so
    // the branch leaves when Descend returned -1.
    s.words[stopBranch] = (0xB7u << 24) | (static_cast<uint32_t>(stop - stopBranch) & 0x7FFFFF);
    AddScripts({s.words});
    const int depth = 400;
    Asm m;
    m.PushI32(depth).Conv(VM_INT32, VM_VARIABLE).Call(100000, 1).Ret();
    RValue r = Run(m);
    EXPECT_EQ(r.val, 0.0);
    ASSERT_EQ(g_descend.size(), static_cast<size_t>(depth + 1));
    // Arguments run from 400 down to 0, which is 401 calls of Descend. The frame with 0 gets -1
    // back and stops before Check, so Check runs 400 times, innermost frame first: 1, 2, up to
    // 400.
    for (int i = 0; i <= depth; ++i) EXPECT_EQ(g_descend[i], depth - i);
    ASSERT_EQ(g_check.size(), static_cast<size_t>(depth));
    for (int i = 0; i < depth; ++i) EXPECT_EQ(g_check[i], i + 1);
}

TEST_F(VmExec, RunsNestedPastTheLimitStopWithAStackOverflowBox) {
    MessageBox_SetHeadless(true);
    const int reenterId = FindOrAdd("vm_test_reenter", Reenter);
    Asm a;
    a.Call(reenterId, 0).Ret();
    TestCode code(a.words);
    g_reenterCode = code.code;
    g_reenterDepth = 0;
    RValue result;
    RValue_SetNumber(&result, 0);
    VM_Exec(code.code, nullptr, nullptr, &result, nullptr, 0, nullptr, 0, nullptr);
    // Run 1 makes the first Reenter call, run 2 the second, and so on; the run past the limit is
    // refused before its bytecode can call Reenter again. The count of calls therefore equals the
    // limit exactly.
    EXPECT_EQ(g_reenterDepth, VM_MAX_NESTED_RUNS);
    // Every level has to give its count back while unwinding, or later runs would reach the limit
    // too early.
    EXPECT_EQ(VMNestedRuns, 0);
    EXPECT_EQ(CurrentVM, nullptr);
}

TEST_F(VmExec, AStepStopHoldsTheGameThenRunsTheRealInstruction) {
    ErrorCapture errors;
    Asm a;
    a.PushImm(5).Conv(VM_INT32, VM_VARIABLE).Ret();
    TestCode code(a.words);
    // One debug table entry: code byte offset 0 belongs to source byte offset 0, so the first
    // instruction starts a source line and a step can stop there.
    int32_t pairs[2] = {0, 0};
    VMBuffer table;
    table.code = reinterpret_cast<uint32_t*>(pairs);
    table.size = sizeof(pairs);
    code.code->sourceText = "return 5;";
    code.code->debugTable = &table;
    DebuggerConnected = true;
    // Arms a step before the run starts; the stop sets the mode back to -1.
    DebugStepMode = 0;
    RValue result;
    RValue_SetUndefined(&result);
    VM_Exec(code.code, nullptr, nullptr, &result, nullptr, 0, nullptr, 0, nullptr);
    DebuggerConnected = false;
    // The table is a local declared after the code object and is destroyed before it, so the
    // pointer is cleared while both still exist.
    code.code->debugTable = nullptr;
    EXPECT_EQ(DebugStepMode, -1) << "a stop ends the step";
    // without a debug server the stop does not hold the game, and reports nothing
    EXPECT_TRUE(errors.LastError().empty()) << errors.LastError();
    EXPECT_EQ(result.val, 5.0);
    EXPECT_EQ(code.words[0], Word(0x84, VM_INT32, 0, 5)) << "the code is left as it was";
}

TEST_F(VmExec, MissingScriptIsReported) {
    ErrorCapture errors;
    // With an empty table, id 100005 asks for script 5 of none.
    AddScripts({});
    Asm m;
    m.Call(100005, 0).Ret();
    Run(m);
    EXPECT_NE(errors.LastError().find("call to non-existent script"), std::string::npos);
}

TEST(VmBreak, ArrayIndexCheck) {
    ErrorCapture errors;
    const struct {
        int32_t index;
        const char* message;
    } cases[] = {{31999, nullptr}, {32000, "Array index must be < 32000"}, {-1, "Array index must be positive"}};
    for (const auto& c : cases) {
        errors.Reset();
        Stack s;
        s.PushI32(c.index);
        // This break form reaches the index check through the DoPopNull handler, yet pops nothing:
        // the 4-byte index is still needed by the access that follows. The accepted range is 0 to
        // 31999.
        s.Run(DoPopNull, Word(0xFF, 15, 0, 0xFFFF));
        EXPECT_EQ(s.Depth(), 4u) << "the index stays";
        if (c.message == nullptr) EXPECT_EQ(errors.Exits(), 0);
        else EXPECT_NE(errors.LastError().find(c.message), std::string::npos) << c.message;
    }
}

TEST(VmStack, PushDupSwapAndGrow) {
    Stack s;
    // The low 16 bits are a signed immediate: 0xFFFF must push -1, not 65535.
    s.Run(PushI, Word(0x84, VM_INT32, 0, 0xFFFF));
    EXPECT_EQ(s.TopI32(), -1);

    Stack d;  // dup 1 on A (top), B gives A, B, A, B
    d.PushI32(2);  // B
    d.PushI32(1);  // A
    // An operand of n copies n + 1 entries as a block, here two 4-byte entries, so the depth goes
    // from 8 to 16 bytes. The stack grows downwards, so sp + 0 is the top.
    d.Run(DoDup, Word(0x86, VM_INT32, 0, 1));
    ASSERT_EQ(d.Depth(), 16u);
    EXPECT_EQ(vm::ReadI32(d.sp), 1);
    EXPECT_EQ(vm::ReadI32(d.sp + 4), 2);
    EXPECT_EQ(vm::ReadI32(d.sp + 8), 1);
    EXPECT_EQ(vm::ReadI32(d.sp + 12), 2);

    Stack w;  // swap a = 1, b = 2 on values: top-to-bottom A, B, C becomes C, A, B
    w.PushValue(Number(3));  // C
    w.PushValue(Number(2));  // B
    w.PushValue(Number(1));  // A
    // The operand is 0x0121: 0x0100 selects the swap, the low four bits hold a = 1 and the next
    // four b = 2. The two top values go beneath the one value under them, keeping their own order.
    w.Run(DoDup, Word(0x86, VM_VARIABLE, 0, 0x0100 | (2 << 4) | 1));
    EXPECT_EQ(vm::AsValue(w.sp)[0].val, 3.0);
    EXPECT_EQ(vm::AsValue(w.sp)[1].val, 1.0);
    EXPECT_EQ(vm::AsValue(w.sp)[2].val, 2.0);

    Stack p;  // the swap form of pop exchanges the top entry with the n bytes beneath it
    p.PushI32(20);
    p.PushI32(10);
    p.Run(Pop, Word(0x45, VM_IMMEDIATE, VM_INT32, 1));
    EXPECT_EQ(vm::ReadI32(p.sp), 20);
    EXPECT_EQ(vm::ReadI32(p.sp + 4), 10);

    Stack n;  // a string whose table row is 0 pushes a null entry
    uint32_t zero = 0;
    n.Run(Push, Word(0xC0, VM_STRING, 0, 0), &zero);
    EXPECT_EQ(n.Depth(), 4u);
    EXPECT_EQ(vm::PeekString(n.sp), nullptr);
    // dup of a string entry copies the text
    Stack t;
    t.PushString("hey");
    t.Run(DoDup, Word(0x86, VM_STRING, 0, 0));
    // Different pointers mean each entry has its own text, so releasing one cannot leave the other
    // dangling.
    EXPECT_NE(vm::PeekString(t.sp), vm::PeekString(t.sp + 4));
    EXPECT_EQ(t.TakeTopString(), "hey");
    EXPECT_EQ(t.TakeTopString(), "hey");
}

TEST(VmStack, PopToAllIsRefused) {
    ErrorCapture errors;
    Stack s;
    s.PushValue(Number(1));
    uint32_t ref = Ref(100000);
    s.Run(Pop, Word(0x45, VM_VARIABLE, VM_VARIABLE, static_cast<uint16_t>(-3)), &ref);
    EXPECT_NE(errors.LastError().find("Pop :: Execution Error - Variable references invalid object (-3)"),
              std::string::npos);
    // The value is taken off the stack even though the store is refused, so the stack stays
    // balanced after the error.
    EXPECT_EQ(s.Depth(), 0u);
}

TEST(VmBreakpoints, PatchAndRestoreLeaveCodeUnchanged) {
    VM_Init();
    uint32_t code[3] = {0x11111111u, 0x22222222u, 0x33333333u};
    VM_AddBreakpoint(&code[1], 0, nullptr);
    // Adding an address a second time must not take a second row. With two rows, the later one
    // could save the breakpoint word as the original and restore would write that back.
    VM_AddBreakpoint(&code[1], 0, nullptr);
    VM_AddBreakpoint(&code[2], 0, nullptr);
    int used = 0;
    for (const BreakpointRow& row : BreakpointTable) used += row.address != nullptr;
    EXPECT_EQ(used, 2);
    VM_PatchBreakpoints();
    EXPECT_EQ(code[1], VM_BREAKPOINT_WORD);
    EXPECT_EQ(code[0], 0x11111111u);
    VM_RestoreBreakpoints();
    EXPECT_EQ(code[1], 0x22222222u);
    EXPECT_EQ(code[2], 0x33333333u);
    std::vector<uint32_t> many(300, 7u);
    // Empties the table first. The two rows from above would leave room for 254 of the new
    // addresses, and many[255] would not be found.
    VM_Init();
    for (uint32_t& w : many) VM_AddBreakpoint(&w, 0, nullptr);
    EXPECT_EQ(VM_FindBreakpoint(&many[255]) != nullptr, true);
    EXPECT_EQ(VM_FindBreakpoint(&many[256]), nullptr) << "the 257th address is ignored";
    VM_RemoveBreakpoint(&many[0]);
    EXPECT_EQ(VM_FindBreakpoint(&many[0]), nullptr);
    // The rows still point into the local vector, so they are cleared before it goes away.
    VM_Init();
}

}  // namespace

namespace {

TEST(VmStack, ReadingAnUnsetSelfVariableNamesItsIdAndIndex) {
    vardouble::FakeWorld world;
    world.AddObject(0, "obj_a");
    CInstance* self = world.AddInstance(0);
    vardouble::ErrorCapture errors;
    vmtest::Stack s;
    s.vm.self = self;
    uint32_t ref = vmtest::Ref(100003);
    s.Run(Push, vmtest::Word(0xC0, VM_VARIABLE, 0, static_cast<uint16_t>(-1)), &ref);
    // A value is pushed even after the error, so the stack has the 16 bytes the next instruction
    // expects.
    EXPECT_EQ(s.Depth(), 16u);
    const std::string text = errors.LastError();
    EXPECT_NE(text.find("not set before reading it."), std::string::npos) << text;
    EXPECT_NE(text.find("(100003, -2147483648)"), std::string::npos) << text;
    RValue_Free(s.TopValue());
}

}  // namespace

namespace {

TEST(VmStack, MemberReadWalksThePrototypeChain) {
    TKObjectBase* proto = TKObjectBase::Alloc(4, KIND_UNSET, 1);
    TKObjectBase* object = TKObjectBase::Alloc(4, KIND_UNSET, 1);
    object->prototype = proto;
    RValue_SetNumber(TKObjectBase::GetSlot(proto, 2), 17);
    // Variable id 100002 names slot 2: slots are counted from id 100000. The object's own slot 2
    // is still unset here, so the read has to go on to the prototype.
    uint32_t ref = vmtest::Ref(100002);
    // Instance -9 tells the push to take the object from the top of the stack.
    const uint32_t word = vmtest::Word(0xC0, VM_VARIABLE, 0, static_cast<uint16_t>(-9));
    {
        vmtest::Stack s;
        RValue holder = vmtest::Kinded(KIND_OBJECT);
        holder.obj = object;
        s.PushValue(holder);
        s.Run(Push, word, &ref);
        EXPECT_EQ(s.Depth(), 16u) << "the object value is replaced by the result";
        EXPECT_EQ(s.TopValue()->Kind(), static_cast<uint32_t>(KIND_NUMBER));
        EXPECT_EQ(s.TopValue()->val, 17.0);
    }
    {
        RValue_SetNumber(TKObjectBase::GetSlot(object, 2), 5);
        vmtest::Stack s;
        RValue holder = vmtest::Kinded(KIND_OBJECT);
        holder.obj = object;
        s.PushValue(holder);
        s.Run(Push, word, &ref);
        EXPECT_EQ(s.TopValue()->val, 5.0) << "an own slot shadows the prototype's";
    }
    {
        vmtest::Stack s;
        // A member of undefined reads as undefined.
        s.PushValue(vmtest::Kinded(KIND_UNDEFINED));
        s.Run(Push, word, &ref);
        EXPECT_EQ(s.TopValue()->Kind(), static_cast<uint32_t>(KIND_UNDEFINED));
    }
    TKObjectBase::Free(object);
    TKObjectBase::Free(proto);
}

}  // namespace

namespace {

TEST(VmStack, StoresToSelfReadBackAndArrayIndexErrorsAreReported) {
    vardouble::FakeWorld world;
    world.AddObject(0, "obj_a");
    CInstance* self = world.AddInstance(0);
    vardouble::ErrorCapture errors;
    uint32_t ref = vmtest::Ref(100001);
    {
        vmtest::Stack s;  // pop.i.d: the double lies on top of the reference's parts
        s.vm.self = self;
        s.PushF64(2.5);
        s.Run(Pop, vmtest::Word(0x45, VM_INT32, VM_DOUBLE, static_cast<uint16_t>(-1)), &ref);
        EXPECT_EQ(s.Depth(), 0u);
        s.Run(Push, vmtest::Word(0xC0, VM_VARIABLE, 0, static_cast<uint16_t>(-1)), &ref);
        EXPECT_EQ(s.TopValue()->Kind(), static_cast<uint32_t>(KIND_NUMBER));
        EXPECT_EQ(s.TopValue()->val, 2.5);
        EXPECT_EQ(errors.Exits(), 0);
    }
    {
        vmtest::Stack s;  // an indexed read past the end of a one-element array
        s.vm.self = self;
        s.PushValue(vmtest::Number(1));
        // Bit 29 marks the reference as an array access, which makes the instruction take an index
        // from the stack. Variable 100002 is not used before in this test, so the store at index 0
        // creates the array.
        uint32_t indexed = (1u << 29) | 100002;
        // The index is pushed after the value, so it lies on top when the store runs.
        s.PushI32(0);
        s.Run(Pop, vmtest::Word(0x45, VM_VARIABLE, VM_VARIABLE, static_cast<uint16_t>(-1)), &indexed);
        EXPECT_EQ(errors.Exits(), 0);
        s.PushI32(5);
        s.Run(Push, vmtest::Word(0xC0, VM_VARIABLE, 0, static_cast<uint16_t>(-1)), &indexed);
        // The message gives row and column: column 5 of row 0 was asked for, while the array has
        // one row of one element.
        EXPECT_NE(errors.LastError().find("Push :: Execution Error - Variable Index [0,5] out of range [1,1]"),
                  std::string::npos)
            << errors.LastError();
        RValue_Free(s.TopValue());
    }
}

}  // namespace

// ---- The call chain of the allocation log ----

namespace {

// What the built-in saw while bytecode was running. It has to be kept for later, because the chain
// is empty once the run has ended.
struct ChainSeen {
    std::vector<std::string> names;
    std::vector<int> lines;
    void* block = nullptr;
};
ChainSeen g_chain;

// Reads the chain and allocates within the same call, so the chain recorded here and the one in
// the log describe the same point of the program.
void AllocateAndLook(RValue& result, CInstance*, CInstance*, int, RValue*) {
    const char* names[8];
    int lines[8];
    const int n = VM_GetCallChain(names, lines, 8);
    for (int i = 0; i < n; ++i) {
        g_chain.names.push_back(names[i] != nullptr ? names[i] : "<null>");
        g_chain.lines.push_back(lines[i]);
    }
    g_chain.block = MEM_ALLOC(40);
    RValue_SetNumber(&result, 0);
}

// A debug table of (code byte offset, source byte offset) pairs, one per line
// start given as (word index, line number) over a source of numbered lines.
VMBuffer* LineTable(const std::vector<std::pair<int, int>>& wordLines, std::string& source,
                    std::vector<std::vector<uint32_t>>& keep) {
    source.clear();
    std::vector<int> lineStart;
    for (int line = 1; line <= 9; ++line) {
        lineStart.push_back(static_cast<int>(source.size()));
        source += "line " + std::to_string(line) + "\n";
    }
    std::vector<uint32_t> pairs;
    for (const auto& [word, line] : wordLines) {
        pairs.push_back(static_cast<uint32_t>(word * 4));
        // Line numbers start at 1 and must not go beyond 9, the number of lines generated above.
        pairs.push_back(static_cast<uint32_t>(lineStart[static_cast<size_t>(line - 1)]));
    }
    keep.push_back(pairs);
    auto* table = new VMBuffer();
    table->code = keep.back().data();
    table->size = static_cast<int32_t>(keep.back().size() * 4);
    return table;
}

std::vector<uint8_t> ReadAll(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    std::vector<uint8_t> bytes;
    if (f == nullptr) return bytes;
    int c;
    while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
    return bytes;
}

// Reads four bytes with the lowest first; the caller makes sure they are there. The top byte is
// widened to unsigned before its shift, since shifting it as an int could reach the sign bit.
uint32_t U32At(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

}  // namespace

TEST_F(VmExec, AllocationLogNamesTheRunningCodeAndItsCallersWithLines) {
    const int allocId = FindOrAdd("vm_test_alloc_look", AllocateAndLook);
    g_chain = ChainSeen{};
    // script 0: line 1 a push, line 4 the built-in call, line 5 the return
    Asm inner;
    inner.PushImm(2).Popz(VM_INT32);
    inner.Call(allocId, 0).Ret();
    AddScripts({inner.words});
    std::string innerSource, mainSource;
    scripts[0]->code->name = "gml_Script_inner";
    // A call takes two words, the instruction and its function id, so the call at word 2 is
    // followed by the return at word 4.
    scripts[0]->code->debugTable = LineTable({{0, 1}, {2, 4}, {4, 5}}, innerSource, keep);
    // The pointer is taken after LineTable has filled the string, and the string has to stay
    // unchanged until the run is over.
    scripts[0]->code->sourceText = innerSource.c_str();
    // the running code: line 2 a push, line 7 the script call, line 8 the return
    Asm outer;
    outer.PushImm(1).Popz(VM_INT32);
    outer.Call(100000, 0).Ret();
    TestCode code(outer.words, "gml_Object_obj_Step_0");
    code.code->debugTable = LineTable({{0, 2}, {2, 7}, {4, 8}}, mainSource, keep);
    code.code->sourceText = mainSource.c_str();

    char pattern[] = "/tmp/vmchainXXXXXX";
    const int fd = mkstemp(pattern);
    ASSERT_GE(fd, 0);
    // mkstemp is used just for a unique name; the log opens the path itself.
    close(fd);
    const bool wasMain = MemoryManager_IsMainThread();
    MemoryManager_SetMainThread(true);
    MemoryLog_Open(pattern);
    ASSERT_NE(TheMemoryLog, nullptr);
    RValue result;
    RValue_SetUndefined(&result);
    VM_Exec(code.code, nullptr, nullptr, &result, nullptr, 0, nullptr, 0, nullptr);
    void* block = g_chain.block;
    // The log is closed before the file is read back, and before the block is freed.
    MemoryLog_Close();
    MemoryManager_SetMainThread(wasMain);
    MEM_FREE(block);
    // The innermost bytecode comes first. The built-in is not part of the chain, and a calling
    // frame reports the line of its pending call: 4 in the script, 7 in the outer code.
    EXPECT_EQ(g_chain.names, (std::vector<std::string>{"gml_Script_inner", "gml_Object_obj_Step_0"}));
    EXPECT_EQ(g_chain.lines, (std::vector<int>{4, 7}));
    // Outside bytecode the chain is empty.
    const char* names[2];
    int lines[2];
    EXPECT_EQ(VM_GetCallChain(names, lines, 2), 0);

    // The ALLC record of the block: name id of the built-in, then the two pairs.
    const std::vector<uint8_t> bytes = ReadAll(pattern);
    std::remove(pattern);
    std::vector<std::string> nameRecords;
    bool found = false;
    // A record is a 4-byte tag, a 4-byte body length and the body. The position moves on by the
    // length whatever the tag, so kinds not looked at here are skipped.
    for (size_t at = 0; at + 8 <= bytes.size();) {
        const std::string tag(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at) + 4);
        const uint32_t n = U32At(bytes, at + 4);
        ASSERT_LE(at + 8 + n, bytes.size());
        const size_t body = at + 8;
        if (tag == "NAME") nameRecords.emplace_back(bytes.begin() + static_cast<long>(body),
                                                    bytes.begin() + static_cast<long>(body + n));
        // The address field is compared by its low 32 bits.
        if (tag == "ALLC" && U32At(bytes, body + 4) == static_cast<uint32_t>(reinterpret_cast<uintptr_t>(block))) {
            found = true;
            ASSERT_EQ(U32At(bytes, body + 20), 2u);
            // A fixed part of 24 bytes, then 8 bytes (name id, line) for each of the two chain
            // entries: 40 in all.
            ASSERT_EQ(n, 24u + 16u);
            // A name id is the position of its NAME record in the file, so a name must be written
            // before the allocation that uses it. An id without one yet gives "?" and fails the
            // comparison.
            const auto nameOf = [&](uint32_t id) { return id < nameRecords.size() ? nameRecords[id] : "?"; };
            EXPECT_EQ(nameOf(U32At(bytes, body + 16)), "vm_test_alloc_look");
            EXPECT_EQ(nameOf(U32At(bytes, body + 24)), "gml_Script_inner");
            EXPECT_EQ(U32At(bytes, body + 28), 4u);
            EXPECT_EQ(nameOf(U32At(bytes, body + 32)), "gml_Object_obj_Step_0");
            EXPECT_EQ(U32At(bytes, body + 36), 7u);
        }
        at = body + n;
    }
    EXPECT_TRUE(found);
}

namespace {

// Extension calls and the debugger's stops reach the link layer through the
// installed table.
struct LinkCalls {
    int extensionId = -1;
    int extensionArgc = -1;
    double firstArgument = 0;
    int conditions = 0;
    int breaks = 0;
};
// Global because the link table holds plain function pointers: the lambdas put into it cannot
// capture, so they have nowhere else to record.
LinkCalls g_link;

}  // namespace

TEST_F(VmExec, ExtensionCallsAndBreakpointsGoThroughTheInstalledLink) {
    EXPECT_EQ(VmLink->Extension_Call, &Extension_Call);
    EXPECT_EQ(VmLink->Debug_EvaluateCondition, &Debug_EvaluateCondition);
    EXPECT_EQ(VmLink->Debug_BreakLoop, &Debug_BreakLoop);
    EXPECT_EQ(VmLink->TickDebugger, &TickDebugger);
    // Starts from a copy of the installed table, so the entries that are not replaced keep
    // working.
    VmLinkServices fake = *VmLink;
    fake.Extension_Call = [](int id, int argc, RValue* args, RValue* result) {
        g_link.extensionId = id;
        g_link.extensionArgc = argc;
        g_link.firstArgument = args[0].val;
        RValue_SetNumber(result, 31);
        return true;
    };
    fake.Debug_EvaluateCondition = [](const void*, uint32_t) {
        ++g_link.conditions;
        return 0.0;
    };
    fake.Debug_BreakLoop = [](const char*) { ++g_link.breaks; };
    // The table is a local, so it must be taken out again before the test returns.
    const VmLinkServices* previous = VmLinkServices_Install(&fake);
    g_link = {};

    Asm call;
    // The link gets the id relative to the base, so this call arrives as extension 3.
    call.PushImm(6).Conv(VM_INT32, VM_VARIABLE).Call(CALLABLE_EXTENSION_BASE + 3, 1).Ret();
    const double called = Run(call).val;

    // a breakpoint whose condition gives 0 runs on; one without a condition stops
    Asm body;
    body.PushImm(5).Conv(VM_INT32, VM_VARIABLE).Ret();
    TestCode code(body.words);
    // The replaced evaluator ignores these bytes and returns 0; just their presence makes the
    // breakpoint conditional.
    const uint8_t condition[4] = {1, 2, 3, 4};
    const bool savedLayers = ArchiveHasLayers;
    ArchiveHasLayers = true;
    DebuggerConnected = true;
    double results[2] = {0, 0};
    int breaks[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        // Each pass needs a row of its own, since the same address is used twice, with a condition
        // and then without.
        VM_ClearBreakpoints();
        VM_AddBreakpoint(&code.words[0], i == 0 ? sizeof condition : 0, i == 0 ? condition : nullptr);
        VM_PatchBreakpoints();
        RValue result;
        RValue_SetUndefined(&result);
        VM_Exec(code.code, nullptr, nullptr, &result, nullptr, 0, nullptr, 0, nullptr);
        VM_RestoreBreakpoints();
        results[i] = result.val;
        // Copies the running count: 0 after the conditional pass and 1 after the unconditional
        // one. The condition count stays at 1, as the second pass has nothing to evaluate.
        breaks[i] = g_link.breaks;
    }
    VM_ClearBreakpoints();
    DebuggerConnected = false;
    ArchiveHasLayers = savedLayers;
    // Installing returns the table that was in place, which shows that the replaced one was in use
    // up to here.
    EXPECT_EQ(VmLinkServices_Install(nullptr), &fake);
    EXPECT_EQ(VmLink, previous) << "NULL restores the link layer's table";

    EXPECT_EQ(called, 31.0);
    EXPECT_EQ(g_link.extensionId, 3);
    EXPECT_EQ(g_link.extensionArgc, 1);
    EXPECT_EQ(g_link.firstArgument, 6.0);
    EXPECT_EQ(g_link.conditions, 1);
    EXPECT_EQ(breaks[0], 0) << "a false condition does not stop";
    EXPECT_EQ(breaks[1], 1);
    EXPECT_EQ(results[0], 5.0);
    EXPECT_EQ(results[1], 5.0) << "the real instruction runs after the stop";
    EXPECT_EQ(code.words[0], Word(0x84, VM_INT32, 0, 5)) << "the code is left as it was";
}

}  // namespace test_exec
