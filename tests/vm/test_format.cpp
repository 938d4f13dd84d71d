/*
 * Checks the static side of the VM's instruction format: sizes, lengths, mnemonics, conversion of
 * older words, disassembly text, and the lookup from a code offset to a source line. No
 * instruction is executed; the tests pass hand-built words and small tables to the functions and
 * compare what comes back. Disassembly is collected by a console that keeps appending, so its text
 * is cleared between instructions.
 */
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "runtime/core/console.h"
#include "runtime/core/memory_manager.h"
#include "vm/vm_asm.h"

namespace test_format {

namespace {

using namespace vmtest;

class TextConsole : public tagIConsole {
public:
    std::string text;
    void Output(const char* format, ...) override {
        char buffer[512];
        va_list args;
        va_start(args, format);
        // One call contributes at most 511 characters; output from several calls is joined, so a
        // line printed in parts still compares as one string.
        vsnprintf(buffer, sizeof(buffer), format, args);
        va_end(args);
        text += buffer;
    }
};

TEST(VmFormat, TypeSizesAndInstructionLengths) {
    const int sizes[16] = {8, 4, 4, 8, 4, 4, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int t = 0; t < 16; ++t) {
        EXPECT_EQ(VM_TypeSize(t), sizes[t]) << t;
        EXPECT_EQ(VM_TypeSize(t + 16), sizes[t]) << "only the low 4 bits count";
    }
    // The length is 4 bytes for the word plus, when bit 30 is set, the size of the low type: 4 + 8
    // = 12 for a double. The immediate type has size 0, so its length stays 4 even with the bit
    // set.
    EXPECT_EQ(VM_InstructionLength(Word(0xC0, VM_DOUBLE, 0, 0)), 12);
    EXPECT_EQ(VM_InstructionLength(Word(0xC0, VM_INT64, 0, 0)), 12);
    EXPECT_EQ(VM_InstructionLength(Word(0xC0, VM_DEBUG_STRING, 0, 0)), 8);
    EXPECT_EQ(VM_InstructionLength(Word(0xFF, VM_IMMEDIATE, 0, 0) | VM_OPERAND_BIT), 4);
    EXPECT_EQ(VM_InstructionLength(Word(0x80, VM_DOUBLE, 0, 0)), 4) << "no operand without bit 30";
}

TEST(VmFormat, MnemonicsAndSuffixes) {
    const struct {
        int byte;
        const char* name;
    } cases[] = {{0xC0, "push"}, {0x80, "pushv"}, {0xC1, "push.l"}, {0xC2, "push.g"}, {0xC3, "push.b"},
                 {0x84, "push.i"}, {0x45, "pop"}, {0x05, "popv"}, {0x86, "dup"}, {0x07, "conv"},
                 {0x0B, "mod"}, {0x14, "shr"}, {0x15, "set"}, {0xB6, "b"}, {0xB8, "bf"}, {0x99, "call"},
                 {0xD9, "call"}, {0xBA, "pushenv"}, {0xBB, "popenv"}, {0x9C, "ret"}, {0x9D, "exit"},
                 {0x9E, "popz"}, {0xFF, "break"}, {0x00, "unknown"}, {0x16, "unknown"}, {0xC4, "unknown"}};
    // The name depends on more than the low five bits: 0xB6 is b, while 0x16 with the same low
    // bits is unknown.
    for (const auto& c : cases) EXPECT_STREQ(VM_OpcodeName(c.byte), c.name) << std::hex << c.byte;
    EXPECT_STREQ(VM_TypeSuffix(0), ".d");
    EXPECT_STREQ(VM_TypeSuffix(7), ".ds");
    EXPECT_STREQ(VM_TypeSuffix(9), "");
    EXPECT_STREQ(VM_TypeSuffix(15), ".e");
}

// An old comparison slot becomes set, with kind = slot - 16 stored from bit 8 up: 0x13 is 19,
// which gives 3. The type bits are carried over.
TEST(VmFormat, OlderLayoutWordsConvert) {
    const struct {
        uint32_t oldWord;
        uint32_t newWord;
    } cases[] = {
        {0x13520000u, 0x15520300u},  // old comparison 3 becomes set with kind 3
        {0x11000000u, 0x15000100u},
        {0x16000000u, 0x15000600u},
        {0x41FF0005u, 0x45FF0005u},  // pop with operand: slot 1 -> 5, bit 6 kept
        {0x04000000u, 0x08000000u},  // slot 4 -> 8 (mul)
        {0x10000000u, 0x14000000u},  // slot 16 -> 20
        {0xB7000001u, 0xB6000001u},  // slot 23 -> 22, bits 5 and 7 kept
        {0x1F000000u, 0x1F000000u},
        {0xFF0F0000u, 0xFF0F0000u},
    };
    for (const auto& c : cases) EXPECT_EQ(VM_ConvertOldWord(c.oldWord), c.newWord) << std::hex << c.oldWord;
}

TEST(VmFormat, DisassemblyColumnsOperandsAndBranches) {
    Asm a;
    a.PushImm(-1);                         // 0
    a.Emit(Word(0xC0, VM_BOOL, 0, 0)).Emit(1);  // 4
    // The low 23 bits hold a signed distance in words: (0 - 12) / 4 = -3, or 0x7ffffd, which
    // appears below as fdff7f.
    a.Branch(0xB6, 0);                     // 12: back to 0
    a.Op(0x0C, VM_INT32, VM_DOUBLE);       // 16
    a.Emit(Word(0xC0, VM_VARIABLE, 0, 0)).Emit(5);  // 20: reference without scope bit
    // offset, bytes, spaces to column 36, mnemonic and suffixes, spaces to column 46, operand
    auto line = [](const char* head, const char* mnemonic, const char* operand) {
        // The head must not exceed 36 characters: the subtraction is unsigned, so a longer one
        // would wrap to a huge count and append would throw.
        std::string s = head;
        s.append(36 - s.size(), ' ');
        s += mnemonic;
        s.append(46 - s.size(), ' ');
        return s + operand + "\n";
    };
    TextConsole console;
    int next = VM_DisassembleInstruction("x", a.words.data(), 0, &console);
    EXPECT_EQ(next, 4);
    // Bytes print in memory order, so 0x8402ffff shows as ffff0284. The mnemonic itself is push.i;
    // the second .i is the type suffix.
    EXPECT_EQ(console.text, line("00000000 : ffff0284", "push.i.i", ""));
    console.text.clear();
    EXPECT_EQ(VM_DisassembleInstruction("x", a.words.data(), 4, &console), 12);
    EXPECT_EQ(console.text, line("00000004 : 000004c001000000", "push.b", "true"));
    console.text.clear();
    VM_DisassembleInstruction("x", a.words.data(), 12, &console);
    EXPECT_EQ(console.text, line("0000000c : fdff7fb6", "b", "0x00000000"));
    console.text.clear();
    VM_DisassembleInstruction("x", a.words.data(), 16, &console);
    EXPECT_EQ(console.text, line("00000010 : 0000020c", "add.i.d", ""));
    console.text.clear();
    VM_DisassembleInstruction("x", a.words.data(), 20, &console);
    EXPECT_EQ(console.text, line("00000014 : 000005c005000000", "push.v", "$unknown$"));
}

TEST(VmFormat, LineLookupFollowsPairsAndDirectives) {
    const char* source = "a = 1;\n#line foo 10\nb = 2;\nc = 3;";
    // pairs: offset 8 -> position 0 (line 1), offset 16 -> position 27 (fourth line)
    int32_t pairs[4] = {8, 0, 16, 27};
    VMBuffer table;
    table.code = reinterpret_cast<uint32_t*>(pairs);
    table.size = sizeof(pairs);
    // The lookup returns the last pair whose offset is not above the one asked for, as a pointer
    // into the table: 15 still belongs to 8.
    EXPECT_EQ(Debug_FindLineEntry(&table, 4), nullptr) << "first pair is past the offset";
    EXPECT_EQ(Debug_FindLineEntry(&table, 8), pairs);
    EXPECT_EQ(Debug_FindLineEntry(&table, 15), pairs);
    EXPECT_EQ(Debug_FindLineEntry(&table, 400), pairs + 2);
    EXPECT_EQ(Debug_FindLineEntry(nullptr, 0), nullptr);

    EXPECT_EQ(Debug_GetLineNumber(nullptr, source, nullptr), -1);
    EXPECT_EQ(Debug_GetLineNumber(pairs, source, nullptr), 1);
    char* name = nullptr;
    EXPECT_EQ(Debug_GetLineNumber(pairs + 2, source, &name), 11);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "foo");
    MEM_FREE(name);

