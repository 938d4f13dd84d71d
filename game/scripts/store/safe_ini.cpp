// The safe-INI store: one open store file, values by section and key.
#include "game/scripts/store/store.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

ZDL_SCRIPT(_safe_ini_init) {
    global[_safe_ini] = Value::Undefined();
    global[_safe_ini_sep] = "~";
    global[_safe_save_html5mode] = 0;
    return 0;
}

// Opens a store file: 1 when it was loaded or does not exist, else the
// negative code of the load. A file is open afterwards in every case; after
// a failed load it is marked so that closing never overwrites it.
ZDL_SCRIPT(safe_ini_open) {
    const Value file = args[0];
    const Value key = args[1];
    const Value handle = bi::ds_map_create();
    Value result = 1;
    bi::ds_map_set(handle, "file", file);
    bi::ds_map_set(handle, "key", key);
    Value data = safe_load(file, key);
    if (data < 0) {
        result = data;
        data = bi::ds_map_create();
    }
    if (!truthy(bi::is_undefined(bi::ds_map_find_value(data, "__failure")))) {
        bi::ds_map_destroy(data);
        data = bi::ds_map_create();
        sdm("Load failed for unknown reason.");
        result = -3;
    }
    bi::ds_map_add_map(handle, "data", data);
    if (result < 0) bi::ds_map_set(handle, "load_failed", 1);
    if (!truthy(bi::is_undefined(global[_safe_ini]))) bi::ds_map_destroy(global[_safe_ini]);
    global[_safe_ini] = handle;
    return result;
}

// Writes the open file back and closes it. A file whose load failed is
// closed without writing, so an unreadable file is never replaced.
ZDL_SCRIPT(safe_ini_close) {
    if (_safe_ini_is_loaded() == 0) return 0;
    const Value handle = global[_safe_ini];
    if (truthy(bi::ds_map_exists(handle, "load_failed"))) {
        sdm(Value("Safe INI: not saving ") + bi::string(bi::ds_map_find_value(handle, "file")) +
            ", which could not be loaded");
    } else {
        safe_save(bi::ds_map_find_value(handle, "file"), bi::ds_map_find_value(handle, "data"),
                  bi::ds_map_find_value(handle, "key"));
    }
    _safe_ini_end();
    return 0;
}

void safe_ini_open_empty(const Value& file, const Value& key) {
    const Value handle = bi::ds_map_create();
    bi::ds_map_set(handle, "file", file);
    bi::ds_map_set(handle, "key", key);
    bi::ds_map_add_map(handle, "data", bi::ds_map_create());
    if (!truthy(bi::is_undefined(global[_safe_ini]))) bi::ds_map_destroy(global[_safe_ini]);
    global[_safe_ini] = handle;
}

void safe_ini_end_reading() { _safe_ini_end(); }

bool safe_ini_close_written() {
    if (_safe_ini_is_loaded() == 0) return false;
    const Value handle = global[_safe_ini];
    const Value file = bi::ds_map_find_value(handle, "file");
    bool written = false;
    if (truthy(bi::ds_map_exists(handle, "load_failed")))
        sdm(Value("Safe INI: not saving ") + bi::string(file) + ", which could not be loaded");
    else
        written = truthy(safe_save(file, bi::ds_map_find_value(handle, "data"), bi::ds_map_find_value(handle, "key")));
    _safe_ini_end();
    if (!written) sdm(Value("Safe INI: ") + bi::string(file) + " was not written");
    return written;
}

int safe_ini_entry_count() {
    if (truthy(bi::is_undefined(global[_safe_ini]))) return 0;
    return bi::ds_map_size(bi::ds_map_find_value(global[_safe_ini], "data")).int32();
}

ZDL_SCRIPT(_safe_ini_end) {
    if (!truthy(bi::is_undefined(global[_safe_ini]))) bi::ds_map_destroy(global[_safe_ini]);
    global[_safe_ini] = Value::Undefined();
    return 0;
}

ZDL_SCRIPT(_safe_ini_is_loaded) {
    if (truthy(bi::is_undefined(global[_safe_ini]))) {
        bi::show_error("Safe INI file not loaded", false);
        return 0;
    }
    return 1;
}

ZDL_SCRIPT(_safe_ini_id) { return bi::string(args[0]) + global[_safe_ini_sep] + bi::string(args[1]); }

