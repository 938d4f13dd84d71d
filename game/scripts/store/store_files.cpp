// The JSON minifier and the enciphered store files.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "game/scripts/store/file_limits.h"
#include "game/scripts/store/save_folders.h"
#include "game/scripts/store/store.h"
#include "game/scripts/utilities/utilities.h"
#include "runtime/data/load_save.h"

namespace game {

namespace {

// One character of a text: its code point and its bytes.
struct Char {
    uint32_t cp;
    size_t length;
};

// The character at byte i (its length from the lead byte, cut at the end).
Char At(const std::string& s, size_t i) {
    const uint8_t c = static_cast<uint8_t>(s[i]);
    size_t n = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
    if (i + n > s.size()) n = s.size() - i;
    uint32_t cp = n == 1 ? c : c & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<uint8_t>(s[i + k]) & 0x3F);
    return {cp, n};
}

// Characters above U+00FF written as JSON escapes (surrogate pairs above
// U+FFFF): the store keeps one byte per character, so these would not
// survive; json_decode reads the escapes back. They only occur inside
// JSON strings, where an escape means the same character.
std::string EscapeWide(const std::string& json) {
    std::string out;
    out.reserve(json.size());
    char hex[12];  // "\\u" and the digits of any 32-bit value
    for (size_t i = 0; i < json.size();) {
        const Char c = At(json, i);
        if (c.cp <= 0xFF) {
            out.append(json, i, c.length);
        } else if (c.cp <= 0xFFFF) {
            std::snprintf(hex, sizeof(hex), "\\u%04x", c.cp);
            out += hex;
        } else {
            const uint32_t v = c.cp - 0x10000;
            std::snprintf(hex, sizeof(hex), "\\u%04x", 0xD800 + (v >> 10));
            out += hex;
            std::snprintf(hex, sizeof(hex), "\\u%04x", 0xDC00 + (v & 0x3FF));
            out += hex;
        }
        i += c.length;
    }
    return out;
}

}  // namespace

// Drops white space between tokens and the zeros json_encode writes after
// every number.
ZDL_SCRIPT(json_minify) {
    const std::string text = bi::string(args[0]).text();
    const size_t n = text.size();
    std::string out;
    out.reserve(n);
    size_t i = 0;  // byte position of the next character
    while (i < n) {
        const size_t start = i;
        const uint32_t c = At(text, i).cp;
        i += At(text, i).length;
        if (c == 9 || c == 10 || c == 13 || c == 32) continue;
        if (c == 34) {
            while (i < n) {
                const Char d = At(text, i);
                i += d.length;
                if (d.cp == 92) {
                    if (i < n) i += At(text, i).length;
                } else if (d.cp == 34) {
                    break;
                }
            }
            out.append(text, start, i - start);
            continue;
        }
        if (c >= 48 && c <= 57) {
            bool afterDot = false;
            size_t end = i;  // just past the last digit kept
            while (i < n) {
                const Char d = At(text, i);
                if (d.cp == 46) {
                    afterDot = true;
                } else if (d.cp >= 48 && d.cp <= 57) {
                    if (!afterDot || d.cp != 48) end = i + d.length;
                } else {
                    break;
                }
                i += d.length;
            }
            out.append(text, start, end - start);
            continue;
        }
        out.append(text, start, i - start);
    }
    return Value(out);
}

ZDL_SCRIPT(safe_device_id) { return Value(StoreDeviceId()); }

ZDL_SCRIPT(safe_save_get_htmlmode) {
    if (args.count() == 0) return global[_safe_save_html5mode];
    global[_safe_save_html5mode] = args[0] > 0.5 ? 1 : 0;
    return 0;
}

