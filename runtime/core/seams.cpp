#include "runtime/core/seams.h"
#include "runtime/core/seam.h"

#include "runtime/core/code.h"
#include "runtime/core/error.h"



