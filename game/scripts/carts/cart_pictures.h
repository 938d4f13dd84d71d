// Cartridge and stage pictures, which come from other players' folders:
// each is read only when its file and the size its header declares stay
// within a limit well above what the game itself writes.
#pragma once

#include <cstdint>

#include "game/kit/kit.h"

namespace game {

struct PictureLimit {
    int side;       // the most pixels across and down
    int64_t bytes;  // the longest file
    const char* what;
};

// The assembler writes a 64 x 64 cartridge picture; the Workshop preview is
// that file.
inline constexpr PictureLimit kCartPictureLimit{256, int64_t(1) << 20, "Cartridge picture"};
// A stage picture is the editor's 112 x 63 screenshot.
inline constexpr PictureLimit kStagePictureLimit{512, int64_t(4) << 20, "Stage picture"};
// A picture the player picks for a cartridge is made 64 x 64: a photo's size.
inline constexpr PictureLimit kChosenPictureLimit{4096, int64_t(64) << 20, "Chosen picture"};

// A new sprite of the picture at `file`; -1 when there is none, or when it
// is no image or is over the limit (a console line names it and the limit).
Value picture_load(const Value& file, const PictureLimit& limit);

// The carousel's rows name their cartridge picture in this column; a box
// reads it when it first comes into view and keeps its face while it is one
// of the kCarouselKeptFaces boxes out of view shown most recently: a list of
// thousands of cartridges holds only those beside the ones in view, and a
// scroll back reads nothing again.
inline constexpr int kCartPictureFileColumn = 22;
// The step (the carousel's time) at which the row's box was last in view; -1
// before it is first shown.
inline constexpr int kCartShownColumn = 23;
inline constexpr int kCarouselKeptFaces = 40;
// The sprite a carousel box shows of the picture at `file`, kept at the
// 74 x 74 pixels that the box's face shows of it; the default picture when
// there is none or it is refused.
Value carousel_picture(const Value& file);

// The part of `sprite` that an area of w x h shows when it is drawn at its
// origin, as a new sprite of at most that size; the sprite itself is
// deleted. A sprite that fits is kept as it is.
Value picture_keep_drawn(const Value& sprite, int w, int h);

}  // namespace game
