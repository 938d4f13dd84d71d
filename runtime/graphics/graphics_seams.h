// The file and asynchronous-request headers the image and background loaders
// share; a URL is fetched through the HTTP table (runtime/data/http_services.h).
#pragma once

#include <cstdint>

#include "runtime/data/load_save.h"
#include "runtime/data/async_queue.h"
