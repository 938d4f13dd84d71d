// The game's archive against the sprite and background facts the game relies
// on, and the art program's output being the same on every run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/art/sprite_facts.h"
#include "tools/archive/png_io.h"

namespace test_art {

namespace {

namespace fs = std::filesystem;
using arttest::Mask;

// ---- A small reader of the archive's chunks ----

struct Pixel {
    // The order matches the four channel bytes that EntryImage copies from a decoded page, and the
    // brace lists in the tests rely on it.
    uint8_t r, g, b, a;
    // Alpha takes part in the comparison, so a key colour at partial opacity does not equal the
    // opaque key colour.
    bool operator==(const Pixel& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// A picture at its full size, stored row by row from the top left.
struct Frame {
    int width = 0, height = 0;
    std::vector<Pixel> pixels;
    // The coordinates must lie inside the frame. With width 128, cell (3, 2) is element 2 * 128 +
    // 3 = 259.
    Pixel At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// One sprite as read from the archive, with its masks already unpacked but its pictures left as
// offsets until a test asks for them.
struct SpriteRecord {
    std::string name;
    // The box edges are inclusive: left 14 and right 16 describe three columns.
    int width = 0, height = 0, left = 0, right = 0, bottom = 0, top = 0, bboxMode = 0, xOrigin = 0, yOrigin = 0;
    bool precise = false;
    // These are positions from the start of the file and go straight to EntryImage.
    std::vector<uint32_t> entries;                 // page entry offsets, one per frame
    // Each cell takes a whole byte holding 0 or 1, which lets Count look for ones and lets a mask
    // be compared directly with SlopeCells.
    std::vector<std::vector<uint8_t>> masks;       // width * height cells each
};

// Keeps the whole file in memory and follows the offsets stored in it, which count from the start
// of the file. Sprite and background records are read once on construction; texture pages are
// decoded when a picture first needs them.
class Archive {
public:
    // A file that cannot be opened gives an empty buffer. The constructor then returns with no
    // chunks, and Ok reports the failure.
    explicit Archive(const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        bytes_.assign(std::istreambuf_iterator<char>(f), {});
        // The size test must come first, so that the comparison has four bytes to read.
        if (bytes_.size() < 8 || std::memcmp(bytes_.data(), "FORM", 4) != 0) return;
        // Starts behind the FORM tag and its length. The condition makes sure a whole 8-byte chunk
        // header is left before it is read.
        for (size_t at = 8; at + 8 <= bytes_.size();) {
            const std::string id(reinterpret_cast<const char*>(&bytes_[at]), 4);
            const uint32_t size = U32(static_cast<uint32_t>(at + 4));
            chunks_[id] = static_cast<uint32_t>(at + 8);
            // The stored size leaves out the header: a chunk at 8 with size 100 is followed by one
            // at 116.
            at += 8 + size;
        }
        // Both readers run after the walk, so the order of the chunks in the file does not matter.
        ReadSprites();
        ReadBackgrounds();
    }
    // TPAG is tested for presence only, since page entries are reached through the offsets in the
    // sprite and background records.
    bool Ok() const { return chunks_.count("SPRT") != 0 && chunks_.count("TPAG") != 0; }

    // Copying avoids an unaligned read through a cast pointer. Four bytes must remain at the given
    // offset.
    uint32_t U32(uint32_t at) const {
        uint32_t v;
        std::memcpy(&v, &bytes_[at], 4);
        return v;
    }
    int32_t I32(uint32_t at) const { return static_cast<int32_t>(U32(at)); }
    // Low byte first: the bytes 0x80, 0x02 give 0x0280, which is 640.
    uint16_t U16(uint32_t at) const { return static_cast<uint16_t>(bytes_[at] | (bytes_[at + 1] << 8)); }
    // The offset points at the first character and the length sits in the four bytes before it.
    // Offset 0 means no text and must return early, because at - 4 would wrap around.
    std::string Text(uint32_t at) const {
        if (at == 0) return {};
        return std::string(reinterpret_cast<const char*>(&bytes_[at]), U32(at - 4));
    }

    // The frame a page entry shows, at its full (untrimmed) size.
    Frame EntryImage(uint32_t entry) {
        // A page entry is a row of 16-bit values: the source rectangle on the page, the place of
        // that rectangle in the full frame, the full size at byte 16 and the page number at byte
        // 20.
        const int sx = U16(entry), sy = U16(entry + 2), sw = U16(entry + 4), sh = U16(entry + 6);
        const int tx = U16(entry + 8), ty = U16(entry + 10);
        const int bw = U16(entry + 16), bh = U16(entry + 18), page = U16(entry + 20);
        Frame out;
        out.width = bw, out.height = bh;
        // Starting from transparent pixels gives the trimmed margins alpha 0, which the tests for
        // empty parts depend on.
        out.pixels.assign(static_cast<size_t>(bw) * bh, Pixel{0, 0, 0, 0});
        const archive::Image& img = Page(page);
        for (int y = 0; y < sh; ++y)
            for (int x = 0; x < sw; ++x) {
                const uint8_t* p = img.At(static_cast<uint32_t>(sx + x), static_cast<uint32_t>(sy + y));
                // The trimmed rectangle must fit inside the full size. With a frame 128 wide and a
                // target of (54, 53), the first source pixel goes to 53 * 128 + 54 = 6838.
                out.pixels[static_cast<size_t>(ty + y) * bw + tx + x] = Pixel{p[0], p[1], p[2], p[3]};
            }
        return out;
    }

    // The position in this list is the sprite index, so an unused slot stays as an empty optional.
    std::vector<std::optional<SpriteRecord>> sprites;
    std::vector<std::optional<std::pair<std::string, uint32_t>>> backgrounds;  // name, page entry

private:
    void ReadSprites() {
        // Leaving here also keeps the subscript below from inserting an SPRT key, which would make
        // Ok return true.
        if (!chunks_.count("SPRT")) return;
        const uint32_t base = chunks_["SPRT"];
        const uint32_t count = U32(base);
        for (uint32_t i = 0; i < count; ++i) {
            // The count is followed by a table of 4-byte record offsets.
            const uint32_t at = U32(base + 4 + i * 4);
            // A zero offset still adds an element; skipping it would shift the index of every
            // later sprite.
            if (at == 0) {
                sprites.emplace_back();
                continue;
            }
            SpriteRecord s;
            s.name = Text(U32(at));
            s.width = I32(at + 4), s.height = I32(at + 8);
            // The file stores bottom before top.
            s.left = I32(at + 12), s.right = I32(at + 16), s.bottom = I32(at + 20), s.top = I32(at + 24);
            s.bboxMode = I32(at + 40);
            s.precise = U32(at + 44) != 0;
            s.xOrigin = I32(at + 48), s.yOrigin = I32(at + 52);
            uint32_t p = at + 56;
            const uint32_t frames = U32(p);
            p += 4;
            // The loop leaves p just behind the frame list, where the number of masks is stored,
            // so the reads from here on must keep their order.
            for (uint32_t f = 0; f < frames; ++f, p += 4) s.entries.push_back(U32(p));
            const uint32_t masks = U32(p);
            p += 4;
            // Mask rows are padded to whole bytes: width 14 gives 21 / 8 = 2 bytes, width 33 gives
            // 5.
            const uint32_t stride = (static_cast<uint32_t>(s.width) + 7) / 8;
            for (uint32_t m = 0; m < masks; ++m) {
                std::vector<uint8_t> cells(static_cast<size_t>(s.width) * s.height);
                // The highest bit is the leftmost cell. Column 10 is in byte 1 of its row, shifted
                // right by 7 - 2 = 5.
                for (int y = 0; y < s.height; ++y)
                    for (int x = 0; x < s.width; ++x)
                        cells[static_cast<size_t>(y) * s.width + x] =
                            (bytes_[p + y * stride + x / 8] >> (7 - x % 8)) & 1;
                // The next mask follows directly: one of 14 by 26 cells takes 2 * 26 = 52 bytes.
                p += stride * static_cast<uint32_t>(s.height);
                s.masks.push_back(std::move(cells));
            }
            sprites.emplace_back(std::move(s));
        }
    }
    void ReadBackgrounds() {
        if (!chunks_.count("BGND")) return;
        const uint32_t base = chunks_["BGND"];
        const uint32_t count = U32(base);
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t at = U32(base + 4 + i * 4);
            // Empty slots are kept here too, so that positions remain background indices.
            if (at == 0) backgrounds.emplace_back();
            else backgrounds.emplace_back(std::make_pair(Text(U32(at)), U32(at + 16)));
        }
    }
    // Decodes a page once and keeps it, since many frames share a page. References into a std::map
    // stay valid when other pages are added.
    const archive::Image& Page(int page) {
        auto it = pages_.find(page);
        if (it != pages_.end()) return it->second;
        // Throws std::out_of_range if the archive has no TXTR chunk.
        const uint32_t base = chunks_.at("TXTR");
        const uint32_t rec = U32(base + 4 + static_cast<uint32_t>(page) * 4);
        const uint32_t png = U32(rec + 4);
        // The length is worked out from the PNG stream itself, with the rest of the file as the
        // upper limit.
        const size_t len = archive::Png_StreamLength(&bytes_[png], bytes_.size() - png);
        std::vector<uint8_t> data(bytes_.begin() + png, bytes_.begin() + static_cast<std::ptrdiff_t>(png + len));
        return pages_[page] = archive::Png_Decode(data, "page");
    }

    std::vector<uint8_t> bytes_;
    std::map<std::string, uint32_t> chunks_;
    std::map<int, archive::Image> pages_;
};

// Loaded on the first call and shared by all tests in the process. It is not const because
// EntryImage may add a decoded page.
Archive& Game() {
    static Archive archive(DRASSEL_ARCHIVE_FILE);
    return archive;
}

// Searches in index order and returns the first match, or nullptr. The pointer stays valid because
// the list does not change after construction.
const SpriteRecord* Sprite(const std::string& name) {
    for (const auto& s : Game().sprites)
        if (s && s->name == name) return &*s;
    return nullptr;
}

int Count(const std::vector<uint8_t>& cells) { return static_cast<int>(std::count(cells.begin(), cells.end(), 1)); }

// ---- Slope shapes, written out from the rows of each 0-degree mask ----

struct SlopeKind {
    // The part of the sprite name between the slope prefix and the turn digit.
    const char* name;
    // Number of solid cells in each row, top row first.
    int rows[16];
    // Whether a row's solid cells are counted from the right edge instead of the left.
    bool fromRight;
    // The sum of the rows, stated separately as a check on them: 3 + 7 + 9 + 11 + 13 + 14 + 15 +
    // 16 = 88 for the convex shapes.
    int cells;
};

const SlopeKind kSlopes[] = {
    {"45", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, false, 136},
    {"22L", {0, 0, 0, 0, 0, 0, 0, 0, 2, 4, 6, 8, 10, 12, 14, 16}, false, 72},
    {"22R", {0, 0, 0, 0, 0, 0, 0, 0, 2, 4, 6, 8, 10, 12, 14, 16}, true, 72},
    {"ConcaveL", {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 5, 7, 9, 13, 16}, false, 56},
    {"ConcaveR", {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 5, 7, 9, 13, 16}, true, 56},
    {"ConvexL", {0, 0, 0, 0, 0, 0, 0, 0, 3, 7, 9, 11, 13, 14, 15, 16}, false, 88},
    {"ConvexR", {0, 0, 0, 0, 0, 0, 0, 0, 3, 7, 9, 11, 13, 14, 15, 16}, true, 88},
};

// The 0-degree cells turned `turns` times: (c, r) -> (r, 15 - c) per turn.
std::vector<uint8_t> SlopeCells(const SlopeKind& k, int turns) {
    std::vector<uint8_t> cells(256, 0);
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c) {
            // A row value of 3 means columns 0 to 2 from the left, or 13 to 15 from the right. A
            // value of 0 gives no cell either way.
            const bool solid = k.fromRight ? c >= 16 - k.rows[r] : c < k.rows[r];
            if (!solid) continue;
            int x = c, y = r;
            for (int t = 0; t < turns; ++t) {
                // Both new coordinates are worked out before either is stored, as each depends on
                // the old pair. The corner (0, 15) goes to (15, 15), (15, 0), (0, 0) and back.
                const int nx = y, ny = 15 - x;
                x = nx, y = ny;
            }
            cells[static_cast<size_t>(y) * 16 + x] = 1;
        }
    return cells;
}

// ---- Tests ----

TEST(ArtArchive, LoadsWithSpritesAndBackgrounds) {
    ASSERT_TRUE(Game().Ok()) << DRASSEL_ARCHIVE_FILE;
    // The highest listed sprite index is 521 and the highest listed background index 23, hence at
    // least 522 and 24 slots.
    EXPECT_GE(Game().sprites.size(), 522u);
    EXPECT_GE(Game().backgrounds.size(), 24u);
}

TEST(ArtArchive, EverySpriteSlotIsFilledAndNamedOnce) {
    std::set<std::string> named;
    for (const auto& f : arttest::kSpriteFacts) named.insert(f.name);
    std::set<std::string> seen;
    for (size_t i = 0; i < Game().sprites.size(); ++i) {
        const auto& s = Game().sprites[i];
        ASSERT_TRUE(s.has_value()) << "empty sprite slot " << i;
        // The second member of insert's result is false when the name was already there.
        EXPECT_TRUE(seen.insert(s->name).second) << "two sprites named " << s->name;
        if (!named.count(s->name)) {
            // Searching backwards from position 0 can only match at the start, so this tests for a
            // prefix.
            EXPECT_EQ(s->name.rfind("spr_filler_", 0), 0u) << "unlisted sprite " << s->name << " at " << i;
        }
    }
    // The same set is used on purpose of the check: sprites and backgrounds share one name space
    // here. Empty background slots are allowed, unlike empty sprite slots.
    for (const auto& b : Game().backgrounds)
        if (b) {
            EXPECT_TRUE(seen.insert(b->first).second) << "a background shares the name " << b->first;
        }
}

TEST(ArtArchive, SpritesHaveTheirIndexSizeOriginAndFrames) {
    for (const auto& f : arttest::kSpriteFacts) {
        SCOPED_TRACE(f.name);
        // Must stop the test before the subscript below uses an index past the end.
        ASSERT_LT(static_cast<size_t>(f.index), Game().sprites.size());
        const auto& s = Game().sprites[static_cast<size_t>(f.index)];
        ASSERT_TRUE(s.has_value());
        EXPECT_EQ(s->name, f.name);
        EXPECT_EQ(s->width, f.width);
        EXPECT_EQ(s->height, f.height);
        EXPECT_EQ(s->xOrigin, f.xOrigin);
        EXPECT_EQ(s->yOrigin, f.yOrigin);
        EXPECT_EQ(static_cast<int>(s->entries.size()), f.frames);
        // The size is stored twice, in the sprite record and in each page entry, and the two must
        // agree for every frame.
        for (uint32_t e : s->entries) {
            const Frame fr = Game().EntryImage(e);
            EXPECT_EQ(fr.width, f.width);
            EXPECT_EQ(fr.height, f.height);
        }
    }
}

TEST(ArtArchive, MasksHaveTheirKind) {
    for (const auto& f : arttest::kSpriteFacts) {
        SCOPED_TRACE(f.name);
        const SpriteRecord* s = Sprite(f.name);
        ASSERT_NE(s, nullptr);
        const int cells = f.width * f.height;
        switch (f.mask) {
            case Mask::Any:
                break;
            case Mask::Precise:
            case Mask::Slope:
                EXPECT_TRUE(s->precise);
                EXPECT_EQ(s->masks.size(), s->entries.size());
                break;
            case Mask::Full:
                // Without this, a sprite with no masks would pass because the loop below would not
                // run.
                ASSERT_FALSE(s->masks.empty());
                for (const auto& m : s->masks) EXPECT_EQ(Count(m), cells);
                break;
            case Mask::Empty:
                for (const auto& m : s->masks) EXPECT_EQ(Count(m), 0);
                break;
            case Mask::HitDisc:
            case Mask::ShieldDisc:
            case Mask::ExplosionDisc: {
                // Centre and squared radius for the three discs. The same centre serves both axes,
                // which requires square frames.
                const double c = f.mask == Mask::HitDisc ? 7 : (f.mask == Mask::ShieldDisc ? 15 : 64);
                const double r2 = f.mask == Mask::HitDisc ? 56.25 : (f.mask == Mask::ShieldDisc ? 240.25 : 4025);
                ASSERT_EQ(s->masks.size(), 1u);
                EXPECT_TRUE(s->precise);
                // Every cell is compared, so a stray cell outside the disc fails just like a hole
                // inside it.
                for (int y = 0; y < f.height; ++y)
                    for (int x = 0; x < f.width; ++x)
                        EXPECT_EQ(s->masks[0][static_cast<size_t>(y) * f.width + x],
                                  (x - c) * (x - c) + (y - c) * (y - c) <= r2 ? 1 : 0)
                            << "cell " << x << ", " << y;
                if (f.mask == Mask::ExplosionDisc) {
                    EXPECT_EQ(Count(s->masks[0]), 12645);
                }
                break;
            }
            case Mask::DoorBar:
                EXPECT_EQ(s->bboxMode, 2);
                EXPECT_EQ(s->left, 14);
                EXPECT_EQ(s->right, 16);
                EXPECT_EQ(s->top, 0);
                EXPECT_EQ(s->bottom, 47);
                for (const auto& m : s->masks)
                    for (int y = 0; y < 48; ++y)
                        for (int x = 14; x <= 16; ++x) EXPECT_EQ(m[static_cast<size_t>(y) * 32 + x], 1);
                break;
        }
    }
}

TEST(ArtArchive, SlopeMasksAreExact) {
    for (const SlopeKind& k : kSlopes)
        for (int turn = 0; turn < 4; ++turn) {
            // Shape 22L at turn 1 gives spr_maskSlope22L1, and shape 45 at turn 0 gives
            // spr_maskSlope450.
            const std::string name = std::string("spr_maskSlope") + k.name + std::to_string(turn);
            SCOPED_TRACE(name);
            const SpriteRecord* s = Sprite(name);
            ASSERT_NE(s, nullptr);
            ASSERT_EQ(s->masks.size(), 1u);
            // Compared with the number written in kSlopes, so an error in the row lengths cannot
            // pass by agreeing with itself.
            EXPECT_EQ(Count(s->masks[0]), k.cells);
            EXPECT_EQ(s->masks[0], SlopeCells(k, turn));
        }
}

TEST(ArtArchive, SlopeBlocksShowTheirZeroDegreeMask) {
    for (const SlopeKind& k : kSlopes) {
        const std::string name = std::string("spr_blockSlope") + k.name;
        SCOPED_TRACE(name);
        const SpriteRecord* s = Sprite(name);
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->masks.size(), 1u);
        // In row 9 the turned-off cell is the leftmost of the seven: the mask has columns 9 to 15,
        // the picture 10 to 15.
        std::vector<uint8_t> expected = SlopeCells(k, 0);
        // The convex right slope's picture has 6 solid cells in row 9, its mask 7.
        if (std::string(k.name) == "ConvexR") expected[9 * 16 + 9] = 0;
        EXPECT_EQ(s->masks[0], expected);
        // Drawn in the terrain key colours.
        const Frame fr = Game().EntryImage(s->entries[0]);
        // Transparent pixels may hold any colour; visible ones must match one of the two colours
        // including full opacity.
        for (const Pixel& p : fr.pixels)
            if (p.a > 0) {
                EXPECT_TRUE((p == Pixel{60, 0, 150, 255}) || (p == Pixel{20, 0, 48, 255}));
            }
    }
}

TEST(ArtArchive, NamesTheGameMustNotFindDoNotExist) {
    const char* absent[] = {"spr_punchHit",           "sSword_Dash_",           "sZode_WallJump_",
                            "sRifle_NeutralAirAttack_", "sDrassel_UpSpecial_",  "sDrassel_SideAirAttack_",
                            "sSword_HurtboxIdle_",    "sSword_HurtboxCrouch_",  "sBag_HurtboxIdle_",
                            "sBag_HurtboxCrouch_",    "sThrow_HurtboxIdle_",    "sThrow_HurtboxCrouch_"};
    for (const char* n : absent) EXPECT_EQ(Sprite(n), nullptr) << n;
    const std::set<std::string> masks = {"sDrassel_Mask_", "sZode_Mask_", "sSwitch_Mask_"};
    for (const auto& s : Game().sprites) {
        if (!s) continue;
        const std::string& n = s->name;
        // The length test comes first because the subtraction would wrap for shorter names. It
        // also passes over a name that is nothing but the suffix.
        if (n.size() > 6 && n.compare(n.size() - 6, 6, "_Mask_") == 0) {
            EXPECT_TRUE(masks.count(n)) << n;
        }
        for (const char* part : {"_Shotgun_", "_NeutralRifle_", "_SideRifle_", "_SideAirRifle_", "_NeutralAirSpecial_"})
            EXPECT_EQ(n.find(part), std::string::npos) << n;
        // The side air attack name is allowed for one weapon only, so any other sprite containing
        // it fails.
        if (n.find("_SideAirAttack_") != std::string::npos) {
            EXPECT_EQ(n, "sRifle_SideAirAttack_");
        }
    }
}

TEST(ArtArchive, FightersArePaintedInTheKeyColours) {
    const Pixel keys[] = {{20, 0, 48, 255}, {64, 0, 64, 255}, {255, 255, 255, 255}};
    for (const auto& f : arttest::kSpriteFacts) {
        const std::string n = f.name;
        // Leaves out palettes by their first letter, general pictures by their prefix, and the
        // small masks and hurtboxes by their width.
        if (n[0] != 's' || n.rfind("spr_", 0) == 0 || f.width != 128) continue;
        SCOPED_TRACE(n);
        const SpriteRecord* s = Sprite(n);
        ASSERT_NE(s, nullptr);
        for (uint32_t e : s->entries) {
            const Frame fr = Game().EntryImage(e);
            int stray = 0;
            // Counting first gives at most one failure per frame instead of one per pixel.
            for (const Pixel& p : fr.pixels)
                if (p.a > 0 && std::find(std::begin(keys), std::end(keys), p) == std::end(keys)) ++stray;
            EXPECT_EQ(stray, 0);
        }
    }
}

TEST(ArtArchive, IdleFighterStandsWhereTheEditorExpectsIt) {
    const SpriteRecord* s = Sprite("sDrassel_Idle_");
    ASSERT_NE(s, nullptr);
    bool dark = false, mid = false;
    for (uint32_t e : s->entries) {
        const Frame fr = Game().EntryImage(e);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                const Pixel p = fr.At(x, y);
                if (p.a == 0) continue;
                // With the origin at (64, 80), this box reaches 10 columns to either side of it
                // and ends on the row just above it.
                EXPECT_TRUE(x >= 54 && x <= 74 && y >= 53 && y <= 79) << "pixel at " << x << ", " << y;
                // The flags gather over all frames, so a colour has to appear in at least one of
                // them, not in each.
                dark |= p == Pixel{20, 0, 48, 255};
                mid |= p == Pixel{64, 0, 64, 255};
            }
    }
    EXPECT_TRUE(dark);
    EXPECT_TRUE(mid);
}

TEST(ArtArchive, KeyColouredPictures) {
    // Palette column 0 holds the fighter key colours.
    const Frame pal = Game().EntryImage(Sprite("pal_Drassel")->entries[0]);
    EXPECT_EQ(pal.At(0, 0), (Pixel{20, 0, 48, 255}));
    EXPECT_EQ(pal.At(0, 1), (Pixel{64, 0, 64, 255}));
    EXPECT_EQ(pal.At(0, 2), (Pixel{255, 255, 255, 255}));
    EXPECT_EQ(Game().EntryImage(Sprite("spr_pixel")->entries[0]).At(0, 0), (Pixel{20, 0, 48, 255}));
    EXPECT_EQ(Game().EntryImage(Sprite("spr_glassBlock")->entries[0]).At(0, 0), (Pixel{192, 255, 255, 205}));
    // The enemy icon: only the dark key colour.
    const Frame enemy = Game().EntryImage(Sprite("spr_editorEnemy")->entries[0]);
    int ink = 0;
    for (const Pixel& p : enemy.pixels) {
        if (p.a == 0) continue;
        ++ink;
        EXPECT_EQ(p, (Pixel{20, 0, 48, 255}));
    }
    // An empty icon would pass the colour loop above, so a minimum amount of visible pixels is
    // required.
    EXPECT_GT(ink, 20);
    // The custom enemy preview uses the key colours that get replaced.
    const Frame custom = Game().EntryImage(Sprite("spr_editorCustomEnemy")->entries[0]);
    EXPECT_NE(std::find(custom.pixels.begin(), custom.pixels.end(), Pixel{20, 0, 48, 255}), custom.pixels.end());
    EXPECT_NE(std::find(custom.pixels.begin(), custom.pixels.end(), Pixel{64, 0, 64, 255}), custom.pixels.end());
}

TEST(ArtArchive, PicturesKeepTheirStatedEmptyParts) {
    const Frame debug = Game().EntryImage(Sprite("spr_guiDebug")->entries[0]);
    for (int y = 0; y < 360; ++y)
        for (int x = 0; x < 14; ++x) ASSERT_EQ(debug.At(x, y).a, 0) << x << ", " << y;
    // Column 14 is the first one that may be visible. Its low alpha and the high one at the last
    // column fix both ends of the panel's fade.
    EXPECT_EQ(debug.At(14, 100).a, 2);
    EXPECT_EQ(debug.At(199, 100).a, 212);
    for (uint32_t e : Sprite("spr_buttons")->entries) {
        const Frame b = Game().EntryImage(e);
        // Row 19 is the last of the 20 rows and must stay empty in each button frame.
        for (int x = 0; x < 19; ++x) EXPECT_EQ(b.At(x, 19).a, 0);
    }
    for (const char* m : {"spr_mountains0", "spr_mountains1", "spr_mountains2"}) {
        const Frame fr = Game().EntryImage(Sprite(m)->entries[0]);
        for (int y = 0; y < 133; ++y)
            for (int x = 0; x < 640; ++x) ASSERT_EQ(fr.At(x, y).a, 0) << m << " " << x << ", " << y;
    }
    const Frame space = Game().EntryImage(Sprite("spr_bgSpace")->entries[0]);
    for (const Pixel& p : space.pixels) ASSERT_EQ(p.a, 255);
}

// Pictures whose ink must keep inside boxes: the status panels, which stand
// 130 pixels apart with their top-left corner 56 rows above the GUI's bottom
// edge; the energy strip, whose band reaches past the panel; the ki blast,
// fired 13 pixels above the ground.
TEST(ArtArchive, PicturesKeepTheirInkInsideTheirBoxes) {
    // All four edges are inclusive, so {0, 0, 135, 55} covers 136 by 56 pixels.
    struct Box {
        int left, top, right, bottom;
    };
    struct Case {
        const char* sprite;
        std::vector<int> frames;  // empty: all
        std::vector<Box> boxes;
    };
    const Case cases[] = {
        {"spr_playerGUI", {0, 1, 4}, {{0, 0, 135, 55}}},
        {"spr_playerGUI", {2}, {{0, 0, 199, 9}, {0, 12, 199, 30}}},
        {"spr_proKiBlast", {}, {{0, 52, 127, 74}}},
    };
    for (const Case& c : cases) {
        const auto& entries = Sprite(c.sprite)->entries;
        std::vector<int> frames = c.frames;
        for (int f = 0; frames.empty() && f < static_cast<int>(entries.size()); ++f) frames.push_back(f);
        for (int f : frames) {
            const Frame fr = Game().EntryImage(entries[static_cast<size_t>(f)]);
            int ink = 0;
            for (int y = 0; y < fr.height; ++y)
                for (int x = 0; x < fr.width; ++x) {
                    if (fr.At(x, y).a == 0) continue;
                    ++ink;
                    bool inside = false;
                    // A pixel needs to be in one box only. For frame 2 of spr_playerGUI, rows 10
                    // and 11 lie between the two boxes and count as outside.
                    for (const Box& b : c.boxes) inside |= x >= b.left && x <= b.right && y >= b.top && y <= b.bottom;
                    ASSERT_TRUE(inside) << c.sprite << " frame " << f << " pixel at " << x << ", " << y;
                }
            // Keeps a blank frame from passing, since it has no pixel that could be outside.
            EXPECT_GT(ink, 0) << c.sprite << " frame " << f;
        }
    }
}

// One expected background, found by name. The index and each dimension are compared only when the
// row states them.
struct BackgroundFact {
    int index;  // -1: any index
    const char* name;
    int width, height;  // 0: not stated
};

const BackgroundFact kBackgrounds[] = {
    {21, "ts_triangles", 640, 360},
    {23, "back_adventure", 640, 360},
    {-1, "bg_ssPreview", 640, 360},
    {-1, "bg_background", 0, 0},
};

TEST(ArtArchive, BackgroundsHaveTheirIndexAndSize) {
    for (const BackgroundFact& b : kBackgrounds) {
        SCOPED_TRACE(b.name);
        int found = -1;
        for (size_t i = 0; i < Game().backgrounds.size(); ++i)
            if (Game().backgrounds[i] && Game().backgrounds[i]->first == b.name) found = static_cast<int>(i);
        ASSERT_GE(found, 0);
        // Skips the rows with -1, for which being found at all is enough.
        if (b.index >= 0) {
            EXPECT_EQ(found, b.index);
        }
        const Frame fr = Game().EntryImage(Game().backgrounds[static_cast<size_t>(found)]->second);
        if (b.width) {
            EXPECT_EQ(fr.width, b.width);
        }
        if (b.height) {
            EXPECT_EQ(fr.height, b.height);
        }
    }
}

TEST(ArtArchive, WipeMaskFallsAcrossEveryCell) {
    // Slot 21 is ts_triangles in the table above.
    const Frame t = Game().EntryImage(Game().backgrounds[21]->second);
    for (int y = 0; y < 360; ++y)
        for (int x = 0; x < 640; ++x) {
            const Pixel p = t.At(x, y);
            ASSERT_EQ(p.a, 255);
            // Brightness falls to the right within each 16-pixel tile and starts again at the next
            // one, so the last column of a tile is not compared. As 640 is 40 whole tiles, x + 1
            // stays inside the picture.
            if (x % 16 < 15) {
                ASSERT_GT(p.r, t.At(x + 1, y).r) << x << ", " << y;
            }
            // The extra limit is needed here: 360 is 22 tiles and 8 rows, so the last tile row is
            // cut off before its row 15.
            if (y % 16 < 15 && y + 1 < 360) {
                ASSERT_GT(p.r, t.At(x, y + 1).r) << x << ", " << y;
            }
        }
    EXPECT_EQ(t.At(0, 0).r, 255);
    EXPECT_EQ(t.At(15, 15).r, 5);
    // Going down a tile darkens more than going across it, so the top right cell is brighter than
    // the bottom left.
    EXPECT_GT(t.At(15, 0).r, t.At(0, 15).r);
}

// ---- The art program is deterministic ----

std::map<std::string, std::vector<char>> ReadTree(const fs::path& dir) {
    // Keys are paths relative to the given directory, which makes trees written to different
    // places comparable.
    std::map<std::string, std::vector<char>> files;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        if (!e.is_regular_file()) continue;
        std::ifstream f(e.path(), std::ios::binary);
        files[fs::relative(e.path(), dir).string()] = std::vector<char>(std::istreambuf_iterator<char>(f), {});
    }
    return files;
}

