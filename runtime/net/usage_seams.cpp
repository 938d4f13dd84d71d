// Audio facts the usage report asks for.
#include "runtime/core/seam.h"
#include "runtime/net/usage_report.h"

SEAM_RESULT(int, Audio_GetRecorderCount, "Audio_GetRecorderCount", (), 0)
SEAM_RESULT(const char*, Audio_GetDeviceName, "Audio_GetDeviceName", (), nullptr)
