/*
 * Turns the archive's EXTN chunk into a tree of packages, files and functions, binds each function
 * to a library export and calls it by id. Extension_Load fills ExtensionPackageList, then
 * Extension_Prepare builds the id tables from it, and only after that can Extension_Call or the
 * initialisation and finalisation functions reach a library. Extension_Clear drops both the list
 * and the tables, and Extension_Load calls it first. This state is global and has no lock. Objects
 * own the texts and children given through their setters, so deleting a package frees what it owns
 * below it.
 */
#include "runtime/net/extension.h"

#include <cstdio>
#include <cstring>

#include "runtime/core/archive_view.h"
#include "runtime/core/console.h"
#include "runtime/core/constants.h"
#include "runtime/core/error.h"
#include "runtime/core/error_report.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/random.h"
#include "runtime/core/strings.h"
#include "runtime/instance/instance.h"
#include "runtime/net/dll.h"
#include "runtime/core/script_table.h"

// Extension_Load allocates items and Extension_Clear frees them. A place can be null, so code that
// reads a package tests it first.
ExtensionPackageListType ExtensionPackageList = {0, nullptr};
int ExtensionMaxFunctionId = 0;
// Both tables are indexed by function id and have ExtensionMaxFunctionId + 1 entries once
// Extension_Prepare has run. This one holds what DLL_Define returned, and ExtensionKinds holds 0
// for a bound id. An id that no function uses has -1 in both.
int* ExtensionDllIds = nullptr;
int* ExtensionKinds = nullptr;

namespace {

// Replaces a text with a copy. The old pointer is freed only when the flag says it is owned, so a
// caller's text is dropped but left alive. The flag comes back true even for a null text. Never
// pass the field's own pointer: an owned one is freed before the copy is taken.
void SetText(char*& field, const char* text, bool& owns) {
    if (owns) MEM_FREE(field);
    field = text != nullptr ? String_Copy(text) : nullptr;
    owns = true;
}

// Resizes an owned child list to count entries (deleting the cut ones, making new ones).
template <typename T>
void SetCount(T**& items, int32_t& capacity, int32_t& count, int n) {
    if (n < 0) n = 0;
    // The cut entries are deleted first, because the shorter block no longer holds their pointers.
    // Going from 5 entries to 2 deletes places 2, 3 and 4.
    for (int i = n; i < count; ++i) delete items[i];
    if (n != capacity) {
        // A count of 0 still asks for one pointer, so MEM_REALLOC is not given a size of 0 here.
        items = static_cast<T**>(MEM_REALLOC(items, static_cast<uint32_t>(sizeof(T*) * (n > 0 ? n : 1))));
        capacity = n;
    }
    // Going from 2 entries to 5 keeps the objects at 0 and 1 and makes new ones at 2, 3 and 4, so
    // growing leaves no null among the added places.
    for (int i = count; i < n; ++i) items[i] = new T();
    count = n;
}

// Deletes the children before the array that points to them. The capacity goes back to 0 so that a
// later SetCount allocates again.
template <typename T>
void FreeList(T**& items, int32_t& capacity, int32_t& count) {
    for (int i = 0; i < count; ++i) delete items[i];
    MEM_FREE(items);
    items = nullptr;
    capacity = count = 0;
}

}  // namespace

CExtensionFunction::~CExtensionFunction() {
    if (!ownsTexts) return;
    MEM_FREE(name);
    MEM_FREE(externalName);
}
void CExtensionFunction::SetName(const char* text) {
    // Works on a copy of the flag, because ownsTexts must still tell after SetText whether
    // externalName is borrowed. A borrowed one is duplicated before the flag turns true; otherwise
    // the destructor would free the caller's memory.
    bool owns = ownsTexts;
    SetText(name, text, owns);
    if (!ownsTexts) externalName = externalName != nullptr ? String_Copy(externalName) : nullptr;
    ownsTexts = true;
}
// Mirrors SetName: here name is the text that may still be borrowed and then needs its own copy.
void CExtensionFunction::SetExternalName(const char* text) {
    bool owns = ownsTexts;
    SetText(externalName, text, owns);
    if (!ownsTexts) name = name != nullptr ? String_Copy(name) : nullptr;
    ownsTexts = true;
}

