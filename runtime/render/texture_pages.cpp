// Texture pages of the archive: one texture per TXTR page.
#include "runtime/render/device_texture.h"
#include "runtime/render/texture.h"

int GR_Texture_CreateFromImageFile(const uint8_t* data, int length, int, uint32_t) {
    TextureImageInfo info{};
    DeviceTexture* t = GR_D3D_CreateTextureFromImage(data, length > 0 ? static_cast<uint32_t>(length) : 0, &info,
                                                     TEXFMT_A8R8G8B8, 0);
    if (t == nullptr) return GR_Texture_Register(nullptr, 0, 0);
    // Texel sizes from the image: the page texture is made at the image's size.
    return GR_Texture_Register(t, info.width, info.height);
}

void GR_Texture_SetPageExtra(int textureId, uint32_t extra) {
    DeviceTexture* t = GR_Texture_GetD3D(textureId);
    if (t == nullptr) return;
    t->levels = static_cast<int>(extra);
    t->flags |= DEVTEX_PAGE_EXTRA;
}
