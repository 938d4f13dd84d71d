#include "runtime/core/seams.h"
#include "runtime/core/seam.h"

#include "runtime/core/code.h"
#include "runtime/core/error.h"


void JS_CallGetter(TKObjectBase*, RValue* out, const RValue*) {
    Seam_NotAvailable("JS_CallGetter");
    RValue_Free(out);
}
void JS_CallSetter(TKObjectBase*, const RValue*, const RValue*) { Seam_NotAvailable("JS_CallSetter"); }
void TKObjectBase_AddPtr(TKObjectBase*, const char*, void*, uint32_t) { Seam_NotAvailable("TKObjectBase::AddPtr"); }

