#include "runtime/core/seams.h"
#include "runtime/core/seam.h"

#include "runtime/core/code.h"
#include "runtime/core/error.h"


void JS_CallGetter(TKObjectBase*, RValue* out, const RValue*) {
    Seam_NotAvailable("JS_CallGetter");
    RValue_Free(out);
}
void JS_CallSetter(TKObjectBase*, const RValue*, const RValue*) { Seam_NotAvailable("JS_CallSetter"); }
TKObjectBase* RValue_NewObject(RValue* v) {
    Seam_NotAvailable("RValue_NewObject");
    RValue_SetUndefined(v);
    return nullptr;
}
void TKObjectBase_AddPtr(TKObjectBase*, const char*, void*, uint32_t) { Seam_NotAvailable("TKObjectBase::AddPtr"); }

// No profiler runs in this build, so no code section is ever opened.
bool ProfilerActive = false;
void Profiler_Push(int, int) { Seam_NotAvailable("CProfiler::Push"); }
void Profiler_Pop() { Seam_NotAvailable("CProfiler::Pop"); }

