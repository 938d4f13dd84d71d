/*
 * Loads native libraries through dlopen and keeps the error number of the last failure separately
 * for each thread; success does not clear it.
 */
#include "platform/shared_library.h"

#include <dlfcn.h>

#include <cerrno>

namespace {
thread_local int LastCode = 0;
}

void* Library_Open(const char* path, std::string* error) {
    errno = 0;
    void* library = ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        // dlopen reports its reason as text and need not set errno, so ENOENT stands in when it is
        // still 0.
        LastCode = errno != 0 ? errno : ENOENT;
        const char* text = ::dlerror();
        if (error != nullptr) *error = text != nullptr ? text : "";
    }
    return library;
}

void* Library_Symbol(void* library, const char* name) {
    if (library == nullptr || name == nullptr) return nullptr;
    ::dlerror();
    void* symbol = ::dlsym(library, name);
    if (symbol == nullptr) LastCode = ENOENT;
    return symbol;
}

void Library_Close(void* library) {
    if (library != nullptr) ::dlclose(library);
}

int Library_LastErrorCode() { return LastCode; }
