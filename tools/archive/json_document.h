// A parsed JSON manifest file; parse errors name the file.
#pragma once

#include <json-c/json.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/archive/byte_writer.h"
#include "tools/archive/png_io.h"

namespace archive {

// Owns the parsed tree through one json-c reference, released in the destructor. Root() and the
// values reached from it are borrowed and must not be used once the document is gone. A copy would
// release the same reference twice, so copying is disabled.
class JsonDocument {
public:
    explicit JsonDocument(const std::string& path) : path_(path) {
        std::vector<uint8_t> bytes = File_ReadAll(path);
        std::string text(bytes.begin(), bytes.end());
        json_tokener* tok = json_tokener_new();
        root_ = json_tokener_parse_ex(tok, text.c_str(), static_cast<int>(text.size()));
        json_tokener_error err = json_tokener_get_error(tok);
        json_tokener_free(tok);
        // json-c represents a JSON null as nullptr, so a file holding just null is refused too.
        if (root_ == nullptr || err != json_tokener_success)
            throw BuildError(path + ": invalid JSON (" + json_tokener_error_desc(err) + ")");
    }
    ~JsonDocument() { json_object_put(root_); }
    JsonDocument(const JsonDocument&) = delete;
    JsonDocument& operator=(const JsonDocument&) = delete;
    json_object* Root() const { return root_; }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    json_object* root_ = nullptr;
};

}  // namespace archive