// Constants have no ownership flag, so both texts are freed whatever their source. Fill them
// through the setters.
CExtensionConstant::~CExtensionConstant() {
    MEM_FREE(name);
    MEM_FREE(value);
}
void CExtensionConstant::SetName(const char* text) {
    MEM_FREE(name);
    name = text != nullptr ? String_Copy(text) : nullptr;
}
void CExtensionConstant::SetValue(const char* text) {
    MEM_FREE(value);
    value = text != nullptr ? String_Copy(text) : nullptr;
}

// Texts and children have separate flags, so a file can own its names while its lists still belong
// to a caller, or the reverse.
CExtensionFile::~CExtensionFile() {
    if (ownsTexts) {
        MEM_FREE(fileName);
        MEM_FREE(initName);
        MEM_FREE(finalName);
    }
    if (ownsChildren) {
        FreeList(functions, functionCapacity, functionCount);
        FreeList(constants, constantCapacity, constantCount);
    }
}

// The name must not be null, since it goes straight to strcmp. Null entries and unnamed functions
// are passed over.
CExtensionFunction* CExtensionFile::FindFunction(const char* name) const {
    for (int32_t i = 0; i < functionCount; ++i) {
        CExtensionFunction* f = functions[i];
        if (f != nullptr && f->name != nullptr && std::strcmp(f->name, name) == 0) return f;
    }
    return nullptr;
}
// Setting a count also takes ownership: from then on the destructor deletes both lists, functions
// and constants.
void CExtensionFile::SetFunctionCount(int count) {
    ownsChildren = true;
    SetCount(functions, functionCapacity, functionCount, count);
}
void CExtensionFile::SetConstantCount(int count) {
    ownsChildren = true;
    SetCount(constants, constantCapacity, constantCount, count);
}
void CExtensionFile::SetFileName(const char* text) { SetText(fileName, text, ownsTexts); }
void CExtensionFile::SetInitName(const char* text) { SetText(initName, text, ownsTexts); }
void CExtensionFile::SetFinalName(const char* text) { SetText(finalName, text, ownsTexts); }

CExtensionPackage::~CExtensionPackage() {
    if (ownsTexts) {
        MEM_FREE(secondText);
        MEM_FREE(name);
        MEM_FREE(thirdText);
    }
    if (ownsChildren) FreeList(files, fileCapacity, fileCount);
}

CExtensionFunction* CExtensionPackage::FindFunction(const char* name) const {
    for (int32_t i = 0; i < fileCount; ++i) {
        if (files[i] == nullptr) continue;
        if (CExtensionFunction* f = files[i]->FindFunction(name)) return f;
    }
    return nullptr;
}
void CExtensionPackage::SetFileCount(int count) {
    ownsChildren = true;
    SetCount(files, fileCapacity, fileCount, count);
}
// The name comes from Random_Int, so two packages can get the same one and it cannot serve as a
// key. ReadPackage replaces it once the package's texts have been read.
void CExtensionPackage::Reset() {
    SetSecondText(nullptr);
    SetThirdText(nullptr);
    char temp[32];
    std::snprintf(temp, sizeof(temp), "temp%d", static_cast<int>(Random_Int(999)));
    SetName(temp);
    SetFileCount(0);
}
void CExtensionPackage::SetName(const char* text) { SetText(name, text, ownsTexts); }
void CExtensionPackage::SetSecondText(const char* text) { SetText(secondText, text, ownsTexts); }
void CExtensionPackage::SetThirdText(const char* text) { SetText(thirdText, text, ownsTexts); }

