#include "runtime/scriptobj/js_seams.h"
#include "runtime/core/seam.h"

#include "runtime/core/error.h"
#include "runtime/scriptobj/js_array.h"

SEAM_VOID(JS_Array_Put, "JS_Array_Put", (TKObjectBase*, RValue*, const char*))
