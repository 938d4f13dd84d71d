// TPAG (texture page entries, 22 bytes apart) and TXTR (pages with their PNG data).
#include "tools/archive/archive_builder.h"

namespace archive {

// The chunk is a count, a table of offsets and then the entries. The table is reserved as zeros
// first, and each slot is patched once the position of its entry is known.
void WriteChunk_TPAG(const PreparedContent& prepared, ArchiveLayout& layout) {
    const auto& entries = prepared.pageEntries;
    ByteWriter& out = layout.Out();
    out.U32(static_cast<uint32_t>(entries.size()));
    const uint32_t table = out.Pos();
    out.Zeros(entries.size() * 4);
    for (size_t i = 0; i < entries.size(); ++i) {
        const TexturePageEntryContent& e = entries[i];
        out.PatchU32(table + static_cast<uint32_t>(i) * 4, out.Pos());
        layout.SetPageEntryOffset(static_cast<uint32_t>(i), out.Pos());
        for (uint16_t field : {e.sourceX, e.sourceY, e.sourceWidth, e.sourceHeight, e.targetX, e.targetY, e.targetWidth,
                               e.targetHeight, e.boundingWidth, e.boundingHeight, e.page})
            out.U16(field);
    }
    // Eleven 16-bit fields make 22 bytes, so from an aligned start an odd number of entries ends
    // two bytes off: 3 entries take 66 bytes and need 2 of padding.
    out.Align(4);
}

void WriteChunk_TXTR(const PreparedContent& prepared, ArchiveLayout& layout) {
    const auto& pages = prepared.pages;
    const bool newLayout = prepared.content->header.versionMajor >= 2;
    ByteWriter& out = layout.Out();
    out.U32(static_cast<uint32_t>(pages.size()));
    const uint32_t table = out.Pos();
    out.Zeros(pages.size() * 4);
    std::vector<uint32_t> dataFields(pages.size());
    for (size_t i = 0; i < pages.size(); ++i) {
        out.PatchU32(table + static_cast<uint32_t>(i) * 4, out.Pos());
        out.U32(pages[i].flags);
        if (newLayout) out.U32(pages[i].extra);
        // Kept for the second loop, as the PNG bytes come after all the records. With two pages,
        // the new layout and the table at 1000, the records start at 1008 and 1020 and these
        // fields lie at 1016 and 1028.
        dataFields[i] = out.Pos();
        out.U32(0);
    }
    for (size_t i = 0; i < pages.size(); ++i) {
        out.Align(4);
        out.PatchU32(dataFields[i], out.Pos());
        out.Bytes(pages[i].png.data(), pages[i].png.size());
    }
    out.Align(4);
}

void WriteChunk_STRG(const PreparedContent&, ArchiveLayout& layout) {
    ByteWriter& out = layout.Out();
    const std::vector<std::string>& strings = layout.Strings();
    // The count, the table and the loop below all read the same list by reference, so it must not
    // grow from here on.
    layout.CloseStringPool();
    out.U32(static_cast<uint32_t>(strings.size()));
    const uint32_t table = out.Pos();
    out.Zeros(strings.size() * 4);
    for (size_t i = 0; i < strings.size(); ++i) {
        const std::string& text = strings[i];
        if (text.size() > 0x7FFFFFFFu) throw BuildError("text too long");
        out.PatchU32(table + static_cast<uint32_t>(i) * 4, out.Pos());
        // The length leaves out the closing zero. With "abc" placed at 200, the table slot holds
        // 200, the layout gets 204 (the first character), the zero is at 207 and the next string
        // starts at 208.
        out.U32(static_cast<uint32_t>(text.size()));
        layout.SetStringOffset(static_cast<uint32_t>(i), out.Pos());
        out.Bytes(text.data(), text.size());
        out.U8(0);
        out.Align(4);
    }
}

}  // namespace archive
