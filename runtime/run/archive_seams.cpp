#include "runtime/run/archive_seams.h"

#include "runtime/core/error.h"

#define ZINDRAL_WEAK __attribute__((weak))

namespace {
void NotAvailable(const char* name) { Error_Runtime("%s: not available in this build", name); }
}  // namespace

ZINDRAL_WEAK void Sound_Free() { NotAvailable("Sound_Free"); }
ZINDRAL_WEAK void Sprite_Reset() { NotAvailable("Sprite_Reset"); }
ZINDRAL_WEAK void Background_Reset() { NotAvailable("Background_Reset"); }
ZINDRAL_WEAK void Font_Init() { NotAvailable("Font_Init"); }
ZINDRAL_WEAK void CameraManager_Clear() { NotAvailable("CCameraManager::Clear"); }
ZINDRAL_WEAK void Camera_CreateDefault() { NotAvailable("Camera_CreateDefault"); }


ZINDRAL_WEAK void JS_InitStandardObjects() { NotAvailable("JS_InitStandardObjects"); }
ZINDRAL_WEAK void JS_InitResourceObject() { NotAvailable("JS_InitResourceObject"); }


#define CHUNK_READER_SEAM(NAME)                                  \
    ZINDRAL_WEAK bool NAME(uint8_t*, uint32_t, uint8_t*) {       \
        NotAvailable(#NAME);                                     \
        return false;                                            \
    }
CHUNK_READER_SEAM(Extension_Load)
CHUNK_READER_SEAM(Sound_Init)
CHUNK_READER_SEAM(Audio_Load)
CHUNK_READER_SEAM(AudioGroup_Load)
CHUNK_READER_SEAM(Wave_Init)
CHUNK_READER_SEAM(Audio_WAVs)
CHUNK_READER_SEAM(Sprite_Load)
CHUNK_READER_SEAM(Background_Load)
CHUNK_READER_SEAM(Font_Load)
#undef CHUNK_READER_SEAM

ZINDRAL_WEAK void Particle_FindShapeImages() { NotAvailable("Particle_FindShapeImages"); }
