// Byte lists, RC4 and store file input and output. Files are read and
// written in one block; the lists are only the scripts' own form.
#include <cstdint>
#include <string>
#include <vector>

#include "game/scripts/store/file_limits.h"
#include "game/scripts/store/store.h"
#include "game/scripts/utilities/utilities.h"
#include "runtime/core/memory_manager.h"
#include "runtime/data/load_save.h"

namespace game {

namespace {

// The code point of the UTF-8 character at s[i] as `ord` reads it (kept to
// 16 bits); i moves past it.
uint32_t NextCodePoint(const std::string& s, size_t& i) {
    const uint8_t c = static_cast<uint8_t>(s[i]);
    uint32_t cp = c;
    size_t more = 0;
    if ((c & 0xE0) == 0xC0) {
        cp = c & 0x1F;
        more = 1;
    } else if ((c & 0xF0) == 0xE0) {
        cp = c & 0x0F;
        more = 2;
    } else if ((c & 0xF8) == 0xF0) {
        cp = c & 0x07;
        more = 3;
    }
    ++i;
    for (size_t k = 0; k < more && i < s.size(); ++k, ++i) cp = (cp << 6) | (static_cast<uint8_t>(s[i]) & 0x3F);
    return cp & 0xFFFF;
}

// `chr` of a code: one byte up to 127, two up to 2047, else three bytes of
// its low 16 bits; 0 gives nothing.
void AppendChr(std::string& out, int64_t code) {
    if (code == 0) return;
    const uint32_t c = static_cast<uint32_t>(code);
    if (code > 0 && code <= 127) {
        out += static_cast<char>(c);
    } else if (code > 0 && code <= 2047) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        const uint32_t w = c & 0xFFFF;
        out += static_cast<char>(0xE0 | (w >> 12));
        out += static_cast<char>(0x80 | ((w >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (w & 0x3F));
    }
}

// The cipher state after the key schedule of `key` (code points).
struct Rc4State {
    int s[256];
    int i = 0, j = 0;
    explicit Rc4State(const std::vector<int64_t>& key) {
        for (int x = 0; x < 256; ++x) s[x] = x;
        const size_t keyLen = key.size();
        int k = 0;
        for (int n = 0; n < 256; ++n) {
            const int64_t c = keyLen > 0 ? key[static_cast<size_t>(n) % keyLen] : 0;
            k = static_cast<int>((((k + s[n] + c) % 256) + 256) % 256);
            std::swap(s[n], s[k]);
        }
    }
    int next() {
        i = (i + 1) % 256;
        j = (j + s[i]) % 256;
        std::swap(s[i], s[j]);
        return s[(s[i] + s[j]) % 256];
    }
};

std::vector<int64_t> CodePoints(const std::string& text) {
    std::vector<int64_t> out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) out.push_back(NextCodePoint(text, i));
    return out;
}

}  // namespace

std::string StoreEncipher(const std::string& text, const std::string& key) {
    Rc4State rc4(CodePoints(key));
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();)
        out += static_cast<char>((NextCodePoint(text, i) ^ static_cast<uint32_t>(rc4.next())) & 0xFF);
    return out;
}

std::string StoreDecipher(const std::string& bytes, const std::string& key) {
    Rc4State rc4(CodePoints(key));
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (const char b : bytes) AppendChr(out, static_cast<uint8_t>(b) ^ rc4.next());
    return out;
}

bool StoreReadFile(const Value& file, std::string* bytes) {
    const std::string path = FileReadPath(file);
    if (path.empty()) return false;
    int size = 0;
    uint8_t* block = LoadSave_ReadWholeFile(path.c_str(), &size);
    if (block == nullptr) return false;
    bytes->assign(reinterpret_cast<const char*>(block), size > 0 ? static_cast<size_t>(size) : 0);
    MEM_FREE(block);
    return true;
}

