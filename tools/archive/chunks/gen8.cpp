// GEN8: the game header. Fields appear by bytecode version; the room order
// follows the last field of the version.
#include "tools/archive/archive_builder.h"

namespace archive {

uint32_t HeaderRoomOrderOffset(uint8_t v) {
    if (v < 8) return 0x24;
    if (v < 10) return 0x64;
    if (v == 10) return 0x68;
    if (v == 11) return 0x70;
    if (v == 12) return 0x78;
    if (v == 13) return 0x7C;
    return 0x80;
}

namespace {
// An empty text is written as offset 0 (none).
void OptionalText(ArchiveLayout& layout, const std::string& text) {
    if (text.empty())
        layout.Out().U32(0);
    else
        layout.StringRef(text);
}
}  // namespace

void WriteChunk_GEN8(const PreparedContent& prepared, ArchiveLayout& layout) {
    const HeaderContent& h = prepared.content->header;
    const uint8_t v = h.bytecodeVersion;
    // Below version 8 the room order starts at 0x24, inside the GUID and names.
    if (v < 8) throw BuildError("GEN8 below bytecode version 8 is not written (version " + std::to_string(v) + ")");
    ByteWriter& out = layout.Out();
    const uint32_t start = out.Pos();
    out.U8(h.releaseFlag);
    out.U8(v);
    out.U16(0);
    OptionalText(layout, h.fileName);
    OptionalText(layout, h.configName);
    out.U32(h.lastInstanceId);
    out.U32(h.lastTileId);
    out.U32(h.gameId);
    out.Bytes(h.guid.data(), 16);
    OptionalText(layout, h.gameName);
    out.U32(h.versionMajor);
    out.U32(h.versionMinor);
    out.U32(h.versionRelease);
    out.U32(h.versionBuild);
    out.U32(h.windowWidth);
    out.U32(h.windowHeight);
    out.U32(h.infoFlags);
    out.Zeros(4);
    out.Bytes(h.identifier.data(), 16);
    out.Zeros(8);
    if (v >= 10) OptionalText(layout, h.displayName);
    if (v >= 11) out.U64(h.activeTargets);
    if (v >= 12) out.U64(h.functionClassifications);
    if (v >= 13) out.U32(h.steamAppId);
    if (v >= 14) out.U32(h.debuggerPort);
    if (out.Pos() - start != HeaderRoomOrderOffset(v)) throw BuildError("GEN8 layout error");
    out.U32(static_cast<uint32_t>(h.roomOrder.size()));
    for (int32_t room : h.roomOrder) out.I32(room);
    if (v >= 14 && h.versionMajor >= 2) {
        out.Zeros(40);
        out.F32(h.gameSpeed);
        out.U32(h.usagePing);
        out.Bytes(h.usageId.data(), 16);
    }
}

}  // namespace archive
