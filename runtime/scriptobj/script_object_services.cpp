// The script object operations the value core calls.
#include "runtime/core/script_object_services.h"

#include "runtime/core/owned_table.h"
#include "runtime/scriptobj/js_convert.h"
#include "runtime/scriptobj/js_function.h"
#include "runtime/scriptobj/js_object.h"

namespace {

// Entries are positional and must keep the member order of ScriptObjectServices: two swapped
// entries of the same type would still compile and send calls to the wrong function.
const ScriptObjectServices RuntimeScriptObjectServices = {
    F_JS_ToNumber, JS_GetProperty, JS_IsCallable, JS_Call, JS_CallGetter, JS_CallSetter,
};

}  // namespace

// Points at the built-in table from the start, before any install.
const ScriptObjectServices* ScriptObjectRuntime = &RuntimeScriptObjectServices;

const ScriptObjectServices* ScriptObjectServices_Install(const ScriptObjectServices* services) {
    return OwnedTable_Install(ScriptObjectRuntime, services, RuntimeScriptObjectServices);
}
