#include "runtime/core/seam.h"
#include "runtime/vm/vm_services.h"

SEAM_RESULT(int, F_JS_ToObject, "F_JS_ToObject", (RValue*, const RValue*), 1)
SEAM_RESULT(int, JS_RelationalCompare, "JS_RelationalCompare", (RValue*, const RValue*, const RValue*, bool), 2)
SEAM_RESULT(int, JS_Equals, "JS_Equals", (RValue*, const RValue*, const RValue*), 2)
SEAM_RESULT(bool, JS_StrictEquals, "JS_StrictEquals", (const RValue*, const RValue*), false)
SEAM_RESULT(double, Debug_EvaluateCondition, "Debug_EvaluateCondition", (const void*, uint32_t), 1.0)
SEAM_RESULT(bool, JS_GetMember, "JS_GetMember", (const RValue*, const RValue*, RValue*), false)
