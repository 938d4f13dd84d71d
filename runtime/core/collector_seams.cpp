#include "runtime/core/collector.h"
#include "runtime/core/seam.h"

SEAM_VOID(TKObjectBase_MarkReachable, "TKObjectBase::MarkReachable", (TKObjectBase*, uint8_t*, int))