int Extension_Find(const char* name) {
    if (name == nullptr) return -1;
    for (int32_t i = 0; i < ExtensionPackageList.count; ++i) {
        CExtensionPackage* package = ExtensionPackageList.items[i];
        if (package == nullptr) continue;
        // Only the first match inside a package counts. If its id is negative, the search moves on
        // to the next package, not to a later function of this one.
        CExtensionFunction* f = package->FindFunction(name);
        if (f != nullptr && f->id >= 0) return f->id;
    }
    return -1;
}

// Null places need no test, as deleting null does nothing. Afterwards Extension_Call refuses every
// id because ExtensionKinds is null. The records made by DLL_Define are not touched here.
void Extension_Clear() {
    for (int i = 0; i < ExtensionPackageList.count; ++i) delete ExtensionPackageList.items[i];
    MEM_FREE(ExtensionPackageList.items);
    ExtensionPackageList = {0, nullptr};
    MEM_FREE(ExtensionDllIds);
    MEM_FREE(ExtensionKinds);
    ExtensionDllIds = ExtensionKinds = nullptr;
    ExtensionMaxFunctionId = 0;
}

namespace {

// A text field of a record; false when the archive is damaged there.
bool Text(const uint8_t* field, const char** out) { return Archive_Text(Archive_U32(field), out, "EXTN text"); }

// The record holds the name at 0, id at 4, call kind at 8, result kind at 12, external name at 16
// and argument count at 20. The argument kinds follow from 24, four bytes each. False ends the
// whole load.
bool ReadFunction(uint32_t offset, CExtensionFunction* f) {
    const uint8_t* r = Archive_Record(offset, 24, "EXTN function");
    if (r == nullptr) return false;
    const char* name = nullptr;
    const char* external = nullptr;
    if (!Text(r, &name) || !Text(r + 16, &external)) return false;
    f->SetName(name);
    f->id = Archive_I32(r + 4);
    f->callKind = Archive_I32(r + 8);
    f->resultKind = Archive_I32(r + 12);
    f->SetExternalName(external);
    const uint32_t count = Archive_U32(r + 20);
    f->argCount = static_cast<int32_t>(count);
    // argKinds has 16 places, so a declared count of 20 reads 16 kinds (64 bytes) while argCount
    // keeps 20.
    const uint32_t stored = count < 16 ? count : 16;
    const uint8_t* kinds = Archive_Record(offset + 24, stored * 4, "EXTN argument kinds");
    if (kinds == nullptr) return false;
    for (uint32_t i = 0; i < stored; ++i) f->SetArgKind(static_cast<int>(i), Archive_I32(kinds + 4 * i));
    return true;
}

bool ReadFile(uint32_t offset, CExtensionFile* file) {
    const uint8_t* r = Archive_Record(offset, 20, "EXTN file");
    if (r == nullptr) return false;
    const char *fileName = nullptr, *finalName = nullptr, *initName = nullptr;
    // The finalisation name comes before the initialisation name in the record, so the order of
    // these reads matters.
    if (!Text(r, &fileName) || !Text(r + 4, &finalName) || !Text(r + 8, &initName)) return false;
    file->SetFileName(fileName);
    file->SetFinalName(finalName);
    file->SetInitName(initName);
    file->kind = Archive_I32(r + 12);
    const uint32_t count = Archive_U32(r + 16);
    const uint8_t* offsets = Archive_Record(offset + 20, count * 4, "EXTN function list");
    // The product count * 4 is a 32-bit value and can wrap: 0x40000001 would ask for only 4 bytes.
    // The limit on count turns such values away before SetFunctionCount allocates anything.
    if (offsets == nullptr || count > 0xFFFFFF) return false;
    file->SetFunctionCount(static_cast<int>(count));
    for (uint32_t j = 0; j < count; ++j)
        if (!ReadFunction(Archive_U32(offsets + 4 * j), file->functions[j])) return false;
    return true;
}

bool ReadPackage(uint32_t offset, CExtensionPackage* package) {
    const uint8_t* r = Archive_Record(offset, 16, "EXTN package");
    if (r == nullptr) return false;
    const char *name = nullptr, *second = nullptr, *third = nullptr;
    if (!Text(r, &name) || !Text(r + 4, &second) || !Text(r + 8, &third)) return false;
    package->SetName(name);
    package->SetSecondText(second);
    package->SetThirdText(third);
    const uint32_t count = Archive_U32(r + 12);
    const uint8_t* offsets = Archive_Record(offset + 16, count * 4, "EXTN file list");
    if (offsets == nullptr || count > 0xFFFFFF) return false;
    package->SetFileCount(static_cast<int>(count));
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t fileOffset = Archive_U32(offsets + 4 * i);
        // Offset 0 leaves an empty file without names or functions in this place, not a null, so
        // later loops can use files[i] without a test.
        if (fileOffset != 0 && !ReadFile(fileOffset, package->files[i])) return false;
    }
    return true;
}

