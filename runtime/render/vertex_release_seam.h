// Selection of the checked or fast implementations of the vertex-writing built-ins.
#pragma once

#include <cstdint>

// checked 1: the implementations that validate handles and indexes; 0: the fast ones.
void Vertex_SetReleaseMode(uint8_t checked);
