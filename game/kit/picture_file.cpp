/*
 * Describes a picture file from its header and saves surfaces, checking the kinds of the script
 * values first, so that a wrong one gives the default PictureFile or false.
 */
#include "game/kit/picture_file.h"

#include "runtime/graphics/graphic_builtins.h"
#include "runtime/graphics/image_file.h"
#include "runtime/graphics/sprite_table.h"

namespace kit {

PictureFile picture_file(const Value& name) {
    PictureFile picture;
    if (!name.is_string()) return picture;
    char path[kSpritePathBytes];
    ImageFileHeader header;
    // The path is filled by the first call, so the header read must come second.
    if (!Sprite_ResolveFile(name.text().c_str(), path) || !Image_ReadFileHeader(path, &header)) return picture;
    picture.found = true;
    picture.bytes = static_cast<int64_t>(header.bytes);
    // A refused header still leaves found true and its sizes copied.
    picture.image = header.kind != ImageKind::None && header.refusal == nullptr && header.width > 0 &&
                    header.height > 0;
    picture.refusal = header.refusal;
    picture.width = header.width;
    picture.height = header.height;
    return picture;
}

bool surface_save_written(const Value& surface, const Value& name) {
    if (!surface.is_number() || !name.is_string()) return false;
    return surface_save_typed(surface.int32(), name.text().c_str());
}

}  // namespace kit
