// Content folders: the JSON manifests into an archive the runtime reads.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "archive_test_support.h"
#include "runtime/core/archive_view.h"
#include "runtime/run/archive.h"
#include "tools/archive/archive_builder.h"
#include "tools/archive/manifest.h"

namespace test_manifest {

using namespace archive;
namespace fs = std::filesystem;

namespace {

// Manifests are written into a scratch folder, loaded into content and, in the first test, built
// into an archive that the runtime reads back. Each test writes the files it needs before calling
// Manifest_Load, and the folder is removed afterwards, so nothing passes from one test to the
// next. Mistakes in a manifest must surface as BuildError.
class ArchiveManifest : public ArchiveTest {
protected:
    void SetUp() override {
        ArchiveTest::SetUp();
        dir = fs::temp_directory_path() / ("archive_manifest_" + std::to_string(getpid()));
        fs::create_directories(dir / "images");
    }
    void TearDown() override {
        fs::remove_all(dir);
        ArchiveTest::TearDown();
    }
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before a load. Writing the same name again replaces the old text.
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
    fs::path dir;
};

}  // namespace

TEST_F(ArchiveManifest, ContentFolderBuildsAReadableArchive) {
    Write("game.json", R"({"bytecode_version": 16, "game_name": "Drassel", "display_name": "Drassel Engine",
        "config_name": "Default", "window": [640, 360], "info_flags": 2082, "version": [1, 0, 0, 0],
        "steam_app_id": 4321, "guid": "00112233445566778899aabbccddeeff",
        "function_classifications": "0xFFFFFFFFFFFFFFFF", "room_order": [0, 1, 2]})");
    // The null is an empty script slot, which still takes up an index.
    Write("scripts.json", R"({"scripts": [{"name": "scr_a", "code": 4}, null], "global_init": [9]})");
    Image red(3, 2);
    for (uint32_t y = 0; y < 2; ++y)
        for (uint32_t x = 0; x < 3; ++x) red.Set(x, y, 255, 0, 0, 255);
    const std::vector<uint8_t> png = Png_Encode(red);
    std::ofstream(dir / "images" / "red.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // Covers both sources of an image: a file, named relative to the content folder, and a plain
    // fill with a given size.
    Write("textures.json", R"({"page_size": 64, "images": [{"name": "spr_red", "file": "images/red.png"},
        {"name": "spr_white", "width": 4, "height": 4, "fill": [255, 255, 255, 128]}]})");

    ArchiveContent content = Manifest_Load(dir.string());
    ASSERT_EQ(content.images.size(), 2u);
    EXPECT_EQ(content.images[0].image.rgba, red.rgba);
    std::vector<uint8_t> a = BuildArchive(content);
    // The header is checked after this first walk; scripts, init codes and textures only after the
    // second one below.
    ASSERT_TRUE(Code_Load(a.data(), static_cast<uint32_t>(a.size())));
    EXPECT_STREQ(ArchiveHeader.gameName, "Drassel");
    EXPECT_STREQ(ArchiveHeader.displayName, "Drassel Engine");
    EXPECT_EQ(ArchiveHeader.windowHeight, 360u);
    // The manifest's decimal 2082 is 2048 + 32 + 2, or 0x822.
    EXPECT_EQ(ArchiveHeader.infoFlags, 0x822u);
    EXPECT_EQ(ArchiveHeader.steamAppId, 4321u);
    // The last of the 16 bytes comes from the final two digits of the text, "ff".
    EXPECT_EQ(ArchiveHeader.guid[15], 0xFF);
    // Given as a hexadecimal string in the manifest; a number held as a double is exact only up to
    // 53 bits, too few for this value.
    EXPECT_EQ(ArchiveHeader.functionClassifications, ~uint64_t(0));
    EXPECT_EQ(ArchiveHeader.roomOrderCount, 3u);
    ASSERT_TRUE(Archive_ProcessChunkList(a.data(), static_cast<uint32_t>(a.size())));
    EXPECT_EQ(GlobalInitCodes_Get(0), 9);
    EXPECT_EQ(TexturePageEntryCount, 2u);
    // Both small images fit on one 64-pixel page, yet each keeps an entry of its own.
    EXPECT_EQ(ArchiveTexturePageCount, 1);
    ASSERT_EQ(g_seams.scripts.size(), 1u);
    // The first word of the script data is the count: scr_a plus the empty slot.
    EXPECT_EQ(Archive_U32(g_seams.scripts[0].data), 2u);
}

TEST_F(ArchiveManifest, MistakesAreRefusedWithTheirPlace) {
    struct Case {
        const char* file;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"game.json", R"({"windw": [1, 2]})", "unknown key \"windw\""},
        {"game.json", R"({"window": [1]})", "[width, height]"},
        {"game.json", R"({"guid": "0011"})", "32 hexadecimal digits"},
        {"game.json", R"({"release": 300})", "out of range"},
        {"game.json", R"({"game_name": 5)", "invalid JSON"},
        {"scripts.json", R"({"scripts": [{"name": "a"}]})", "missing \"code\""},
        {"textures.json", R"({"images": [{"name": "a"}]})", "either \"file\" or \"fill\""},
        {"textures.json", R"({"images": [{"name": "a", "file": "images/none.png"}]})", "cannot open"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The folder is shared by all cases, so the previous case's files go first; otherwise an
        // old mistake could be reported instead of the new one.
        fs::remove(dir / "game.json");
        fs::remove(dir / "scripts.json");
        fs::remove(dir / "textures.json");
        // A minimal valid game.json lets the other manifests' mistakes be reached. When the case
        // is about game.json itself, the next write replaces this one.
        Write("game.json", "{}");
        Write(c.file, c.text);
        // Caught by hand because the message matters: it must name both the mistake and the file.
        try {
            Manifest_Load(dir.string());
            ADD_FAILURE() << "accepted";
        } catch (const BuildError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.file), std::string::npos) << e.what();
        }
    }
    fs::remove(dir / "game.json");
    EXPECT_THROW(Manifest_Load(dir.string()), BuildError);
}

