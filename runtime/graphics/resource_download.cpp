/*
 * Tests names for web prefixes and holds the shared download-used flag.
 */
#include "runtime/graphics/resource_download.h"

#include <cstring>

uint8_t HttpUsedFlag = 0;

bool Resource_IsURL(const char* name) {
    return name != nullptr && (std::strncmp(name, "http://", 7) == 0 || std::strncmp(name, "https://", 8) == 0);
}
