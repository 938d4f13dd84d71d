/*
 * Parses a game data archive held whole in memory into plain records. The constructor checks the
 * outer FORM block and indexes its chunks by their four-letter tags; the accessors then look up a
 * chunk and follow file offsets from it to lists, records and texts. Offsets count from the start
 * of the file, not of the chunk, and words are read through a bounds check that throws a
 * runtime_error. In the record tables a zero offset is an empty slot, kept in the result so that
 * positions still serve as indices. Audio group files have a layout of their own and are read by a
 * free function without an archive object.
 */
#include "archive_reader.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace gamedata {

namespace {

[[noreturn]] void Bad(const std::string& what) { throw std::runtime_error("archive: " + what); }

uint32_t ReadU32(const std::vector<uint8_t>& b, uint32_t at) {
    // The sum is made in 64 bits because an offset near the top of 32 bits would wrap to a small
    // number and pass.
    if (static_cast<uint64_t>(at) + 4 > b.size()) Bad("read beyond the end at " + std::to_string(at));
    uint32_t v;
    // Copied rather than read through a cast pointer, since offsets need not be aligned. The bytes
    // are taken in the host's order.
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

}  // namespace

// A file that cannot be opened gives an empty vector, not an error; the archive constructor then
// refuses it for want of a FORM block.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Walks the chunks from byte 8 to the end of the block. With a FORM size of 20 the end is 28: a
// chunk at 8 of size 4 leads to the next header at 20, and one of size 0 there ends the walk
// exactly at 28.
GameArchive::GameArchive(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {
    if (bytes_.size() < 8 || std::memcmp(bytes_.data(), "FORM", 4) != 0) Bad("no FORM block");
    const uint32_t end = 8 + U32(4);
    if (end > bytes_.size()) Bad("the FORM block runs past the file");
    uint32_t at = 8;
    while (at < end) {
        if (at + 8 > end) Bad("a chunk header runs past the block");
        const std::string id(reinterpret_cast<const char*>(bytes_.data() + at), 4);
        const uint32_t size = U32(at + 4);
        if (static_cast<uint64_t>(at) + 8 + size > end) Bad("chunk " + id + " runs past the block");
        if (chunks_.count(id)) Bad("chunk " + id + " appears twice");
        // The index holds where the contents start, past the eight header bytes, and their size
        // without the header. The separate order list keeps the file's sequence.
        chunks_[id] = {at + 8, size};
        order_.push_back(id);
        at += 8 + size;
    }
}

uint32_t GameArchive::U32(uint32_t at) const { return ReadU32(bytes_, at); }

float GameArchive::F32(uint32_t at) const {
    const uint32_t v = U32(at);
    float f;
    std::memcpy(&f, &v, 4);
    return f;
}

// The offset points at the first letter, with the length in the four bytes before it and a NUL
// after the text. For offset 10 and length 3 the letters are bytes 10 to 12, the NUL is byte 13,
// and the file must have at least 14 bytes. Offset 0 stands for no text and gives an empty string.
std::string GameArchive::Text(uint32_t offset) const {
    if (offset == 0) return "";
    if (offset < 4) Bad("a text offset below 4");
    const uint32_t length = U32(offset - 4);
    if (static_cast<uint64_t>(offset) + length + 1 > bytes_.size() || bytes_[offset + length] != 0)
        Bad("a text without its NUL at " + std::to_string(offset));
    return std::string(reinterpret_cast<const char*>(bytes_.data() + offset), length);
}

std::vector<uint32_t> GameArchive::List(uint32_t at) const {
    std::vector<uint32_t> out;
    if (at == 0) return out;
    const uint32_t count = U32(at);
    // An entry takes four bytes, so a larger count cannot be true; refusing it here keeps a
    // damaged count from starting a huge loop.
    if (count > bytes_.size() / 4) Bad("a list count beyond the file");
    for (uint32_t i = 0; i < count; ++i) out.push_back(U32(at + 4 + 4 * i));
    return out;
}

// A missing chunk gives an empty table, the same as a chunk with no records. Nonzero offsets must
// start inside the chunk: with contents at 100 and size 20, 100 to 119 pass and 120 is refused.
std::vector<uint32_t> GameArchive::Table(const std::string& chunk) const {
    auto it = chunks_.find(chunk);
    if (it == chunks_.end()) return {};
    std::vector<uint32_t> out = List(it->second.first);
    for (uint32_t o : out)
        if (o != 0 && (o < it->second.first || o >= it->second.first + it->second.second))
            Bad("a record of " + chunk + " lies outside its chunk");
    return out;
}

uint32_t GameArchive::Count(const std::string& chunk) const { return static_cast<uint32_t>(Table(chunk).size()); }

// Relies on a record's first word being the offset of its name. An empty slot gives an empty name
// and keeps its place.
std::vector<std::string> GameArchive::Names(const std::string& chunk) const {
    std::vector<std::string> names;
    for (uint32_t o : Table(chunk)) names.push_back(o == 0 ? "" : Text(U32(o)));
    return names;
}

// Gives the first match when a name repeats, and -1 when there is none. The names are read anew on
// each call, so repeated lookups are better made on one result of Names.
int GameArchive::Find(const std::string& chunk, const std::string& name) const {
    const std::vector<std::string> names = Names(chunk);
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

std::vector<std::optional<ObjectRecord>> GameArchive::Objects() const {
    std::vector<std::optional<ObjectRecord>> out;
    for (uint32_t o : Table("OBJT")) {
        if (o == 0) {
            out.emplace_back();
            continue;
        }
        // The values follow the order of the record's fields, not of the file, which is why the
        // offsets jump. Reordering the struct's fields means reordering these too.
        out.push_back(ObjectRecord{Text(U32(o)), I32(o + 4), I32(o + 16), I32(o + 24), I32(o + 28), U32(o + 8) != 0,
                                   U32(o + 12) != 0, U32(o + 20) != 0});
    }
    return out;
}

std::vector<std::optional<SoundRecord>> GameArchive::Sounds() const {
    std::vector<std::optional<SoundRecord>> out;
    for (uint32_t o : Table("SOND")) {
        if (o == 0) {
            out.emplace_back();
            continue;
        }
        out.push_back(SoundRecord{Text(U32(o)), Text(U32(o + 12)), I32(o + 4), I32(o + 28), I32(o + 32), F32(o + 20)});
    }
    return out;
}

std::vector<std::string> GameArchive::AudioGroups() const {
    std::vector<std::string> out;
    for (uint32_t o : Table("AGRP")) out.push_back(o == 0 ? "" : Text(U32(o)));
    return out;
}

uint32_t GameArchive::AudioImageCount() const { return Count("AUDO"); }

std::vector<std::optional<RoomRecord>> GameArchive::Rooms() const {
    std::vector<std::optional<RoomRecord>> out;
    for (uint32_t o : Table("ROOM")) {
        if (o == 0) {
            out.emplace_back();
            continue;
        }
        RoomRecord r;
        r.name = Text(U32(o));
        r.width = I32(o + 8);
        r.height = I32(o + 12);
        r.speed = I32(o + 16);
        r.persistent = U32(o + 20) != 0;
        r.colour = U32(o + 24);
        r.showColour = U32(o + 28) != 0;
        r.creationCode = I32(o + 32);
        r.flags = U32(o + 36);
        // Backgrounds, views, instances and tiles each hang off the room by an offset to a list of
        // further offsets; a zero offset there gives an empty list.
        for (uint32_t b : List(U32(o + 40)))
            r.backgrounds.push_back(BackgroundSlot{U32(b) != 0, U32(b + 4) != 0, I32(b + 8), I32(b + 12), I32(b + 16),
                                                   U32(b + 20) != 0, U32(b + 24) != 0, I32(b + 28), I32(b + 32)});
        for (uint32_t v : List(U32(o + 44))) {
            ViewSlot s{};
            s.visible = U32(v) != 0;
            // The pointers stand in the file's order, since word k is read from byte 4 + 4k of the
            // view: xview at 4, object at 52.
            int32_t* words[] = {&s.xview, &s.yview, &s.wview, &s.hview, &s.xport, &s.yport, &s.wport,
                                &s.hport, &s.hborder, &s.vborder, &s.hspeed, &s.vspeed, &s.object};
            for (uint32_t k = 0; k < 13; ++k) *words[k] = I32(v + 4 + 4 * k);
            r.views.push_back(s);
        }
        for (uint32_t n : List(U32(o + 48)))
            r.instances.push_back(InstanceRecord{I32(n), I32(n + 4), I32(n + 8), I32(n + 12), I32(n + 16), I32(n + 36)});
        // Only the number of tiles is kept; their records are not read.
        r.tileCount = static_cast<uint32_t>(List(U32(o + 52)).size());
        out.push_back(std::move(r));
    }
    return out;
}

std::vector<std::optional<FontRecord>> GameArchive::Fonts() const {
    std::vector<std::optional<FontRecord>> out;
    for (uint32_t o : Table("FONT")) {
        if (o == 0) {
            out.emplace_back();
            continue;
        }
        // Only the low 16 bits of the word at byte 20 are kept.
        out.push_back(FontRecord{Text(U32(o)), Text(U32(o + 4)), I32(o + 8), U32(o + 12) != 0, U32(o + 16) != 0,
                                 U32(o + 20) & 0xFFFF, U32(o + 24), U32(o + 40)});
    }
    return out;
}

std::vector<std::optional<ShaderRecord>> GameArchive::Shaders() const {
    std::vector<std::optional<ShaderRecord>> out;
    for (uint32_t o : Table("SHDR")) {
        if (o == 0) {
            out.emplace_back();
            continue;
        }
        ShaderRecord s;
        s.name = Text(U32(o));
        s.type = U32(o + 4);
        // Eight text offsets fill bytes 8 to 39, ahead of the attribute count at 40. A zero offset
        // leaves that source as it was constructed, so its index still tells which one is absent.
        for (uint32_t k = 0; k < 8; ++k)
            if (const uint32_t t = U32(o + 8 + 4 * k)) s.sources[k] = Text(t);
        const uint32_t attributes = U32(o + 40);
        for (uint32_t k = 0; k < attributes; ++k) s.attributes.push_back(Text(U32(o + 44 + 4 * k)));
        out.push_back(std::move(s));
    }
    return out;
}

// An empty slot gives 0, which cannot be told from a timeline without moments.
std::vector<uint32_t> GameArchive::TimelineMoments() const {
    std::vector<uint32_t> out;
    for (uint32_t o : Table("TMLN")) out.push_back(o == 0 ? 0 : U32(o + 4));
    return out;
}

std::vector<int32_t> GameArchive::RoomOrder() const {
    auto it = chunks_.find("GEN8");
    if (it == chunks_.end()) return {};
    // Bytecode version 15 and up: the room order's count stands at byte 128.
    const uint32_t at = it->second.first + 128;
    std::vector<int32_t> out;
    const uint32_t count = U32(at);
    for (uint32_t i = 0; i < count; ++i) out.push_back(I32(at + 4 + 4 * i));
    return out;
}

std::vector<std::pair<std::string, std::string>> GameArchive::OptionConstants() const {
    auto it = chunks_.find("OPTN");
    if (it == chunks_.end()) return {};
    // Newer layout: fifteen words (marker, layout version, flags, ...), then the constants.
    const uint32_t at = it->second.first + 15 * 4;
    std::vector<std::pair<std::string, std::string>> out;
    const uint32_t count = U32(at);
    // Entries are pairs of text offsets, eight bytes each: entry 0 has its texts' offsets at bytes
    // 4 and 8 after the count's start, entry 1 at 12 and 16.
    for (uint32_t i = 0; i < count; ++i) out.emplace_back(Text(U32(at + 4 + 8 * i)), Text(U32(at + 8 + 8 * i)));
    return out;
}

uint32_t GameArchive::OptionFlags() const {
    auto it = chunks_.find("OPTN");
    return it == chunks_.end() ? 0 : U32(it->second.first + 8);
}

// The count stands at byte 16 and the image offsets follow from byte 20, counted from the start of
// the file. Each image begins with its length: offset 24 and length 3 give bytes 28 to 30, so the
// file needs at least 31 bytes.
AudioGroupFile ReadAudioGroupFile(const std::vector<uint8_t>& bytes) {
    if (bytes.size() < 20 || std::memcmp(bytes.data() + 8, "AUDO", 4) != 0)
        throw std::runtime_error("audio group: no AUDO tag at byte 8");
    const uint32_t size = ReadU32(bytes, 12);
    if (size == 0 || static_cast<uint64_t>(size) + 16 > bytes.size()) throw std::runtime_error("audio group: bad size");
    AudioGroupFile file;
    file.count = ReadU32(bytes, 16);
    for (uint32_t i = 0; i < file.count; ++i) {
        const uint32_t at = ReadU32(bytes, 20 + 4 * i);
        const uint32_t length = ReadU32(bytes, at);
        if (static_cast<uint64_t>(at) + 4 + length > bytes.size()) throw std::runtime_error("audio group: image past the end");
        file.images.emplace_back(bytes.begin() + at + 4, bytes.begin() + at + 4 + length);
    }
    return file;
}

}  // namespace gamedata
