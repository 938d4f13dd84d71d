/*
 * Answers questions about the machine and its processes from system calls, /proc, /sys, the
 * environment and SDL. The queries are independent of one another and mostly signal failure with
 * false or an empty string, leaving their outputs unwritten. The process functions do belong
 * together: System_Spawn yields a child's pid, which is then either polled with System_IsRunning
 * or given to System_Release, so that the ended child is collected.
 */
#include "platform/system_info.h"

#include <SDL.h>
#include <ifaddrs.h>
#include <malloc.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <thread>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include "platform/window.h"

extern char** environ;

namespace {

bool ReadFirstLine(const char* path, std::string* line) {
    std::ifstream in(path);
    if (!in) return false;
    std::getline(in, *line);
    // An empty file fails, while a last line without a newline still counts.
    return static_cast<bool>(in) || !line->empty();
}

bool ReadInt(const std::string& path, int* value) {
    std::string line;
    if (!ReadFirstLine(path.c_str(), &line) || line.empty()) return false;
    char* end = nullptr;
    const long v = std::strtol(line.c_str(), &end, 10);
    // No digit was read at the start of the line. Text after the number is accepted.
    if (end == line.c_str()) return false;
    *value = static_cast<int>(v);
    return true;
}

}  // namespace

bool System_GetKernelVersion(int* major, int* minor) {
    utsname name{};
    if (uname(&name) != 0) return false;
    const char* p = name.release;
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    char* end = nullptr;
    const long ma = std::strtol(p, &end, 10);
    long mi = 0;
    // A release such as "6.8.0-45-generic" gives 6 and 8; without a digit after the dot the minor
    // number stays 0.
    if (*end == '.' && std::isdigit(static_cast<unsigned char>(end[1]))) mi = std::strtol(end + 1, nullptr, 10);
    *major = static_cast<int>(ma);
    *minor = static_cast<int>(mi);
    return true;
}

std::string System_GetLocaleName() {
    // The order is the precedence POSIX gives these variables for messages. One that is set but
    // empty counts as unset.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v != nullptr && v[0] != '\0') return v;
    }
    return "";
}

// Counts physical cores as the distinct pairs of package and core id among the online processors.
// Four cores with two threads each yield eight entries but four pairs, so cores is 4 and logical
// is 8.
bool System_GetProcessorCounts(int* cores, int* logical) {
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    if (online <= 0) return false;
    std::set<std::pair<int, int>> seen;
    int counted = 0;
    const long configured = sysconf(_SC_NPROCESSORS_CONF);
    // Runs over the configured numbers because offline processors leave gaps, and stops once as
    // many as are online have been counted.
    for (long cpu = 0; cpu < configured && counted < online; ++cpu) {
        const std::string base = "/sys/devices/system/cpu/cpu" + std::to_string(cpu);
        int on = 1;
        // A missing "online" file leaves the value at 1, so the processor is taken as online.
        if (cpu > 0 && ReadInt(base + "/online", &on) && on == 0) continue;
        int package = 0, core = 0;
        if (!ReadInt(base + "/topology/physical_package_id", &package) || !ReadInt(base + "/topology/core_id", &core))
            continue;
        // The package is part of the key because core ids can repeat from one package to the next.
        seen.insert({package, core});
        ++counted;
    }
    *logical = static_cast<int>(online);
    *cores = seen.empty() ? static_cast<int>(online) : static_cast<int>(seen.size());
    return true;
}

std::string System_GetProcessorBrand() {
#if defined(__x86_64__) || defined(__i386__)
    unsigned int a = 0, b = 0, c = 0, d = 0;
    // The brand text needs the extended leaves up to 0x80000004, so the highest supported one is
    // checked first.
    if (__get_cpuid(0x80000000u, &a, &b, &c, &d) == 0 || a < 0x80000004u) return "";
    // Three leaves of 16 bytes fill 48 characters, and the 49th stays zero to end the string.
    char brand[49] = {};
    for (unsigned int leaf = 0; leaf < 3; ++leaf) {
        unsigned int r[4] = {};
        __get_cpuid(0x80000002u + leaf, &r[0], &r[1], &r[2], &r[3]);
        std::memcpy(brand + leaf * 16, r, 16);
    }
    return brand;
#else
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("model name", 0) == 0) {
            const size_t colon = line.find(':');
            if (colon == std::string::npos) break;
            size_t start = colon + 1;
            while (start < line.size() && line[start] == ' ') ++start;
            return line.substr(start, 48);
        }
    }
    return "";
