// Instruction format: type sizes, mnemonics, the older layout's conversion,
// the disassembly and the source-line lookup of the debug table.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/core/console.h"
#include "runtime/core/functions.h"
#include "runtime/core/game_header.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/strings.h"
#include "runtime/core/utf8.h"
#include "runtime/core/variable_names.h"
#include "runtime/vm/vm_exec.h"

// Size of an operand inside the code, not of a stack entry: VM_VARIABLE takes 4 bytes here for its
// reference word but 16 on the stack. Types without operand bytes give 0, VM_IMMEDIATE among them,
// whose number sits in the instruction word.
int VM_TypeSize(int type) {
    switch (type & 15) {
        case VM_DOUBLE:
        case VM_INT64: return 8;
        case VM_FLOAT:
        case VM_INT32:
        case VM_BOOL:
        case VM_VARIABLE:
        case VM_STRING:
        case VM_DEBUG_STRING: return 4;
        default: return 0;
    }
}

// Operand bytes follow only when bit 30 is set. A push of a double (0xC0, type 0) is 4 + 8 = 12
// bytes long; push.i (0x84) has the bit clear and is 4.
int VM_InstructionLength(uint32_t word) {
    return 4 + ((word & VM_OPERAND_BIT) != 0 ? VM_TypeSize(static_cast<int>((word >> 16) & 15)) : 0);
}

// Works on the whole top byte, flag bits included, so one operation can appear twice: 0x99 and
// 0xD9 are both "call" and differ only in the operand bit.
const char* VM_OpcodeName(int opcodeByte) {
    switch (opcodeByte & 0xFF) {
        case 0xC0: return "push";
        case 0x80: return "pushv";
        case 0xC1: return "push.l";
        case 0xC2: return "push.g";
        case 0xC3: return "push.b";
        case 0x84: return "push.i";
        case 0x45: return "pop";
        case 0x05: return "popv";
        case 0x86: return "dup";
        case 0x07: return "conv";
        case 0x08: return "mul";
        case 0x09: return "div";
        case 0x0A: return "rem";
        case 0x0B: return "mod";
        case 0x0C: return "add";
        case 0x0D: return "sub";
        case 0x0E: return "and";
        case 0x0F: return "or";
        case 0x10: return "xor";
        case 0x11: return "neg";
        case 0x12: return "not";
        case 0x13: return "shl";
        case 0x14: return "shr";
        case 0x15: return "set";
        case 0xB6: return "b";
        case 0xB7: return "bt";
        case 0xB8: return "bf";
        case 0x99:
        case 0xD9: return "call";
        case 0xBA: return "pushenv";
        case 0xBB: return "popenv";
        case 0x9C: return "ret";
        case 0x9D: return "exit";
        case 0x9E: return "popz";
        case 0xFF: return "break";
        default: return "unknown";
    }
}

const char* VM_TypeSuffix(int type) {
    static const char* const kSuffix[16] = {".d", ".f", ".i", ".l", ".b", ".v", ".s", ".ds",
                                            "",   "",   "",   "",   "",   "",   "",   ".e"};
    // The mask keeps the index within the 16 entries, whatever the caller passes.
    return kSuffix[type & 15];
}

// Renumbers the low five bits of the opcode byte and keeps the upper three flag bits. Old slots 4
// to 16 move up by four, 17 to 22 all become the one set instruction in slot 21, and 23 to 30 move
// down by one.
uint32_t VM_ConvertOldWord(uint32_t word) {
    uint32_t oldByte = word >> 24;
    uint32_t oldSlot = oldByte & 31;
    uint32_t newSlot;
    if (oldSlot == 0) newSlot = 0;
    else if (oldSlot == 1) newSlot = 5;
    else if (oldSlot == 2) newSlot = 6;
    else if (oldSlot == 3) newSlot = 7;
    else if (oldSlot <= 16) newSlot = oldSlot + 4;
    else if (oldSlot <= 22) newSlot = 21;
    else if (oldSlot <= 30) newSlot = oldSlot - 1;
    else newSlot = 31;
    uint32_t newByte = newSlot | (oldByte & 0xE0);
    uint32_t result = (word & 0x00FFFFFFu) | (newByte << 24);
    // The older layout had one opcode for each comparison, so the kind must move into bits 8 to
    // 15: old byte 0x11 gives 1 (<) and 0x16 gives 6 (>). DoSet reads only the low four bits of
    // it, so flag bits from the old byte don't matter there.
    if (newSlot == 21) result = (result & 0xFFFF00FFu) | (((oldByte - 16) & 0xFF) << 8);
    return result;
}

