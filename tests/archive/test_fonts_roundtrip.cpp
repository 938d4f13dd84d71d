// FONT written by the builder (fonts rasterised with FreeType) and read back
// into the font table; damaged records are refused.
#include <gtest/gtest.h>

#include <cstring>

#include "runtime/core/archive_view.h"
#include "runtime/graphics/font.h"
#include "runtime/render/texture.h"
#include "tables_test_support.h"

namespace test_fonts_roundtrip {

using namespace archive;

namespace {

// FreeType opens these files directly, so the tests need the DejaVu fonts installed at exactly
// these paths.
constexpr const char* kMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
constexpr const char* kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class FontsRoundTrip : public TablesArchiveTest {
protected:
    // The font table is set up after the base fixture and, in TearDown, shut down before it, so it
    // exists only while the base state does.
    void SetUp() override {
        TablesArchiveTest::SetUp();
        Font_Init();
    }
    void TearDown() override {
        Font_Shutdown();
        TablesArchiveTest::TearDown();
    }
};

// Fills in just the fields each test needs; bold, charset and antialias keep their defaults unless
// the caller changes them afterwards.
FontSource Source(const char* name, const char* file, int size, uint16_t first, uint32_t last) {
    FontSource s;
    s.name = name;
    s.file = file;
    s.size = size;
    s.first = first;
    s.last = last;
    return s;
}

}  // namespace

TEST_F(FontsRoundTrip, GlyphsKerningAndTheCodeTable) {
    ArchiveContent c = Content();
    FontSource mono = Source("fnt_mono", kMono, 10, 32, 127);
    mono.bold = true;
    mono.charset = 1;
    mono.antialias = 2;
    Font_Rasterise(mono, c);
    // Fonts are numbered by their place in this list, so the order of these calls matters: mono is
    // 0, the empty slot 1 and sans 2. The empty slot must still count towards Font_Count.
    c.fonts.emplace_back();  // an empty slot
    Font_Rasterise(Source("fnt_sans", kSans, 14, 32, 0x17F), c);
    c.fontCodeTable[200] = 0x00E9;
    ASSERT_TRUE(BuildAndRead(c)) << Archive_DamageText();

    ASSERT_EQ(Font_Count(), 3);
    EXPECT_FALSE(Font_Exists(1));
    EXPECT_STREQ(Font_Name(0), "fnt_mono");
    EXPECT_EQ(Font_FindByName("fnt_sans"), 2);
    ASSERT_NE(FontCodeTable, nullptr);
    // Table entries are two bytes wide, hence the doubled index. Code 65 maps to itself, 130 falls
    // back to '?', and 200 shows the override set before the build.
    EXPECT_EQ(Archive_U16(FontCodeTable + 2 * 65), 65);
    EXPECT_EQ(Archive_U16(FontCodeTable + 2 * 130), '?');
    EXPECT_EQ(Archive_U16(FontCodeTable + 2 * 200), 0xE9);

    // Slot 1 is left out because it holds no content to dereference.
    for (int i : {0, 2}) {
        const FontContent& want = *c.fonts[size_t(i)];
        CFontZD* f = Font_Get(i);
        ASSERT_NE(f, nullptr);
        EXPECT_STREQ(f->GetName(), want.faceName.c_str());
        EXPECT_EQ(f->GetSize(), want.size);
        EXPECT_EQ(f->GetBold(), want.bold);
        EXPECT_EQ(f->GetFirst(), want.first);
        EXPECT_EQ(f->GetLast(), static_cast<int>(want.last));
        EXPECT_EQ(f->xscale, 1.0f);
        ASSERT_NE(f->pageEntry, nullptr);
        ASSERT_EQ(f->glyphCount, static_cast<int>(want.glyphs.size()));
        int tallest = 0;
        for (int g = 0; g < f->glyphCount; ++g) {
            const GlyphRecord* r = f->glyphs[g];
            const FontGlyphContent& e = want.glyphs[size_t(g)];
            EXPECT_EQ(r->ch, e.ch);
            EXPECT_EQ(r->x, e.x);
            EXPECT_EQ(r->y, e.y);
            EXPECT_EQ(r->width, e.width);
            EXPECT_EQ(r->height, e.height);
            EXPECT_EQ(r->shift, e.shift);
            EXPECT_EQ(r->offset, e.offset);
            // Must be an assertion that stops the test: the loop below reads this many pairs
            // straight from memory behind the record.
            ASSERT_EQ(r->kerningCount, e.kerning.size());
            for (size_t k = 0; k < e.kerning.size(); ++k) {
                // Kerning pairs follow the 16-byte glyph record in place, four bytes each, so pair
                // 2 starts at byte 24. The second half is signed: 0xFFFF has to read as -1.
                const uint8_t* pair = reinterpret_cast<const uint8_t*>(r) + 16 + 4 * k;
                EXPECT_EQ(Archive_U16(pair), e.kerning[k].first);
                EXPECT_EQ(static_cast<int16_t>(Archive_U16(pair + 2)), e.kerning[k].second);
            }
            tallest = std::max(tallest, static_cast<int>(r->height));
        }
        // The line height is not compared with a source field but derived here as the height of
        // the tallest glyph.
        EXPECT_EQ(f->lineHeight, tallest);
        EXPECT_EQ(f->textureWidth, f->pageEntry->width);
    }
    EXPECT_EQ(Font_Get(0)->charset, 1);
    EXPECT_EQ(Font_Get(0)->antialias, 2);
    // Monospaced: every glyph advances the same; a Latin-1 letter of the larger range is there.
    EXPECT_EQ(Font_Get(0)->GetCharWidth('i'), Font_Get(0)->GetCharWidth('W'));
    EXPECT_GT(Font_Get(2)->GetCharWidth(0xE9), 0);
    bool kerned = false;
    // Makes sure the pair comparison above had something to compare; with no kerning at all its
    // loop would pass without checking anything.
    for (const FontGlyphContent& g : c.fonts[2]->glyphs) kerned = kerned || !g.kerning.empty();
    EXPECT_TRUE(kerned) << "DejaVu Sans kerns pairs such as A-V";
    // The glyph image: the H of the mono font holds ink inside its rectangle.
    const FontContent& mono2 = *c.fonts[0];
    const PackedImageContent* image = nullptr;
    // The font names its image instead of holding it, so the image is looked up among the packed
    // ones.
    for (const auto& im : c.images)
        if (im.name == mono2.image) image = &im;
    ASSERT_NE(image, nullptr);
    // Counts the pixels whose alpha, the fourth channel, is above 128; each comparison adds 1 or
    // 0. Glyph positions are relative to the font's own image here, not to a texture page.
    int ink = 0;
    for (const FontGlyphContent& g : mono2.glyphs)
        if (g.ch == 'H')
            for (int y = 0; y < g.height; ++y)
                for (int x = 0; x < g.width; ++x)
                    ink += image->image.At(static_cast<uint32_t>(g.x + x), static_cast<uint32_t>(g.y + y))[3] > 128;
    EXPECT_GT(ink, 10);
}

TEST_F(FontsRoundTrip, DamagedRecordsAreRefused) {
    ArchiveContent c = Content();
    Font_Rasterise(Source("fnt", kMono, 8, 48, 57), c);
    bytes = BuildArchive(c);
    const uint32_t chunk = FindChunk("FONT");
    ASSERT_NE(chunk, 0u);
    // The chunk's data starts at chunk + 8 with the font count, so chunk + 12 holds the offset of
    // the first and only record.
    const uint32_t record = Archive_U32(&bytes[chunk + 12]);
    // A glyph count that runs past the archive.
    std::vector<uint8_t> good = bytes;
    // As many four-byte glyph offsets as this would take 1 GiB.
    Archive_PutU32(&bytes[record + 40], 0x10000000);
    EXPECT_FALSE(Read());
    EXPECT_NE(std::string(Archive_DamageText()).find("FONT"), std::string::npos);
    // A glyph whose kerning count runs past the archive.
    bytes = good;
    // The fake glyph's 16 bytes end exactly at the archive's end, so the record itself can be read
    // and only its 65535 kerning pairs lie outside.
    const uint32_t last = static_cast<uint32_t>(bytes.size()) - 16;
    Archive_PutU16(&bytes[last + 14], 0xFFFF);
    // Redirects the font's first glyph offset to the fake record.
    Archive_PutU32(&bytes[record + 44], last);
    EXPECT_FALSE(Read());
    EXPECT_NE(std::string(Archive_DamageText()).find("kerning"), std::string::npos) << Archive_DamageText();
    // The unchanged archive reads.
    bytes = good;
    EXPECT_TRUE(Read()) << Archive_DamageText();
}

TEST_F(FontsRoundTrip, BadSourcesAreBuildErrors) {
    ArchiveContent c = Content();
    EXPECT_THROW(Font_Rasterise(Source("fnt", "/nonexistent/font.ttf", 10, 32, 127), c), BuildError);
    // The range runs backwards, from 100 to 50.
    EXPECT_THROW(Font_Rasterise(Source("fnt", kMono, 10, 100, 50), c), BuildError);
    // A failed call must not leave a half-made font in the content.
    EXPECT_TRUE(c.fonts.empty());
}

}  // namespace test_fonts_roundtrip
