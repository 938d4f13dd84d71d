#include "runtime/graphics/graphics_seams.h"
#include "runtime/core/seam.h"

