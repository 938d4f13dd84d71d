// Extension packages: what the archive's EXTN reader builds (packages holding
// files holding functions), and the lookup of an extension function by name.
// The package list is empty until the EXTN reader fills it.
#pragma once

#include <cstdint>

class CExtensionFunction {
public:
    virtual ~CExtensionFunction() = default;

    char* name = nullptr;          // the name the game calls it by
    char* externalName = nullptr;  // the library's export name
    int32_t callKind = 0;          // 12 cdecl, other values stdcall
    int32_t id = 0;
    int32_t argCount = -1;
    int32_t argKinds[16] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
    int32_t resultKind = 2;
};

class CExtensionFile {
public:
    virtual ~CExtensionFile() = default;
    // The first function whose name equals the text byte for byte, or NULL.
    CExtensionFunction* FindFunction(const char* name) const;

    char* fileName = nullptr;
    int32_t kind = 0;
    char* initName = nullptr;
    char* finalName = nullptr;
    int32_t functionCapacity = 0;
    CExtensionFunction** functions = nullptr;
    int32_t functionCount = 0;
};

class CExtensionPackage {
public:
    virtual ~CExtensionPackage() = default;
    // Searches the files in order; the first function found, or NULL.
    CExtensionFunction* FindFunction(const char* name) const;

    char* secondText = nullptr;
    char* name = nullptr;
    char* thirdText = nullptr;
    int32_t fileCapacity = 0;
    CExtensionFile** files = nullptr;
    int32_t fileCount = 0;
};

// The packages in chunk order; a NULL place is a dropped or missing package.
struct ExtensionPackageListType {
    int32_t count;
    CExtensionPackage** items;
};
extern ExtensionPackageListType ExtensionPackageList;

// Id of the extension function of that name: the first package's function of
// that name with an id of 0 or more; -1 when none.
int Extension_Find(const char* name);
