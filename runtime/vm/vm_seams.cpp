#include "runtime/core/seam.h"
#include "runtime/vm/vm_services.h"

SEAM_VOID(JS_ThrowTypeError, "JS_ThrowTypeError", (const char*))
SEAM_VOID(JS_ThrowReferenceError, "JS_ThrowReferenceError", (const char*))
SEAM_RESULT(TKObjectBase*, JS_CreateArgumentsObject, "JS_CreateArgumentsObject", (TKObjectBase*, int, RValue*), nullptr)
SEAM_RESULT(double, Debug_EvaluateCondition, "Debug_EvaluateCondition", (const void*, uint32_t), 1.0)
SEAM_RESULT(int, JS_Get, "JS_Get", (TKObjectBase*, RValue*, const char*), 2)
SEAM_VOID(JS_Put, "JS_Put", (TKObjectBase*, const RValue*, const char*, bool))
SEAM_RESULT(bool, JS_CanPut, "JS_CanPut", (TKObjectBase*, const char*), false)