TEST_F(ArchiveManifest, FontsAreRasterisedFromTheNamedFiles) {
    Write("game.json", R"({"bytecode_version": 16, "game_name": "Drassel", "room_order": []})");
    Write("fonts.json", R"({"fonts": [
        {"name": "fnt_a", "file": "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", "size": 9,
         "bold": false, "italic": true, "first": 48, "last": 57, "charset": 0, "antialias": 1},
        null]})");
    ArchiveContent content = Manifest_Load(dir.string());
    ASSERT_EQ(content.fonts.size(), 2u);
    ASSERT_TRUE(content.fonts[0].has_value());
    // A null font keeps its slot, so later fonts would keep their indices, but it adds no image.
    EXPECT_FALSE(content.fonts[1].has_value());
    const FontContent& f = *content.fonts[0];
    // The face name is read from the font file; the manifest gives only "fnt_a".
    EXPECT_EQ(f.faceName, "DejaVu Sans Mono");
    EXPECT_TRUE(f.italic);
    // The range includes both ends: 48 to 57 gives ten glyphs.
    ASSERT_EQ(f.glyphs.size(), 10u) << "the digits";
    EXPECT_EQ(f.glyphs.front().ch, '0');
    ASSERT_EQ(content.images.size(), 1u);
    EXPECT_EQ(content.images[0].name, "font:fnt_a");

    Write("fonts.json", R"({"fonts": [{"name": "fnt_b", "file": "missing.ttf"}]})");
    try {
        Manifest_Load(dir.string());
        ADD_FAILURE() << "a missing font file is an error";
    } catch (const BuildError& e) {
        // The message has to give the font's position in the array.
        EXPECT_NE(std::string(e.what()).find("fonts[0]"), std::string::npos) << e.what();
    }
    Write("fonts.json", R"({"fonts": [{"name": "fnt_c", "file": "x.ttf", "colour": 1}]})");
    EXPECT_THROW(Manifest_Load(dir.string()), BuildError);
}

// Image files a manifest names are read beside it first, else from the image
// folder given to the loader (where the build's art program writes them).
TEST_F(ArchiveManifest, ImagesComeFromBesideTheManifestElseTheImageFolder) {
    // Every file gets its own red value, so the first byte of the pixels tells which file was
    // read. Two pixels in width allow c.png to be cut into two frames.
    auto writePng = [](const fs::path& path, uint8_t red) {
        Image image(2, 1);
        image.Set(0, 0, red, 0, 0, 255);
        image.Set(1, 0, red, 0, 0, 255);
        const std::vector<uint8_t> png = Png_Encode(image);
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    };
    const fs::path art = dir / "art_out";
    Write("game.json", R"({"bytecode_version": 16, "game_name": "Drassel", "room_order": []})");
    Write("textures.json", R"({"images": [{"name": "bg_a", "file": "a.png"}, {"name": "bg_b", "file": "b.png"}]})");
    Write("sprites.json", R"({"sprites": [{"name": "spr_c", "strip": {"file": "c.png", "frames": 2}}]})");
    writePng(dir / "a.png", 10);  // beside the manifest: wins over the folder's
    writePng(art / "a.png", 20);
    writePng(art / "b.png", 30);
    writePng(art / "c.png", 40);

    struct Case {
        const char* what;
        bool withFolder;
        bool loads;
    };
    for (const Case& c : {Case{"without the folder", false, false}, Case{"with the folder", true, true}}) {
        SCOPED_TRACE(c.what);
        if (!c.loads) {
            // Beside the manifest there is only a.png, so b.png and c.png cannot be found and the
            // load fails.
            EXPECT_THROW(Manifest_Load(dir.string(), c.withFolder ? art.string() : ""), BuildError);
            continue;
        }
        ArchiveContent content = Manifest_Load(dir.string(), art.string());
        ASSERT_EQ(content.images.size(), 2u);
        // a.png exists in both places with red 10 and 20; 10 shows that the one beside the
        // manifest won.
        EXPECT_EQ(content.images[0].image.rgba[0], 10);
        EXPECT_EQ(content.images[1].image.rgba[0], 30);
        ASSERT_TRUE(content.sprites.has_value());
        ASSERT_EQ(content.sprites->size(), 1u);
        ASSERT_EQ((*content.sprites)[0]->frames.size(), 2u);
        // The second frame is the strip's right-hand pixel, so strips are looked up in the image
        // folder too.
        EXPECT_EQ((*content.sprites)[0]->frames[1].rgba[0], 40);
    }
    EXPECT_EQ(Manifest_ImagePath(dir.string(), "a.png", art.string()), (dir / "a.png").string());
    EXPECT_EQ(Manifest_ImagePath(dir.string(), "b.png", art.string()), (art / "b.png").string());
    // With no image folder the path beside the manifest is returned even though nothing is there,
    // so the failure comes later, when the file is opened.
    EXPECT_EQ(Manifest_ImagePath(dir.string(), "b.png", ""), (dir / "b.png").string());
}

}  // namespace test_manifest
