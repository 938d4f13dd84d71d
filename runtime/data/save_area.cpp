// Whole files at paths the resolvers gave.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "runtime/core/memory_manager.h"
#include "runtime/graphics/graphics_seams.h"

uint8_t* LoadSave_ReadWholeFile(const char* path, int* size) {
    if (path == nullptr || path[0] == '\0') return nullptr;
    // Only plain files: a folder or a device never reads as a file.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return nullptr;
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return nullptr;
    std::setvbuf(file, nullptr, _IOFBF, 32768);
    long length = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) length = std::ftell(file);
    // A size the block cannot hold is not read.
    if (length < 0 || length > INT_MAX - 1 || std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        return nullptr;
    }
    auto* block = static_cast<uint8_t*>(MEM_ALLOC(static_cast<uint32_t>(length > 0 ? length : 1)));
    const size_t read = length > 0 ? std::fread(block, 1, static_cast<size_t>(length), file) : 0;
    std::fclose(file);
    if (read != static_cast<size_t>(length)) {
        MEM_FREE(block);
        return nullptr;
    }
    if (size != nullptr) *size = static_cast<int>(length);
    return block;
}
