/*
 * Builds a small game in two halves that must agree: archive bytes, and a link record pointing at
 * the compiled functions the archive refers to by number. Both link functions fill the same tables
 * and differ only in whether the record carries an archive. The compiled scripts either raise an
 * error through nested call stack frames or record what they were called with in globals a test
 * can read. Those globals are not reset here, so their call counts add up across runs.
 */
#include "sample_game.h"

#include <cstdio>

#include "runtime/core/callstack.h"
#include "runtime/core/code.h"
#include "runtime/core/error.h"
#include "runtime/core/functions.h"
#include "runtime/core/rvalue.h"
#include "runtime/core/script_table.h"
#include "tools/archive/archive_builder.h"

namespace testgame {

ScriptRecord g_args;
GlobalInitRecord g_globalInit;

namespace {

RValue* scr_fail(CInstance*, CInstance*, RValue* result, int, RValue**) {
    CallStackFrame frame("zdl_Script_scr_fail");
    frame.line = 7;
    Error_Runtime("boom %d", 42);
    return result;
}

RValue* scr_outer(CInstance* self, CInstance* other, RValue* result, int, RValue**) {
    CallStackFrame frame("zdl_Script_scr_outer");
    frame.line = 3;
    return scr_fail(self, other, result, 0, nullptr);
}

RValue* scr_args(CInstance*, CInstance*, RValue* result, int argc, RValue** args) {
    CallStackFrame frame("zdl_Script_scr_args");
    ++g_args.calls;
    g_args.argc = argc;
    g_args.argumentCount = ArgumentCount;
    double sum = 0;
    // An argument that is not a number adds 0, so (2, "a", 3) gives 5.
    for (int i = 0; i < argc; ++i) sum += args[i]->Kind() == KIND_NUMBER ? args[i]->val : 0.0;
    g_args.sum = sum;
    RValue_SetNumber(result, sum);
    return result;
}

// A global initialisation code: runs with the global object as self and other.
void glob_init(CInstance* self, CInstance* other) {
    ++g_globalInit.calls;
    g_globalInit.self = self;
    g_globalInit.other = other;
}

// The order matters: the script entries and globalInitCodes in ArchiveBytes hold positions in this
// table, such as 2 for scr_args and 3 for the initialisation code.
const ScriptTableEntry kFunctions[] = {
    {"zdl_Script_scr_outer", {.script = &scr_outer}},
    {"zdl_Script_scr_fail", {.script = &scr_fail}},
    {"zdl_Script_scr_args", {.script = &scr_args}},
    {"zdl_Global_init", {.event = &glob_init}},
};

VariableRef g_ownVariable = {"test_total", 0};
VariableRef g_lateVariable = {"test_late", -1};
// The list ends at the null entry, as does g_functions.
VariableRef* g_variables[] = {&g_ownVariable, &g_lateVariable, nullptr};
FunctionRef g_maxRef = {"max", -1};
FunctionRef* g_functions[] = {&g_maxRef, nullptr};

// Keeps the linked bytes alive, because the record holds only a raw pointer. Linking again
// replaces them, so a record from an earlier call must no longer be used.
std::vector<uint8_t> g_embedded;

void FillCommon(GameLinkRecord* record) {
    record->globalVariableCount = 1;
    record->instanceVariableCount = 1;
    record->compiledFunctionCount = 4;
    record->variableRefs = g_variables;
    record->functionRefs = g_functions;
    record->compiledFunctions = kFunctions;
    record->callStackHead = &CallStackHead;
}

}  // namespace

std::vector<uint8_t> ArchiveBytes(const std::string& gameName) {
    archive::ArchiveContent content;
    content.header.gameName = gameName;
    content.header.displayName = "Run Test";
    content.header.fileName = "runtest";
    content.header.windowWidth = 320;
    content.header.windowHeight = 240;
    content.header.roomOrder = {0};
    content.scripts.push_back(archive::ScriptContent{"scr_outer", 0});
    // The empty entry takes up slot 1, which puts scr_fail at slot 2 as kScriptFail expects.
    content.scripts.push_back(std::nullopt);
    content.scripts.push_back(archive::ScriptContent{"scr_fail", 1});
    content.scripts.push_back(archive::ScriptContent{"scr_args", 2});
    content.scripts.push_back(archive::ScriptContent{"scr_args", 2});
    content.globalInitCodes = {3};
    return archive::BuildArchive(content);
}

void LinkEmbedded(GameLinkRecord* record) {
    g_embedded = ArchiveBytes();
    record->archive = g_embedded.data();
    record->archiveSize = static_cast<uint32_t>(g_embedded.size());
    FillCommon(record);
}

void LinkWithoutArchive(GameLinkRecord* record) {
    record->archive = nullptr;
    record->archiveSize = 0;
    FillCommon(record);
}

bool WriteArchive(const std::string& path, const std::string& gameName) {
    const std::vector<uint8_t> bytes = ArchiveBytes(gameName);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    std::fclose(f);
    return ok;
}

}  // namespace testgame
