// CODE, VARI and FUNC at chunk level: counts, records and occurrence chains.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "archive_test_support.h"
#include "runtime/core/archive_view.h"
#include "runtime/core/code.h"
#include "runtime/core/functions.h"
#include "runtime/core/variable_names.h"
#include "runtime/run/archive.h"
#include "tools/archive/archive_builder.h"

namespace test_code_chunks {

using namespace archive;

namespace {

// Walks the chunk list from offset 8, just past the container's own header, stepping over each
// chunk's 8-byte header plus its stated length. The result is the offset of the chunk's id, so
// callers add 8 to reach its data. 0 means absent and cannot be mistaken for a hit, because the
// walk starts at 8.
uint32_t FindChunk(const std::vector<uint8_t>& a, const char* id) {
    for (uint32_t pos = 8; pos + 8 <= a.size(); pos += 8 + Archive_U32(&a[pos + 4]))
        if (std::memcmp(&a[pos], id, 4) == 0) return pos;
    return 0;
}

// Offset of the text's first character in STRG.
uint32_t TextOffset(const std::vector<uint8_t>& a, const std::string& text) {
    const uint32_t strg = FindChunk(a, "STRG") + 8;
    // STRG holds a count, then that many absolute offsets, each leading to a record made of a
    // 32-bit length and the characters.
    for (uint32_t i = 0; i < Archive_U32(&a[strg]); ++i) {
        const uint32_t record = Archive_U32(&a[strg + 4 + 4 * i]);
        // Comparing lengths first keeps a short text such as "hp" from matching the start of a
        // longer one.
        if (Archive_U32(&a[record]) == text.size() && std::memcmp(&a[record + 4], text.data(), text.size()) == 0)
            return record + 4;
    }
    // No text can start at 0, where the container header lies, so 0 serves as "not found".
    return 0;
}

void Put(std::vector<uint8_t>& a, uint32_t pos, uint32_t v) { Archive_PutU32(&a[pos], v); }

// Appends a chunk and fixes the container length; returns the data's offset.
uint32_t AppendChunk(std::vector<uint8_t>& a, const char* id, uint32_t length) {
    const uint32_t pos = static_cast<uint32_t>(a.size());
    // The new bytes are zeroed, so a test need write only the words that matter to it. The resize
    // may move the storage, which is why positions are handed around as offsets and not as
    // pointers.
    a.resize(a.size() + 8 + length, 0);
    std::memcpy(&a[pos], id, 4);
    Put(a, pos + 4, length);
    // The container length leaves out its own 8-byte header, and it has to be renewed after every
    // append.
    Put(a, 4, static_cast<uint32_t>(a.size() - 8));
    return pos + 8;
}

// Only registered by name so that FUNC has something to resolve; the test looks at its index, not
// at a call.
void TestBuiltin(RValue&, CInstance*, CInstance*, int, RValue*) {}

class ArchiveCodeChunks : public ArchiveTest {
protected:
    // The variable names are freed through a call without arguments, so they are shared state that
    // would otherwise reach the next test.
    void TearDown() override {
        Code_Variable_FreeAll();
        ArchiveTest::TearDown();
    }
};

}  // namespace

// Version 15: VARI patches its chains with the variable id (bits 28-31 kept),
// FUNC with the built-in's index; CODE's table is kept for the code objects.
TEST_F(ArchiveCodeChunks, Version15ChainsArePatched) {
    ArchiveContent content;
    content.header.bytecodeVersion = 15;
    // The texts must be in STRG before the build, since the hand-made records below refer to them
    // by offset.
    content.extraStrings = {"hp", "archive_test_fn", "code_a"};
    std::vector<uint8_t> a = BuildArchive(content);
    const uint32_t hp = TextOffset(a, "hp");
    const uint32_t fn = TextOffset(a, "archive_test_fn");
    const uint32_t codeName = TextOffset(a, "code_a");
    ASSERT_NE(hp, 0u);

    // CODE: one entry whose 24 bytes of bytecode follow it.
    const uint32_t code = AppendChunk(a, "CODE", 4 + 4 + 20 + 24);
    Put(a, code, 1);
    Put(a, code + 4, code + 8);
    const uint32_t entry = code + 8;
    Put(a, entry, codeName);
    Put(a, entry + 4, 24);
    Put(a, entry + 12, 8);  // bytecode at entry + 12 + 8
    const uint32_t bytecode = entry + 20;
    // Two occurrences of hp 8 bytes apart, one call of the function.
    Put(a, bytecode + 0, 0x45000000u);
    // The low 28 bits give the distance from this instruction to the next occurrence: 8 bytes,
    // from bytecode + 0 to bytecode + 8. The top nibble 0xA must survive the patch.
    Put(a, bytecode + 4, 0xA0000000u | 8);
    Put(a, bytecode + 8, 0x45000000u);
    // The last link. VARI's count of 2 ends the chain here, so 1234 is never followed, only
    // replaced by the id.
    Put(a, bytecode + 12, 0x50000000u | 1234);
    Put(a, bytecode + 16, 0xD9000000u);
    Put(a, bytecode + 20, 0);

    // Three leading words and one five-word record: name, scope, slot, number of occurrences,
    // address of the first. That makes 32 bytes, the 8 words checked below.
    const uint32_t vari = AppendChunk(a, "VARI", 12 + 20);
    Put(a, vari, 1);
    Put(a, vari + 4, 1);
    Put(a, vari + 8, 0);
    Put(a, vari + 12, hp);
    Put(a, vari + 16, static_cast<uint32_t>(-1));  // self
    Put(a, vari + 20, 0);                          // slot 0
    Put(a, vari + 24, 2);
    Put(a, vari + 28, bytecode);

    // A count, one three-word record (name, occurrences, first occurrence) and a second count,
    // left at zero.
    const uint32_t func = AppendChunk(a, "FUNC", 4 + 12 + 4);
    Put(a, func, 1);
    Put(a, func + 4, fn);
    Put(a, func + 8, 1);
    Put(a, func + 12, bytecode + 16);
    Put(a, func + 16, 0);  // no code-local names

    // The name must be registered before the chunks are read; the index found here is what the
    // call's operand should end up holding.
    Function_Add("archive_test_fn", TestBuiltin, 0);
    int index = -1;
    ASSERT_TRUE(Function_Find("archive_test_fn", &index));

    // Code_Load comes first and patches the variable operands in the buffer itself. From here on
    // the vector must not be resized, as the globals checked below point into it.
    ASSERT_TRUE(Code_Load(a.data(), static_cast<uint32_t>(a.size()))) << Archive_DamageText();
    EXPECT_TRUE(NewBytecodeLayout);
    EXPECT_TRUE(CodeChunkPresent);
    EXPECT_EQ(CodeEntryCount, 1);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(CodeOffsetTable), &a[code + 4]);
    EXPECT_EQ(VariChunkAddress, &a[vari]);
    EXPECT_EQ(VariChunkWords, 8u);
    // The id is taken from the first occurrence, then the second is held against it: both must
    // carry the same id, each with its own top nibble.
    const uint32_t id = Archive_U32(&a[bytecode + 4]) & 0x0FFFFFFFu;
    EXPECT_EQ(Archive_U32(&a[bytecode + 4]), 0xA0000000u | id);
    EXPECT_EQ(Archive_U32(&a[bytecode + 12]), 0x50000000u | id);
    EXPECT_EQ(id, 100000u);

