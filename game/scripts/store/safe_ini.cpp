// The safe-INI store: one open store file, values by section and key. The
// open store keeps an index of its keys by section, built on the first
// section lookup and kept up by every write and delete; a section's keys
// come out of it in the store's walk order, new keys after them.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/scripts/store/store.h"
#include "game/scripts/utilities/utilities.h"

namespace game {

namespace {

// The parts of a text split at a one-character delimiter, runs of it
// separating like one; a text with no delimiter after a part is one part,
// itself. Walks the text once.
std::vector<std::string> SplitParts(const std::string& text, const std::string& delimiter, bool* whole) {
    std::vector<std::string> parts;
    bool previousIsDelimiter = true;
    size_t n = 0;
    for (size_t i = 0; i < text.size();) {
        const uint8_t c = static_cast<uint8_t>(text[i]);
        size_t length = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
        if (i + length > text.size()) length = text.size() - i;
        const bool isDelimiter = text.compare(i, length, delimiter) == 0 && length == delimiter.size();
        if (!isDelimiter) {
            if (parts.size() <= n) parts.resize(n + 1);
            parts[n].append(text, i, length);
        } else if (!previousIsDelimiter) {
            ++n;
        }
        previousIsDelimiter = isDelimiter;
        i += length;
    }
    *whole = n == 0;
    return parts;
}

// The section part of a key of the store: its first part as string_split
// gives it, or the whole key when it holds no separator after a part.
// Walks the key as SplitParts does, without making the parts.
std::string_view SectionOf(std::string_view id, std::string_view separator) {
    size_t start = std::string_view::npos;
    for (size_t i = 0; i < id.size();) {
        const uint8_t c = static_cast<uint8_t>(id[i]);
        size_t length = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
        if (i + length > id.size()) length = id.size() - i;
        const bool isDelimiter = id.substr(i, length) == separator;
        if (!isDelimiter && start == std::string_view::npos) start = i;
        if (isDelimiter && start != std::string_view::npos) return id.substr(start, i - start);
        i += length;
    }
    return id;
}

// Texts by their content, looked up by a view of it, under the kit's keyed hash.
struct TextHash : kit::TextHash {
    using kit::TextHash::operator();
    size_t operator()(const Value& v) const { return (*this)(v.text_view()); }
};
struct TextEqual {
    using is_transparent = void;
    static std::string_view view(std::string_view t) { return t; }
    static std::string_view view(const std::string& t) { return t; }
    static std::string_view view(const Value& v) { return v.text_view(); }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        return view(a) == view(b);
    }
};

// The keys of one section in the order they came: the store's walk when
// the index was built, then each new key written. A deleted key leaves a
// hole, and the holes go once they are half of the places. The lookup's
// views are of the texts the kept values hold.
class SectionKeys {
public:
    void Insert(const Value& id) {
        if (!places_.try_emplace(id.text_view(), order_.size()).second) return;
        order_.push_back(id);
    }
    void Erase(std::string_view id) {
        const auto it = places_.find(id);
        if (it == places_.end()) return;
        const size_t place = it->second;
        places_.erase(it);
        order_[place] = Value::Undefined();
        if (places_.size() * 2 < order_.size()) Compact();
    }
    bool Empty() const { return places_.empty(); }
    template <class F>
    void ForEach(F&& take) const {
        for (const Value& id : order_)
            if (id.is_string()) take(id);
    }

private:
    std::vector<Value> order_;  // the keys, holes undefined
    std::unordered_map<std::string_view, size_t, TextHash, TextEqual> places_;

    void Compact() {
        size_t n = 0;
        for (Value& id : order_) {
            if (!id.is_string()) continue;
            places_.find(id.text_view())->second = n;
            order_[n++] = std::move(id);
        }
        order_.resize(n);
    }
};

// The keys of the open store by section, each the store's own text value;
// valid from its first use until the store is opened or ended.
struct SectionIndex {
    bool built = false;
    std::unordered_map<std::string, SectionKeys, TextHash, TextEqual> keys;
};

SectionIndex& Index() {
    static SectionIndex index;
    return index;
}

void DropIndex() {
    Index().built = false;
    Index().keys.clear();
}

// The keys of a section as the index holds them.
SectionKeys& KeysOf(std::string_view section) {
    auto& keys = Index().keys;
    auto it = keys.find(section);
    if (it == keys.end()) it = keys.try_emplace(std::string(section)).first;
    return it->second;
}

std::string Separator() { return bi::string(global[_safe_ini_sep]).text(); }

// The text `string` gives a value: a text is its own.
Value AsText(const Value& v) { return v.is_string() ? v : bi::string(v); }

// The separator when it is one plain character, else 0.
char PlainSeparator() {
    const Value sep = global[_safe_ini_sep];
    const std::string_view text = sep.text_view();
    return sep.is_string() && text.size() == 1 && static_cast<uint8_t>(text[0]) < 0x80 ? text[0] : '\0';
}

}  // namespace

