#include "runtime/scriptobj/js_seams.h"
#include "runtime/core/seam.h"

#include "runtime/core/error.h"

