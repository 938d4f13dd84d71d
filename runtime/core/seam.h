// A seam: a call into a subsystem that is not part of this build yet. Its
// definition is weak, so the subsystem's own definition replaces it (and the
// seam is then deleted); until then every call reports
// "<name>: not available in this build" through the runtime-error entry.
#pragma once

#include "runtime/core/error.h"

#define ZINDRAL_WEAK __attribute__((weak))

inline void Seam_NotAvailable(const char* name) { Error_Runtime("%s: not available in this build", name); }

#define SEAM_VOID(NAME, LABEL, PARAMS) \
    ZINDRAL_WEAK void NAME PARAMS { Seam_NotAvailable(LABEL); }
#define SEAM_RESULT(TYPE, NAME, LABEL, PARAMS, FAIL) \
    ZINDRAL_WEAK TYPE NAME PARAMS {                  \
        Seam_NotAvailable(LABEL);                    \
        return FAIL;                                 \
    }
