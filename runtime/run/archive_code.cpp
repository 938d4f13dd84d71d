// CODE, VARI and FUNC at chunk level, and the resolution of the compiled
// game's name tables around the chunk walk.
#include <cstdio>
#include <cstring>

#include "runtime/core/archive_view.h"
#include "runtime/core/code.h"
#include "runtime/core/console.h"
#include "runtime/core/error.h"
#include "runtime/core/functions.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/object_base.h"
#include "runtime/core/strings.h"
#include "runtime/core/variable_access.h"
#include "runtime/core/variable_names.h"
#include "runtime/run/archive.h"
#include "runtime/vm/vm_exec.h"
#include "runtime/run/error_report.h"
#include "runtime/run/link_record.h"
#include "runtime/run/run_state.h"

// Turns the code, variable and function chunks of a loaded archive into bytecode that can run from
// the archive's own memory. Code entries are checked and, in the older layout, their opcodes are
// rewritten in place; the variable and function tables then give each name an id and follow a
// chain of instructions, writing that id into each one. NewBytecodeLayout selects the record sizes
// and bit widths throughout, so it must be settled before any chunk is read. Damage makes a reader
// return false, while an unknown name goes through LoadFailure and the loop moves on. A link
// record takes a separate path, which fills the same variable tables from its own reference lists.
GameLinkRecord* GameLink = nullptr;