// Prints one instruction as offset, raw bytes, mnemonic with type suffixes and operand, and
// returns the offset of the next one. The offset counts bytes while code is indexed in words,
// hence the divisions by 4.
int VM_DisassembleInstruction(const char* codeName, const uint32_t* code, int offset, tagIConsole* console) {
    const uint32_t word = code[offset / 4];
    const int length = VM_InstructionLength(word);
    const int opcode = static_cast<int>(word >> 24);
    const int type1 = static_cast<int>((word >> 16) & 15);
    const int type2 = static_cast<int>((word >> 20) & 15);
    console->Output("%08x : ", static_cast<unsigned>(offset));
    // Eight hex digits and " : " fill 11 columns. The longest instruction adds 24 digits and
    // reaches 35, so padding to 36 leaves at least one space.
    int column = 11;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(code) + offset;
    for (int i = 0; i < length; ++i) {
        console->Output("%02x", bytes[i]);
        column += 2;
    }
    for (; column < 36; ++column) console->Output(" ");
    const char* mnemonic = VM_OpcodeName(opcode);
    console->Output("%s", mnemonic);
    column += static_cast<int>(std::strlen(mnemonic));
    // Bits 7 and 5 decide the suffixes: bit 7 alone means one type, as in push; neither means two,
    // as in conv; bit 5 marks instructions printed without a type, such as the branches.
    const bool bit7 = (opcode & 0x80) != 0;
    const bool bit5 = (opcode & 0x20) != 0;
    if (bit7 && !bit5) {
        console->Output("%s", VM_TypeSuffix(type1));
        column += 2;
    } else if (!bit7 && !bit5) {
        console->Output("%s%s", VM_TypeSuffix(type1), VM_TypeSuffix(type2));
        column += 4;
    }
    for (; column < 46; ++column) console->Output(" ");
    if ((word & VM_OPERAND_BIT) != 0) {
        const uint32_t* op = code + offset / 4 + 1;
        switch (type1) {
            case VM_DOUBLE: {
                double d;
                // Code is only known to be aligned to 4 bytes, so 8-byte operands are copied out
                // instead of being read through a cast pointer.
                std::memcpy(&d, op, 8);
                console->Output("%f", d);
                break;
            }
            case VM_FLOAT: {
                float f;
                std::memcpy(&f, op, 4);
                console->Output("%f", static_cast<double>(f));
                break;
            }
            case VM_INT32: {
                int32_t v = static_cast<int32_t>(*op);
                // A call's operand below CALLABLE_SCRIPT_BASE indexes the function table and is
                // shown by name; anything outside these bounds is printed as a number, which also
                // keeps the table access in range.
                if (opcode == 0xD9 && v >= 0 && v < CALLABLE_SCRIPT_BASE && v < FunctionTableCount)
                    console->Output("%s", FunctionTable[v].name);
                else
                    console->Output("%d", v);
                break;
            }
            case VM_INT64: {
                int64_t v;
                std::memcpy(&v, op, 8);
                console->Output("%lld", static_cast<long long>(v));
                break;
            }
            case VM_BOOL: console->Output("%s", *op == 1 ? "true" : "false"); break;
            case VM_VARIABLE: {
                uint32_t ref = *op;
                if ((ref & (1u << 29)) == 0) {
                    console->Output("$unknown$");
                } else {
                    // The scope is the signed low half of the instruction word, with 100000 added
                    // when bit 30 of the reference is set: -5 then becomes 99995.
                    int scope = static_cast<int16_t>(word & 0xFFFF) + (((ref >> 30) & 1) != 0 ? 100000 : 0);
                    const char* name = Code_Variable_GetName(codeName, scope, static_cast<int>(ref & 0x0FFFFFFF));
                    console->Output("$%s$", name != nullptr ? name : "");
                }
                break;
            }
            case VM_STRING: {
                const char* text = Archive_StringTableText(*op);
                console->Output("\"%s\"", text != nullptr ? text : "");
                break;
            }
            case VM_DEBUG_STRING: {
                const char* text = *op < static_cast<uint32_t>(DebugStringTableCount) ? DebugStringTable[*op] : nullptr;
                console->Output("\"%s\"", text != nullptr ? text : "");
                break;
            }
            case VM_IMMEDIATE: console->Output("%d", static_cast<int>(static_cast<int16_t>(word & 0xFFFF))); break;
            default: break;
        }
    } else if (bit5) {
        // Shifting up and back down by 9 sign-extends the 23-bit distance, which counts words from
        // this instruction. At offset 0x20, low bits of 0x7FFFFF mean -1 and print 0x0000001c.
        int32_t branch = static_cast<int32_t>(word << 9) >> 9;
        console->Output("0x%08x", static_cast<unsigned>(offset + branch * 4));
    }
    console->Output("\n");
    return offset + length;
}

