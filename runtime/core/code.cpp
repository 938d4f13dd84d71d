/*
 * Turns code indices into runnable objects and runs them. In a compiled game an index picks a row
 * of CompiledFunctionTable; otherwise the object's buffer points straight into the loaded archive,
 * with optional source text and line tables from the debug file. The run mode flags, archive
 * pointers and offset tables are shared globals that must be set before an object is built,
 * because the CCode constructor reads them at once. Code_Execute then takes the compiled function
 * or the bytecode machine, and its two wrappers differ in how they treat a failed run.
 */
#include "runtime/core/code.h"

#include <cstring>

#include "runtime/core/error.h"
#include "runtime/core/error_report.h"
#include "runtime/core/functions.h"
#include "runtime/core/seams.h"
#include "runtime/core/strings.h"

bool ScriptObjectMode = false;
bool CodeChunkPresent = false;
bool NewBytecodeLayout = false;
int32_t CodeEntryCount = 0;
bool CodeExecutionEnabled = true;

const ScriptTableEntry* CompiledFunctionTable = nullptr;
int32_t CompiledFunctionCount = 0;

const uint8_t* CodeArchive = nullptr;
uint32_t CodeArchiveSize = 0;
const uint32_t* CodeOffsetTable = nullptr;
const uint8_t* DebugFileData = nullptr;
uint32_t DebugFileSize = 0;
const uint32_t* DebugSourceTable = nullptr;
int32_t DebugSourceTableCount = 0;
const uint32_t* DebugLineTable = nullptr;
int32_t DebugLineTableCount = 0;

CCode* CodeObjectList = nullptr;
int32_t CodeObjectCount = 0;
CodeTableType CodeTable = {0, 0, nullptr};
RefString* LastErrorText = nullptr;