namespace {

// Bit 30 of an instruction word says that operand bytes follow. Opcode translation keeps bits 29
// to 31, so the flag reads the same before and after it.
constexpr uint32_t OPERAND_BIT = 1u << 30;
// Operand bytes by an instruction's first type (bits 16 to 19).
constexpr uint32_t OPERAND_SIZE[16] = {8, 4, 4, 8, 4, 4, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0};
// Opcodes of bytecode before version 15, by the old opcode in bits 24 to 28.
constexpr uint8_t OLD_OPCODE[32] = {0,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                                    20, 21, 21, 21, 21, 21, 21, 22, 23, 24, 25, 26, 27, 28, 29, 31};
// Old opcodes 17 to 22 all map to this one; the translator keeps them apart by storing 1 to 6 in
// bits 8 to 15.
constexpr uint32_t COMPARE_OPCODE = 21;

// Reads the low bits of v as a signed number and ignores whatever lies above them. With 28 bits,
// 0x0FFFFFF8 becomes 0x07FFFFF8 after the xor, and subtracting 0x08000000 gives -8.
int32_t SignExtend(uint32_t v, int bits) {
    const uint32_t sign = 1u << (bits - 1);
    v &= (sign << 1) - 1;
    return static_cast<int32_t>((v ^ sign) - sign);
}

// A CODE entry: where its header and its bytecode lie.
struct CodeEntry {
    uint32_t offset;
    const char* name;
    uint32_t length;
    uint32_t codeStart;  // archive offset of the bytecode
    // Set from a nonzero last header word; always false in the older layout, whose header has no
    // such word.
    bool shared;         // version 15 on: uses an earlier entry's bytecode
};

// Fills out from the header at an archive offset and accepts the entry only if its bytecode lies
// inside the archive, is a whole number of 4-byte words and starts on a 4-byte boundary. The
// translator relies on the whole-word length. On failure out may be partly filled.
bool ReadCodeEntry(uint32_t index, uint32_t offset, CodeEntry* out) {
    const uint32_t headerSize = NewBytecodeLayout ? 20 : 8;
    const uint8_t* p = Archive_Record(offset, headerSize, "CODE entry");
    if (p == nullptr) return false;
    out->offset = offset;
    if (!Archive_Text(Archive_U32(p), &out->name, "CODE entry name")) return false;
    out->length = Archive_U32(p + 4);
    // In the older layout the bytecode follows the 8-byte header directly. The 64-bit sum keeps a
    // large offset from wrapping round to a small one that would pass the range check.
    int64_t start = int64_t(offset) + 8;
    out->shared = false;
    if (NewBytecodeLayout) {
        // The stored distance is signed and counts from its own field, 12 bytes into the header.
        // An entry at 1000 holding -200 has its code at 812.
        start = int64_t(offset) + 12 + Archive_I32(p + 12);
        out->shared = Archive_U32(p + 16) != 0;
    }
    if (start < 0 || !Archive_RangeOk(uint64_t(start), out->length) || (out->length & 3) != 0 ||
        out->length > 0x7FFFFFFFu) {
        Archive_ReportDamage("CODE entry %u: %u bytes of bytecode do not lie inside the archive", index, out->length);
        return false;
    }
    out->codeStart = static_cast<uint32_t>(start);
    // The code objects read the words in place.
    if ((reinterpret_cast<uintptr_t>(ArchiveBase + out->codeStart) & 3) != 0) {
        Archive_ReportDamage("CODE entry %u: bytecode is not 4-byte aligned", index);
        return false;
    }
    return true;
}

// Translates pre-15 instruction words in place to the current numbering.
bool TranslateOldBytecode(uint32_t index, const CodeEntry& e) {
    uint8_t* code = ArchiveBase + e.codeStart;
    // Steps by whole instructions, not words, so operand data is never mistaken for an opcode. An
    // instruction with type 0 and the operand bit set advances 12 bytes: 4 for itself and 8 for
    // the operand.
    for (uint32_t pos = 0; pos < e.length;) {
        uint32_t word = Archive_U32(code + pos);
        const uint32_t oldOpcode = (word >> 24) & 31;
        const uint32_t opcode = OLD_OPCODE[oldOpcode];
        word = (word & 0xE0FFFFFFu) | (opcode << 24);
        // Moves the kind of comparison out of the opcode before it is lost: old opcode 19 becomes
        // opcode 21 with 3 in bits 8 to 15.
        if (opcode == COMPARE_OPCODE) word = (word & 0xFFFF00FFu) | (((oldOpcode - 16) & 0xFF) << 8);
        Archive_PutU32(code + pos, word);
        const uint32_t operand = (word & OPERAND_BIT) != 0 ? OPERAND_SIZE[(word >> 16) & 15] : 0;
        // The subtraction cannot go below zero, because pos and the length are both multiples of 4
        // and pos is less than the length.
        if (operand > e.length - pos - 4) {
            Archive_ReportDamage("CODE entry %u: instruction at byte %u has its operand past the code's end", index, pos);
            return false;
        }
        pos += 4 + operand;
    }
    return true;
}

// Walks an occurrence chain: each occurrence is an instruction whose second
// word holds the distance to the next one; patch turns the old word into the
// new one and gives the distance.
template <typename Patch>
bool PatchChain(const char* chunk, const char* name, uint32_t occurrences, uint32_t first, Patch patch) {
    // Bounds the loop by the archive size, since a damaged chain may point back at itself, for
    // instance with a distance of 0, and would otherwise run for as long as the count says.
    if (occurrences > ArchiveSize / 8) {
        Archive_ReportDamage("%s: %s has %u occurrences, more than the archive can hold", chunk, name, occurrences);
        return false;
    }
    int64_t pos = first;
    for (uint32_t k = 0; k < occurrences; ++k) {
        // Eight bytes cover the instruction and the word to be patched. The distance after the
        // last occurrence is added but never checked or followed, so it may hold anything.
        if (pos < 0 || !Archive_RangeOk(uint64_t(pos), 8)) {
            Archive_ReportDamage("%s: occurrence %u of %s lies outside the archive", chunk, k, name);
            return false;
        }
        uint8_t* word = ArchiveBase + pos + 4;
        int32_t distance = 0;
        // The patch has to take the distance from the old word, as this write destroys it. With a
        // first occurrence at 1000 and a distance of 24, the word at 1004 is replaced and the next
        // instruction is at 1024.
        Archive_PutU32(word, patch(Archive_U32(word), &distance));
        pos += distance;
    }
    return true;
}

// The format must hold exactly one %s; text beyond 1023 characters is cut. In player mode this
// returns after requesting the end of the game, so callers must be able to carry on with their
// next entry.
void LoadFailure(const char* format, const char* name) {
    char text[1024];
    std::snprintf(text, sizeof(text), format, name);
    Error_ShowMessage(text, true);
    if (PlayerMode)
        Game_RequestEnd();
    else
        Runtime_Exit(1);
}

}  // namespace

// Checks every entry without changing any bytecode, and publishes the table only once all have
// passed, so a damaged chunk leaves the code globals as they were.
bool CODE_ReadTable(uint8_t* data, uint32_t length) {
    uint32_t count;
    const uint8_t* words;
    if (!Archive_ChunkTable(data, length, "CODE", &count, &words)) return false;
    if (count > 0x7FFFFFFFu) {
        Archive_ReportDamage("CODE: count %u is too large", count);
        return false;
    }
    if ((reinterpret_cast<uintptr_t>(words) & 3) != 0) {
        Archive_ReportDamage("CODE: offset table is not 4-byte aligned");
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        CodeEntry e;
        if (!ReadCodeEntry(i, Archive_U32(words + 4 * i), &e)) return false;
    }
    CodeChunkPresent = true;
    CodeEntryCount = static_cast<int32_t>(count);
    // Points into the archive rather than at a copy, so the archive must stay in memory while the
    // table is in use. This is also why the alignment was checked above.
    CodeOffsetTable = reinterpret_cast<const uint32_t*>(words);
    return true;
}

