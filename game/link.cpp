#include "game/link.h"

#include "runtime/core/callstack.h"

#if DRASSEL_EMBEDDED_ARCHIVE
// The ends of the archive that game/embedded_archive.S links in.
extern "C" uint8_t drassel_embedded_archive[];
extern "C" uint8_t drassel_embedded_archive_end[];
#endif

namespace game {

namespace {
// No compiled function or variable name yet: the lists hold only their ends.
VariableRef* g_variableRefs[] = {nullptr};
FunctionRef* g_functionRefs[] = {nullptr};
}  // namespace

void GetCompiledGameLink(GameLinkRecord* record) {
#if DRASSEL_EMBEDDED_ARCHIVE
    record->archive = drassel_embedded_archive;
    record->archiveSize = static_cast<uint32_t>(drassel_embedded_archive_end - drassel_embedded_archive);
#else
    // Built without an archive: the runtime reads "data.win" beside the
    // program or the "-game" file.
    record->archive = nullptr;
    record->archiveSize = 0;
#endif
    record->globalVariableCount = 0;
    record->instanceVariableCount = 0;
    record->compiledFunctionCount = 0;
    record->variableRefs = g_variableRefs;
    record->functionRefs = g_functionRefs;
    record->compiledFunctions = nullptr;
    record->callStackHead = &CallStackHead;
}

}  // namespace game
