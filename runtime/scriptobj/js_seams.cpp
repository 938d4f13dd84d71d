#include "runtime/scriptobj/js_seams.h"

#include "runtime/core/error.h"

namespace {

void NotAvailable(const char* name) { Error_Runtime("%s: not available in this build", name); }

}  // namespace

void JS_GetProperty(TKObjectBase*, RValue* result, const char*) {
    NotAvailable("JS_GetProperty");
    RValue_SetUnset(result);
}

bool JS_IsCallable(const RValue*) {
    NotAvailable("JS_IsCallable");
    return false;
}

int JS_Call(TKObjectBase*, RValue*, const RValue*, int, RValue*) {
    NotAvailable("JS_Call");
    return 1;
}

int JS_Object_DefaultValue(TKObjectBase*, RValue*, int) {
    NotAvailable("JS_Object_DefaultValue");
    return 1;
}