// Must run only once over the same archive bytes in the older layout: translation is in place, and
// a second pass would turn an old 1, already rewritten as 5, into 9.
bool CODE_Load(uint8_t* data, uint32_t length, uint8_t*) {
    uint32_t count;
    const uint8_t* words;
    if (!Archive_ChunkTable(data, length, "CODE", &count, &words)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        CodeEntry e;
        if (!ReadCodeEntry(i, Archive_U32(words + 4 * i), &e)) return false;
        if (NewBytecodeLayout) continue;  // the current numbering already
        if (!TranslateOldBytecode(i, e)) return false;
    }
    return true;
}

bool VARI_Load(uint8_t* data, uint32_t length, uint8_t*) {
    if (NewBytecodeLayout) {
        if (length < 12) {
            Archive_ReportDamage("VARI: chunk of %u bytes has no counts", length);
            return false;
        }
        const int32_t globals = Archive_I32(data);
        int32_t instances = Archive_I32(data + 4);
        const int32_t locals = Archive_I32(data + 8);
        // A stored instance count of 0 is raised to 2 before the tables are sized.
        if (instances == 0) instances = 2;
        if (globals < 0 || instances < 0 || globals > 1000000 || instances > 1000000) {
            Archive_ReportDamage("VARI: variable counts %d and %d are out of range", globals, instances);
            return false;
        }
        // The tables are set up before the loop below adds names to them.
        Code_Variable_Init(globals, instances);
        ReleaseConsole->Output("got %d global variables\n", globals);
        ReleaseConsole->Output("got %d instance variables\n", instances);
        ReleaseConsole->Output("got %d local variables\n", locals);
        MaxLocalVariableCount = locals > 0 ? locals : 0;
        // Length is at least 12 here and pos advances only when 20 bytes remain, so the unsigned
        // difference cannot wrap. A tail shorter than one entry is ignored: a 60-byte chunk has
        // entries at 12 and 32, and its last 8 bytes are skipped.
        for (uint32_t pos = 12; length - pos >= 20; pos += 20) {
            const uint8_t* e = data + pos;
            const char* name;
            if (!Archive_Text(Archive_U32(e), &name, "VARI entry name")) return false;
            if (name == nullptr) {
                Archive_ReportDamage("VARI: entry at byte %u has no name", pos);
                return false;
            }
            const int32_t kind = Archive_I32(e + 4);
            const int32_t slot = Archive_I32(e + 8);
            // A slot of -6 overrides the entry's kind, and -6 is passed as the scope too.
            const int id = Code_Variable_Add(name, slot == -6 ? -6 : kind, slot);
            if (id < 0) {
                LoadFailure("Error on load\nUnable to find variable %s\n", name);
                continue;
            }
            // The low 28 bits carry the distance and then the id; the top 4 bits of the word are
            // kept.
            if (!PatchChain("VARI", name, Archive_U32(e + 12), Archive_U32(e + 16), [id](uint32_t old, int32_t* next) {
                    *next = SignExtend(old, 28);
                    return (old & 0xF0000000u) | (static_cast<uint32_t>(id) & 0x0FFFFFFFu);
                }))
                return false;
        }
        return true;
    }
    // The older layout has no counts in front and no kind or slot, so entries are 12 bytes from
    // the start and names are looked up instead of added.
    for (uint32_t pos = 0; length - pos >= 12; pos += 12) {
        const uint8_t* e = data + pos;
        const char* name;
        if (!Archive_Text(Archive_U32(e), &name, "VARI entry name")) return false;
        if (name == nullptr) {
            Archive_ReportDamage("VARI: entry at byte %u has no name", pos);
            return false;
        }
        const int id = Code_Variable_FindId(name);
        if (id < 0) {
            LoadFailure("Error on load\nUnable to find variable %s\n", name);
            continue;
        }
        // Distances here are 29 bits wide, one more than in the newer layout, though the id still
        // fills 28.
        if (!PatchChain("VARI", name, Archive_U32(e + 4), Archive_U32(e + 8), [id](uint32_t old, int32_t* next) {
                *next = SignExtend(old, 29);
                return (old & 0xF0000000u) | (static_cast<uint32_t>(id) & 0x0FFFFFFFu);
            }))
            return false;
    }
    return true;
}

