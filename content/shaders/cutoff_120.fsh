#version 120
// Wipe mask: clear where the mask's red level is above the cut-off, black elsewhere.
varying vec2 v_vTexcoord;
varying vec4 v_vColour;
uniform sampler2D zd_BaseTexture;
uniform float _cutoff;
void main() {
    float level = texture2D(zd_BaseTexture, v_vTexcoord).r;
    gl_FragColor = level > _cutoff ? vec4(0.0, 0.0, 0.0, 0.0) : vec4(0.0, 0.0, 0.0, 1.0);
}