// Goes through packages and files in list order for both purposes and stops at the first failure,
// so later files are then not run. A script is looked up first and therefore hides an extension
// function of the same name.
bool RunFunctions(bool initialise) {
    for (int p = 0; p < ExtensionPackageList.count; ++p) {
        CExtensionPackage* package = ExtensionPackageList.items[p];
        if (package == nullptr) continue;
        for (int i = 0; i < package->fileCount; ++i) {
            const char* name = initialise ? package->files[i]->initName : package->files[i]->finalName;
            if (name == nullptr || name[0] == '\0') continue;
            // A temporary instance fills both instance arguments of the script. It lives for one
            // file, so every way out of the loop body from here on must delete it.
            auto* instance = new CInstance(0, 0, 0, 0, false);
            const int script = Script_FindByName(name);
            if (script >= 0) {
                RValue result;
                RValue_SetUndefined(&result);
                // Cleared first so that an error left by earlier code is not blamed on this
                // script. After the run, either a false return or a newly raised error counts as
                // failure.
                RuntimeErrorRaised = false;
                const bool ran = Script_Run(script, instance, instance, 0, &result, nullptr);
                RValue_Free(&result);
                if (!ran || RuntimeErrorRaised) {
                    const char* text = Error_LastText();
                    Error_ReportRuntime(text != nullptr ? text : name, true);
                    delete instance;
                    return false;
                }
            } else if (CExtensionFunction* f = package->FindFunction(name)) {
                RValue result;
                RValue_SetUndefined(&result);
                Extension_Call(f->id, 0, nullptr, &result);
                RValue_Free(&result);
            } else {
                char message[600];
                std::snprintf(message, sizeof(message),
                              initialise ? "Could not locate initialization function %s"
                                         : "Could not locate finalization function %s",
                              name);
                Error_ReportRuntime(message, true);
                delete instance;
                return false;
            }
            delete instance;
        }
    }
    return true;
}

}  // namespace

// Look at ExtensionPackageList to learn what was loaded. A package that cannot be read stops the
// load, but it stays in the list together with those read before it.
bool Extension_Load(uint8_t* data, uint32_t length, uint8_t*) {
    Extension_Clear();
    // This test also keeps length - 4 below from wrapping.
    if (length < 4) return false;
    const uint32_t count = Archive_U32(data);
    if (count == 0) return false;
    // Dividing the room avoids overflow from multiplying the count. A chunk of 12 bytes has room
    // for (12 - 4) / 4 = 2 offsets, so a count of 3 is reported as damage.
    if (count > (length - 4) / 4) {
        Archive_ReportDamage("EXTN package count %u does not fit its chunk", count);
        return false;
    }
    // Cleared memory makes each unread place null, which the loops and Extension_Clear rely on
    // when the load stops early.
    ExtensionPackageList.items =
        static_cast<CExtensionPackage**>(MEM_ALLOC_CLEAR(static_cast<uint32_t>(sizeof(CExtensionPackage*) * count)));
    ExtensionPackageList.count = static_cast<int32_t>(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t offset = Archive_U32(data + 4 + 4 * i);
        if (offset == 0) continue;
        auto* package = new CExtensionPackage();
        package->Reset();
        // Stored before it is read, so that Extension_Clear also finds a package whose reading
        // failed.
        ExtensionPackageList.items[i] = package;
        if (!ReadPackage(offset, package)) return false;
    }
    return false;
}