    ASSERT_TRUE(Archive_ProcessChunkList(a.data(), static_cast<uint32_t>(a.size()))) << captured.debug;
    EXPECT_EQ(Archive_U32(&a[bytecode + 20]), static_cast<uint32_t>(index));
    // Only the operand word is patched; the instruction word before it stays as written.
    EXPECT_EQ(Archive_U32(&a[bytecode + 16]), 0xD9000000u);
}

// Before version 15 CODE's words move to the current opcode numbering, the
// comparisons getting their kind; operands are skipped, not translated.
TEST_F(ArchiveCodeChunks, OldBytecodeIsTranslated) {
    ArchiveContent content;
    content.header.bytecodeVersion = 14;
    content.extraStrings = {"code_old"};
    std::vector<uint8_t> a = BuildArchive(content);
    // The older entry record is just a name and a length, 8 bytes, with the bytecode right behind
    // it. Hence b is code + 4 + 4 + 8 = code + 16.
    const uint32_t code = AppendChunk(a, "CODE", 4 + 4 + 8 + 20);
    Put(a, code, 1);
    Put(a, code + 4, code + 8);
    Put(a, code + 8, TextOffset(a, "code_old"));
    Put(a, code + 12, 20);
    const uint32_t b = code + 16;
    // Traced: opcode 18 becomes 21 and the kind goes into bits 8-15, so 0x12000000 turns into
    // 0x15000200.
    Put(a, b + 0, 0x12000000u);                          // old 18: compare kind 2
    Put(a, b + 4, 0x41020000u);                          // old 1 with an int32 operand
    Put(a, b + 8, 0x1F000000u);                          // the operand: left alone
    Put(a, b + 12, (31u << 24) | 0x80000000u | 0x1234);  // old 31, bit 31 kept
    Put(a, b + 16, 0x17000000u);                         // old 23 -> 22

    ASSERT_TRUE(Code_Load(a.data(), static_cast<uint32_t>(a.size())));
    ASSERT_TRUE(Archive_ProcessChunkList(a.data(), static_cast<uint32_t>(a.size()))) << captured.debug;
    EXPECT_EQ(Archive_U32(&a[b + 0]), (21u << 24) | (2u << 8));
    EXPECT_EQ(Archive_U32(&a[b + 4]), 0x45020000u);
    EXPECT_EQ(Archive_U32(&a[b + 8]), 0x1F000000u);
    EXPECT_EQ(Archive_U32(&a[b + 12]), (31u << 24) | 0x80000000u | 0x1234);
    EXPECT_EQ(Archive_U32(&a[b + 16]), 22u << 24);
}

