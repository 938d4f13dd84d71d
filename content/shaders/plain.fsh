// The plain textured draw (the filler shaders' program).
precision mediump float;
varying vec2 v_vTexcoord;
varying vec4 v_vColour;
uniform sampler2D zd_BaseTexture;
void main() {
    gl_FragColor = texture2D(zd_BaseTexture, v_vTexcoord) * v_vColour;
}
