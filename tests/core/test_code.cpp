/*
 * Runs code entries through their life: adding them to CodeTable, linking CCode objects into a
 * list, executing compiled events, loading script records and preparing bytecode buffers. Compiled
 * tests look entries up in kCompiled, whose events all lead to EventRecorder or are null, while
 * archive tests build a byte image with Archive and point CodeArchive at it. CompiledCodeFlag
 * decides which of the two sources is read, so it must be set before a CCode or CScript is created
 * or loaded. All of this state is global, so CodeTest sets it before a test and resets it
 * afterwards, and ErrorCapture collects what gets reported.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "instance_double.h"
#include "runtime/core/code.h"
#include "runtime/core/error.h"
#include "runtime/core/functions.h"
#include "runtime/vm/vm_exec.h"

namespace test_code {

namespace {

using vardouble::ErrorCapture;

// EventRecorder fills these two pointers. SetUp does not reset them, so they mean something only
// after a call in the same test.
CInstance* g_self = nullptr;
CInstance* g_other = nullptr;
int g_calls = 0;
bool g_raise = false;
void EventRecorder(CInstance* self, CInstance* other) {
    g_self = self;
    g_other = other;
    ++g_calls;
    // What an error during a debugger evaluation leaves behind.
    if (g_raise) RuntimeErrorRaised = true;
}

// The row number is the index that CCode and Code_Add take. The last row has a name but a null
// event, which stands for an entry that is found but has nothing to run.
const ScriptTableEntry kCompiled[] = {
    {"zdl_Object_obj_a_Create_0", {.event = &EventRecorder}},
    {"zdl_Room_rm_intro_Create", {.event = &EventRecorder}},
    {"zdl_Script_walk", {.event = nullptr}},
};

// Saves and restores the code module's globals around each test.
class CodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedCompiled = CompiledCodeFlag;
        CompiledCodeFlag = true;
        CodeChunkPresent = false;
        NewBytecodeLayout = false;
        CodeExecutionEnabled = true;
        CompiledFunctionTable = kCompiled;
        // Must equal the number of rows in kCompiled, because index checks rely on it: index 7 is
        // rejected and 2 is accepted.
        CompiledFunctionCount = 3;
        // Also sets the first allocation of CodeTable, which is why the capacity is 3 after one
        // Code_Add.
        CodeEntryCount = 3;
        g_calls = 0;
        g_raise = false;
        RuntimeErrorRaised = false;
    }
    void TearDown() override {
        // Entries are freed first, while the compiled table they were created from is still
        // installed.
        Code_FreeTable();
        CompiledCodeFlag = savedCompiled;
        CodeChunkPresent = false;
        NewBytecodeLayout = false;
        CodeExecutionEnabled = true;
        CompiledFunctionTable = nullptr;
        CompiledFunctionCount = 0;
        CodeEntryCount = 0;
        CodeArchive = nullptr;
        CodeArchiveSize = 0;
        CodeOffsetTable = nullptr;
        RuntimeErrorRaised = false;
        RefString::Release(LastErrorText);
        // Clearing the pointer after the release keeps the next TearDown from dropping the same
        // reference twice.
        LastErrorText = nullptr;
    }
    // The one global that gets its earlier value back; TearDown sets the others to fixed defaults.
    bool savedCompiled = false;
    ErrorCapture errors;
};

TEST_F(CodeTest, CodeTableIsSizedToTheCodeCountAndKeepsEmptyEntries) {
    EXPECT_EQ(Code_Add(1), 0);
    EXPECT_EQ(CodeTable.capacity, 3);
    // An index of -1 still takes a position, so the entries after it keep their numbers. Reading
    // that position gives null.
    EXPECT_EQ(Code_Add(-1), 1);
    EXPECT_EQ(Code_Add(0), 2);
    EXPECT_EQ(Code_Add(2), 3);
    EXPECT_EQ(CodeTable.capacity, 5);  // (3 * 3 + 1) / 2
    ASSERT_NE(Code_GetCode(0), nullptr);
    // Position 0 was added with compiled index 1, so it carries the name of the second row: table
    // positions and compiled indices are separate numberings.
    EXPECT_STREQ(Code_GetCode(0)->name, "zdl_Room_rm_intro_Create");
    EXPECT_STREQ(Code_GetCode(0)->sourceText, "");
    EXPECT_EQ(Code_GetCode(1), nullptr);
    EXPECT_EQ(Code_GetCode(4), nullptr);
    EXPECT_EQ(Code_GetCode(-1), nullptr);
    EXPECT_EQ(Code_GetCode(CodeTable.count), nullptr);
}

TEST_F(CodeTest, AGameWithoutCodeEntriesAppendsNothing) {
    CodeEntryCount = 0;
    // The 0 returned here is not a usable position, since the count stays 0 and no storage is
    // allocated.
    EXPECT_EQ(Code_Add(0), 0);
    EXPECT_EQ(CodeTable.count, 0);
    EXPECT_EQ(CodeTable.items, nullptr);
}

TEST_F(CodeTest, CodeObjectsJoinAndLeaveTheList) {
    int before = CodeObjectCount;
    CCode* previousHead = CodeObjectList;
    CCode* a = new CCode(0);
    CCode* b = new CCode(1);
    // An object made with index -1 stays out of the list: the head is still b and the count rises
    // by two, not three.
    CCode* none = new CCode(-1);
    EXPECT_EQ(CodeObjectList, b);
    EXPECT_EQ(b->next, a);
    EXPECT_EQ(CodeObjectCount, before + 2);
    // Here a sits between b and the old head, so its removal has to relink b->next instead of
    // moving the head.
    delete a;
    EXPECT_EQ(b->next, previousHead);
    EXPECT_EQ(CodeObjectCount, before + 1);
    delete none;
    delete b;
    EXPECT_EQ(CodeObjectCount, before);
}

TEST_F(CodeTest, ExecuteCallsTheCompiledEventAndLeavesTheResult) {
    CCode code(0);
    // The handler stores these pointers without reading through them, so two distinct addresses
    // are enough to tell self from other.
    CInstance* self = reinterpret_cast<CInstance*>(&code);
    CInstance* other = reinterpret_cast<CInstance*>(&g_calls);
    RValue result;
    // The 17 is put in beforehand to show that an event which writes no result leaves the caller's
    // value alone.
    RValue_SetNumber(&result, 17);
    EXPECT_TRUE(Code_Execute(self, other, &code, &result, 0));
    EXPECT_EQ(g_calls, 1);
    EXPECT_EQ(g_self, self);
    EXPECT_EQ(g_other, other);
    EXPECT_EQ(result.Kind(), KIND_NUMBER);
    EXPECT_DOUBLE_EQ(result.val, 17);

    // With execution switched off the call still reports success, but the handler is not reached
    // and the counter stays at 1.
    CodeExecutionEnabled = false;  // "-oldexec"
    EXPECT_TRUE(Code_Execute(self, other, &code, &result, 0));
    EXPECT_EQ(g_calls, 1);

    // Nothing runnable is a success.
    CodeExecutionEnabled = true;
    CCode empty(2);
    EXPECT_TRUE(Code_Execute(self, other, &empty, &result, 0));
    EXPECT_TRUE(Code_Execute(self, other, nullptr, &result, 0));
}

TEST_F(CodeTest, APendingErrorIsReportedOrTurnsTheResultIntoError) {
    CCode code(0);
    RValue result;
    RValue_SetNumber(&result, 1);
    // The flag has to be raised from inside the event, because one set before the call can be
    // cleared at the start, as the last part of this test shows.
    g_raise = true;
    LastErrorText = new RefString("variable not set before reading it");
    EXPECT_FALSE(Code_ExecuteChecked(nullptr, nullptr, &code, &result, 0));
    // The checked variant consumes the flag: it reports LastErrorText as a non-fatal error,
    // returns false and leaves no error pending for the next run.
    EXPECT_FALSE(RuntimeErrorRaised);
    EXPECT_NE(errors.LastError().find("variable not set before reading it"), std::string::npos);
    EXPECT_EQ(errors.LastError().find("FATAL"), std::string::npos);
    EXPECT_EQ(errors.Exits(), 0);

    // This variant puts the string "ERROR" in place of the number, so the result now holds a
    // string and has to be freed before it is set again.
    EXPECT_FALSE(Code_ExecuteForResult(nullptr, nullptr, &code, &result, 0));
    EXPECT_STREQ(RValue_GetCString(&result), "ERROR");
    g_raise = false;
    RValue_Free(&result);
    RValue_SetNumber(&result, 1);
    RuntimeErrorRaised = true;  // a stale flag is cleared at the start
    EXPECT_TRUE(Code_ExecuteForResult(nullptr, nullptr, &code, &result, 0));
    EXPECT_DOUBLE_EQ(result.val, 1);
    RValue_Free(&result);
}

TEST_F(CodeTest, AnIndexOutsideTheCompiledTableIsReported) {
    // The table has three rows, so 7 is past its end. The object is still constructed, with a null
    // entry, and the exit request is counted by the capture.
    CCode code(7);
    EXPECT_EQ(code.compiledEntry, nullptr);
    EXPECT_EQ(errors.Exits(), 1);
    EXPECT_NE(errors.LastError().find("Code entry 7 is not in the compiled function table"), std::string::npos);
}

// A small archive: texts, SCPT records and CODE entries at known offsets.
struct Archive {
    // The eight leading bytes put the first item at offset 8, so nothing in the archive has offset
    // 0.
    std::vector<uint8_t> bytes = std::vector<uint8_t>(8, 0);
    uint32_t Here() const { return static_cast<uint32_t>(bytes.size()); }
    // Appends the text with its terminator, pads to a multiple of 4 and returns the start offset.
    // For example "scr_walk" at 8 takes 9 bytes, ends at 17 and is padded to 20, where the next
    // item starts.
    uint32_t Text(const char* t) {
        uint32_t at = Here();
        bytes.insert(bytes.end(), t, t + std::strlen(t) + 1);
        while (bytes.size() % 4 != 0) bytes.push_back(0);
        return at;
    }
    // Writes the low byte first: 0x01020304 is stored as 04 03 02 01.
    uint32_t Word(uint32_t w) {
        uint32_t at = Here();
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(w >> (8 * i)));
        return at;
    }
    void Install() {
        // CodeArchive borrows the vector's storage. Appending may move that storage, so Install
        // has to follow the last Text or Word call, and the Archive must outlive the objects that
        // point into it.
        CodeArchive = bytes.data();
        CodeArchiveSize = Here();
    }
};

TEST_F(CodeTest, ScriptRecordsKeepACodeIndexOrTheirSourceText) {
    Archive archive;
    uint32_t name = archive.Text("scr_walk");
    uint32_t source = archive.Text("x += 1;");
    // A record is two words: the offset of the name, then a word whose meaning depends on
    // CompiledCodeFlag.
    uint32_t record = archive.Word(name);
    archive.Word(2);
    archive.Install();
    const uint8_t* entry = archive.bytes.data() + record;

    CScript script("");
    ASSERT_TRUE(script.LoadFromChunk(entry, nullptr));
    EXPECT_STREQ(script.name, "scr_walk");
    EXPECT_EQ(script.codeIndex, 2);
    EXPECT_STREQ(script.GetText(), "");
    ASSERT_TRUE(script.Prepare());
    // Prepare succeeds on finding the row, even though the event in this row is null.
    EXPECT_EQ(script.compiledEntry, &kCompiled[2]);
    EXPECT_EQ(script.GetCode(), nullptr);

    // An archive without code: the second word is the offset of the source text.
    CompiledCodeFlag = false;
    // Overwrites the second word in place. The vector is not resized, so CodeArchive stays valid
    // without a new Install.
    std::memcpy(archive.bytes.data() + record + 4, &source, 4);
    CScript text("");
    ASSERT_TRUE(text.LoadFromChunk(archive.bytes.data() + record, nullptr));
    EXPECT_STREQ(text.GetText(), "x += 1;");
    EXPECT_FALSE(text.Prepare());

    // A code index past the compiled table does not prepare.
    CompiledCodeFlag = true;
    CScript far("");
    uint32_t farIndex = 9;
    std::memcpy(archive.bytes.data() + record + 4, &farIndex, 4);
    far.LoadFromChunk(archive.bytes.data() + record, nullptr);
    EXPECT_FALSE(far.Prepare());
}

// Packs one instruction word: slot and operand flag in the top byte, type2 in bits 20 to 23, type1
// in bits 16 to 19, and low in the rest. Instr(25, 2, 0, true, 1) gives 0x59020001, as 25 | 0x40
// is 0x59. The slot must stay below 0x40 or it would run into the flag.
uint32_t Instr(int slot, int type1, int type2, bool operand, uint16_t low = 0) {
    uint32_t op = static_cast<uint32_t>(slot) | (operand ? 0x40u : 0u);
    return (op << 24) | (static_cast<uint32_t>(type2) << 20) | (static_cast<uint32_t>(type1) << 16) | low;
}

TEST_F(CodeTest, BytecodeEntriesGetBuffersAndPreparedHandlers) {
    CompiledCodeFlag = false;
    CodeChunkPresent = true;
    NewBytecodeLayout = true;
    Archive archive;
    uint32_t name = archive.Text("gml_Script_walk");
    // The code words.
    uint32_t code = archive.Word(Instr(25, 2, 0, true, 1));  // call.i script 0
    archive.Word(100000);
    archive.Word(Instr(25, 2, 0, true, 0));  // call.i built-in 99999
    archive.Word(99999);
    archive.Word(Instr(25, 2, 0, true, 0));  // call.i script_execute
    archive.Word(499999);
    archive.Word(Instr(25, 2, 0, true, 0));  // call.i extension
    archive.Word(500000);
    archive.Word(Instr(5, 5, 5, true, 0xFFF9));  // pop.v.v local
    archive.Word(0);
    archive.Word(Instr(7, 2, 5, false));  // conv.i.v
    archive.Word(Instr(0, 0, 0, true));   // push.d: an 8-byte operand
    archive.Word(0);
    archive.Word(0);
    archive.Word(Instr(12, 0, 0, false));  // add
    uint32_t codeEnd = archive.Here();
    uint32_t entry = archive.Word(name);
    archive.Word(codeEnd - code);
    archive.Word(3 | (1u << 16));  // 3 locals, 1 argument
    // The distance is counted from this word itself, because Here() is read before the word is
    // appended. The code starts at 24 and this word is at 96, so it holds -72.
    archive.Word(static_cast<uint32_t>(static_cast<int32_t>(code) - static_cast<int32_t>(archive.Here())));
    archive.Word(8);
    uint32_t outside = archive.Here() + 1000;
    archive.Install();
    uint32_t offsets[2] = {entry, outside};
    CodeOffsetTable = offsets;
    CodeEntryCount = 2;

    CCode c(0);
    EXPECT_STREQ(c.name, "gml_Script_walk");
    EXPECT_STREQ(c.sourceText, "");
    EXPECT_EQ(c.locals, 3);
    EXPECT_EQ(c.arguments, 1);
    EXPECT_EQ(c.codeOffset, 8);
    ASSERT_NE(c.code, nullptr);
    EXPECT_EQ(c.code->size, static_cast<int32_t>(codeEnd - code));
    // The buffer points straight into the archive instead of holding a copy of the code.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(c.code->code), archive.bytes.data() + code);

    c.code->Prepare();
    VMHandler* h = c.code->handlers;
    ASSERT_NE(h, nullptr);
    // There is one handler per instruction, not per word, and a null entry ends the list.
    std::vector<VMHandler> expected = {VM_CallScriptFast, VM_CallBuiltinFast, DoCall, DoCall, DoPopLocal,
                                       DoConvInt32ToVariable, VM_OpcodeTable[0], VM_OpcodeTable[12], nullptr};
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(h[i], expected[i]) << i;
    // Maps a word position to an instruction number. Four two-word calls put the pop at word 8,
    // instruction 4; push.d fills words 11 to 13, so add is word 14, instruction 7.
    EXPECT_EQ(c.code->instructionIndex[0], 0);
    EXPECT_EQ(c.code->instructionIndex[2], 1);
    EXPECT_EQ(c.code->instructionIndex[8], 4);
    EXPECT_EQ(c.code->instructionIndex[10], 5);
    EXPECT_EQ(c.code->instructionIndex[11], 6);
    EXPECT_EQ(c.code->instructionIndex[14], 7);
    VMHandler* first = c.code->handlers;
    // A second call keeps the existing tables, so pointers into them stay valid.
    c.code->Prepare();
    EXPECT_EQ(c.code->handlers, first);

    // An entry outside the archive gets no buffer and is reported.
    errors.Reset();
    CCode bad(1);
    EXPECT_EQ(bad.code, nullptr);
    EXPECT_NE(errors.LastError().find("Code entry 1 lies outside the archive"), std::string::npos);
}

TEST_F(CodeTest, AnEmptyBufferPreparesOneEntryTables) {
    // Even without code both tables exist: handlers holds just the closing null, and
    // instructionIndex maps position 0 to 0.
    VMBuffer buffer;
    buffer.Prepare();
    ASSERT_NE(buffer.handlers, nullptr);
    EXPECT_EQ(buffer.handlers[0], nullptr);
    ASSERT_NE(buffer.instructionIndex, nullptr);
    EXPECT_EQ(buffer.instructionIndex[0], 0);
}

}  // namespace

}  // namespace test_code
