/*
 * Writes RGBA pixels as a PNG file below the save folder, or below the game folder when no save
 * folder is set. write_png_file resolves the name, makes the folders and lets libpng encode in
 * stages; PNG_WriteCallback collects the output in a SaveFile. SaveFile_Close comes last and
 * commits the bytes if every stage succeeded, so a failed encoding does not replace an existing
 * file.
 */
#include "runtime/data/png_writer.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/file_replace.h"
#include "runtime/core/console.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/runner_state.h"
#include "runtime/data/load_save.h"

namespace {

// The engine's buffered output file: bytes collect in memory and replace the
// file in one step when the handle is closed.
struct SaveFile {
    explicit SaveFile(const std::string& path) : path(path), file(path) {}
    std::string path;
    FileReplace file;
    std::vector<uint8_t> bytes;
};

SaveFile* SaveFile_Open(const std::string& path) {
    SaveFile* handle = new SaveFile(path);
    if (handle->file.IsOpen()) return handle;
    delete handle;
    return nullptr;
}

void SaveFile_Write(SaveFile* handle, const void* data, size_t size, size_t count) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    handle->bytes.insert(handle->bytes.end(), p, p + size * count);
}

// Writes the collected bytes and closes when `keep`; false when the disk
// refused them. What is not kept leaves the file as it was; a file in place
// whose folder sync failed is kept (LoadSave_InPlace).
bool SaveFile_Close(SaveFile* handle, bool keep) {
    // Without keep nothing is written or committed. The handle is deleted in either case and must
    // not be used afterwards.
    const bool written = keep && handle->file.Write(handle->bytes.data(), handle->bytes.size());
    const FileReplaceResult committed = written ? handle->file.Commit() : FileReplaceResult::kNotReplaced;
    const bool ok = written && LoadSave_InPlace(committed, handle->path.c_str(), handle->file.Error());
    delete handle;
    return ok;
}

void PNG_WriteCallback(png_structp png, png_bytep data, png_size_t length) {
    SaveFile_Write(static_cast<SaveFile*>(png_get_io_ptr(png)), data, 1, length);
}

// Nothing to flush, as the bytes stay in memory until the close. The callback must still be
// passed: for a null one libpng uses its own flush, which takes the io pointer for a FILE*.
void PNG_FlushCallback(png_structp) {}

bool IsSymbolicLink(const std::string& path) {
    std::error_code error;
    // A path that does not exist is not a link, so folders still to be made pass.
    return std::filesystem::symlink_status(path, error).type() == std::filesystem::file_type::symlink;
}

}  // namespace

bool PNG_ResolveSavePath(const char* name, std::string* out) {
    if (name == nullptr || name[0] == '\0') return false;
    std::string relative(name);
    // Turned first, so that the tests below have one separator to look for and "\a" is refused
    // just as "/a" is.
    for (char& c : relative)
        if (c == '\\') c = '/';
    if (relative[0] == '/' || relative.back() == '/' || (relative.size() >= 2 && relative[1] == ':')) return false;

    const char* root = GetSavePrePend();
    if (root == nullptr || root[0] == '\0') root = GetGameDirectory();
    std::string path(root);
    if (!path.empty() && path.back() != '/') path += '/';

    // Every part is checked: no "..", and no existing part may be a link.
    size_t start = 0;
    // Adds the name part by part and skips empty ones and ".". With the root "/save/",
    // "shots/./a.png" is checked as "/save/shots" and then as "/save/shots/a.png".
    while (start <= relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string::npos) end = relative.size();
        std::string part = relative.substr(start, end - start);
        if (part == "..") return false;
        if (!part.empty() && part != ".") {
            if (path.back() != '/') path += '/';
            path += part;
            if (IsSymbolicLink(path)) return false;
        }
        start = end + 1;
    }
    if (path.back() == '/') return false;  // a folder, not a file
    *out = path;
    return true;
}

bool write_png_file(const char* name, const uint8_t* pixels, int width, int height) {
    std::string path;
    if (!PNG_ResolveSavePath(name, &path)) return false;
    // Comes after the name was accepted, so a refused name makes no folders, and before the open,
    // which needs the folder.
    CreateDirectoryForFile(path.c_str());

    SaveFile* const volatile file = SaveFile_Open(path);
    if (file == nullptr) return false;

    // Values that change between the set-up of the error jump and a jump back.
    volatile bool ok = true;
    png_bytep* volatile rows = nullptr;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = nullptr;

    if (png == nullptr) {
        DebugConsole->Output("[write_png_file] png_create_write_struct failed\n");
        ok = false;
    } else {
        // png and info get their last values before the first setjmp, so unlike ok and rows they
        // need no volatile to keep them after a jump.
        info = png_create_info_struct(png);
        if (info == nullptr) {
            DebugConsole->Output("[write_png_file] png_create_info_struct failed\n");
            ok = false;
        }
    }

    if (ok) {
        // libpng reports an error by jumping to the setjmp made last, which then returns non-zero.
        // Each stage sets its own, so the message names the stage that failed, and the following
        // stages are skipped through ok.
        if (setjmp(png_jmpbuf(png))) {
            DebugConsole->Output("[write_png_file] Error during init_io\n");
            ok = false;
        } else {
            png_set_write_fn(png, file, PNG_WriteCallback, PNG_FlushCallback);
        }
    }
    if (ok) {
        if (setjmp(png_jmpbuf(png))) {
            DebugConsole->Output("[write_png_file] Error during writing header\n");
            ok = false;
        } else {
            png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                         PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                         PNG_FILTER_TYPE_DEFAULT);
            png_write_info(png, info);
        }
    }
    if (ok) {
        if (setjmp(png_jmpbuf(png))) {
            DebugConsole->Output("[write_png_file] Error during writing bytes");
            ok = false;
        } else {
            rows = static_cast<png_bytep*>(MEM_ALLOC(static_cast<uint32_t>(sizeof(png_bytep)) *
                                                     static_cast<uint32_t>(height > 0 ? height : 1)));
            // Rows are packed without padding, 4 bytes a pixel: at width 100, row 3 starts at byte
            // 1200. The pointers lead into the caller's pixels, so rows owns just the pointer
            // array.
            const size_t pitch = static_cast<size_t>(width) * 4;
            for (int i = 0; i < height; ++i) rows[i] = const_cast<png_bytep>(pixels + pitch * static_cast<size_t>(i));
            png_write_image(png, rows);
        }
    }
    if (ok) {
        if (setjmp(png_jmpbuf(png))) {
            DebugConsole->Output("[write_png_file] Error during end of write");
            ok = false;
        } else {
            png_write_end(png, nullptr);
        }
    }

    if (rows != nullptr) MEM_FREE(rows);
    if (png != nullptr) png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    // Reached on success and after a failed stage alike, because this call also frees the handle.
    // A failed commit turns the result to false.
    if (!SaveFile_Close(file, ok)) ok = false;
    return ok;
}