// Writes the map to an enciphered store file: 1 when written, 0 when refused
// or when the file could not be written.
ZDL_SCRIPT(safe_save) {
    const Value file = args[0];
    const Value map = args[1];
    const Value key = args[2];
    if (truthy(bi::is_string(key)) && bi::string_length(key) == 0) {
        bi::show_error("Safe Save: Encryption key must be provided.", false);
        return 0;
    }
    if (!StoreFileNameAllowed(bi::string(file).text())) {
        bi::show_error(Value("Safe Save: File name not allowed: ") + bi::string(file), false);
        return 0;
    }
    if (!truthy(bi::ds_exists(map, 1))) {
        bi::show_error("Safe Save: Data map doesn't exist", false);
        return 0;
    }
    bi::ds_map_set(map, "_safeini_devID", safe_device_id());
    bi::ds_map_set(map, "_safeini_salt", random_string(256));
    const Value json = EscapeWide(json_minify(bi::json_encode(map)).text());
    bi::ds_map_delete(map, "_safeini_devID");
    bi::ds_map_delete(map, "_safeini_salt");
    const Value plain = json + bi::sha1_string_utf8(json);
    const std::string enciphered = StoreEncipher(plain.text(), bi::string(key).text());
    Value written = 1;
    const DiskErrorWatch disk;
    if (global[_safe_save_html5mode] > 0.5) {
        // The list's text form: two hexadecimal digits per byte.
        const Value list = bi::ds_list_create();
        for (const char b : enciphered) bi::ds_list_add(list, static_cast<uint8_t>(b));
        const Value text = bi::ds_list_write(list);
        bi::ds_list_destroy(list);
        if (!StoreWriteFile(file, text.text())) written = 0;
    } else if (!StoreWriteFile(file, enciphered)) {
        written = 0;
    }
    if (written == 0)
        bi::show_debug_message(Value("Safe Save: could not write ") + bi::string(file) + SaveCauseNote(disk.Cause()));
    return written;
}

// Reads an enciphered store file: a new map, or -1 (another device), -2
// (changed file or other key), -3 (short or unreadable file).
ZDL_SCRIPT(safe_load) {
    const Value file = args[0];
    const Value key = args[1];
    if (!StoreReadNameAllowed(bi::string(file).text())) {
        bi::show_error(Value("Safe Save: File name not allowed: ") + bi::string(file), false);
        return -3;
    }
    if (!truthy(bi::file_exists(file))) {
        // Only a file that is not there is a new one: one there that does not
        // open is unreadable, never written over as new.
        const int error = LoadSave_SaveFileOpenError(bi::string(file).text().c_str());
        if (error == ENOENT || error == ENOTDIR) return bi::ds_map_create();
        bi::show_debug_message(Value("Safe Save: cannot open ") + bi::string(file) + ": " + std::strerror(error));
        return -3;
    }
    if (!FileWithinLimit(file, StoreFileLimit(file))) return -3;
    std::string bytes;
    if (global[_safe_save_html5mode] > 0.5) {
        const Value list = bi::ds_list_create();
        bi::ds_list_read(list, file_text_read_all(file));
        const int count = bi::ds_list_size(list).int32();
        bytes.reserve(static_cast<size_t>(std::max(0, count)));
        for (int i = 0; i < count; ++i) bytes += static_cast<char>(bi::ds_list_find_value(list, i).int64() & 0xFF);
        bi::ds_list_destroy(list);
    } else if (!StoreReadFile(file, &bytes)) {
        bytes.clear();
    }
    if (bytes.size() < 40) return -3;
    const Value text = Value(StoreDecipher(bytes, bi::string(key).text()));
    bytes = std::string();
    const Value n = bi::string_length(text);
    const Value digest = bi::string_copy(text, n - 39, 40);
    const Value json = bi::string_copy(text, 1, n - 40);
    if (bi::sha1_string_utf8(json) != digest) {
        bi::show_debug_message("Save has been tampered with");
        return -2;
    }
    const Value map = bi::json_decode(json);
    if (map == -1) {
        bi::show_debug_message("Load failed for unknown reason.");
        return -3;
    }
    const Value device = bi::ds_map_find_value(map, "_safeini_devID");
    if (!truthy(bi::is_string(device)) || device != safe_device_id()) {
        bi::ds_map_destroy(map);
        bi::show_debug_message("Device is different.");
        return -1;
    }
    bi::ds_map_delete(map, "_safeini_devID");
    bi::ds_map_delete(map, "_safeini_salt");
    return map;
}

}  // namespace game
