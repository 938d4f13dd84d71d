// The palette-swap scripts over the shader shd_pal_swapper.
#include "game/scripts/utilities/utilities.h"

namespace game {

// Stores the shader and its uniform handles in globals that pal_swap_set reads, so this has to run
// once before the first swap.
ZDL_SCRIPT(pal_swap_init_system) {
    const Value shader = args[0];
    global[Pal_Shader] = shader;
    global[Pal_Texel_Size] = bi::shader_get_uniform(shader, "texel_size");
    global[Pal_UVs] = bi::shader_get_uniform(shader, "palette_UVs");
    global[Pal_Index] = bi::shader_get_uniform(shader, "palette_index");
    global[Pal_Texture] = bi::shader_get_sampler_index(shader, "palette_texture");
    // Pal_Map is made only on request. pal_swap_index_palette and pal_swap_get_pal_color work on
    // it, so a game that uses either has to pass a true second argument here.
    if (args.count() > 1 && truthy(args[1])) global[Pal_Map] = bi::ds_map_create();
    return 0;
}

// Makes the swap shader current and leaves it so: what is drawn afterwards is recoloured until
// pal_swap_reset. The shader is set first because uniforms go to the current shader.
ZDL_SCRIPT(pal_swap_set) {
    const Value palette = args[0], index = args[1], isSurface = args[2];
    bi::shader_set(global[Pal_Shader]);
    Value tex;
    Value uvs;
    if (truthy(isSurface)) {
        tex = bi::surface_get_texture(palette);
    } else {
        tex = bi::sprite_get_texture(palette, 0);
        // A sprite may fill only part of its texture page, so its own rectangle is needed; a
        // surface covers its whole texture, 0 to 1.
        uvs = bi::sprite_get_uvs(palette, 0);
    }
    bi::texture_set_stage(global[Pal_Texture], tex);
    bi::texture_set_interpolation_ext(global[Pal_Texture], true);
    const Value tw = bi::texture_get_texel_width(tex);
    const Value th = bi::texture_get_texel_height(tex);
    // Half a texel moves the rectangle's corner from a texel's edge to its centre, where linear
    // filtering returns that texel's colour unmixed. A surface 4 texels wide has tw 0.25 and hw
    // 0.125, so its bounds run from 0.125 to 1.125.
    const Value hw = tw * 0.5, hh = th * 0.5;
    bi::shader_set_uniform_f(global[Pal_Texel_Size], tw, th);
    if (truthy(isSurface))
        bi::shader_set_uniform_f(global[Pal_UVs], hw, hh, hw + 1, hh + 1);
    else
        bi::shader_set_uniform_f(global[Pal_UVs], uvs[0] + hw, uvs[1] + hh, uvs[2] + hw, uvs[3] + hh);
    bi::shader_set_uniform_f(global[Pal_Index], index);
    return 0;
}

ZDL_SCRIPT(pal_swap_reset) {
    bi::shader_reset();
    return 0;
}

// The game has no marker objects for palette-swapped tile depths and never
// calls this; the script does what it says with marker kind -1, as the game
// names it, which reaches the caller itself.
ZDL_SCRIPT(pal_swap_set_tiles) {
    const Value palette = args[0], index = args[1], isSurface = args[4];
    const Value upperKind = -1, lowerKind = -1;
    Value upper = args[2] + 1, lower = args[3] - 1;
    if (upper < lower) {
        upper = args[3] - 1;
        lower = args[2] + 1;
    }
    bool found = false;
    for (CInstance* i : with(upperKind)) {
        (void)i;
        if (self[depth] == upper) {
            self[active] = 1;
            self[pal_sprite] = palette;
            self[pal_index] = index;
            self[pal_is_surface] = isSurface;
            found = true;
        }
    }
    if (!found) {
        const Value made = bi::instance_create(0, 0, upperKind);
        for (CInstance* i : with(made)) {
            (void)i;
            self[active] = 1;
            self[depth] = upper;
            self[pal_sprite] = palette;
            self[pal_index] = index;
            self[pal_is_surface] = isSurface;
        }
    }
    found = false;
    // The second marker gets only its active flag and a depth; the palette sprite, index and
    // surface flag are written in the first pass alone.
    for (CInstance* i : with(lowerKind)) {
        (void)i;
        if (self[depth] == lower) {
            self[active] = 1;
            found = true;
        }
    }
    if (!found) {
        const Value made = bi::instance_create(0, 0, lowerKind);
        for (CInstance* i : with(made)) {
            (void)i;
            self[active] = 1;
            self[depth] = lower;
        }
    }
    return 0;
}

// Builds a palette sprite's colour table into Pal_Map once. A sprite one
// pixel wide or narrower gets an empty table and makes no surface.
ZDL_SCRIPT(pal_swap_index_palette) {
    const Value sprite = args[0];
    // The sprite is the map's key, so a repeated call returns here before any drawing or pixel
    // reading.
    if (truthy(bi::ds_map_exists(global[Pal_Map], sprite))) return 0;
    const Value colourCount = bi::sprite_get_height(sprite);
    const Value table = bi::ds_list_create();
    // Entered before the width test, so a narrow sprite also counts as indexed and a lookup finds
    // its empty list.
    bi::ds_map_add(global[Pal_Map], sprite, table);
    if (!(bi::sprite_get_width(sprite) > 1)) return 0;
    const Value width = bi::sprite_get_width(sprite);
    const Value surf = bi::surface_create(width, colourCount);
    bi::surface_set_target(surf);
    // draw_sprite puts the sprite's origin at 0, 0, so the columns line up with x only when the
    // origin is the top left corner.
    bi::draw_sprite(sprite, 0, 0, 0);
    // One inner list per pixel column, so the table is read as palette first, colour second, the
    // order pal_swap_get_pal_color uses.
    for (Value x = 0; x < width; x = x + 1) {
        const Value column = bi::ds_list_create();
        for (Value y = 0; y < colourCount; y = y + 1) bi::ds_list_add(column, bi::surface_getpixel(surf, x, y));
        bi::ds_list_add(table, column);
    }
    // The target is reset before the surface is freed, so that drawing never points at a freed
    // surface.
    bi::surface_reset_target();
    bi::surface_free(surf);
    return 0;
}

// Each pixel column of a palette sprite is one palette and each row one colour, hence width here
// and height for the colour count.
ZDL_SCRIPT(pal_swap_get_pal_count) { return bi::sprite_get_width(args[0]); }

ZDL_SCRIPT(pal_swap_get_color_count) { return bi::sprite_get_height(args[0]); }

// Takes sprite, palette column and colour row. The sprite has to have gone through
// pal_swap_index_palette before, as nothing is built here.
ZDL_SCRIPT(pal_swap_get_pal_color) {
    const Value table = bi::ds_map_find_value(global[Pal_Map], args[0]);
    return bi::ds_list_find_value(bi::ds_list_find_value(table, args[1]), args[2]);
}

// Cuts out the one-pixel-wide column args[1] at full height and draws it unscaled at args[2],
// args[3].
ZDL_SCRIPT(pal_swap_draw_palette) {
    const Value sprite = args[0];
    bi::draw_sprite_part(sprite, 0, args[1], 0, 1, bi::sprite_get_height(sprite), args[2], args[3]);
    return 0;
}

ZDL_SCRIPT(pal_swap_enable_override) {
    self[use_override] = 0;
    // The result is a new sprite, which the caller has to delete when done with it.
    return bi::sprite_duplicate(args[0]);
}

}  // namespace game
