#include "game/kit/picture_file.h"

#include "runtime/graphics/image_file.h"
#include "runtime/graphics/sprite_table.h"

namespace kit {

PictureFile picture_file(const Value& name) {
    PictureFile picture;
    if (!name.is_string()) return picture;
    char path[kSpritePathBytes];
    ImageFileHeader header;
    if (!Sprite_ResolveFile(name.text().c_str(), path) || !Image_ReadFileHeader(path, &header)) return picture;
    picture.found = true;
    picture.bytes = static_cast<int64_t>(header.bytes);
    picture.image = header.kind != ImageKind::None && header.width > 0 && header.height > 0;
    picture.width = header.width;
    picture.height = header.height;
    return picture;
}

}  // namespace kit
