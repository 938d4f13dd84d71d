// The game's own data archive, as the build writes it, checked against the
// facts the game's code and data rely on (game_facts.h): objects, sounds and
// audio groups, fonts, shaders, rooms, timelines, options, names that must not
// exist; then read back through the runtime's archive walk without a warning.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "archive_reader.h"
#include "game/kit/kit.h"
#include "game_facts.h"

namespace test_gamedata {

namespace {

namespace fs = std::filesystem;
using namespace gamedata;

// The build passes the path in as a macro. Its parent folder matters as well: the audio group
// files and the streamed sound are looked up beside the archive.
const fs::path kArchive = DRASSEL_ARCHIVE_FILE;

// Reads and parses the archive at the first call and shares the one object between the tests of
// the process. If reading or parsing throws, the static stays uninitialised and the next call
// tries again, so each test that needs the archive reports the failure itself.
const GameArchive& Archive() {
    static const GameArchive archive(ReadFile(kArchive.string()));
    return archive;
}

std::string NameOr(const std::vector<std::string>& names, int32_t index) {
    // Has to come before the size check: cast to size_t, -1 becomes a huge number and would be
    // reported as beyond the table.
    if (index < 0) return "<none>";
    if (static_cast<size_t>(index) >= names.size()) return "<index " + std::to_string(index) + " beyond the table>";
    return names[static_cast<size_t>(index)].empty() ? "<empty slot " + std::to_string(index) + ">"
                                                     : names[static_cast<size_t>(index)];
}

std::string Or(const char* name) { return name != nullptr ? name : "<none>"; }

}  // namespace

TEST(GameData, ChunksStandInTheGamesOrder) {
    const std::vector<std::string> order = {"GEN8", "OPTN", "LANG", "EXTN", "SOND", "AGRP", "SPRT", "BGND",
                                            "PATH", "SCPT", "GLOB", "SHDR", "FONT", "TMLN", "OBJT", "ROOM",
                                            "DAFL", "TPAG", "CODE", "VARI", "FUNC", "STRG", "TXTR", "AUDO"};
    // First position in the order that the next chunk may still take. It only moves forward.
    size_t next = 0;
    for (const std::string& id : Archive().ChunkOrder()) {
        // Searching from next onwards catches repeats as well as swaps. After SOND at position 4,
        // next is 5, so a second SOND or a late OPTN is not found. A skipped chunk passes here.
        auto it = std::find(order.begin() + static_cast<long>(next), order.end(), id);
        ASSERT_NE(it, order.end()) << id << " is unknown or out of order";
        next = static_cast<size_t>(it - order.begin()) + 1;
    }
    // The same list without EXTN, SPRT and BGND: these three must keep their place if present, but
    // this test does not demand them.
    for (const char* id : {"GEN8", "OPTN", "LANG", "SOND", "AGRP", "PATH", "SCPT", "GLOB", "SHDR", "FONT", "TMLN",
                           "OBJT", "ROOM", "DAFL", "TPAG", "CODE", "VARI", "FUNC", "STRG", "TXTR", "AUDO"})
        EXPECT_TRUE(Archive().Has(id)) << id;
}

TEST(GameData, EveryObjectHasItsIndexParentSpriteDepthAndFlags) {
    const auto objects = Archive().Objects();
    // Must stop the test when it fails, because the rows' indices are used as subscripts below.
    ASSERT_EQ(objects.size(), std::size(kObjects)) << "149 object types";
    std::vector<std::string> objectNames;
    // An empty slot adds "" instead of being left out, since the position in this list is the
    // object index that parents refer to.
    for (const auto& o : objects) objectNames.push_back(o ? o->name : "");
    const std::vector<std::string> sprites = Archive().Names("SPRT");
    for (const ObjectFact& f : kObjects) {
        SCOPED_TRACE(std::string("object ") + std::to_string(f.index) + " " + f.name);
        ASSERT_TRUE(objects[static_cast<size_t>(f.index)].has_value()) << "object indices have no gaps";
        const ObjectRecord& o = *objects[static_cast<size_t>(f.index)];
        EXPECT_EQ(o.name, f.name);
        EXPECT_EQ(NameOr(objectNames, o.parent), Or(f.parent));
        EXPECT_EQ(NameOr(sprites, o.sprite), Or(f.sprite));
        EXPECT_EQ(NameOr(sprites, o.mask), Or(f.mask));
        EXPECT_EQ(o.depth, f.depth);
        EXPECT_EQ(o.visible, f.visible);
        EXPECT_EQ(o.persistent, f.persistent);
        EXPECT_FALSE(o.solid);
    }
}

TEST(GameData, ObjectParentsFormATreeWithoutLoops) {
    const auto objects = Archive().Objects();
    for (size_t i = 0; i < objects.size(); ++i) {
        int32_t at = static_cast<int32_t>(i);
        // A chain without a loop visits each object at most once. With 149 objects, steps 0 to 148
        // are enough for the longest possible chain, so reaching 149 proves that some object came
        // up twice. A negative parent ends the walk.
        for (size_t steps = 0; at >= 0; ++steps) {
            ASSERT_LT(steps, objects.size()) << objects[i]->name << ": its parents loop";
            ASSERT_LT(static_cast<size_t>(at), objects.size());
            at = objects[static_cast<size_t>(at)]->parent;
        }
    }
}

TEST(GameData, SoundsStandAtTheirNumbersInTheirGroups) {
    const auto sounds = Archive().Sounds();
    ASSERT_EQ(sounds.size(), std::size(kSounds)) << "slots 0 to 56";
    for (const SoundFact& f : kSounds) {
        SCOPED_TRACE(std::string("sound ") + std::to_string(f.index) + " " + f.name);
        ASSERT_TRUE(sounds[static_cast<size_t>(f.index)].has_value());
        const SoundRecord& s = *sounds[static_cast<size_t>(f.index)];
        EXPECT_EQ(s.name, f.name);
        EXPECT_EQ(s.group, f.group);
        // rfind with position 0 can match only at the start of the string, so this tests for a
        // prefix.
        const bool filler = std::string(f.name).rfind("snd_filler", 0) == 0;
        EXPECT_FALSE(filler && f.fixed) << "a number the game stores holds a real sound";
        if (std::string(f.name).rfind("msc_", 0) == 0) {
            EXPECT_EQ(s.kind, 102) << "music streams from memory";
        } else if (std::string(f.name) == "snd_dodge") {
            EXPECT_EQ(s.kind, 100) << "streamed from disk";
            EXPECT_EQ(s.fileName, "snd_dodge.ogg");
        } else {
            EXPECT_EQ(s.kind, 101) << "effects play from uncompressed buffers";
        }
        if (!filler) {
            EXPECT_GT(s.volume, 0.0f);
        }
    }
    // The order is part of the check, as a sound's group is a position in this list. The menu
    // group must be there although no sound uses it.
    EXPECT_EQ(Archive().AudioGroups(), (std::vector<std::string>{"audiogroup_default", "audiogroup_music", "audiogroup_menu"}));
}

TEST(GameData, AudioDataOfEveryGroupIsWhereTheGameReadsIt) {
    const auto sounds = Archive().Sounds();
    const fs::path folder = kArchive.parent_path();
    const AudioGroupFile music = ReadAudioGroupFile(ReadFile((folder / "audiogroup1.dat").string()));
    const AudioGroupFile menu = ReadAudioGroupFile(ReadFile((folder / "audiogroup2.dat").string()));
    EXPECT_EQ(menu.count, 0u) << "no sound belongs to the menu group";
    // Used data indices by group. Each group counts its data from 0, so the same index in groups 0
    // and 1 means two different images and is no clash.
    std::map<int, std::set<int32_t>> used;
    for (const auto& s : sounds) {
        ASSERT_TRUE(s.has_value());
        SCOPED_TRACE(s->name);
        // A sound streamed from disk has a file of its own and no image in a group, so its
        // dataIndex is not looked at.
        if (s->kind == 100) {
            const std::vector<uint8_t> ogg = ReadFile((folder / s->fileName).string());
            ASSERT_GE(ogg.size(), 4u) << s->fileName << " beside the program";
            EXPECT_EQ(std::memcmp(ogg.data(), "OggS", 4), 0);
            continue;
        }
        ASSERT_TRUE(s->group == 0 || s->group == 1);
        const uint32_t count = s->group == 0 ? Archive().AudioImageCount() : music.count;
        // Checked before the cast in the next comparison, where a negative index would turn into a
        // large unsigned one.
        ASSERT_GE(s->dataIndex, 0);
        ASSERT_LT(static_cast<uint32_t>(s->dataIndex), count);
        EXPECT_TRUE(used[s->group].insert(s->dataIndex).second) << "each sound has its own data";
        if (s->group == 1) {
            const std::vector<uint8_t>& image = music.images[static_cast<size_t>(s->dataIndex)];
            ASSERT_GE(image.size(), 4u);
            EXPECT_EQ(std::memcmp(image.data(), "OggS", 4), 0);
        }
    }
    // The indices are distinct and below the count, so equal sizes mean that no image in the music
    // file is left without a sound.
    EXPECT_EQ(used[1].size(), music.count);
    EXPECT_EQ(used[1].size(), 3u) << "msc_track0, msc_ambient0, msc_ambient1";
}

// Group 0's WAVE images: every effect is heard (not silent) and not clipped.
TEST(GameData, EffectsAreAudibleAndUnclipped) {
    const GameArchive& a = Archive();
    const std::vector<uint8_t>& bytes = a.Bytes();
    // AUDO's table: the chunk is the archive's last; find it by walking the order.
    uint32_t at = 8, audo = 0;
    // Each chunk has an 8-byte header, four bytes of id and four of size, and the first stands
    // after the 8 bytes of the FORM header. If the first chunk's size is 100, its data starts at
    // 16 and the next header is at 8 + 8 + 100 = 116. The ids come from ChunkOrder, so the walk
    // must take one step for each.
    for (const std::string& id : a.ChunkOrder()) {
        uint32_t size;
        std::memcpy(&size, bytes.data() + at + 4, 4);
        if (id == "AUDO") audo = at + 8;
        at += 8 + size;
    }
    ASSERT_NE(audo, 0u);
    for (const auto& s : a.Sounds()) {
        if (!s || s->group != 0 || s->kind != 101) continue;
        SCOPED_TRACE(s->name);
        uint32_t entry, size;
        // The body starts with a 4-byte count, followed by one 4-byte offset for each image. For
        // dataIndex 3 the offset is read at audo + 4 + 12. It counts from the start of the archive
        // and leads to the image's length, with the image right behind it.
        std::memcpy(&entry, bytes.data() + audo + 4 + 4 * static_cast<uint32_t>(s->dataIndex), 4);
        std::memcpy(&size, bytes.data() + entry, 4);
        // Also guards the subtraction below: size is unsigned, and a value under 44 would wrap to
        // a huge sample count.
        ASSERT_GE(size, 44u);
        const uint8_t* wave = bytes.data() + entry + 4;
        ASSERT_EQ(std::memcmp(wave, "RIFF", 4), 0);
        ASSERT_EQ(std::memcmp(wave + 8, "WAVE", 4), 0);
        uint16_t bits;
        std::memcpy(&bits, wave + 34, 2);
        ASSERT_EQ(bits, 16);
        // Counts 16-bit values, not moments in time: in a stereo sound each channel's value counts
        // on its own. The sample data is taken to start at byte 44, directly after a plain WAVE
        // header.
        const size_t samples = (size - 44) / 2;
        int peak = 0;
        size_t clipped = 0;
        for (size_t i = 0; i < samples; ++i) {
            int16_t v;
            std::memcpy(&v, wave + 44 + 2 * i, 2);
            peak = std::max(peak, std::abs(static_cast<int>(v)));
            // Values at either end count as clipped: 32767 and -32767 both reach the limit, and
            // -32768 has the magnitude 32768 as an int.
            if (std::abs(static_cast<int>(v)) >= 32767) ++clipped;
        }
        // Fillers must be exactly zero throughout, and they leave the loop here because the
        // loudness check below would fail them.
        if (s->name.rfind("snd_filler", 0) == 0) {
            EXPECT_EQ(peak, 0) << "fillers are silent";
            continue;
        }
        // Integer division gives 1638, so the loudest sample must reach at least 1639, about a
        // twentieth of full scale.
        EXPECT_GT(peak, 32767 / 20) << "too quiet to hear";
        EXPECT_EQ(clipped, 0u);
    }
}

TEST(GameData, ElevenFontsAtTheirIndices) {
    const auto fonts = Archive().Fonts();
    ASSERT_EQ(fonts.size(), std::size(kFonts));
    for (const FontFact& f : kFonts) {
        SCOPED_TRACE(f.name);
        ASSERT_TRUE(fonts[static_cast<size_t>(f.index)].has_value());
        const FontRecord& r = *fonts[static_cast<size_t>(f.index)];
        EXPECT_EQ(r.name, f.name);
        // A size of 0 in the facts means left open, so nothing is compared.
        if (f.size != 0) {
            EXPECT_EQ(r.size, f.size);
        }
        if (f.bold >= 0) {
            EXPECT_EQ(r.bold, f.bold == 1);
        }
        EXPECT_EQ(r.first, 32u);
        EXPECT_EQ(r.last, 127u);
        // The range 32 to 127 has 96 codes, but 127 is a control character. The 95 from 32 to 126
        // are what is needed, so a font may have a glyph for 127 or not.
        EXPECT_GE(r.glyphCount, 95u) << "every printable character has a glyph";
    }
}

TEST(GameData, SixShadersWithBothGlslPairs) {
    const auto shaders = Archive().Shaders();
    ASSERT_EQ(shaders.size(), std::size(kShaders));
    for (const ShaderFact& f : kShaders) {
        SCOPED_TRACE(f.name);
        ASSERT_TRUE(shaders[static_cast<size_t>(f.index)].has_value());
        const ShaderRecord& s = *shaders[static_cast<size_t>(f.index)];
        EXPECT_EQ(s.name, f.name);
        EXPECT_EQ(s.type, 1u);
        EXPECT_EQ(s.attributes, (std::vector<std::string>{"in_Position", "in_Colour", "in_TextureCoord"}));
        // Stops the test at a missing text because the lines below dereference texts 1, 2 and 3.
        // Texts 0 and 1 are the GLSL ES pair, 2 and 3 the GLSL 1.20 pair, with the fragment stage
        // second in each.
        for (int k = 0; k < 4; ++k) ASSERT_TRUE(s.sources[k].has_value()) << "GLSL ES and GLSL 1.20 text " << k;
        for (int k = 4; k < 8; ++k) EXPECT_FALSE(s.sources[k].has_value()) << "no HLSL text";
        // The directive must be the very first characters: in GLSL only white space and comments
        // may come before it, and this check allows not even those.
        EXPECT_EQ(s.sources[2]->rfind("#version 120", 0), 0u);
        for (const char* uniform : f.uniforms) {
            if (uniform == nullptr) continue;
            EXPECT_NE(s.sources[1]->find(uniform), std::string::npos) << uniform << " in the GLSL ES fragment text";
            EXPECT_NE(s.sources[3]->find(uniform), std::string::npos) << uniform << " in the GLSL 1.20 fragment text";
        }
    }
}

TEST(GameData, TenRoomsInRoomOrderWithTheirTemplates) {
    const auto rooms = Archive().Rooms();
    ASSERT_EQ(rooms.size(), std::size(kRooms));
    EXPECT_EQ(Archive().RoomOrder(), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    std::vector<std::string> objects;
    for (const auto& o : Archive().Objects()) objects.push_back(o ? o->name : "");
    const std::vector<std::string> backgrounds = Archive().Names("BGND");
    for (const RoomFact& f : kRooms) {
        SCOPED_TRACE(f.name);
        ASSERT_TRUE(rooms[static_cast<size_t>(f.index)].has_value());
        const RoomRecord& r = *rooms[static_cast<size_t>(f.index)];
        EXPECT_EQ(r.name, f.name);
        EXPECT_EQ(r.width, f.width);
        EXPECT_EQ(r.height, f.height);
        EXPECT_EQ(r.speed, f.speed);
        if (f.colour >= 0) {
            EXPECT_EQ(r.colour, static_cast<uint32_t>(f.colour));
        }
        EXPECT_FALSE(r.persistent);
        // rm_intro and rm_blank carry creation code; the others none.
        const bool hasCode = std::string(f.name) == "rm_intro" || std::string(f.name) == "rm_blank";
        // A negative index means that the room has no creation code, so only the sign is compared
        // and not which code entry is used.
        EXPECT_EQ(r.creationCode >= 0, hasCode);
        EXPECT_EQ((r.flags & 1) != 0, f.viewsEnabled);
        EXPECT_EQ(r.flags >> 16, 0u) << "the old room layout";
        // The slot counts are asserted because the lines below use slots 0 to 7 as subscripts
        // without asking again.
        ASSERT_EQ(r.backgrounds.size(), 8u);
        ASSERT_EQ(r.views.size(), 8u);
        EXPECT_EQ(r.tileCount, 0u);
        if (f.viewsEnabled) {
            const ViewSlot& v = r.views[0];
            EXPECT_TRUE(v.visible);
            EXPECT_EQ((std::array<int32_t, 8>{v.xview, v.yview, v.wview, v.hview, v.xport, v.yport, v.wport, v.hport}),
                      (std::array<int32_t, 8>{f.view[0], f.view[1], f.view[2], f.view[3], f.view[4], f.view[5],
                                               f.view[6], f.view[7]}));
        }
        // Applies to rooms with views switched off as well, so only view 0 can ever be visible.
        for (size_t k = 1; k < 8; ++k) EXPECT_FALSE(r.views[k].visible);
        if (f.background != nullptr) {
            EXPECT_TRUE(r.backgrounds[0].visible);
            EXPECT_FALSE(r.backgrounds[0].foreground);
            EXPECT_TRUE(r.backgrounds[0].htiled && r.backgrounds[0].vtiled);
            EXPECT_EQ(NameOr(backgrounds, r.backgrounds[0].background), f.background);
        }
        if (f.background == nullptr) {
            for (const BackgroundSlot& b : r.backgrounds) EXPECT_FALSE(b.visible);
        }
        size_t placed = 0;
        for (const PlacedFact& p : f.instances) {
            if (p.object == nullptr) continue;
            // Fails when the room has fewer instances than the facts list, before the missing
            // record would be read.
            ASSERT_LT(placed, r.instances.size());
            const InstanceRecord& n = r.instances[placed++];
            EXPECT_EQ(NameOr(objects, n.object), p.object);
            EXPECT_EQ(n.x, p.x);
            EXPECT_EQ(n.y, p.y);
            EXPECT_EQ(n.preCreateCode, -1);
        }
        // Catches the opposite case, extra records in the archive. For rm_mainMenu placed ends at
        // 3; for rm_blank it stays 0, so the room must be empty.
        EXPECT_EQ(r.instances.size(), placed);
    }
    // The cart assembler's backdrop drifts one pixel a step both ways.
    EXPECT_EQ(rooms[7]->backgrounds[0].hspeed, 1);
    EXPECT_EQ(rooms[7]->backgrounds[0].vspeed, 1);
    // The first instance record of the archive runs no code.
    ASSERT_FALSE(rooms[0]->instances.empty());
    EXPECT_EQ(rooms[0]->instances[0].creationCode, -1);
}

TEST(GameData, InstanceIdsAreUniqueAndBelowTheFirstRunTimeId) {
    std::set<int32_t> ids;
    for (const auto& r : Archive().Rooms())
        for (const InstanceRecord& n : r->instances) {
            // The set lives outside the loop over rooms, so an id that appears in two different
            // rooms is caught too.
            EXPECT_TRUE(ids.insert(n.id).second) << n.id;
            EXPECT_GT(n.id, 100000);
        }
    uint32_t lastId;
    const std::vector<uint8_t>& b = Archive().Bytes();
    std::memcpy(&lastId, b.data() + 16 + 0x0C, 4);  // GEN8's data starts at byte 16
    // The set is sorted, so rbegin gives the highest id in use. Both sides are widened to 64 bits
    // because one is unsigned and the other signed.
    EXPECT_GE(static_cast<int64_t>(lastId), static_cast<int64_t>(*ids.rbegin())) << "new instances take later ids";
}

TEST(GameData, OneTimelineNoPathsNoLanguagesOptionsAsTheGameSetsThem) {
    // One timeline with no moments: the list has a single entry, and that entry is 0. An empty
    // list would fail.
    EXPECT_EQ(Archive().TimelineMoments(), (std::vector<uint32_t>{0}));
    EXPECT_EQ(Archive().Count("PATH"), 0u);
    // Scripts enter with their compiled functions.
    for (const std::string& script : Archive().Names("SCPT"))
        EXPECT_GE(kit::CompiledFunctionIndex(("zdl_Script_" + script).c_str()), 0) << script;
    // Only the five bits below are checked, one by one, so other options may change without
    // failing the test.
    const uint32_t flags = Archive().OptionFlags();
    EXPECT_EQ(flags & (1u << 0), 0u) << "not full screen";
    EXPECT_NE(flags & (1u << 2), 0u) << "new audio system";
    EXPECT_NE(flags & (1u << 4), 0u) << "cursor shown";
    EXPECT_NE(flags & (1u << 22), 0u) << "unset variables are errors";
    EXPECT_NE(flags & (1u << 26), 0u) << "R-tree collision mode";
    // Compares names, values and order, and allows no further constants. The values are stored as
    // text, which is why the numbers are in quotes.
    EXPECT_EQ(Archive().OptionConstants(),
              (std::vector<std::pair<std::string, std::string>>{{"@@SleepMargin", "1"}, {"@@DrawColour", "4294967295"}}));
}

// asset_get_index searches every kind: a name must be unique over all of them,
// and the names the game must not find do not exist.
TEST(GameData, NamesAreUniqueAcrossKindsAndForbiddenNamesAreAbsent) {
    // Maps each name to the kind it was first met in, over all the kinds together.
    std::map<std::string, std::string> seen;
    for (const char* kind : {"SOND", "SPRT", "BGND", "PATH", "SCPT", "SHDR", "FONT", "TMLN", "OBJT", "ROOM"}) {
        for (const std::string& name : Archive().Names(kind)) {
            // Several slots may be empty, and their "" would otherwise count as a name used twice.
            if (name.empty()) continue;
            // emplace leaves an existing entry as it is, so on a clash it->second still holds the
            // earlier kind for the message. A name used twice within one kind is caught in the
            // same way.
            auto [it, added] = seen.emplace(name, kind);
            EXPECT_TRUE(added) << name << " is both a " << it->second << " and a " << kind << " resource";
        }
    }
    // Relies on seen being complete, so it has to come after the loop over the kinds.
    for (const char* name : kMustNotExist) EXPECT_EQ(seen.count(name), 0u) << name << " must not exist";
}

}  // namespace test_gamedata
