// String utilities: copy, join, growable text buffers, hashing.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cwchar>

char* String_Copy(const char* s);
char* String_Concat(const char* a, const char* b);
int MemStrLen(const char* p, int n);
char* Common_WideToNarrow(const wchar_t* w);
uint32_t MurmurHash3_x86_32(const void* data, uint32_t length, uint32_t seed);
uint32_t HashString(const char* s);

// Growable text on the memory manager.
struct StringBuilder {
    char* text = nullptr;
    int capacity = 0;
    int length = 0;

    char* Reserve(int n);
    void Append(const char* s);
    void AppendInt(int v);
    void Free();
};

// Growable text on the C heap.
struct FormatBuffer {
    char* text = nullptr;
    int capacity = 0;
    int length = 0;

    void Reserve(int n);
    int AppendV(const char* format, va_list args);
    int Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void Free();
};
