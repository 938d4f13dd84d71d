// A tiny compiled game whose object's create event raises a fatal error: the
// runtime must report where it happened and end the program with the error's code.
#include "runtime/core/callstack.h"
#include "runtime/core/code.h"
#include "runtime/core/error.h"
#include "runtime/run/link_record.h"
#include "runtime/run/runner.h"

namespace {

void obj_fatal_Create(CInstance*, CInstance*) {
    CallStackFrame frame("zdl_Object_obj_fatal_Create_0");
    frame.line = 4;
    Error_Runtime("Unable to find any instance for object index '%d'", 7);
}

const ScriptTableEntry kFunctions[] = {
    {"zdl_Object_obj_fatal_Create_0", {.event = &obj_fatal_Create}},
};
VariableRef* g_variables[] = {nullptr};
FunctionRef* g_functions[] = {nullptr};

// No embedded archive: the program runs the "-game" file.
void Link(GameLinkRecord* record) {
    record->archive = nullptr;
    record->archiveSize = 0;
    record->globalVariableCount = 0;
    record->instanceVariableCount = 0;
    record->compiledFunctionCount = 1;
    record->variableRefs = g_variables;
    record->functionRefs = g_functions;
    record->compiledFunctions = kFunctions;
    record->callStackHead = &CallStackHead;
}

}  // namespace

int main(int argc, char** argv) { return Runner_Main(argc, argv, &Link); }
