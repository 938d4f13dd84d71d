#include "runtime/data/ds_seams.h"

#include "runtime/core/seam.h"
#include "runtime/data/ds_registrars.h"

SEAM_VOID(GC_MarkValue, "GC_MarkValue", (RValue*, uint32_t, uint32_t))

// The stack, queue, priority and grid families.
SEAM_VOID(DsFunctions_AddStack, "DsFunctions_AddStack", ())
SEAM_VOID(DsFunctions_AddQueue, "DsFunctions_AddQueue", ())
SEAM_VOID(DsFunctions_AddPriority, "DsFunctions_AddPriority", ())
SEAM_VOID(DsFunctions_AddGrid, "DsFunctions_AddGrid", ())

// The secure map file forms.
#include "runtime/data/ds_builtins.h"
#define DS_SEAM_BUILTIN(NAME, LABEL) \
    SEAM_VOID(NAME, LABEL, (RValue&, CInstance*, CInstance*, int, RValue*))
DS_SEAM_BUILTIN(F_DsMapSecureSave, "ds_map_secure_save")
DS_SEAM_BUILTIN(F_DsMapSecureLoad, "ds_map_secure_load")
DS_SEAM_BUILTIN(F_DsMapSecureLoadBuffer, "ds_map_secure_load_buffer")
DS_SEAM_BUILTIN(F_DsMapSecureSaveBuffer, "ds_map_secure_save_buffer")

SEAM_RESULT(json_object*, JS_ObjectToJson, "JS_ObjectToJson", (const RValue*), nullptr)
