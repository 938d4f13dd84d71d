// Facts about the machine and the user's settings, and the starting of other
// programs, over POSIX, /proc, /sys and SDL.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The kernel release's first two numbers ("6.1.0-13-amd64" gives 6 and 1);
// false when the release cannot be read or does not start with a number.
bool System_GetKernelVersion(int* major, int* minor);

// The user's locale name as the environment gives it: the first non-empty of
// LC_ALL, LC_MESSAGES and LANG ("" when none is set).
std::string System_GetLocaleName();

// Cores (distinct core and package pairs) and logical processors online;
// false when the processor topology cannot be read (outputs unchanged).
bool System_GetProcessorCounts(int* cores, int* logical);
// The processor's brand string (at most 48 characters), "" when it has none.
std::string System_GetProcessorBrand();
// Whether the program runs as a 64-bit process.
bool System_Is64Bit();
// Available physical memory in bytes and the memory load in percent; false
// when unknown.
bool System_GetMemoryStatus(uint64_t* availableBytes, int* loadPercent);
// The machine's identity (/etc/machine-id, else the D-Bus copy): 32 hex
// digits; false when neither can be read.
bool System_GetMachineId(std::string* id);
// Whether an interface other than loopback is up with an address.
bool System_IsNetworkConnected();
// Horizontal and vertical dots per inch of the first display; false when the
// display cannot tell.
bool System_GetDisplayDpi(float* x, float* y);

// Starts a program from an argument vector (never a shell); argv[0] is
// searched on PATH when it holds no "/". folder, when not empty, becomes its
// working folder. False when it could not be started; *pid gets its id.
bool System_Spawn(const std::vector<std::string>& argv, const std::string& folder, int* pid);
// Whether a started program still runs (false once it ended and was reaped).
bool System_IsRunning(int pid);
// Lets a started program go: it is reaped when it ends, without waiting.
void System_Release(int pid);

// Bytes of the C heap in use (the allocator's count of its used blocks).
uint64_t System_HeapInUse();
