// SHDR (shader records: name, type, four source pairs, attribute names and
// the optional extension block).
#include "tools/archive/archive_builder.h"

namespace archive {

namespace {

// Writes the shader records in two passes. The first writes each record and leaves a zero word for
// each data block; the second appends the blocks, aligned to 4 bytes, and patches their positions
// into those words. The list of BlockRef values links the passes.
constexpr uint32_t kExtensionBit = 0x80000000u;

// A word that becomes the offset of a data block written after the records.
struct BlockRef {
    uint32_t position;
    // Points into the prepared content rather than copying, so that content must stay unchanged
    // until the second pass ends.
    const std::vector<uint8_t>* data;
};

void OptionalText(ArchiveLayout& layout, const std::optional<std::string>& text) {
    if (text) layout.StringRef(*text);
    else layout.Out().U32(0);
}

void Block(ByteWriter& out, std::vector<BlockRef>& refs, const std::vector<uint8_t>& data) {
    // Pos() is taken before the zero word is written, so it names that word. An empty block is not
    // queued and its word stays 0.
    if (!data.empty()) refs.push_back(BlockRef{out.Pos(), &data});
    out.U32(0);
}

}  // namespace

void WriteChunk_SHDR(const PreparedContent& prepared, ArchiveLayout& layout) {
    const auto& shaders = prepared.content->shaders;
    ByteWriter& out = layout.Out();
    out.U32(static_cast<uint32_t>(shaders.size()));
    const uint32_t table = out.Pos();
    out.Zeros(shaders.size() * 4);
    std::vector<BlockRef> blocks;
    for (size_t i = 0; i < shaders.size(); ++i) {
        if (!shaders[i]) continue;
        const ShaderContent& s = *shaders[i];
        if (s.type & kExtensionBit) throw BuildError("shader '" + s.name + "': type bit 31 is set by the extension block");
        out.PatchU32(table + static_cast<uint32_t>(i) * 4, out.Pos());
        layout.StringRef(s.name);
        // A shader of type 1 with an extension is stored as 0x80000001.
        out.U32(s.type | (s.extension ? kExtensionBit : 0));
        for (const auto& text : s.sources) OptionalText(layout, text);
        out.U32(static_cast<uint32_t>(s.attributes.size()));
        for (const std::string& name : s.attributes) layout.StringRef(name);
        if (!s.extension) continue;
        const ShaderExtensionContent& e = *s.extension;
        out.U32(e.count);
        // The steps add up: a count of 1 writes eight words, 2 or more writes three further ones,
        // and 0 writes none.
        if (e.count >= 1) {
            for (int k = 0; k < 4; ++k) {
                Block(out, blocks, e.blocks[k]);
                out.U32(e.values[k]);
            }
        }
        if (e.count >= 2) {
            Block(out, blocks, e.moreBlocks[0]);
            out.U32(e.unusedWord);
            Block(out, blocks, e.moreBlocks[1]);
        }
    }
    for (const BlockRef& b : blocks) {
        out.Align(4);
        out.PatchU32(b.position, out.Pos());
        out.Bytes(b.data->data(), b.data->size());
    }
    out.Align(4);
}

}  // namespace archive
