/*
 * Maps a priority class and a thread level onto Linux nice values, where a lower number means more
 * processor time. The class gives a base for every thread found in the process, and the level
 * shifts the calling thread from that base.
 */
#include "platform/priority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

int ClassNice(PriorityClass c) {
    switch (c) {
        case PriorityClass::Idle: return 19;
        case PriorityClass::High: return -10;
        case PriorityClass::RealTime: return -20;
        default: return 0;
    }
}

// The offsets of 39 span the whole nice range, so the clamp in SetNice makes them absolute: -20 +
// 39 is 19, and 19 - 39 is -20.
int LevelOffset(int level) {
    switch (level) {
        case -15: return 39;  // idle: the lowest there is
        case -2: return 4;
        case -1: return 2;
        case 1: return -2;
        case 2: return -4;
        case 15: return -39;  // time-critical: the highest there is
        default: return 0;
    }
}

pid_t ThisThread() { return static_cast<pid_t>(syscall(SYS_gettid)); }

void SetNice(pid_t thread, int nice) {
    // Each thread has its own nice value; failures (no right to raise) are ignored.
    (void)setpriority(PRIO_PROCESS, static_cast<id_t>(thread), std::clamp(nice, -20, 19));
}

}  // namespace

void Process_SetPriority(PriorityClass priorityClass, int threadLevel) {
    const int base = ClassNice(priorityClass);
    std::error_code error;
    for (std::filesystem::directory_iterator it("/proc/self/task", error), end; !error && it != end;
         it.increment(error)) {
        char* stop = nullptr;
        const std::string name = it->path().filename().string();
        const long tid = std::strtol(name.c_str(), &stop, 10);
        if (stop != nullptr && *stop == '\0' && tid > 0) SetNice(static_cast<pid_t>(tid), base);
    }
    // Must follow the loop, which also resets the calling thread to the base. High with level 2
    // gives -10 - 4 = -14.
    SetNice(ThisThread(), base + LevelOffset(threadLevel));
}

int Thread_GetNiceValue() {
    // -1 is a valid nice value, so only errno can tell it from a failure.
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(ThisThread()));
    return errno == 0 ? nice : 0;
}