    int32_t beyond[2] = {0, 9999};
    EXPECT_EQ(Debug_GetLineNumber(beyond, source, nullptr), 11) << "taken as the last byte";
    EXPECT_STREQ(Debug_GetSourceLine(beyond, source), "c = 3;");
    int32_t negative[2] = {0, -3};
    EXPECT_EQ(Debug_GetLineNumber(negative, source, nullptr), -1);

    EXPECT_STREQ(Debug_GetSourceLine(pairs, source), "a = 1;");
    EXPECT_STREQ(Debug_GetSourceLine(pairs + 2, source), "c = 3;");
    EXPECT_STREQ(Debug_GetSourceLine(nullptr, source), "<unknown source line>");
    // positions count characters for the source line
    int32_t second[2] = {0, 6};
    // Position 6 is the z when each two-byte letter counts once; counted in bytes it would be the
    // first newline and select the line before.
    EXPECT_STREQ(Debug_GetSourceLine(second, "\xc3\xa9\xc3\xa9\xc3\xa9\nxyz\nq"), "xyz");
}

TEST(VmFormat, DirectiveOnTheFirstLineIsNotRecognised) {
    const char* source = "#line bar 50\nx";
    int32_t pair[2] = {0, 13};
    // Position 13 is the x, after one newline; an applied directive would have given 50.
    EXPECT_EQ(Debug_GetLineNumber(pair, source, nullptr), 2);
}

}  // namespace

}  // namespace test_format
