// Code objects: the handle on one unit of game code (an event, creation code,
// a timeline moment, a script body), run as a compiled function or, in a
// bytecode archive, through the bytecode machine. Also the script record.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/core/memory_manager.h"
#include "runtime/core/rvalue.h"

struct VMExec;

// Compiled functions: events and creation code take (self, other); scripts
// take the full form and return their result.
using EventFunction = void (*)(CInstance* self, CInstance* other);
using ScriptFunction = RValue* (*)(CInstance* self, CInstance* other, RValue* result, int argc, RValue** args);

struct ScriptTableEntry {
    const char* name;
    union {
        EventFunction event;
        ScriptFunction script;
    } function;
};

// A bytecode handler: (instruction word, stack position, operand, context) -> new stack position.
using VMHandler = uint8_t* (*)(uint32_t word, uint8_t* sp, uint32_t* operand, VMExec* vm);

class VMBuffer {
public:
    VMBuffer() = default;
    virtual ~VMBuffer();
    VMBuffer(const VMBuffer&) = delete;
    VMBuffer& operator=(const VMBuffer&) = delete;

    static void* operator new(size_t size) { return MEM_ALLOC_CLEAR(static_cast<uint32_t>(size)); }
    static void operator delete(void* p) { MEM_FREE(p); }

    int32_t size = 0;        // bytes of code
    int32_t locals = 0;
    int32_t arguments = 0;
    uint32_t* code = nullptr;
    VMHandler* handlers = nullptr;          // one per instruction, then NULL
    int32_t* instructionIndex = nullptr;    // per code word: its instruction's ordinal
    bool ownsCode = false;                  // the words are freed with the buffer

    // Builds the handler table and the instruction index once.
    void Prepare();
};

class CCode {
public:
    explicit CCode(int codeIndex);
    virtual ~CCode();
    CCode(const CCode&) = delete;
    CCode& operator=(const CCode&) = delete;

    static void* operator new(size_t size) { return MEM_ALLOC_CLEAR(static_cast<uint32_t>(size)); }
    static void operator delete(void* p) { MEM_FREE(p); }

    CCode* next = nullptr;
    const char* sourceText = "";
    VMBuffer* code = nullptr;
    VMBuffer* debugTable = nullptr;
    const char* name = nullptr;
    int32_t codeIndex = -1;
    const ScriptTableEntry* compiledEntry = nullptr;
    int32_t codeOffset = 0;
    int32_t locals = 0;
    int32_t arguments = 0;
    bool inList = false;
};

class CScript {
public:
    explicit CScript(const char* name);
    virtual ~CScript();
    CScript(const CScript&) = delete;
    CScript& operator=(const CScript&) = delete;

    static void* operator new(size_t size) { return MEM_ALLOC_CLEAR(static_cast<uint32_t>(size)); }
    static void operator delete(void* p) { MEM_FREE(p); }

    CCode* code = nullptr;
    const ScriptTableEntry* compiledEntry = nullptr;
    int32_t codeIndex = -1;   // when the archive has code or the game is compiled
    char* text = nullptr;     // otherwise the script's own copy of its source
    const char* name = nullptr;

    // Reads an SCPT record {u32 name offset, u32 code index or text offset}.
    bool LoadFromChunk(const uint8_t* entry, const uint8_t* ignored);
    bool Prepare();
    CCode* GetCode() const { return code; }
    const char* GetText() const;
};
void CScript_Delete(CScript* script);

// Run mode and load state.
extern bool ScriptObjectMode;
extern bool CodeChunkPresent;
extern bool NewBytecodeLayout;
extern int32_t CodeEntryCount;
extern bool CodeExecutionEnabled;

// The compiled game's function table (from the link record).
extern const ScriptTableEntry* CompiledFunctionTable;
extern int32_t CompiledFunctionCount;

// The archive the code entries point into, and the CODE chunk's offset table
// (CodeEntryCount rows, offsets from the archive's start).
extern const uint8_t* CodeArchive;
extern uint32_t CodeArchiveSize;
extern const uint32_t* CodeOffsetTable;
// The debug file's tables (rows by code index, offsets from the debug file's start).
extern const uint8_t* DebugFileData;
extern uint32_t DebugFileSize;
extern const uint32_t* DebugSourceTable;
extern int32_t DebugSourceTableCount;
extern const uint32_t* DebugLineTable;
extern int32_t DebugLineTableCount;

// Every code object made with an index of 0 or more, newest first.
extern CCode* CodeObjectList;
extern int32_t CodeObjectCount;
// Instance creation and pre-create code of the room templates.
struct CodeTableType {
    int32_t count;
    int32_t capacity;
    CCode** items;
};
extern CodeTableType CodeTable;

// The pending script error text (NULL when none).
extern RefString* LastErrorText;

int32_t Code_Add(int codeIndex);
CCode* Code_GetCode(int tableIndex);
bool Code_Execute(CInstance* self, CInstance* other, CCode* code, RValue* result, int flag);
bool Code_ExecuteChecked(CInstance* self, CInstance* other, CCode* code, RValue* result, int flag);
// Code_Execute; on failure the result becomes the string "ERROR".
bool Code_ExecuteForResult(CInstance* self, CInstance* other, CCode* code, RValue* result, int flag);
void Code_Main_Shutdown();
// Deletes every CodeTable entry and empties the table (a new start cycle).
void Code_FreeTable();

// What the code objects, the variable names and the memory log call of the
// bytecode machine, reached through one table. The table in use by default is
// the machine's own (runtime/vm); a test may install another for a while.
struct BytecodeServices {
    const VMHandler* opcodeTable;  // 32 handlers, one per instruction slot
    VMHandler popLocal;
    VMHandler convInt32ToVariable;
    VMHandler callBuiltinFast;
    VMHandler callScriptFast;
    VMHandler call;
    const char* (*currentCodeName)();
    void (*exec)(CCode* code, CInstance* self, CInstance* other, RValue* result, TKObjectBase* locals, int argc,
                 RValue* args, int flag, TKObjectBase* argumentsObject);
    // The running call chain: the executing code's name and line first, then
    // one entry per call frame, innermost first; at most max entries.
    int (*callChain)(const char** names, int* lines, int max);
};

// Installs a table (NULL restores the machine's); returns the previous.
const BytecodeServices* BytecodeServices_Install(const BytecodeServices* services);
extern const BytecodeServices* BytecodeMachine;
