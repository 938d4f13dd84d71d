/*
 * Checks a picture file against byte and pixel limits before a sprite is made from it, then trims
 * the sprite to the part a carousel box shows. A cartridge picture passes through both steps and
 * falls back to the default face when it is missing or refused. Sprites change hands by return
 * value, so a caller must go on with the handle it gets back.
 */
#include "game/scripts/carts/cart_pictures.h"

#include "game/kit/picture_file.h"
#include "game/resources.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

namespace {

Value LimitText(const PictureLimit& limit) {
    return Value(" (the limit is ") + bi::string(limit.side) + " x " + bi::string(limit.side) + " pixels, " +
           bi::string(static_cast<double>(limit.bytes)) + " bytes)";
}

}  // namespace

Value picture_load(const Value& file, const PictureLimit& limit) {
    const kit::PictureFile picture = kit::picture_file(file);
    if (!picture.found) return -1;
    Value why = "";
    // Only the first failing test is named in the log. A value equal to its limit passes.
    if (picture.bytes > limit.bytes)
        why = bi::string(static_cast<double>(picture.bytes)) + " bytes long";
    else if (picture.refusal != nullptr)
        why = picture.refusal;
    else if (!picture.image)
        why = "not a PNG, JPEG or GIF";
    else if (picture.width > limit.side || picture.height > limit.side)
        why = bi::string(picture.width) + " x " + bi::string(picture.height) + " pixels";
    if (why != "") {
        sdm(Value(limit.what) + " refused: " + file + " is " + why + LimitText(limit));
        return -1;
    }
    return bi::sprite_add(file, 0, 0, 0, 0, 0);
}

// The result can be the shared spr_cartDefault, which FreeBox takes care not to delete.
Value carousel_picture(const Value& file) {
    // A face shows its picture from (10, 10) to its 84 x 84 edge.
    constexpr int kShown = 74;
    const Value loaded = picture_load(file, kCartPictureLimit);
    if (truthy(bi::sprite_exists(loaded))) return picture_keep_drawn(loaded, kShown, kShown);
    if (truthy(bi::file_exists(file))) sdm(Value("Cartridge picture could not be loaded: ") + file);
    return spr::spr_cartDefault;
}

Value picture_keep_drawn(const Value& sprite, int w, int h) {
    if (!sprite.is_number() || !truthy(bi::sprite_exists(sprite))) return sprite;
    // This crops and does not scale: a 200 x 50 picture with w and h of 74 keeps its left 74 x 50
    // pixels.
    const Value kw = bi::min(bi::sprite_get_width(sprite), w);
    const Value kh = bi::min(bi::sprite_get_height(sprite), h);
    if (kw == bi::sprite_get_width(sprite) && kh == bi::sprite_get_height(sprite)) return sprite;
    const Value surface = bi::surface_create(kw, kh);
    if (!truthy(bi::surface_exists(surface))) return sprite;
    // The pixels are copied as they are, alpha included.
    bi::surface_set_target(surface);
    bi::draw_clear_alpha(0, 0);
    bi::draw_set_blend_mode_ext(2, 1);
    // Drawing at the sprite's own origin puts its top left corner at (0, 0).
    bi::draw_sprite(sprite, 0, bi::sprite_get_xoffset(sprite), bi::sprite_get_yoffset(sprite));
    bi::draw_set_blend_mode(0);
    bi::surface_reset_target();
    const Value kept = bi::sprite_create_from_surface(surface, 0, 0, kw, kh, 0, 0, bi::sprite_get_xoffset(sprite),
                                                      bi::sprite_get_yoffset(sprite));
    bi::surface_free(surface);
    if (!truthy(bi::sprite_exists(kept))) return sprite;
    // The original goes only once the copy exists; every earlier return hands it back intact.
    bi::sprite_delete(sprite);
    return kept;
}

}  // namespace game
