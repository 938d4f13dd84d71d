// A buffer handed to a library built without the thread sanitizer, told to the
// sanitizer at the call: the GL driver's and OpenAL's own copies of it are not
// followed (tests/tsan.supp), so without this a thread writing the buffer while
// it is handed over goes unreported. Nothing in the other builds.
#pragma once

#include <cstddef>

#if defined(ZINDRAL_SANITIZE_THREAD)
extern "C" void __tsan_read_range(void* addr, unsigned long size);
#endif

// The library reads `bytes` bytes at `data` during the call that follows.
inline void Sanitizer_HandedToLibrary(const void* data, size_t bytes) {
#if defined(ZINDRAL_SANITIZE_THREAD)
    if (data != nullptr && bytes > 0) __tsan_read_range(const_cast<void*>(data), bytes);
#else
    (void)data;
    (void)bytes;
#endif
}