TEST_F(ArchiveCodeChunks, DamagedCodeChunksAreRefused) {
    ArchiveContent content;
    content.header.bytecodeVersion = 15;
    content.extraStrings = {"hp"};
    const std::vector<uint8_t> base = BuildArchive(content);
    {
        std::vector<uint8_t> a = base;
        const uint32_t code = AppendChunk(a, "CODE", 8);
        Put(a, code, 1);
        // An offset this close to the 32-bit limit also tests the bounds arithmetic: adding a
        // 20-byte record to 0xFFFFFFF0 would wrap round to 4.
        Put(a, code + 4, 0xFFFFFFF0u);
        EXPECT_FALSE(Code_Load(a.data(), static_cast<uint32_t>(a.size())));
        EXPECT_NE(std::string(Archive_DamageText()).find("CODE entry"), std::string::npos);
    }
    {
        std::vector<uint8_t> a = base;
        const uint32_t vari = AppendChunk(a, "VARI", 32);
        Put(a, vari, 1);
        Put(a, vari + 4, 1);
        Put(a, vari + 12, TextOffset(a, "hp"));
        Put(a, vari + 16, static_cast<uint32_t>(-1));
        Put(a, vari + 24, 3);
        // The instruction word fills the archive's last four bytes, so its operand would begin
        // exactly at the end. The chain therefore fails at occurrence 0, although the record
        // claims 3.
        Put(a, vari + 28, static_cast<uint32_t>(a.size() - 4));  // the chain leaves the archive
        // Clears what the CODE case left behind, so the damage text checked below belongs to this
        // load.
        Archive_Reset();
        EXPECT_FALSE(Code_Load(a.data(), static_cast<uint32_t>(a.size())));
        EXPECT_NE(std::string(Archive_DamageText()).find("occurrence 0 of hp"), std::string::npos)
            << Archive_DamageText();
    }
}

}  // namespace test_code_chunks
