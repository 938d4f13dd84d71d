/*
 * Turns an ArchiveContent into the bytes of a "FORM" archive. PrepareContent first settles the
 * texture pages and entries, and BuildArchive then runs the chunk writers in file order over one
 * shared ArchiveLayout. Writers leave zero words where they refer to texts or page entries, and
 * report the real offsets when those get written. Resolve fills the zeros in at the end, so a
 * reference may come before its target.
 */
#include "tools/archive/archive_builder.h"

#include "tools/archive/texture_packer.h"

namespace archive {

uint32_t ArchiveLayout::Intern(const std::string& text) {
    auto it = stringIndex_.find(text);
    // A known text is returned even after the pool is closed; only a new one is refused then,
    // since it would have no place in STRG.
    if (it != stringIndex_.end()) return it->second;
    if (stringPoolClosed_) throw BuildError("text '" + text + "' is referred to after STRG was written");
    uint32_t index = static_cast<uint32_t>(strings_.size());
    strings_.push_back(text);
    stringIndex_.emplace(text, index);
    stringOffsets_.push_back(0);
    return index;
}

void ArchiveLayout::StringRef(const std::string& text) {
    uint32_t index = Intern(text);
    // The position is taken before the placeholder is written, so it names the placeholder's own
    // four bytes.
    fixups_.push_back(Fixup{out_.Pos(), true, index});
    out_.U32(0);
}

void ArchiveLayout::PageEntryRef(uint32_t entry) {
    fixups_.push_back(Fixup{out_.Pos(), false, entry});
    out_.U32(0);
}

void ArchiveLayout::SetStringOffset(uint32_t index, uint32_t offsetOfText) { stringOffsets_.at(index) = offsetOfText; }

void ArchiveLayout::SetPageEntryOffset(uint32_t entry, uint32_t offset) {
    // Entries may be reported in any order; gaps are filled with 0, which Resolve takes as not
    // written.
    if (entry >= entryOffsets_.size()) entryOffsets_.resize(entry + 1, 0);
    entryOffsets_[entry] = offset;
}

void ArchiveLayout::Resolve() {
    for (const Fixup& f : fixups_) {
        uint32_t target = 0;
        if (f.isString) {
            target = stringOffsets_.at(f.index);
            // 0 can serve as the "not written" mark because the archive's first eight bytes are
            // the FORM header, so no text or entry starts there.
            if (target == 0) throw BuildError("text '" + strings_[f.index] + "' was never written (no STRG chunk)");
        } else {
            if (f.index < entryOffsets_.size()) target = entryOffsets_[f.index];
            if (target == 0) throw BuildError("texture page entry " + std::to_string(f.index) + " was never written");
        }
        out_.PatchU32(f.position, target);
    }
}

const std::vector<std::string>& ChunkOrder() {
    // STRG has to follow the chunks that bring in new texts. TXTR and AUDO come after it, so once
    // the pool is closed they can refer only to texts already in it. EXTN holds a place here but
    // has no writer, so BuildArchive passes over it.
    static const std::vector<std::string> order = {"GEN8", "OPTN", "LANG", "EXTN", "SOND", "AGRP", "SPRT", "BGND",
                                                   "PATH", "SCPT", "GLOB", "SHDR", "FONT", "TMLN", "OBJT", "ROOM",
                                                   "DAFL", "TPAG", "CODE", "VARI", "FUNC", "STRG", "TXTR", "AUDO"};
    return order;
}

const std::map<std::string, ChunkWriteFn>& ChunkWriters() {
    static const std::map<std::string, ChunkWriteFn> writers = {
        {"GEN8", WriteChunk_GEN8}, {"SCPT", WriteChunk_SCPT},  {"GLOB", WriteChunk_GLOB},
        {"DAFL", WriteChunk_Empty}, {"TPAG", WriteChunk_TPAG}, {"CODE", WriteChunk_Empty},
        {"VARI", WriteChunk_Empty}, {"FUNC", WriteChunk_Empty}, {"STRG", WriteChunk_STRG},
        {"TXTR", WriteChunk_TXTR},  {"SHDR", WriteChunk_SHDR}, {"FONT", WriteChunk_FONT},
        {"OPTN", WriteChunk_OPTN},  {"LANG", WriteChunk_LANG}, {"BGND", WriteChunk_BGND}, {"PATH", WriteChunk_PATH},
        {"TMLN", WriteChunk_TMLN},  {"OBJT", WriteChunk_OBJT}, {"ROOM", WriteChunk_ROOM},
        {"SPRT", WriteChunk_SPRT},  {"SOND", WriteChunk_SOND}, {"AGRP", WriteChunk_AGRP},
        {"AUDO", WriteChunk_AUDO},
    };
    return writers;
}

bool ChunkPresent(const std::string& id, const ArchiveContent& content) {
    if (id == "SHDR") return !content.shaders.empty();
    // An optional that is set counts as present even when its list is empty, while shaders and
    // fonts need at least one slot.
    if (id == "ROOM") return content.rooms.has_value();
    if (id == "FONT") return !content.fonts.empty();
    if (id == "SPRT") return content.sprites.has_value();
    if (id == "SOND") return content.audio.sounds.has_value();
    if (id == "AGRP") return content.audio.groups.has_value();
    if (id == "AUDO") return content.audio.audio.has_value();
    if (TableChunk_Is(id)) return TableChunk_Present(id, content.tables);
    return true;
}

PreparedContent PrepareContent(const ArchiveContent& content) {
    PreparedContent prepared;
    // Only the address is kept, so the caller's content must outlive the prepared result.
    prepared.content = &content;
    prepared.pages = content.pages;
    prepared.pageEntries = content.pageEntries;
    // The sprites' frames are packed after the listed images.
    std::vector<PackedImageContent> images = content.images;
    if (content.sprites)
        for (size_t s = 0; s < content.sprites->size(); ++s) {
            const auto& sprite = (*content.sprites)[s];
            // An absent sprite adds no images, but s still counts its slot, so the image names
            // keep the real sprite numbers.
            if (!sprite) continue;
            for (size_t f = 0; f < sprite->frames.size(); ++f)
                images.push_back(PackedImageContent{SpriteFrameImageName(s, f), sprite->frames[f], sprite->trim});
            const std::vector<const Image*> bitmaps = SpriteVectorPageImages(*sprite);
            for (size_t b = 0; b < bitmaps.size(); ++b)
                images.push_back(PackedImageContent{SpriteVectorBitmapName(s, b), *bitmaps[b], false});
        }
    PackResult packed = PackImages(images, content.pack);
    // The packer numbers its pages from 0, so its entries are shifted past the given pages: with 2
    // given pages, packed page 1 becomes page 3.
    const uint32_t firstPage = static_cast<uint32_t>(prepared.pages.size());
    for (Image& page : packed.pages) {
        TexturePageContent p;
        p.image = std::move(page);
        prepared.pages.push_back(std::move(p));
    }
    for (size_t i = 0; i < packed.entries.size(); ++i) {
        TexturePageEntryContent e = packed.entries[i];
        e.page = static_cast<uint16_t>(e.page + firstPage);
        // The index is the list size before the push below, so the two steps must stay in this
        // order. With 5 given entries the first packed image gets 5. images[i] and
        // packed.entries[i] describe the same image.
        if (!prepared.imageEntries.emplace(images[i].name, static_cast<uint32_t>(prepared.pageEntries.size())).second)
            throw BuildError("two images are named '" + images[i].name + "'");
        prepared.pageEntries.push_back(e);
    }
    for (TexturePageContent& page : prepared.pages) {
        if (page.png.empty()) {
            if (!page.image) throw BuildError("texture page without PNG data or image");
            // An image is encoded only when no PNG bytes were given; given bytes win and must end
            // exactly where the PNG stream ends.
            page.png = Png_EncodeUnfiltered(*page.image);
        } else if (Png_StreamLength(page.png.data(), page.png.size()) != page.png.size()) {
            throw BuildError("texture page data is not one complete PNG stream");
        }
    }
    // An entry stores its page in 16 bits, so a larger count could not be addressed.
    if (prepared.pages.size() > 0xFFFF) throw BuildError("more than 65535 texture pages");
    for (const TexturePageEntryContent& e : prepared.pageEntries)
        if (e.page >= prepared.pages.size())
            throw BuildError("texture page entry names page " + std::to_string(e.page) + ", which does not exist");
    return prepared;
}

std::vector<uint8_t> BuildArchive(const ArchiveContent& content) {
    PreparedContent prepared = PrepareContent(content);
    ByteWriter out;
    out.Bytes("FORM", 4);
    out.U32(0);
    ArchiveLayout layout(out);
    // These come first and so take the lowest pool indexes, before a chunk writer adds its own
    // texts.
    for (const std::string& text : content.extraStrings) layout.Intern(text);
    const auto& writers = ChunkWriters();
    for (const std::string& id : ChunkOrder()) {
        auto it = writers.find(id);
        if (it == writers.end() || !ChunkPresent(id, content)) continue;
        out.Bytes(id.data(), 4);
        const uint32_t lengthPos = out.Pos();
        out.U32(0);
        const uint32_t start = out.Pos();
        it->second(prepared, layout);
        // The length leaves out the id and the length word itself: a payload from 16 to 40 is
        // stored as 24.
        out.PatchU32(lengthPos, out.Pos() - start);
    }
    layout.Resolve();
    out.PatchU32(4, out.Pos() - 8);
    // bytes is a member of a local object, so without the move it would be copied.
    return std::move(out.bytes);
}

}  // namespace archive
