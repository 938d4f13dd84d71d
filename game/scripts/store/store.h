// The enciphered store: byte lists and RC4, the JSON minifier, store files,
// and the safe-INI store over them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/kit/kit.h"

namespace game {

ZDL_DECLARE_SCRIPT(stringToList)
ZDL_DECLARE_SCRIPT(listToString)
ZDL_DECLARE_SCRIPT(rc4)
ZDL_DECLARE_SCRIPT(list_to_file)
ZDL_DECLARE_SCRIPT(file_to_list)
ZDL_DECLARE_SCRIPT(file_text_read_all)
ZDL_DECLARE_SCRIPT(random_string)
ZDL_DECLARE_SCRIPT(json_minify)
ZDL_DECLARE_SCRIPT(safe_save)
ZDL_DECLARE_SCRIPT(safe_load)
ZDL_DECLARE_SCRIPT(safe_device_id)
ZDL_DECLARE_SCRIPT(safe_save_get_htmlmode)
ZDL_DECLARE_SCRIPT(_safe_ini_init)
ZDL_DECLARE_SCRIPT(safe_ini_open)
ZDL_DECLARE_SCRIPT(safe_ini_close)
ZDL_DECLARE_SCRIPT(_safe_ini_end)
ZDL_DECLARE_SCRIPT(_safe_ini_is_loaded)
ZDL_DECLARE_SCRIPT(_safe_ini_id)
ZDL_DECLARE_SCRIPT(_safe_ini_get_section)
ZDL_DECLARE_SCRIPT(_safe_ini_get_key)
ZDL_DECLARE_SCRIPT(string_split)
ZDL_DECLARE_SCRIPT(safe_ini_key_exists)
ZDL_DECLARE_SCRIPT(safe_ini_section_exists)
ZDL_DECLARE_SCRIPT(safe_ini_read_real)
ZDL_DECLARE_SCRIPT(safe_ini_read_string)
ZDL_DECLARE_SCRIPT(safe_ini_write_real)
ZDL_DECLARE_SCRIPT(safe_ini_write_string)
ZDL_DECLARE_SCRIPT(safe_ini_key_delete)
ZDL_DECLARE_SCRIPT(safe_ini_section_delete)

// The store's settings, read from the "Store" section of the game's options
// file; the defaults were chosen once and never change, or saved files stop
// loading. Never logged.
// The device identifier (one character; key "DeviceId").
std::string StoreDeviceId();
// The text that the global `key` holds (16 characters; key "Key").
std::string StoreKey();
// The fixed 5-character suffix every caller appends to `key` (key "KeySuffix").
std::string StoreKeySuffix();

// Files that are read or written whole (levels): a reader ends the store
// with safe_ini_end_reading, so loading never rewrites a file, damaged or
// not; a writer starts from an empty store, so nothing of an older file
// survives, and learns whether its close reached the disk.
// Opens `file` as a store with no entries, without reading it.
void safe_ini_open_empty(const Value& file, const Value& key);
// Ends the open store without writing its file.
void safe_ini_end_reading();
// The open store's entries as one text (their JSON and its digest), read
// back whole by safe_ini_open_text; undefined when none is open or its load
// failed.
Value safe_ini_entries_text();
// Opens a store under the name `file` whose entries are `text` (as
// safe_ini_entries_text gave them), without reading any file: 1, or -3 with
// an empty store marked as failed when the text is not such a text whole.
int safe_ini_open_text(const Value& file, const Value& text, const Value& key);
// Writes the open store to its file and ends it: true when the file was
// written; a failure is logged.
bool safe_ini_close_written();
// The number of entries of the open store (0 when none is open).
int safe_ini_entry_count();
// The keys that the open store holds in a section, each as safe_ini_read_*
// takes it, with the value stored under it: in the order the store's map
// walks them when the section is first asked for, keys written since after
// them; none when no store is open.
struct StoreEntry {
    std::string key;
    Value value;
};
std::vector<StoreEntry> safe_ini_section_entries(const Value& section);

// The store's cipher over whole texts, as rc4 over stringToList gives it:
// each character's code point under the key's keystream, kept to one byte.
std::string StoreEncipher(const std::string& text, const std::string& key);
// The deciphered bytes as listToString makes them: one character per byte,
// a 0 byte dropped.
std::string StoreDecipher(const std::string& bytes, const std::string& key);
// A file's bytes in one block; false when it does not open.
bool StoreReadFile(const Value& file, std::string* bytes);
// Replaces the file with the bytes in one step (the runtime's whole-file
// write): false, with the old file left as it was, when not every byte
// reached the disk. True once the new file is in place, also when the disk
// then reported an error for its folder (DiskErrorWatch).
bool StoreWriteFile(const Value& file, const std::string& bytes);

// Whether, since the watch began, the disk reported an error for a file this
// thread put in place (its folder's sync failed after the rename): the file
// is what the next start reads, but a crash may still undo it.
// Cause: the errno of the latest call of this thread that failed since the
// watch began (a change that was not made: the call a failed step gave up
// at, when the watch begins right before that step), else that of the first
// folder sync that failed after a change; 0 when neither did. UnsyncedCause:
// only the latter.
class DiskErrorWatch {
public:
    DiskErrorWatch();
    bool Reported() const;
    int Cause() const;
    int UnsyncedCause() const;

private:
    uint64_t start_;
    uint64_t mark_;
};

// True when a file name from a script stays inside the save area: not
// absolute, no drive, no ".." part. Sub-folders are allowed.
bool StoreFileNameAllowed(const std::string& name);
// Workshop items are read where the Steam layer installed them: a folder it
// reported is registered here, and only files inside a registered folder are
// read under an absolute name (never written).
void StoreAllowInstalledFolder(const std::string& folder);
bool StoreReadNameAllowed(const std::string& name);

}  // namespace game