bool FUNC_Load(uint8_t* data, uint32_t length, uint8_t*) {
    uint32_t count;
    uint32_t pos = 0;
    if (NewBytecodeLayout) {
        if (length < 4) {
            Archive_ReportDamage("FUNC: chunk of %u bytes has no count", length);
            return false;
        }
        count = Archive_U32(data);
        // Dividing the room left, rather than multiplying the count, keeps a huge count from
        // overflowing past the check.
        if (count > (length - 4) / 12) {
            Archive_ReportDamage("FUNC: count %u runs past the chunk's %u bytes", count, length);
            return false;
        }
        pos = 4;
    } else {
        count = length / 12;
    }
    // pos advances in the loop header so that an entry skipped by continue is still stepped over;
    // after the loop it marks where the local name lists begin.
    for (uint32_t i = 0; i < count; ++i, pos += 12) {
        const uint8_t* e = data + pos;
        const char* name;
        if (!Archive_Text(Archive_U32(e), &name, "FUNC entry name")) return false;
        int index = -1;
        if (name == nullptr || !Function_Find(name, &index)) {
            LoadFailure("Error on load\nUnable to find function %s\n", name != nullptr ? name : "");
            continue;
        }
        // Unlike variables, the whole word is the distance and the index replaces all of it, with
        // no flag bits kept.
        if (!PatchChain("FUNC", name, Archive_U32(e + 4), Archive_U32(e + 8), [index](uint32_t old, int32_t* next) {
                *next = static_cast<int32_t>(old);
                return static_cast<uint32_t>(index);
            }))
            return false;
    }
    if (NewBytecodeLayout && !Code_LoadLocalNames(data + pos, length - pos)) {
        Archive_ReportDamage("FUNC: the code-local name lists are damaged");
        return false;
    }
    return true;
}

// Does its work only while GlobalObject is null, so a repeated call changes nothing. Positive
// counts in the record replace the current ones.
void LinkRecord_PrepareVariables() {
    if (GameLink == nullptr || GlobalObject != nullptr) return;
    int globals = GlobalVariableCount;
    int instances = InstanceVariableCount;
    if (GameLink->globalVariableCount > 0) globals = GameLink->globalVariableCount;
    if (GameLink->instanceVariableCount > 0) instances = GameLink->instanceVariableCount;
    Code_Variable_Init(globals, instances);
    if (GameLink->variableRefs != nullptr) {
        // The list ends at a null pointer. Both loops below start from its first entry, so
        // position k gives the slot number for instance and global names alike.
        VariableRef** refs = GameLink->variableRefs;
        // Instance names go in the name map too: by-name built-ins find the slots.
        for (int k = 0; k < instances && refs[k] != nullptr; ++k) Code_Variable_Add(refs[k]->name, VARIABLE_SCOPE_SELF, k);
        for (int k = 0; k < globals && refs[k] != nullptr; ++k) {
            GlobalVariableNames.items[k] = String_Copy(refs[k]->name);
            GlobalVariableNames.count = k + 1;
        }
        for (VariableRef** ref = refs; *ref != nullptr; ++ref)
            if ((*ref)->id == -1) (*ref)->id = Variable_BuiltIn_Find((*ref)->name);
    }
    // Sized for the larger of the two counts: 5 instance and 12 global variables give 12 slots.
    GlobalObject = TKObjectBase::Alloc(instances > globals ? instances : globals, KIND_UNSET, 1);
}

// Looks every variable up again by name, overwriting even the built-in ids that
// LinkRecord_PrepareVariables filled in, so it belongs after the names have been registered.
void LinkRecord_ResolveReferences() {
    if (GameLink == nullptr) return;
    if (GameLink->variableRefs != nullptr)
        for (VariableRef** ref = GameLink->variableRefs; *ref != nullptr; ++ref)
            (*ref)->id = Code_Variable_FindId((*ref)->name);
    if (GameLink->functionRefs != nullptr)
        for (FunctionRef** ref = GameLink->functionRefs; *ref != nullptr; ++ref) {
            int index;
            Function_Find((*ref)->name, &index);
            (*ref)->index = index;
        }
}
