#include "runtime/core/collector.h"
#include "runtime/core/seam.h"

