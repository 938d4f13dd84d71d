// Names of events, keys and mouse buttons, as the error reports show them.
#pragma once

#include <cstdint>

// The event of that type and subtype ("Create Event", "Keyboard Event for <Left> Key", ...).
// A formatted result stays valid until the next call that formats an event name.
const char* Event_GetName(uint32_t type, int32_t subtype);
// A virtual key's name; a formatted result stays valid until the next formatted key name.
const char* Event_KeyName(int32_t key);
const char* Event_MouseName(uint32_t subtype);
const char* Event_OtherName(uint32_t subtype);
const char* Event_AsyncName(int32_t subtype);