namespace {

// Operand bytes by the first type field.
constexpr int OPERAND_SIZE[16] = {8, 4, 4, 8, 4, 4, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0};

// Set in an instruction word when operand bytes follow it; their number comes from OPERAND_SIZE.
constexpr uint32_t OPERAND_BIT = 1u << 30;
constexpr int SLOT_POP = 5;
constexpr int SLOT_CONV = 7;
constexpr int SLOT_CALL = 25;
constexpr int TYPE_INT32 = 2;
constexpr int TYPE_VARIABLE = 5;
constexpr int16_t SCOPE_LOCAL = -7;

// Copies the bytes, since an offset from the file need not be aligned for a 32-bit read.
uint32_t ReadWord(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

bool InArchive(uint64_t offset, uint64_t length) {
    // The length is compared with what remains, so no sum can overflow. With a size of 100, offset
    // 96 and length 4 pass, while offset 101 fails before the subtraction could wrap.
    return CodeArchive != nullptr && offset <= CodeArchiveSize && length <= CodeArchiveSize - offset;
}

bool InDebugFile(uint64_t offset, uint64_t length) {
    return DebugFileData != nullptr && offset <= DebugFileSize && length <= DebugFileSize - offset;
}

// The archive text at the offset when it ends inside the archive, else NULL.
const char* ArchiveText(uint32_t offset) {
    // Offset 0 stands for no text.
    if (offset == 0 || !InArchive(offset, 1)) return nullptr;
    if (std::memchr(CodeArchive + offset, 0, CodeArchiveSize - offset) == nullptr) return nullptr;
    return reinterpret_cast<const char*>(CodeArchive + offset);
}

// The whole instruction in bytes: 4 without the operand bit, 12 with it and a first type of 0, 8
// with a first type of 2.
int InstructionLength(uint32_t word) {
    return 4 + ((word & OPERAND_BIT) != 0 ? OPERAND_SIZE[(word >> 16) & 15] : 0);
}

// Picks a specialised handler where the word alone, or the word and its operand, settles the case,
// so that the choice is made once and not at every run. Everything else gets the general handler
// of its slot.
VMHandler ChooseHandler(uint32_t word, const uint32_t* operand, bool hasOperand) {
    int slot = static_cast<int>((word >> 24) & 31);
    int type1 = static_cast<int>((word >> 16) & 15);
    int type2 = static_cast<int>((word >> 20) & 15);
    if (slot == SLOT_POP && type1 == TYPE_VARIABLE && type2 == TYPE_VARIABLE &&
        static_cast<int16_t>(word & 0xFFFF) == SCOPE_LOCAL && (word & OPERAND_BIT) != 0)
        return BytecodeMachine->popLocal;
    // 0x52 is both type fields at once: first type 2 (int32), second type 5 (variable).
    if (slot == SLOT_CONV && ((word >> 8) & 15) == 0 && ((word >> 16) & 0xFF) == 0x52)
        return BytecodeMachine->convInt32ToVariable;
    // The operand is the callee's id, and its range picks the handler: below CALLABLE_SCRIPT_BASE
    // a builtin, below CALLABLE_SCRIPT_EXECUTE a script, from there on the general call.
    if (slot == SLOT_CALL && type1 == TYPE_INT32 && hasOperand) {
        int32_t id = static_cast<int32_t>(*operand);
        if (id < CALLABLE_SCRIPT_BASE) return BytecodeMachine->callBuiltinFast;
        if (id < CALLABLE_SCRIPT_EXECUTE) return BytecodeMachine->callScriptFast;
        return BytecodeMachine->call;
    }
    return BytecodeMachine->opcodeTable[slot];
}

// Builds the bytecode buffers of a code object from its CODE entry.
void LoadBytecodeEntry(CCode* c, int index) {
    if (CodeOffsetTable == nullptr) return;
    uint32_t entry = CodeOffsetTable[index];
    uint32_t header = NewBytecodeLayout ? 20 : 8;
    // On this return or the later one the object keeps a null buffer, which Code_Execute passes
    // over as nothing to run.
    if (!InArchive(entry, header)) {
        Error_Runtime("Code entry %d lies outside the archive", index);
        return;
    }
    const uint8_t* p = CodeArchive + entry;
    c->name = ArchiveText(ReadWord(p));
    uint32_t length = ReadWord(p + 4);
    uint16_t localCount;
    uint16_t argumentCount;
    std::memcpy(&localCount, p + 8, 2);
    std::memcpy(&argumentCount, p + 10, 2);
    uint64_t codeStart;
    if (NewBytecodeLayout) {
        int32_t relative;
        std::memcpy(&relative, p + 12, 4);
        // The offset is signed and counts from its own field, 12 bytes into the entry: an entry at
        // 1000 with -200 has its code at 812.
        codeStart = static_cast<uint64_t>(static_cast<int64_t>(entry) + 12 + relative);
        c->codeOffset = static_cast<int32_t>(ReadWord(p + 16));
        c->locals = localCount;
        c->arguments = argumentCount;
    } else {
        codeStart = entry + 8u;
    }
    // The length must be whole 32-bit words and fit the signed size field of the buffer.
    if (static_cast<int64_t>(codeStart) < 0 || !InArchive(codeStart, length) || (length & 3) != 0 ||
        length > 0x7FFFFFFFu) {
        Error_Runtime("Code entry %d lies outside the archive", index);
        return;
    }
    VMBuffer* buffer = new VMBuffer();
    buffer->size = static_cast<int32_t>(length);
    buffer->locals = localCount;
    buffer->arguments = argumentCount;
    // The words are borrowed from the archive: ownsCode stays false, and the archive must outlive
    // the buffer.
    buffer->code = reinterpret_cast<uint32_t*>(const_cast<uint8_t*>(CodeArchive + codeStart));
    c->code = buffer;

    if (DebugSourceTable != nullptr) {
        // With a source table present, a missing or unusable row gives NULL and not the default
        // empty text.
        c->sourceText = nullptr;
        if (index < DebugSourceTableCount) {
            uint32_t row = DebugSourceTable[index];
            if (row != 0 && InDebugFile(row, 4)) {
                uint32_t textOffset = ReadWord(DebugFileData + row);
                if (textOffset != 0 && InDebugFile(textOffset, 1) &&
                    std::memchr(DebugFileData + textOffset, 0, DebugFileSize - textOffset) != nullptr)
                    c->sourceText = reinterpret_cast<const char*>(DebugFileData + textOffset);
            }
        }
    }
    if (DebugLineTable != nullptr && index < DebugLineTableCount) {
        uint32_t row = DebugLineTable[index];
        if (row != 0 && InDebugFile(row, 4)) {
            uint32_t words = ReadWord(DebugFileData + row);
            // Dividing the remaining bytes avoids an overflow in words * 4. The subtraction cannot
            // wrap, as the row's first four bytes were just found to lie inside the file.
            if (words <= (DebugFileSize - row - 4) / 4) {
                VMBuffer* table = new VMBuffer();
                table->code = reinterpret_cast<uint32_t*>(const_cast<uint8_t*>(DebugFileData + row + 4));
                table->size = static_cast<int32_t>(words * 4);
                c->debugTable = table;
            }
        }
    }
}

const ScriptTableEntry* CompiledEntry(int index) {
    if (CompiledFunctionTable == nullptr || index < 0 || index >= CompiledFunctionCount) return nullptr;
    return &CompiledFunctionTable[index];
}

}  // namespace

// ---- VMBuffer ----

VMBuffer::~VMBuffer() {
    MEM_FREE(handlers);
    MEM_FREE(instructionIndex);
    if (ownsCode) MEM_FREE(code);
}

void VMBuffer::Prepare() {
    // The handler table doubles as the mark that the buffer is already prepared.
    if (handlers != nullptr) return;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(code);
    int count = 0;
    // The first pass only counts instructions, which vary in length, so that the tables can be
    // sized. A tail shorter than one word is not counted.
    for (int offset = 0; offset < size; ++count) {
        if (size - offset < 4) break;
        offset += InstructionLength(ReadWord(bytes + offset));
    }
    // The extra cleared entry is the NULL that ends the table.
    handlers = static_cast<VMHandler*>(MEM_ALLOC_CLEAR(static_cast<uint32_t>(sizeof(VMHandler)) * static_cast<uint32_t>(count + 1)));
    instructionIndex = static_cast<int32_t*>(MEM_ALLOC_CLEAR(static_cast<uint32_t>(sizeof(int32_t)) * static_cast<uint32_t>(size / 4 + 1)));
    int ordinal = 0;
    for (int offset = 0; offset < size && ordinal < count; ++ordinal) {
        uint32_t word = ReadWord(bytes + offset);
        int length = InstructionLength(word);
        // A last instruction whose operand is cut off by the end of the code is given no operand,
        // so ChooseHandler does not read past the buffer.
        bool hasOperand = (word & OPERAND_BIT) != 0 && size - offset >= 8;
        // Only the first word of an instruction gets its ordinal; operand words keep 0.
        // Instructions of 4, 8 and 4 bytes start at words 0, 1 and 3, giving the index 0, 1, 0, 2.
        instructionIndex[offset / 4] = ordinal;
        handlers[ordinal] = ChooseHandler(word, hasOperand ? code + offset / 4 + 1 : nullptr, hasOperand);
        offset += length;
    }
}

// ---- CCode ----

CCode::CCode(int index) : codeIndex(index) {
    if (CompiledCodeFlag) {
        compiledEntry = CompiledEntry(index);
        if (compiledEntry == nullptr && index >= 0)
            Error_Runtime("Code entry %d is not in the compiled function table", index);
        name = compiledEntry != nullptr ? compiledEntry->name : nullptr;
        sourceText = "";
    } else if (index >= 0 && index < CodeEntryCount) {
        LoadBytecodeEntry(this, index);
    }
    // An object made with a negative index stays out of the list, and inList tells the destructor
    // so.
    if (index >= 0) {
        next = CodeObjectList;
        CodeObjectList = this;
        ++CodeObjectCount;
        inList = true;
    }
}

CCode::~CCode() {
    if (inList) {
        // Walks the links themselves and not the objects, so removing the newest object needs no
        // special case.
        CCode** link = &CodeObjectList;
        while (*link != nullptr && *link != this) link = &(*link)->next;
        if (*link == this) {
            *link = next;
            --CodeObjectCount;
        }
    }
    delete code;
    delete debugTable;
}

int32_t Code_Add(int codeIndex) {
    if (CodeTable.count + 1 > CodeTable.capacity) {
        // Grows by about half, 10 to 15 for example. An empty table starts at CodeEntryCount, and
        // if that is 0 too nothing is allocated.
        int32_t capacity = (CodeTable.capacity * 3 + 1) / 2;
        if (capacity == 0) capacity = CodeEntryCount;
        if (capacity < CodeTable.count + 1 && capacity > 0) capacity = CodeTable.count + 1;
        CodeTable.items = capacity > 0 ? static_cast<CCode**>(MEM_REALLOC(CodeTable.items, static_cast<uint32_t>(sizeof(CCode*)) * static_cast<uint32_t>(capacity)))
                                       : CodeTable.items;
        if (CodeTable.items == nullptr) return 0;
        CodeTable.capacity = capacity;
    }
    if (CodeTable.items == nullptr || CodeTable.count >= CodeTable.capacity) return 0;
    // A NULL item still takes up an index. Code_Execute accepts it as code with nothing to do.
    CCode* code = nullptr;
    if (codeIndex != -1 && (CodeChunkPresent || CompiledCodeFlag)) code = new CCode(codeIndex);
    CodeTable.items[CodeTable.count] = code;
    return CodeTable.count++;
}

CCode* Code_GetCode(int tableIndex) {
    if (tableIndex < 0 || tableIndex >= CodeTable.count) return nullptr;
    return CodeTable.items[tableIndex];
}

void Code_FreeTable() {
    // Each deleted object also takes itself off CodeObjectList.
    for (int i = 0; i < CodeTable.count; ++i) delete CodeTable.items[i];
    MEM_FREE(CodeTable.items);
    CodeTable = {0, 0, nullptr};
}

// Returns false only when an error was raised during the run. Disabled execution, a null object
// and empty code all count as success and leave the result untouched.
bool Code_Execute(CInstance* self, CInstance* other, CCode* code, RValue* result, int flag) {
    if (!CodeExecutionEnabled) return true;
    // Cleared so that the return value does not report an error left by an earlier run.
    RuntimeErrorRaised = false;
    if (code == nullptr) return true;
    if (code->compiledEntry != nullptr) {
        // Compiled code is called in its event form, so result and flag play no part in it.
        if (code->compiledEntry->function.event != nullptr) code->compiledEntry->function.event(self, other);
    } else if (code->code != nullptr && code->code->size > 0) {
        if (ProfilerActive) CoreHost->profilerPush(1, code->codeIndex);
        BytecodeMachine->exec(code, self, other, result, nullptr, 0, nullptr, flag, nullptr);
        if (ProfilerActive) CoreHost->profilerPop();
    }
    // An error that did not end the game (a debugger evaluation) leaves the flag set.
    return !RuntimeErrorRaised;
}

bool Code_ExecuteChecked(CInstance* self, CInstance* other, CCode* code, RValue* result, int flag) {
    bool ok = Code_Execute(self, other, code, result, flag);
    if (!ok) {
        Error_ReportRuntime(LastErrorText != nullptr ? LastErrorText->text : nullptr, false);
        // The error has been reported, so the flag is dropped before the caller goes on.
        RuntimeErrorRaised = false;
    }
    return ok;
}

bool Code_ExecuteForResult(CInstance* self, CInstance* other, CCode* code, RValue* result, int flag) {
    bool ok = Code_Execute(self, other, code, result, flag);
    // Unlike Code_ExecuteChecked, this neither reports the error nor clears RuntimeErrorRaised.
    if (!ok && result != nullptr) RValue_AssignString(result, "ERROR");
    return ok;
}

void Code_Main_Shutdown() {}

// ---- CScript ----

CScript::CScript(const char* scriptName) : name(scriptName) {}

// Frees the code object and the source copy; the name and the compiled entry are borrowed and left
// alone.
CScript::~CScript() {
    delete code;
    code = nullptr;
    MEM_FREE(text);
    text = nullptr;
    codeIndex = -1;
}

// The meaning of the second word depends on CodeChunkPresent and CompiledCodeFlag, which must be
// settled before scripts are loaded. Earlier code and text are freed first, so a script can be
// loaded again.
bool CScript::LoadFromChunk(const uint8_t* entry, const uint8_t*) {
    uint32_t nameOffset = ReadWord(entry);
    uint32_t second = ReadWord(entry + 4);
    name = ArchiveText(nameOffset);
    delete code;
    code = nullptr;
    MEM_FREE(text);
    text = nullptr;
    codeIndex = -1;
    if (!CodeChunkPresent && !CompiledCodeFlag) {
        const char* source = ArchiveText(second);
        if (source != nullptr) text = String_Copy(source);
    } else {
        codeIndex = static_cast<int32_t>(second);
    }
    return true;
}

// Resolves codeIndex into something runnable, and returns false for a script that has only source
// text. In bytecode mode each call replaces the code object, so pointers from GetCode do not
// survive it, and true means that the object was made, not that its entry was readable.
bool CScript::Prepare() {
    if (CompiledCodeFlag) {
        compiledEntry = CompiledEntry(codeIndex);
        return compiledEntry != nullptr;
    }
    if (!CodeChunkPresent) return false;
    delete code;
    code = new CCode(codeIndex);
    return true;
}

const char* CScript::GetText() const { return text != nullptr ? text : ""; }

void CScript_Delete(CScript* script) { delete script; }
