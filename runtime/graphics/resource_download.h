// Resources added from web addresses: the URL test and the flag that tells
// the HTTP layer a download was started.
#pragma once

#include <cstdint>

// Set to 1 whenever a download starts (the HTTP built-ins set it too); the
// HTTP layer logs request errors only when it is set.
extern uint8_t HttpUsedFlag;

// True when the name begins "http://" or "https://" (case-sensitive).
bool Resource_IsURL(const char* name);
