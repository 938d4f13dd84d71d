// Argument getters of the built-ins.
#include "runtime/core/argget.h"

#include <cmath>

#include "runtime/core/error.h"
#include "runtime/core/functions.h"
#include "runtime/core/script_object_services.h"

namespace {

const char* CurrentFunctionName() {
    return CurrentFunction != nullptr ? CurrentFunction->name : "";
}

void ReportBadArgument(const char* format, const RValue* args, int index) {
    Error_Runtime(format, CurrentFunctionName(), index + 1, KindName(&args[index]));
}

// Truncation toward zero with the x86 rule for values out of range (and NaN):
// the "integer indefinite" 0x80000000 / 0x8000000000000000.
int32_t TruncateToInt32(double d) {
    if (d > -2147483649.0 && d < 2147483648.0) return static_cast<int32_t>(d);
    return INT32_MIN;
}

int64_t TruncateToInt64(double d) {
    if (d >= -9223372036854775808.0 && d < 9223372036854775808.0) return static_cast<int64_t>(d);
    return INT64_MIN;
}

// A string or object argument read as a number; NaN when it gives none.
double ConvertToNumber(const RValue* arg) {
    RValue tmp;
    RValue_SetNumber(&tmp, NAN);
    ScriptObjectRuntime->toNumber(&tmp, arg);
    double d = tmp.Kind() == KIND_NUMBER ? tmp.val : NAN;
    if (RValue_HoldsReference(&tmp)) RValue_Free(&tmp);
    return d;
}

double FiniteOrZero(double d) { return std::isfinite(d) ? d : 0.0; }

}  // namespace

double TKGetReal(const RValue* args, int index) {
    const RValue* arg = &args[index];
    switch (arg->Kind()) {
        case KIND_NUMBER:
        case KIND_BOOL: return FiniteOrZero(arg->val);
        case KIND_STRING:
        case KIND_OBJECT: return FiniteOrZero(ConvertToNumber(arg));
        case KIND_INT32: return static_cast<double>(arg->v32);
        case KIND_INT64: return static_cast<double>(arg->v64);
        default:
            ReportBadArgument("%s argument %d incorrect type (%s) expecting a Number (TKGR)", args, index);
            return 0.0;
    }
}

float TKGetFloat(const RValue* args, int index) {
    const RValue* arg = &args[index];
    switch (arg->Kind()) {
        case KIND_NUMBER:
        case KIND_BOOL: {
            double d = arg->val;
            if (!std::isfinite(d)) return 0.0f;
            // Values beyond the float range round to infinity, as the hardware does.
            if (d >= 3.4028235677973366e38) return INFINITY;
            if (d <= -3.4028235677973366e38) return -INFINITY;
            return static_cast<float>(d);
        }
        case KIND_INT32: return static_cast<float>(arg->v32);
        case KIND_INT64: return static_cast<float>(static_cast<double>(arg->v64));
        default:
            ReportBadArgument("%s argument %d incorrect type (%s) expecting a Number (TKGF)", args, index);
            return 0.0f;
    }
}

int32_t TKGetInt32(const RValue* args, int index) {
    const RValue* arg = &args[index];
    double d;
    switch (arg->Kind()) {
        case KIND_NUMBER:
        case KIND_BOOL: d = arg->val; break;
        case KIND_STRING:
        case KIND_OBJECT: d = ConvertToNumber(arg); break;
        case KIND_INT32: return arg->v32;
        case KIND_INT64: return static_cast<int32_t>(static_cast<uint32_t>(arg->v64));
        default:
            ReportBadArgument("%s argument %d incorrect type (%s) expecting a Number (TKGI32)", args, index);
            return 0;
    }
    if (!std::isfinite(d)) return 0;
    return TruncateToInt32(d);
}

uint32_t TKGetUint32(const RValue* args, int index) {
    const RValue* arg = &args[index];
    double d;
    switch (arg->Kind()) {
        case KIND_NUMBER:
        case KIND_BOOL: d = arg->val; break;
        case KIND_STRING:
        case KIND_OBJECT: d = ConvertToNumber(arg); break;
        case KIND_INT32: return static_cast<uint32_t>(arg->v32);
        case KIND_INT64: return static_cast<uint32_t>(arg->v64);
        default:
            ReportBadArgument("%s argument %d incorrect type (%s) expecting a Number (TKGU32)", args, index);
            return 0;
    }
    if (!std::isfinite(d)) return 0;
    return static_cast<uint32_t>(static_cast<uint64_t>(TruncateToInt64(d)));
}

int64_t TKGetInt64(const RValue* args, int index) {
    const RValue* arg = &args[index];
    double d;
    switch (arg->Kind()) {
        case KIND_NUMBER:
        case KIND_BOOL: d = arg->val; break;
        case KIND_STRING:
        case KIND_OBJECT: d = ConvertToNumber(arg); break;
        case KIND_INT32: return static_cast<int64_t>(arg->v32);
        case KIND_INT64: return arg->v64;
        default:
            ReportBadArgument("%s argument %d incorrect type (%s) expecting a Number", args, index);
            return 0;
    }
    if (!std::isfinite(d)) return 0;
    return TruncateToInt64(d);
}

bool TKGetBool(const RValue* args, int index) {
    const RValue* arg = &args[index];
    switch (arg->Kind()) {
        case KIND_NUMBER: return arg->val > 0.5;
        case KIND_BOOL: return arg->val != 0.0;
        case KIND_INT32: return arg->v32 > 0;
        case KIND_INT64: return arg->v64 > 0;
        default:
            ReportBadArgument("%s argument %d incorrect type (%s) expecting a Number (TKGB)", args, index);
            return false;
    }
}

int32_t TKGetPtrOrInt(const RValue* args, int index) {
    const RValue* arg = &args[index];
    switch (arg->Kind()) {
        case KIND_NUMBER: return TruncateToInt32(arg->val);
        case KIND_INT32: return arg->v32;
        case KIND_INT64: return static_cast<int32_t>(static_cast<uint32_t>(arg->v64));
        case KIND_PTR: return static_cast<int32_t>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(arg->ptr)));
        default:
            ReportBadArgument("%s argument %d incorrect type (%s) expecting a Number or Pointer", args, index);
            return -1;
    }
}

const char* TKGetString(const RValue* args, int index) {
    const RValue* arg = &args[index];
    switch (arg->Kind()) {
        case KIND_STRING: return RValue_GetCString(arg);
        case KIND_OBJECT: return nullptr;
        default:
            ReportBadArgument("%s argument %d incorrect type (%s) expecting a String (TKGS)", args, index);
            return nullptr;
    }
}
