#include "game/link.h"

#include "runtime/core/callstack.h"

namespace game {

namespace {
// No compiled function or variable name yet: the lists hold only their ends.
VariableRef* g_variableRefs[] = {nullptr};
FunctionRef* g_functionRefs[] = {nullptr};
}  // namespace

void GetCompiledGameLink(GameLinkRecord* record) {
    // No archive is embedded yet: the runtime reads "data.win" beside the
    // program or the "-game" file.
    record->archive = nullptr;
    record->archiveSize = 0;
    record->globalVariableCount = 0;
    record->instanceVariableCount = 0;
    record->compiledFunctionCount = 0;
    record->variableRefs = g_variableRefs;
    record->functionRefs = g_functionRefs;
    record->compiledFunctions = nullptr;
    record->callStackHead = &CallStackHead;
}

}  // namespace game
