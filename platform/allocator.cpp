#include "platform/allocator.h"

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>

namespace {
constexpr int kKeptFreeTop = 256 * 1024 * 1024;
// glibc's own threshold: what a free leaves on top of an arena before it goes back.
constexpr int kGivenBackFreeTop = 128 * 1024;
}  // namespace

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
        mallopt(M_TRIM_THRESHOLD, kKeptFreeTop);
    });
}

void Allocator_BeginGiveBack() {
    mallopt(M_TRIM_THRESHOLD, kGivenBackFreeTop);
    malloc_trim(0);
}

void Allocator_EndGiveBack() {
    malloc_trim(0);
    mallopt(M_TRIM_THRESHOLD, kKeptFreeTop);
}

int64_t Allocator_BytesInUse() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<int64_t>(m.uordblks + m.hblkhd);
}

int64_t Allocator_FreeBytes() { return static_cast<int64_t>(mallinfo2().fordblks); }

int64_t Allocator_ResidentBytes() {
#if defined(ZINDRAL_SANITIZE) || defined(ZINDRAL_SANITIZE_THREAD)
    // The sanitizers' shadow and quarantine are resident beside the heap.
    return -1;
#else
    const int fd = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    char text[128];
    const ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    if (n <= 0) return -1;
    text[n] = 0;
    long long size = 0, resident = 0;
    if (std::sscanf(text, "%lld %lld", &size, &resident) != 2) return -1;
    static const long page = sysconf(_SC_PAGESIZE);
    return static_cast<int64_t>(resident) * page;
#endif
}
