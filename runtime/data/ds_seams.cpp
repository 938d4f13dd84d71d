#include "runtime/data/ds_seams.h"

#include "runtime/core/seam.h"
#include "runtime/data/ds_registrars.h"

SEAM_VOID(GC_MarkValue, "GC_MarkValue", (RValue*, uint32_t, uint32_t))

// The stack, queue, priority and grid families.
SEAM_VOID(DsFunctions_AddStack, "DsFunctions_AddStack", ())
SEAM_VOID(DsFunctions_AddQueue, "DsFunctions_AddQueue", ())
SEAM_VOID(DsFunctions_AddPriority, "DsFunctions_AddPriority", ())
SEAM_VOID(DsFunctions_AddGrid, "DsFunctions_AddGrid", ())

SEAM_RESULT(json_object*, JS_ObjectToJson, "JS_ObjectToJson", (const RValue*), nullptr)
