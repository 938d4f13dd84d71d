#include "platform/allocator.h"

#include <malloc.h>

#include <mutex>

void Allocator_Tune() {
    static std::once_flag once;
    std::call_once(once, [] {
        // The software GL renderer allocates its scene memory when it starts a frame's work and
        // frees it at every flush. With glibc's defaults the freed heap top is handed back to the
        // system and the large blocks are fresh mappings, so every frame pays for brk/mmap calls
        // and page faults on zeroed pages, and frame times swing with where the heap top lies.
        // Keeping up to 256 MiB of free heap and serving blocks below 32 MiB from the heap keeps
        // that memory mapped and reused from frame to frame. (Setting the thresholds also stops
        // glibc from moving them on its own.)
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    });
}