ZDL_SCRIPT(_safe_ini_init) {
    DropIndex();
    global[_safe_ini] = Value::Undefined();
    global[_safe_ini_sep] = "~";
    global[_safe_save_html5mode] = 0;
    return 0;
}

namespace {

// A handle of the open file: its name and key; its entries come with Install.
Value NewHandle(const Value& file, const Value& key) {
    const Value handle = bi::ds_map_create();
    bi::ds_map_set(handle, "file", file);
    bi::ds_map_set(handle, "key", key);
    return handle;
}

// Makes `handle`, holding `data`, the open file in place of the one before.
void Install(const Value& handle, const Value& data, bool failed) {
    bi::ds_map_add_map(handle, "data", data);
    if (failed) bi::ds_map_set(handle, "load_failed", 1);
    if (!truthy(bi::is_undefined(global[_safe_ini]))) bi::ds_map_destroy(global[_safe_ini]);
    DropIndex();
    global[_safe_ini] = handle;
}

}  // namespace

// Opens a store file: 1 when it was loaded or does not exist, else the
// negative code of the load. A file is open afterwards in every case; after
// a failed load it is marked so that closing never overwrites it.
ZDL_SCRIPT(safe_ini_open) {
    const Value file = args[0];
    const Value key = args[1];
    const Value handle = NewHandle(file, key);
    Value result = 1;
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
    Install(handle, data, result < 0);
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
    const Value handle = NewHandle(file, key);
    Install(handle, bi::ds_map_create(), false);
}

void safe_ini_end_reading() { _safe_ini_end(); }

Value safe_ini_entries_text() {
    if (truthy(bi::is_undefined(global[_safe_ini]))) return Value::Undefined();
    const Value handle = global[_safe_ini];
    if (truthy(bi::ds_map_exists(handle, "load_failed"))) return Value::Undefined();
    const Value json = bi::json_encode(bi::ds_map_find_value(handle, "data"));
    return json + bi::sha1_string_utf8(json);
}

int safe_ini_open_text(const Value& file, const Value& text, const Value& key) {
    // The entries' JSON and its digest, as a store file holds them.
    Value data = -1;
    const Value n = text.is_string() ? bi::string_length(text) : Value(0);
    if (n > 40) {
        const Value json = bi::string_copy(text, 1, n - 40);
        if (bi::sha1_string_utf8(json) == bi::string_copy(text, n - 39, 40)) data = bi::json_decode(json);
    }
    int result = 1;
    if (!(data >= 0) || !truthy(bi::ds_exists(data, 1))) {
        data = bi::ds_map_create();
        result = -3;
    }
    Install(NewHandle(file, key), data, result < 0);
    return result;
}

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
    DropIndex();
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

ZDL_SCRIPT(_safe_ini_id) {
    const char sep = PlainSeparator();
    if (sep == '\0') return bi::string(args[0]) + global[_safe_ini_sep] + bi::string(args[1]);
    const Value section = AsText(args[0]), key = AsText(args[1]);
    std::string id;
    id.reserve(section.text_view().size() + 1 + key.text_view().size());
    id.append(section.text_view()).append(1, sep).append(key.text_view());
    return Value(id);
}

ZDL_SCRIPT(_safe_ini_get_section) { return string_split(args[0], global[_safe_ini_sep])[0]; }

ZDL_SCRIPT(_safe_ini_get_key) { return string_split(args[0], global[_safe_ini_sep])[1]; }

// Splits a text at a one-character delimiter (default " "); runs of it
// separate like one.
ZDL_SCRIPT(string_split) {
    const Value text = args[0];
    const Value delimiter = args.count() < 2 ? Value(" ") : args[1];
    Value result;
    bool whole = true;
    std::vector<std::string> parts;
    if (delimiter.is_string()) parts = SplitParts(bi::string(text).text(), delimiter.text(), &whole);
    if (whole) {
        result.set(0, text);
        return result;
    }
    for (size_t i = parts.size(); i-- > 0;) result.set(static_cast<double>(i), Value(parts[i]));
    return result;
}

