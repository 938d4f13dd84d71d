// Buffers handed to a library built without the thread sanitizer, told to the
// sanitizer at the call: the GL driver's and OpenAL's own reads and writes of
// them are not followed (tests/tsan.supp), so without this a thread touching the
// buffer while a library reads or fills it goes unreported. Nothing in the
// other builds.
#pragma once

#include <cstddef>

#if defined(ZINDRAL_SANITIZE_THREAD)
extern "C" void __tsan_read_range(void* addr, unsigned long size);
extern "C" void __tsan_write_range(void* addr, unsigned long size);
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

#if defined(ZINDRAL_SANITIZE_THREAD)
// Tells the sanitizer of `rows` rows of `rowBytes` bytes, each `pitch` bytes
// past the one before (one range when they are packed).
inline void Sanitizer_TellRows(void* data, size_t rowBytes, size_t rows, size_t pitch,
                               void (*tell)(void*, unsigned long)) {
    if (data == nullptr || rowBytes == 0) return;
    if (pitch == rowBytes) {
        tell(data, rowBytes * rows);
        return;
    }
    char* row = static_cast<char*>(data);
    for (size_t r = 0; r < rows; ++r, row += pitch) tell(row, rowBytes);
}
#endif

// The library reads `rows` rows of `rowBytes` bytes, each `pitch` bytes past the
// one before, at `data` during the call that follows (what lies between is not read).
inline void Sanitizer_RowsHandedToLibrary(const void* data, size_t rowBytes, size_t rows, size_t pitch) {
#if defined(ZINDRAL_SANITIZE_THREAD)
    Sanitizer_TellRows(const_cast<void*>(data), rowBytes, rows, pitch, &__tsan_read_range);
#else
    (void)data;
    (void)rowBytes;
    (void)rows;
    (void)pitch;
#endif
}

// The library writes `rows` rows of `rowBytes` bytes, each `pitch` bytes past the
// one before, at `data` during the call that follows.
inline void Sanitizer_RowsFilledByLibrary(void* data, size_t rowBytes, size_t rows, size_t pitch) {
#if defined(ZINDRAL_SANITIZE_THREAD)
    Sanitizer_TellRows(data, rowBytes, rows, pitch, &__tsan_write_range);
#else
    (void)data;
    (void)rowBytes;
    (void)rows;
    (void)pitch;
#endif
}