// Works in passes: drop one package and register constants, find the highest id, then size the
// tables and bind the functions. The tables cannot be sized before all ids are known.
bool Extension_Prepare() {
    for (int p = 0; p < ExtensionPackageList.count; ++p) {
        CExtensionPackage*& package = ExtensionPackageList.items[p];
        if (package == nullptr) continue;
        // A package with exactly this name is deleted and its place set to null through the
        // reference. The others keep their places, and nothing of the dropped one gets registered
        // or bound.
        if (package->name != nullptr && std::strcmp(package->name, "VumoGames") == 0) {
            delete package;
            package = nullptr;
            continue;
        }
        for (int i = 0; i < package->fileCount; ++i) {
            const CExtensionFile* file = package->files[i];
            for (int c = 0; c < file->constantCount; ++c)
                if (file->constants[c]->name != nullptr)
                    Code_Constant_AddExtension(file->constants[c]->name, file->constants[c]->value);
        }
    }
    // Starting at 0 gives the tables at least one entry even without functions. With ids 3 and 7
    // they get 8 entries, and the six unused ones stay -1.
    ExtensionMaxFunctionId = 0;
    for (int p = 0; p < ExtensionPackageList.count; ++p) {
        const CExtensionPackage* package = ExtensionPackageList.items[p];
        if (package == nullptr) continue;
        for (int i = 0; i < package->fileCount; ++i)
            for (int j = 0; j < package->files[i]->functionCount; ++j)
                if (package->files[i]->functions[j]->id > ExtensionMaxFunctionId)
                    ExtensionMaxFunctionId = package->files[i]->functions[j]->id;
    }
    const uint32_t entries = static_cast<uint32_t>(ExtensionMaxFunctionId) + 1;
    MEM_FREE(ExtensionDllIds);
    MEM_FREE(ExtensionKinds);
    ExtensionDllIds = static_cast<int*>(MEM_ALLOC(entries * sizeof(int)));
    ExtensionKinds = static_cast<int*>(MEM_ALLOC(entries * sizeof(int)));
    for (uint32_t i = 0; i < entries; ++i) ExtensionDllIds[i] = ExtensionKinds[i] = -1;
    for (int p = 0; p < ExtensionPackageList.count; ++p) {
        const CExtensionPackage* package = ExtensionPackageList.items[p];
        if (package == nullptr) continue;
        for (int i = 0; i < package->fileCount; ++i) {
            const CExtensionFile* file = package->files[i];
            for (int j = 0; j < file->functionCount; ++j) {
                const CExtensionFunction* f = file->functions[j];
                if (f->id < 0) continue;
                int kinds[16];
                // Only kind 1 is passed as a string; other values, including the default 2, become
                // real.
                for (int k = 0; k < 16; ++k) kinds[k] = f->argKinds[k] == 1 ? 1 : 0;
                // When two functions share an id, the later one in list order takes the entry.
                ExtensionDllIds[f->id] = DLL_Define(file->fileName != nullptr ? file->fileName : "",
                                                    f->externalName != nullptr ? f->externalName : "",
                                                    f->callKind == 12 ? 0 : 1, f->argCount, kinds,
                                                    f->resultKind == 1 ? 1 : 0);
                ExtensionKinds[f->id] = 0;
            }
        }
    }
    return true;
}

// The id is checked against the table range before it is used as an index. True means only that
// the call was handed to DLL_Call; it says nothing about how the library function fared.
bool Extension_Call(int id, int argCount, RValue* args, RValue* result) {
    if (id < 0 || id > ExtensionMaxFunctionId || ExtensionKinds == nullptr || ExtensionKinds[id] != 0) return false;
    DLL_Call(ExtensionDllIds[id], argCount, args, result);
    return true;
}

bool Extension_RunInitFunctions() { return RunFunctions(true); }
bool Extension_RunFinalFunctions() { return RunFunctions(false); }
