// Registration of the sprite_* built-ins, in the resource family's order.
#pragma once

// sprite_name ... sprite_set_cache_size_ext.
void InitSpriteFunctions_Queries();
// sprite_get_tpe ... sprite_set_alpha_from_sprite.
void InitSpriteFunctions_Setters();
// The creation forms of the archive's level, sprite_delete ... sprite_flush_multi,
// and the playback-speed members of the layer layout.
void InitSpriteFunctions_Creation();
