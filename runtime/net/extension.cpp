#include "runtime/net/extension.h"

#include <cstring>

ExtensionPackageListType ExtensionPackageList = {0, nullptr};

CExtensionFunction* CExtensionFile::FindFunction(const char* name) const {
    for (int32_t i = 0; i < functionCount; ++i) {
        CExtensionFunction* f = functions[i];
        if (f != nullptr && f->name != nullptr && std::strcmp(f->name, name) == 0) return f;
    }
    return nullptr;
}

CExtensionFunction* CExtensionPackage::FindFunction(const char* name) const {
    for (int32_t i = 0; i < fileCount; ++i) {
        if (files[i] == nullptr) continue;
        if (CExtensionFunction* f = files[i]->FindFunction(name)) return f;
    }
    return nullptr;
}

int Extension_Find(const char* name) {
    if (name == nullptr) return -1;
    for (int32_t i = 0; i < ExtensionPackageList.count; ++i) {
        CExtensionPackage* package = ExtensionPackageList.items[i];
        if (package == nullptr) continue;
        CExtensionFunction* f = package->FindFunction(name);
        if (f != nullptr && f->id >= 0) return f->id;
    }
    return -1;
}