void VM_Disassemble(const char* codeName, const VMBuffer* buffer, tagIConsole* console) {
    if (buffer == nullptr || console == nullptr) return;
    // Asks for four remaining bytes, so a cut-off word at the end isn't read. Every step moves on
    // by at least 4 bytes, so the loop ends.
    for (int offset = 0; offset < buffer->size && buffer->size - offset >= 4;)
        offset = VM_DisassembleInstruction(codeName, buffer->code, offset, console);
}

// The table holds pairs of int32, a code offset and a source position, and must be sorted by
// offset. The result is the last pair at or before codeOffset: with offsets 0, 12 and 40, offset
// 20 finds the pair of 12. An offset before the first pair gives null, one past the last pair
// gives the last.
const int32_t* Debug_FindLineEntry(const VMBuffer* table, int codeOffset) {
    if (table == nullptr || table->code == nullptr) return nullptr;
    const int pairs = table->size / 8;
    if (pairs <= 0) return nullptr;
    const int32_t* p = reinterpret_cast<const int32_t*>(table->code);
    for (int i = 0; i < pairs; ++i) {
        if (p[i * 2] > codeOffset) return i == 0 ? nullptr : p + (i - 1) * 2;
    }
    return p + (pairs - 1) * 2;
}

// Walks back from the pair's position and counts line breaks until it meets a "#line name number"
// directive or the start of the source. It gives -1 without a pair or source. The outName is
// written only when a directive is found, so the caller has to set it beforehand.
int Debug_GetLineNumber(const int32_t* pair, const char* source, char** outName) {
    if (pair == nullptr || source == nullptr) return -1;
    const int64_t length = static_cast<int64_t>(std::strlen(source));
    int64_t p = pair[1];
    // A position past the end is moved to the last byte; for an empty source that becomes -1 and
    // is rejected next.
    if (p > length) p = length - 1;
    if (p < 0) return -1;
    int count = 0;
    const char* cursor = source + p;
    for (;;) {
        if (*cursor == '\n') {
            if (std::strncmp(cursor + 1, "#line ", 6) == 0) {
                const char* nameStart = cursor + 7;
                const char* nameEnd = nameStart;
                while (*nameEnd != '\0' && *nameEnd != ' ' && *nameEnd != '\t' && *nameEnd != '\r' && *nameEnd != '\n')
                    ++nameEnd;
                int number = std::atoi(nameEnd);
                if (outName != nullptr) {
                    size_t n = static_cast<size_t>(nameEnd - nameStart);
                    // Copied into its own block with a terminator, since the name isn't terminated
                    // inside the source. The block passes to the caller.
                    char* name = static_cast<char*>(MEM_ALLOC(static_cast<uint32_t>(n + 1)));
                    std::memcpy(name, nameStart, n);
                    name[n] = '\0';
                    *outName = name;
                }
                // For text right below "#line foo 10", the break that ends the directive's line
                // has already made count 1, so the result is 10 - 1 + 1 = 10.
                return number - 1 + count;
            }
            ++count;
        }
        if (cursor == source) break;
        --cursor;
        while (cursor > source && (static_cast<uint8_t>(*cursor) & 0xC0) == 0x80) --cursor;
    }
    return count + 1;
}

// Returns a static buffer that the next call overwrites, so a caller that needs the text for
// longer must copy it.
const char* Debug_GetSourceLine(const int32_t* pair, const char* source) {
    static char line[256];
    if (pair == nullptr || source == nullptr) return "<unknown source line>";
    int p = pair[1];
    const int characters = UTF8_Length(source);
    if (characters < p) p = characters - 1;
    const char* cursor = source;
    const char* lineStart = source;
    // Goes forward by whole characters and moves lineStart behind each line break it passes, so it
    // ends at the start of the line that holds the position.
    for (int i = 0; i < p && *cursor != '\0'; ++i) {
        int c = UTF8_DecodeAndAdvance(&cursor);
        if (c == 0) break;
        if (c == '\n') lineStart = cursor;
    }
    size_t filled = 0;
    cursor = lineStart;
    while (*cursor != '\0' && *cursor != '\n') {
        const char* next = cursor;
        UTF8_DecodeAndAdvance(&next);
        size_t n = static_cast<size_t>(next - cursor);
        // Stops before a character that doesn't fit whole, so a long line is never cut inside a
        // UTF-8 sequence; the limit of 255 leaves a byte for the terminator.
        if (filled + n > 255) break;
        std::memcpy(line + filled, cursor, n);
        filled += n;
        cursor = next;
    }
    line[filled] = '\0';
    return line;
}
