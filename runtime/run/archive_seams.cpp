/*
 * Holds the pattern for a weak chunk reader stub that reports its own name as not available and
 * fails.
 */
#include "runtime/run/archive_seams.h"
#include "runtime/core/seam.h"

#include "runtime/core/error.h"

#define CHUNK_READER_SEAM(NAME)                                  \
    ZINDRAL_WEAK bool NAME(uint8_t*, uint32_t, uint8_t*) {       \
        Seam_NotAvailable(#NAME);                                     \
        return false;                                            \
    }
#undef CHUNK_READER_SEAM