bool StoreWriteFile(const Value& file, const std::string& bytes) {
    // One step: the runtime's whole-file write replaces the file only once
    // every byte is on the disk.
    return LoadSave_WriteFile(bi::string(file).text().c_str(), bytes.data(), static_cast<int>(bytes.size()));
}

DiskErrorWatch::DiskErrorWatch() : start_(LoadSave_UnsyncedWrites()), mark_(DiskErrors_Mark()) {}

bool DiskErrorWatch::Reported() const { return LoadSave_UnsyncedWrites() != start_; }

int DiskErrorWatch::Cause() const {
    const int failed = DiskErrors_LastSince(mark_, DiskFailure::kFailed);
    return failed != 0 ? failed : UnsyncedCause();
}

int DiskErrorWatch::UnsyncedCause() const { return DiskErrors_FirstSince(mark_, DiskFailure::kUnsynced); }

// A list of the text's code points, one per character.
ZDL_SCRIPT(stringToList) {
    const Value list = bi::ds_list_create();
    const std::string text = bi::string(args[0]).text();
    int position = 0;
    for (size_t i = 0; i < text.size();) bi::ds_list_set(list, position++, NextCodePoint(text, i));
    return list;
}

// The text of one character per value of the list.
ZDL_SCRIPT(listToString) {
    const Value list = args[0];
    const int n = bi::ds_list_size(list).int32();
    std::string out;
    for (int i = 0; i < n; ++i) AppendChr(out, bi::ds_list_find_value(list, i).int64());
    return Value(out);
}

// RC4 of the data list under the key list: a new list.
ZDL_SCRIPT(rc4) {
    const Value data = args[0];
    const Value key = args[1];
    const Value out = bi::ds_list_create();
    std::vector<int64_t> keyCodes(static_cast<size_t>(std::max(0, bi::ds_list_size(key).int32())));
    for (size_t i = 0; i < keyCodes.size(); ++i) keyCodes[i] = bi::ds_list_find_value(key, static_cast<double>(i)).int64();
    Rc4State state(keyCodes);
    const int dataLen = bi::ds_list_size(data).int32();
    for (int k = 0; k < dataLen; ++k) bi::ds_list_add(out, bxor(bi::ds_list_find_value(data, k), state.next()));
    return out;
}

// Writes one byte per value (its low 8 bits) in one block, replacing the
// file in one step, so a failed write leaves the old file as it was. 0 when
// the file was stored, -1 when not.
ZDL_SCRIPT(list_to_file) {
    const Value file = args[0];
    const Value list = args[1];
    const int n = bi::ds_list_size(list).int32();
    std::string bytes;
    bytes.reserve(static_cast<size_t>(std::max(0, n)));
    for (int i = 0; i < n; ++i) bytes += static_cast<char>(bi::ds_list_find_value(list, i).int64() & 0xFF);
    return StoreWriteFile(file, bytes) ? 0 : -1;
}

// The file's bytes as a new list; empty for a missing file.
ZDL_SCRIPT(file_to_list) {
    const Value file = args[0];
    const Value list = bi::ds_list_create();
    std::string bytes;
    if (truthy(bi::file_exists(file)) && StoreReadFile(file, &bytes))
        for (const char b : bytes) bi::ds_list_add(list, static_cast<uint8_t>(b));
    return list;
}
// The whole text of a file; "" (and a debug message) for a missing one.
ZDL_SCRIPT(file_text_read_all) {
    const Value file = args[0];
    if (truthy(bi::file_exists(file))) {
        const Value handle = bi::file_text_open_read(file);
        std::string text;
        while (!truthy(bi::file_text_eof(handle))) text += bi::file_text_readln(handle).text();
        bi::file_text_close(handle);
        return Value(text);
    }
    bi::show_debug_message(Value("Could not load file: ") + bi::string(file));
    return "";
}

// `length` random lowercase letters.
ZDL_SCRIPT(random_string) {
    const int64_t length = args[0].int64();
    std::string text;
    for (int64_t i = 0; i < length; ++i) text += bi::chr(97 + bi::irandom(25)).text();
    return Value(text);
}

}  // namespace game
