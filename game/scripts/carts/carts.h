// The cartridge store: ids and saving, the cartridge list and its rows, and
// the cartridge start.
#pragma once

#include <string>
#include <vector>

#include "game/kit/kit.h"

namespace game {

ZDL_DECLARE_SCRIPT(uID_create)
ZDL_DECLARE_SCRIPT(save_cart)
ZDL_DECLARE_SCRIPT(cartridge_load_info)
ZDL_DECLARE_SCRIPT(cartridge_set_info)
ZDL_DECLARE_SCRIPT(cartridge_start)
ZDL_DECLARE_SCRIPT(cartridge_copy)
ZDL_DECLARE_SCRIPT(cartridge_delete)
ZDL_DECLARE_SCRIPT(cartridge_sort)
ZDL_DECLARE_SCRIPT(step_game_package)
ZDL_DECLARE_SCRIPT(draw_game_packages)

// Column 19 of a carousel row: what the row is (no row has 2).
inline constexpr int kCartLocal = 0;      // a cartridge folder in "carts"
inline constexpr int kCartWorkshop = 1;   // a subscribed Workshop item
inline constexpr int kCartCreateNew = 3;  // the "Create New Cart" entry
// Column 24 of a local row: the errno of a cartridge file that could not be
// looked at or read (the row as last listed, or by its folder's name), else 0.
inline constexpr int kCartUnreadColumn = 24;

// The list entry of a carousel gap: a filler box with no row.
inline constexpr int kCartFiller = -2;
inline bool IsFiller(const Value& c) { return c.is_number() && c == kCartFiller; }

// The most a saved cartridge file counts: the assembler's 10 level slots,
// and in its file list the file itself, its picture and per slot a level
// and a stage picture.
inline constexpr int kCartLevelsMost = 10;
inline constexpr int kCartFilesMost = 2 + 2 * kCartLevelsMost;

// save_cart for the assembler that is self: true when everything was saved
// (its cartridge file, its picture and every changed level). What was not
// saved is told in a popup, which for an upload that stops says so.
// `creating`: the first upload is about to ask for its Workshop item, and
// the cartridge file is written with the mark of a pending creation. A
// cartridge with no Workshop id keeps the mark its file has at every save.
bool CartSaveSelf(bool uploading, bool creating = false);
// Whether the cartridge file of the assembler (self) holds the mark of an
// item creation asked for whose answer never reached the file: only the
// value 1 counts, anything else in an untrusted file is no mark; a file the
// disk would not read counts as marked.
bool CartCreationMarked();
// Takes the mark out of the open store (a copy's cartridge file: the copy has
// no Workshop item).
void CartDropCreationMark();

// The key every cartridge file and cartridge level file is opened with: the
// text of the global `key` followed by the store's fixed suffix.
kit::Value CartKey();
// The size of a file in bytes, read without writing it; 0 when it is
// missing or cannot be opened.
kit::Value CartFileSize(const kit::Value& path);
// The carousel (self) told that the Workshop item `item` was installed: its
// row is made again where it stands, or the item takes the slot of "Create
// New Cart", which moves to the next one; every other row keeps its slot and
// the player's selection stays on its entry. Nothing while the list waits to
// be built again.
void CartridgeItemInstalled(const kit::Value& item);

// A file list entry that a copy takes: "cart.de", "cart.png", "/levels/" and
// a bare name that is no leftover name of the start's cleanup
// ("<name>.dlv.tmp", ".<name>.saving"), "/images/stage" with one digit and
// ".png". Nothing it takes is ever removed by that cleanup.
bool CartEntryAllowed(const std::string& entry);
// The entries of a cartridge folder that are the cartridge's own, as its
// cartridge file names them (its file list, its levels) and its stage
// pictures, each once and each allowed by CartEntryAllowed; false when the
// cartridge file does not read.
bool CartOwnEntries(const kit::Value& folder, std::vector<kit::Value>& entries);
// A folder that a delete may remove: one bare name inside "carts".
bool CartFolderDeletable(const std::string& folder);
// The sway angle of carousel slot `slot` at step `time`, in degrees.
kit::Value CarouselSway(const kit::Value& time, const kit::Value& slot);

// The folder beside the program that holds the cartridges the game ships.
inline constexpr const char* kShippedCarts = "shipped_carts";
// At the first start (the save area has no "carts" folder yet): the shipped
// cartridges are copied into "carts".
void copy_shipped_carts();

// The Workshop entries' (501 to 599) and the cartridge assembler's (601 to
// 610) actions for a chosen item, run with the item as self.
void CartAssemblerAction(int sID);
// True while the assembler (self) waits for the answer of an item creation.
bool CartItemCreationPending();
// The assembler's (self) Steam event: takes up the answer of its pending
// item creation; a result other than 1 is reported and leaves no item id.
// At the first upload of a cartridge marked as above, the player's own items
// are asked for first and an empty one (no title, no content, no preview)
// is filled; only when there is none is a new item made.
void CartItemCreated(const kit::Value& map);
// The line an update's popup gains for a Workshop result that names why it
// was refused (access, the disk, its size, a missing item); "" for another.
kit::Value WorkshopUpdateCauseLines(const kit::Value& result);

}  // namespace game
