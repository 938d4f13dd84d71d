// Palette swap: colours found in column 0 of the palette take the colour of
// the chosen column in the same row.
precision mediump float;
varying vec2 v_vTexcoord;
varying vec4 v_vColour;
uniform sampler2D zd_BaseTexture;
uniform bool zd_AlphaTestEnabled;
uniform float zd_AlphaRefValue;
uniform vec2 texel_size;     // one texel of the palette's texture
uniform vec4 palette_UVs;    // x, y: centre of column 0, row 0; w: end of the row walk
uniform float palette_index; // the palette's column
uniform sampler2D palette_texture;
void main() {
    vec4 source = texture2D(zd_BaseTexture, v_vTexcoord);
    if (zd_AlphaTestEnabled && source.a <= zd_AlphaRefValue) discard;
    // Walk column 0 from the top row; the first key colour within 0.004 picks
    // the row. The bound keeps a bad texel size from looping for ever.
    for (int row = 0; row < 256; ++row) {
        float v = palette_UVs.y + float(row) * texel_size.y;
        if (v >= palette_UVs.w) break;
        vec4 key = texture2D(palette_texture, vec2(palette_UVs.x, v));
        if (distance(source, key) <= 0.004) {
            source = texture2D(palette_texture, vec2(palette_UVs.x + texel_size.x * palette_index, v));
            break;
        }
    }
    gl_FragColor = source * v_vColour;
}
