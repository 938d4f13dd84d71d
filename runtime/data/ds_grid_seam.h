// Selection of the checked or fast ds_grid_set / ds_grid_get implementations.
#pragma once

#include <cstdint>

// checked 1: the implementations that validate handles and indexes; 0: the fast ones.
void DsGrid_SelectAccessors(uint8_t checked);