TEST(ArtProgram, TwoRunsWriteTheSameBytes) {
    // The process id keeps test processes running at the same time out of each other's directory.
    const fs::path work = fs::temp_directory_path() / ("drassel_art_" + std::to_string(::getpid()));
    // Clears what an earlier process with the same id may have left, so old files cannot enter the
    // comparison.
    fs::remove_all(work);
    const std::string cmd = std::string(DRAW_ART_EXE) + " " + DRASSEL_CONTENT_DIR + " ";
    ASSERT_EQ(std::system((cmd + (work / "a").string()).c_str()), 0);
    ASSERT_EQ(std::system((cmd + (work / "b").string()).c_str()), 0);
    const auto a = ReadTree(work / "a"), b = ReadTree(work / "b");
    // Two empty trees would be equal, so a minimum number of files is required.
    EXPECT_GT(a.size(), 300u);
    // With equal sizes, finding every name of the first tree in the second proves that both have
    // the same names.
    ASSERT_EQ(a.size(), b.size());
    for (const auto& [name, bytes] : a) {
        auto it = b.find(name);
        ASSERT_NE(it, b.end()) << name;
        // Comparing inside EXPECT_TRUE keeps a failure from printing the contents of both files.
        EXPECT_TRUE(bytes == it->second) << name << " differs between runs";
    }
    fs::remove_all(work);
}

}  // namespace

}  // namespace test_art
