// What the start-up's splash draws with: the window's size and one textured quad.
#pragma once

// The window's client size.
void GR_Window_GetSize(int* width, int* height);
// Texture id `texture` as one quad from (left, top) to (right, bottom) under an orthographic
// projection of width x height (depth 1 to 32,000): a fan of four white vertices at z 1.
void GR_Draw_SplashQuad(int texture, float width, float height, float left, float top, float right, float bottom);