#endif
}

bool System_Is64Bit() { return sizeof(void*) == 8; }

bool System_GetMemoryStatus(uint64_t* availableBytes, int* loadPercent) {
    uint64_t totalKb = 0, availableKb = 0;
    std::ifstream in("/proc/meminfo");
    std::string key;
    uint64_t value = 0;
    std::string unit;
    bool haveTotal = false, haveAvailable = false;
    while (in >> key >> value) {
        // Takes the rest of the line, usually the unit, so that the next read starts at a key.
        std::getline(in, unit);
        if (key == "MemTotal:") totalKb = value, haveTotal = true;
        if (key == "MemAvailable:") availableKb = value, haveAvailable = true;
    }
    // When /proc/meminfo does not give both figures, sysinfo supplies them. Its free memory leaves
    // out caches the kernel could give back, so the load can come out higher.
    if (!haveTotal || !haveAvailable || totalKb == 0) {
        struct sysinfo info {};
        if (sysinfo(&info) != 0 || info.totalram == 0) return false;
        totalKb = static_cast<uint64_t>(info.totalram) * info.mem_unit / 1024;
        availableKb = static_cast<uint64_t>(info.freeram) * info.mem_unit / 1024;
    }
    *availableBytes = availableKb * 1024;
    *loadPercent = static_cast<int>((totalKb - availableKb) * 100 / totalKb);
    return true;
}

bool System_GetMachineId(std::string* id) {
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::string line;
        if (!ReadFirstLine(path, &line)) continue;
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
        // An id must be exactly 32 hexadecimal digits after trimming; anything else moves on to
        // the next file.
        if (line.size() != 32) continue;
        bool hex = true;
        for (char ch : line) hex = hex && std::isxdigit(static_cast<unsigned char>(ch));
        if (!hex) continue;
        *id = line;
        return true;
    }
    return false;
}

// Looks for an interface that is up, running, not loopback and has an IPv4 or IPv6 address. It
// does not test whether any host can be reached.
bool System_IsNetworkConnected() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    for (ifaddrs* a = list; a != nullptr && !up; a = a->ifa_next) {
        // An interface can be listed without an address, so the pointer is checked before the
        // family is read.
        if (a->ifa_addr == nullptr) continue;
        const unsigned flags = a->ifa_flags;
        if ((flags & IFF_UP) == 0 || (flags & IFF_RUNNING) == 0 || (flags & IFF_LOOPBACK) != 0) continue;
        const int family = a->ifa_addr->sa_family;
        up = family == AF_INET || family == AF_INET6;
    }
    freeifaddrs(list);
    return up;
}

bool System_GetDisplayDpi(float* x, float* y) {
    // Display queries need SDL's video part running, so it is started first. Only display 0 is
    // asked.
    if (!Video_Init() || SDL_GetNumVideoDisplays() < 1) return false;
    float d = 0, h = 0, v = 0;
    if (SDL_GetDisplayDPI(0, &d, &h, &v) != 0 || h <= 0 || v <= 0) return false;
    *x = h;
    *y = v;
    return true;
}

bool System_Spawn(const std::vector<std::string>& argv, const std::string& folder, int* pid) {
    if (argv.empty() || argv[0].empty()) return false;
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    // The pointers refer to the strings in argv, which outlive the call; posix_spawnp also needs
    // the closing null.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Changes the folder in the child only; this process keeps its own.
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t child = 0;
    const int rc = posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The C library reports a program that cannot be run (or a folder that
    // cannot be entered) here, before the call returns.
    if (rc != 0) return false;
    *pid = static_cast<int>(child);
    return true;
}

// waitpid returns 0 only while the child still runs. Once it has ended, this call collects it, and
// later calls get an error, which also gives false.
bool System_IsRunning(int pid) {
    int status = 0;
    const pid_t r = waitpid(static_cast<pid_t>(pid), &status, WNOHANG);
    return r == 0;
}

void System_Release(int pid) {
    // A detached thread waits for the child, so the caller is not held up and the ended child does
    // not remain as a zombie.
    std::thread([pid] {
        int status = 0;
        waitpid(static_cast<pid_t>(pid), &status, 0);
    }).detach();
}

uint64_t System_HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    // Adds the bytes handed out from the heap arenas to those in blocks that malloc mapped
    // separately, which the first figure does not include.
    return static_cast<uint64_t>(info.uordblks) + static_cast<uint64_t>(info.hblkhd);
}
