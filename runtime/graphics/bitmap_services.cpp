// The image code's bitmaps as the table the renderer makes and reads them through.
#include "runtime/render/bitmap_services.h"

#include "runtime/core/owned_table.h"
#include "runtime/graphics/bitmap.h"

namespace {

const BitmapServices GraphicsBitmaps = {
    &::TBitmap_Create,
    &::CBitmap32_GetWidth,
    &::CBitmap32_GetHeight,
    &::CBitmap32_GetBits,
};

}  // namespace

const BitmapServices* Bitmaps = &GraphicsBitmaps;

const BitmapServices* BitmapServices_Install(const BitmapServices* services) {
    return OwnedTable_Install(Bitmaps, services, GraphicsBitmaps);
}
