#include "runtime/run/archive_seams.h"
#include "runtime/core/seam.h"

#include "runtime/core/error.h"

ZINDRAL_WEAK void Sound_Free() { Seam_NotAvailable("Sound_Free"); }

ZINDRAL_WEAK void JS_InitStandardObjects() { Seam_NotAvailable("JS_InitStandardObjects"); }
ZINDRAL_WEAK void JS_InitResourceObject() { Seam_NotAvailable("JS_InitResourceObject"); }

#define CHUNK_READER_SEAM(NAME)                                  \
    ZINDRAL_WEAK bool NAME(uint8_t*, uint32_t, uint8_t*) {       \
        Seam_NotAvailable(#NAME);                                     \
        return false;                                            \
    }
CHUNK_READER_SEAM(Extension_Load)
CHUNK_READER_SEAM(Sound_Init)
CHUNK_READER_SEAM(Audio_Load)
CHUNK_READER_SEAM(AudioGroup_Load)
CHUNK_READER_SEAM(Wave_Init)
CHUNK_READER_SEAM(Audio_WAVs)
#undef CHUNK_READER_SEAM

