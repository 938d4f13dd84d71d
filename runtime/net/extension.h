// Extension packages: what the archive's EXTN chunk declares (packages holding
// files holding functions and constants), their binding to external functions,
// their initialisation and finalisation functions, and the lookup and call of
// an extension function by name and id.
#pragma once

#include <cstdint>

#include "runtime/core/rvalue.h"

// Texts given through the setters and children made by the count setters are
// owned and freed with the object; fields filled directly stay the caller's.
class CExtensionFunction {
public:
    virtual ~CExtensionFunction();
    void SetName(const char* text);
    void SetExternalName(const char* text);
    int32_t GetArgKind(int place) const { return place >= 0 && place < 16 ? argKinds[place] : 2; }
    void SetArgKind(int place, int32_t kind) {
        if (place >= 0 && place < 16) argKinds[place] = kind;
    }

    char* name = nullptr;          // the name the game calls it by
    char* externalName = nullptr;  // the library's export name
    int32_t callKind = 0;          // 12 cdecl, other values stdcall
    int32_t id = 0;
    int32_t argCount = -1;
    int32_t argKinds[16] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
    int32_t resultKind = 2;
    bool ownsTexts = false;
};

class CExtensionConstant {
public:
    virtual ~CExtensionConstant();
    void SetName(const char* text);
    void SetValue(const char* text);
    char* name = nullptr;
    char* value = nullptr;
};

class CExtensionFile {
public:
    virtual ~CExtensionFile();
    // The first function whose name equals the text byte for byte, or NULL.
    CExtensionFunction* FindFunction(const char* name) const;
    void SetFunctionCount(int count);
    void SetConstantCount(int count);
    void SetFileName(const char* text);
    void SetInitName(const char* text);
    void SetFinalName(const char* text);

    char* fileName = nullptr;
    int32_t kind = 0;
    char* initName = nullptr;
    char* finalName = nullptr;
    int32_t functionCapacity = 0;
    CExtensionFunction** functions = nullptr;
    int32_t functionCount = 0;
    int32_t constantCapacity = 0;
    CExtensionConstant** constants = nullptr;
    int32_t constantCount = 0;
    bool ownsTexts = false;
    bool ownsChildren = false;
};

class CExtensionPackage {
public:
    CExtensionPackage() = default;
    virtual ~CExtensionPackage();
    // Searches the files in order; the first function found, or NULL.
    CExtensionFunction* FindFunction(const char* name) const;
    void SetFileCount(int count);
    // Clears the texts, names the package "temp%d" and drops its files.
    void Reset();
    void SetName(const char* text);
    void SetSecondText(const char* text);
    void SetThirdText(const char* text);

    char* secondText = nullptr;
    char* name = nullptr;
    char* thirdText = nullptr;
    int32_t fileCapacity = 0;
    CExtensionFile** files = nullptr;
    int32_t fileCount = 0;
    bool ownsTexts = false;
    bool ownsChildren = false;
};

// The packages in chunk order; a NULL place is a dropped or missing package.
struct ExtensionPackageListType {
    int32_t count;
    CExtensionPackage** items;
};
extern ExtensionPackageListType ExtensionPackageList;
extern int ExtensionMaxFunctionId;
extern int* ExtensionDllIds;
extern int* ExtensionKinds;

// Id of the extension function of that name: the first package's function of
// that name with an id of 0 or more; -1 when none.
int Extension_Find(const char* name);
// Reads the EXTN chunk (offsets from the archive's start); always false.
bool Extension_Load(uint8_t* data, uint32_t length, uint8_t* base);
bool Extension_Prepare();
bool Extension_Call(int id, int argCount, RValue* args, RValue* result);
bool Extension_RunInitFunctions();
bool Extension_RunFinalFunctions();
// Deletes every package and the id tables.
void Extension_Clear();
