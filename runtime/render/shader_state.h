// The shader selection state the renderer core reads (the shader records and their
// compilation live with the shaders).
#pragma once

struct Shader;

// The shader bound to the device, null for none (fixed-function pipeline).
extern Shader* CurrentShader;
// The shader asked for, and whether it differs from the current one.
extern Shader* PendingShader;
extern bool ShaderChangePending;
// The texture stage the batcher binds its texture to: 0 without a shader, else the current
// shader's base-texture sampler register (negative: bind nothing).
extern int BaseTextureStage;