namespace {
// The data map of the open file (the caller has checked that one is open).
Value Data() { return bi::ds_map_find_value(global[_safe_ini], "data"); }

// The index of the open file, built from its keys when first needed.
SectionIndex& BuiltIndex() {
    SectionIndex& index = Index();
    if (index.built) return index;
    const std::string separator = Separator();
    const Value data = Data();
    const int n = bi::ds_map_size(data).int32();
    Value k = bi::ds_map_find_first(data);
    for (int i = 0; i < n; ++i) {
        const Value text = k.is_string() ? k : bi::string(k);
        KeysOf(SectionOf(text.text_view(), separator)).Insert(text);
        k = bi::ds_map_find_next(data, k);
    }
    index.built = true;
    return index;
}

// A key written to the open file.
void Indexed(const Value& id) {
    if (!Index().built) return;
    KeysOf(SectionOf(id.text_view(), Separator())).Insert(id);
}

// A key deleted from the open file.
void Unindexed(const Value& id) {
    if (!Index().built) return;
    const std::string_view text = id.text_view();
    const auto it = Index().keys.find(SectionOf(text, Separator()));
    if (it == Index().keys.end()) return;
    it->second.Erase(text);
    if (it->second.Empty()) Index().keys.erase(it);
}

// A section or key holding the separator: refused with a report. The game
// goes on (the store's own rule would end it for a bad name).
bool RefusedName(const Value& section, const Value& key) {
    const char sep = PlainSeparator();
    const bool holds = sep != '\0' ? AsText(section).text_view().find(sep) != std::string_view::npos ||
                                          AsText(key).text_view().find(sep) != std::string_view::npos
                                    : bi::string_count(global[_safe_ini_sep], bi::string(section) + bi::string(key)) > 0;
    if (holds) {
        bi::show_error(Value("Safe Save INI: This character is not allowed in Section or Key names: ") +
                           bi::string(global[_safe_ini_sep]),
                       false);
        return true;
    }
    return false;
}
}  // namespace

namespace {
// Each id of the section that is its name, the separator and a key, with
// where that key starts.
template <class F>
void EachIdOf(const Value& section, F&& take) {
    if (truthy(bi::is_undefined(global[_safe_ini])) || !section.is_string()) return;
    const SectionIndex& index = BuiltIndex();
    const auto it = index.keys.find(section.text_view());
    if (it == index.keys.end()) return;
    const std::string prefix = section.text() + Separator();
    it->second.ForEach([&](const Value& id) {
        const std::string_view text = id.text_view();
        if (text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0) take(id, text.substr(prefix.size()));
    });
}
}  // namespace

std::vector<StoreEntry> safe_ini_section_entries(const Value& section) {
    std::vector<StoreEntry> out;
    const Value data = truthy(bi::is_undefined(global[_safe_ini])) ? Value() : Data();
    EachIdOf(section, [&](const Value& id, std::string_view key) {
        out.push_back({std::string(key), bi::ds_map_find_value(data, id)});
    });
    return out;
}

ZDL_SCRIPT(safe_ini_key_exists) {
    if (_safe_ini_is_loaded() == 0) return 0;
    return truthy(bi::is_undefined(bi::ds_map_find_value(Data(), _safe_ini_id(args[0], args[1])))) ? 0 : 1;
}

ZDL_SCRIPT(safe_ini_section_exists) {
    if (_safe_ini_is_loaded() == 0) return 0;
    if (!args[0].is_string()) return 0;
    const SectionIndex& index = BuiltIndex();
    return index.keys.count(args[0].text_view()) != 0 ? 1 : 0;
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
    const Value id = _safe_ini_id(args[0], args[1]);
    bi::ds_map_set(Data(), id, bi::real(args[2]));
    Indexed(id);
    return 0;
}

ZDL_SCRIPT(safe_ini_write_string) {
    if (_safe_ini_is_loaded() == 0) return 0;
    if (RefusedName(args[0], args[1])) return 0;
    const Value id = _safe_ini_id(args[0], args[1]);
    bi::ds_map_set(Data(), id, AsText(args[2]));
    Indexed(id);
    return 0;
}

ZDL_SCRIPT(safe_ini_key_delete) {
    if (_safe_ini_is_loaded() == 0) return 0;
    const Value id = _safe_ini_id(args[0], args[1]);
    if (truthy(bi::ds_map_exists(Data(), id))) {
        bi::ds_map_delete(Data(), id);
        Unindexed(id);
    }
    return 0;
}

ZDL_SCRIPT(safe_ini_section_delete) {
    if (_safe_ini_is_loaded() == 0) return 0;
    if (!args[0].is_string()) return 0;
    SectionIndex& index = BuiltIndex();
    const auto it = index.keys.find(args[0].text_view());
    if (it == index.keys.end()) return 0;
    const Value data = Data();
    it->second.ForEach([&](const Value& id) { bi::ds_map_delete(data, id); });
    index.keys.erase(it);
    return 0;
}

}  // namespace game
