#include "runtime/scriptobj/js_seams.h"
#include "runtime/core/seam.h"

#include "runtime/core/error.h"

void JS_GetProperty(TKObjectBase*, RValue* result, const char*) {
    Seam_NotAvailable("JS_GetProperty");
    RValue_SetUnset(result);
}

bool JS_IsCallable(const RValue*) {
    Seam_NotAvailable("JS_IsCallable");
    return false;
}

int JS_Call(TKObjectBase*, RValue*, const RValue*, int, RValue*) {
    Seam_NotAvailable("JS_Call");
    return 1;
}