ZDL_SCRIPT(_safe_ini_get_section) { return string_split(args[0], global[_safe_ini_sep])[0]; }

ZDL_SCRIPT(_safe_ini_get_key) { return string_split(args[0], global[_safe_ini_sep])[1]; }

// Splits a text at a one-character delimiter (default " "); runs of it
// separate like one.
ZDL_SCRIPT(string_split) {
    const Value text = args[0];
    const Value delimiter = args.count() < 2 ? Value(" ") : args[1];
    Value previous = delimiter;
    Value result;
    int n = 0;
    const int length = bi::string_length(text).int32();
    for (int i = 1; i <= length; ++i) {
        const Value c = bi::string_char_at(text, i);
        if (c != delimiter) {
            if (previous != delimiter)
                result.set(n, result[n] + c);
            else
                result.set(n, c);
        } else if (previous != delimiter) {
            ++n;
        }
        previous = c;
    }
    if (n == 0) result.set(0, text);
    return result;
}

namespace {
// The data map of the open file (the caller has checked that one is open).
Value Data() { return bi::ds_map_find_value(global[_safe_ini], "data"); }

// A section or key holding the separator: refused with a report. The game
// goes on (the store's own rule would end it for a bad name).
bool RefusedName(const Value& section, const Value& key) {
    if (bi::string_count(global[_safe_ini_sep], bi::string(section) + bi::string(key)) > 0) {
        bi::show_error(Value("Safe Save INI: This character is not allowed in Section or Key names: ") +
                           bi::string(global[_safe_ini_sep]),
                       false);
        return true;
    }
    return false;
}
}  // namespace

ZDL_SCRIPT(safe_ini_key_exists) {
    if (_safe_ini_is_loaded() == 0) return 0;
    return truthy(bi::is_undefined(bi::ds_map_find_value(Data(), _safe_ini_id(args[0], args[1])))) ? 0 : 1;
}

ZDL_SCRIPT(safe_ini_section_exists) {
    if (_safe_ini_is_loaded() == 0) return 0;
    const Value it = iter(Data(), 1);
    while (iter(it) == 1)
        if (_safe_ini_get_section(iterkey(it)) == args[0]) return 1;
    return 0;
}

ZDL_SCRIPT(safe_ini_read_real) {
    if (_safe_ini_is_loaded() == 0) return 0;
    const Value v = bi::ds_map_find_value(Data(), _safe_ini_id(args[0], args[1]));
    return bi::real(truthy(bi::is_undefined(v)) ? args[2] : v);
}

ZDL_SCRIPT(safe_ini_read_string) {
    if (_safe_ini_is_loaded() == 0) return 0;
    const Value v = bi::ds_map_find_value(Data(), _safe_ini_id(args[0], args[1]));
    return bi::string(truthy(bi::is_undefined(v)) ? args[2] : v);
}

ZDL_SCRIPT(safe_ini_write_real) {
    if (_safe_ini_is_loaded() == 0) return 0;
    if (RefusedName(args[0], args[1])) return 0;
    bi::ds_map_set(Data(), _safe_ini_id(args[0], args[1]), bi::real(args[2]));
    return 0;
}

ZDL_SCRIPT(safe_ini_write_string) {
    if (_safe_ini_is_loaded() == 0) return 0;
    if (RefusedName(args[0], args[1])) return 0;
    bi::ds_map_set(Data(), _safe_ini_id(args[0], args[1]), bi::string(args[2]));
    return 0;
}

ZDL_SCRIPT(safe_ini_key_delete) {
    if (_safe_ini_is_loaded() == 0) return 0;
    const Value id = _safe_ini_id(args[0], args[1]);
    if (truthy(bi::ds_map_exists(Data(), id))) bi::ds_map_delete(Data(), id);
    return 0;
}

ZDL_SCRIPT(safe_ini_section_delete) {
    if (_safe_ini_is_loaded() == 0) return 0;
    const Value data = Data();
    const Value list = bi::ds_list_create();
    const Value it = iter(data, 1);
    while (iter(it) == 1)
        if (_safe_ini_get_section(iterkey(it)) == args[0]) bi::ds_list_add(list, iterkey(it));
    const int n = bi::ds_list_size(list).int32();
    for (int i = 0; i < n; ++i) bi::ds_map_delete(data, bi::ds_list_find_value(list, i));
    bi::ds_list_destroy(list);
    return 0;
}

}  // namespace game
