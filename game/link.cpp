#include "game/link.h"

#include <vector>

#include "game/kit/kit.h"
#include "runtime/core/callstack.h"

#if DRASSEL_EMBEDDED_ARCHIVE
// The ends of the archive that game/embedded_archive.S links in.
extern "C" uint8_t drassel_embedded_archive[];
extern "C" uint8_t drassel_embedded_archive_end[];
#endif

namespace game {

namespace {

// The game's own variables with their slot numbers as ids.
VariableRef g_ownVariables[kit::slot::Count] = {
#define VAR(name) {#name, kit::slot::name},
#include "game/kit/variables.def"
#undef VAR
};

// Own variables in slot order, then the built-in names; NULL-terminated.
VariableRef** VariableRefs() {
    static std::vector<VariableRef*> refs = [] {
        std::vector<VariableRef*> list;
        for (VariableRef& v : g_ownVariables) list.push_back(&v);
        for (VariableRef& v : kit::BuiltinVariableRefs) list.push_back(&v);
        list.push_back(nullptr);
        return list;
    }();
    return refs.data();
}

FunctionRef** FunctionRefs() {
    static std::vector<FunctionRef*> refs = [] {
        std::vector<FunctionRef*> list;
        for (FunctionRef& f : kit::BuiltinRefs) list.push_back(&f);
        list.push_back(nullptr);
        return list;
    }();
    return refs.data();
}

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
    const std::vector<ScriptTableEntry>& functions = kit::CompiledFunctions();
    record->globalVariableCount = kit::slot::Count;
    record->instanceVariableCount = kit::slot::Count;
    record->compiledFunctionCount = static_cast<int32_t>(functions.size());
    record->variableRefs = VariableRefs();
    record->functionRefs = FunctionRefs();
    record->compiledFunctions = functions.empty() ? nullptr : functions.data();
    record->callStackHead = &CallStackHead;
}

}  // namespace game
