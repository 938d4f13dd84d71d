// SCPT (script records) and GLOB (global initialisation code indices).
#include "tools/archive/archive_builder.h"

namespace archive {

void WriteChunk_SCPT(const PreparedContent& prepared, ArchiveLayout& layout) {
    const auto& scripts = prepared.content->scripts;
    ByteWriter& out = layout.Out();
    out.U32(static_cast<uint32_t>(scripts.size()));
    const uint32_t table = out.Pos();
    out.Zeros(scripts.size() * 4);
    for (size_t i = 0; i < scripts.size(); ++i) {
        if (!scripts[i]) continue;
        out.PatchU32(table + static_cast<uint32_t>(i) * 4, out.Pos());
        layout.StringRef(scripts[i]->name);
        out.U32(scripts[i]->codeIndex);
    }
}

void WriteChunk_GLOB(const PreparedContent& prepared, ArchiveLayout& layout) {
    const auto& codes = prepared.content->globalInitCodes;
    ByteWriter& out = layout.Out();
    out.U32(static_cast<uint32_t>(codes.size()));
    for (int32_t code : codes) out.I32(code);
}

// CODE, VARI, FUNC and DAFL of a compiled game: present with length 0.
void WriteChunk_Empty(const PreparedContent&, ArchiveLayout&) {}

}  // namespace archive
