// Byte lists, RC4 and store file input and output.
#include <cstdint>
#include <string>

#include "game/scripts/store/store.h"
#include "game/scripts/utilities/utilities.h"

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

}  // namespace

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
    const int keyLen = bi::ds_list_size(key).int32();
    const int dataLen = bi::ds_list_size(data).int32();
    int s[256];
    for (int x = 0; x < 256; ++x) s[x] = x;
    int j = 0;
    for (int i = 0; i < 256; ++i) {
        const int64_t k = keyLen > 0 ? bi::ds_list_find_value(key, i % keyLen).int64() : 0;
        j = static_cast<int>((((j + s[i] + k) % 256) + 256) % 256);
        std::swap(s[i], s[j]);
    }
    int i = 0;
    j = 0;
    for (int k = 0; k < dataLen; ++k) {
        i = (i + 1) % 256;
        j = (j + s[i]) % 256;
        std::swap(s[i], s[j]);
        const int t = (s[i] + s[j]) % 256;
        bi::ds_list_add(out, bxor(bi::ds_list_find_value(data, k), s[t]));
    }
    return out;
}

// Writes one byte per value. The file is written under a temporary name and
// renamed over the old one, so a failed write never leaves it half written.
// 0 when the file was stored, -1 when it could not be opened or renamed.
ZDL_SCRIPT(list_to_file) {
    const Value file = args[0];
    const Value list = args[1];
    const int n = bi::ds_list_size(list).int32();
    const Value temp = bi::string(file) + ".tmp";
    const Value handle = bi::file_bin_open(temp, 1);
    if (handle < 0) return -1;
    for (int i = 0; i < n; ++i) bi::file_bin_write_byte(handle, bi::ds_list_find_value(list, i));
    bi::file_bin_close(handle);
    if (!truthy(bi::file_rename(temp, file))) {
        bi::file_delete(temp);
        return -1;
    }
    return 0;
}

// The file's bytes as a new list; empty for a missing file.
ZDL_SCRIPT(file_to_list) {
    const Value file = args[0];
    const Value list = bi::ds_list_create();
    if (truthy(bi::file_exists(file))) {
        const Value handle = bi::file_bin_open(file, 0);
        if (handle < 0) return list;
        const int n = bi::file_bin_size(handle).int32();
        bi::file_bin_seek(handle, 0);
        for (int i = 0; i < n; ++i) bi::ds_list_add(list, bi::file_bin_read_byte(handle));
        bi::file_bin_close(handle);
    }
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
