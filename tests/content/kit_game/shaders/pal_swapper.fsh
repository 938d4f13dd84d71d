varying vec4 v_vColour;
varying vec2 v_vTexcoord;
uniform sampler2D zd_BaseTexture;
uniform sampler2D palette_texture;
uniform vec2 texel_size;
uniform vec4 palette_UVs;
uniform float palette_index;
uniform bool zd_AlphaTestEnabled;
uniform float zd_AlphaRefValue;
void main() {
    vec4 source = texture2D(zd_BaseTexture, v_vTexcoord);
    if (zd_AlphaTestEnabled && source.a <= zd_AlphaRefValue) discard;
    for (float v = palette_UVs.y; v < palette_UVs.w; v += texel_size.y) {
        vec4 key = texture2D(palette_texture, vec2(palette_UVs.x, v));
        if (distance(source, key) <= 0.004) {
            source = texture2D(palette_texture, vec2(palette_UVs.x + texel_size.x * palette_index, v));
            break;
        }
    }
    gl_FragColor = source * v_vColour;
}
