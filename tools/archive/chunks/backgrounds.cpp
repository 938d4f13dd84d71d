// BGND: background records; backgrounds.json.
#include "tools/archive/archive_builder.h"
#include "tools/archive/chunks/table_json.h"

namespace archive {

namespace {

// The TPAG entry index of a record; -1 for none.
int64_t EntryOf(const PreparedContent& prepared, const BackgroundContent& b) {
    // An explicit entry wins over an image name. It is checked against the prepared list, so it
    // may also name an entry made by the packer.
    if (b.pageEntry) {
        if (*b.pageEntry >= prepared.pageEntries.size())
            throw BuildError("background '" + b.name + "' names texture page entry " + std::to_string(*b.pageEntry) +
                             ", which does not exist");
        return *b.pageEntry;
    }
    // The 64-bit return type keeps -1 apart from every 32-bit entry index.
    if (b.image.empty()) return -1;
    auto it = prepared.imageEntries.find(b.image);
    if (it == prepared.imageEntries.end())
        throw BuildError("background '" + b.name + "' names image '" + b.image + "', which is not packed");
    return it->second;
}

}  // namespace

void WriteChunk_BGND(const PreparedContent& prepared, ArchiveLayout& layout) {
    // The optional is read without a test, so this writer may run only when backgrounds is set.
    const auto& backgrounds = *prepared.content->tables.backgrounds;
    const bool newLayout = prepared.content->header.versionMajor >= 2;
    ByteWriter& out = layout.Out();
    out.U32(static_cast<uint32_t>(backgrounds.size()));
    const uint32_t table = out.Pos();
    // One offset word is reserved for each slot and filled in when its record starts; an absent
    // background keeps 0, so later slots keep their index. With the count at 16 and three slots,
    // the table starts at 20 and the first record at 32.
    out.Zeros(backgrounds.size() * 4);
    for (size_t i = 0; i < backgrounds.size(); ++i) {
        if (!backgrounds[i]) continue;
        const BackgroundContent& b = *backgrounds[i];
        out.PatchU32(table + static_cast<uint32_t>(i) * 4, out.Pos());
        layout.StringRef(b.name);
        out.U32(b.transparent ? 1 : 0);
        out.U32(b.smooth ? 1 : 0);
        out.U32(b.preload ? 1 : 0);
        const int64_t entry = EntryOf(prepared, b);
        // A missing image is written as a plain 0. Going through PageEntryRef would register a
        // reference that Resolve must find a target for.
        if (entry < 0)
            out.U32(0);
        else
            layout.PageEntryRef(static_cast<uint32_t>(entry));
        // Below major version 2 a record ends here after five words. From 2 on the version word
        // follows, and the tile set only when that version is at least 2.
        if (!newLayout) continue;
        out.U32(b.version);
        if (b.version < 2) continue;
        const BackgroundTileSetContent& t = b.tileSet;
        // The signs are tested before the casts, since a negative count would turn into a huge
        // size_t. 10 tiles with 2 frames each need exactly 20 words; any other number stops the
        // build.
        if (t.tileCount < 0 || t.framesPerTile < 0 ||
            t.frames.size() != static_cast<size_t>(t.tileCount) * static_cast<size_t>(t.framesPerTile))
            throw BuildError("background '" + b.name + "': the frame table needs tile count x frames per tile words");
        out.I32(t.tileWidth);
        out.I32(t.tileHeight);
        out.I32(t.hBorder);
        out.I32(t.vBorder);
        out.I32(t.columns);
        out.I32(t.framesPerTile);
        out.I32(t.tileCount);
        out.U32(0);  // word 13, not read
        // The 64-bit time is written low half first, which gives the same bytes as one
        // little-endian U64. The frame table then starts at word 16 of the record, counted from 0.
        out.U32(static_cast<uint32_t>(static_cast<uint64_t>(t.frameTime)));
        out.U32(static_cast<uint32_t>(static_cast<uint64_t>(t.frameTime) >> 32));
        for (int32_t frame : t.frames) out.I32(frame);
    }
}

// backgrounds.json: {"backgrounds": [{"name", "image" | "page_entry",
// "transparent", "smooth", "preload", "version", "tile_set": {"tile_width",
// "tile_height", "h_border", "v_border", "columns", "frames_per_tile",
// "tile_count", "frame_time", "frames": [...]}}, null, ...]}.
void Manifest_LoadBackgrounds(const std::string& path, ArchiveContent& content) {
    using namespace tablejson;
    Document json(path);
    json_object* root = json.Root();
    CheckKeys(root, {"backgrounds"}, path);
    std::vector<std::optional<BackgroundContent>> backgrounds;
    // Without this key the list stays empty, yet it is still stored at the end, so
    // tables.backgrounds counts as set.
    if (json_object* list = Member(root, "backgrounds")) {
        List(list, path + ": backgrounds");
        for (size_t i = 0; i < json_object_array_length(list); ++i) {
            const std::string where = Item(path + ": backgrounds", i);
            json_object* item = json_object_array_get_idx(list, i);
            // json-c hands a JSON null back as a null pointer. It becomes an empty slot instead of
            // being dropped, so the backgrounds after it keep their index.
            if (item == nullptr) {
                backgrounds.emplace_back();
                continue;
            }
            CheckKeys(item, {"name", "image", "page_entry", "transparent", "smooth", "preload", "version", "tile_set"},
                      where);
            BackgroundContent b;
            b.name = Text(Required(item, "name", where), where + ".name");
            // An absent key leaves the field at the default from BackgroundContent; this holds for
            // the optional keys below too.
            if (json_object* v = Member(item, "image")) b.image = Text(v, where + ".image");
            if (json_object* v = Member(item, "page_entry")) b.pageEntry = U32(v, where + ".page_entry");
            // Without this check EntryOf would quietly prefer page_entry. An empty image text
            // counts as not given.
            if (!b.image.empty() && b.pageEntry) Fail(where, "give either image or page_entry");
            if (json_object* v = Member(item, "transparent")) b.transparent = Bool(v, where + ".transparent");
            if (json_object* v = Member(item, "smooth")) b.smooth = Bool(v, where + ".smooth");
            if (json_object* v = Member(item, "preload")) b.preload = Bool(v, where + ".preload");
            if (json_object* v = Member(item, "version")) b.version = U32(v, where + ".version");
            if (json_object* set = Member(item, "tile_set")) {
                const std::string at = where + ".tile_set";
                CheckKeys(set,
                          {"tile_width", "tile_height", "h_border", "v_border", "columns", "frames_per_tile",
                           "tile_count", "frame_time", "frames"},
                          at);
                BackgroundTileSetContent& t = b.tileSet;
                if (json_object* v = Member(set, "tile_width")) t.tileWidth = I32(v, at + ".tile_width");
                if (json_object* v = Member(set, "tile_height")) t.tileHeight = I32(v, at + ".tile_height");
                if (json_object* v = Member(set, "h_border")) t.hBorder = I32(v, at + ".h_border");
                if (json_object* v = Member(set, "v_border")) t.vBorder = I32(v, at + ".v_border");
                if (json_object* v = Member(set, "columns")) t.columns = I32(v, at + ".columns");
                if (json_object* v = Member(set, "frames_per_tile"))
                    t.framesPerTile = static_cast<int32_t>(Integer(v, at + ".frames_per_tile", 0, INT32_MAX));
                if (json_object* v = Member(set, "tile_count"))
                    t.tileCount = static_cast<int32_t>(Integer(v, at + ".tile_count", 0, INT32_MAX));
                if (json_object* v = Member(set, "frame_time"))
                    t.frameTime = Integer(v, at + ".frame_time", 0, INT64_MAX);
                if (json_object* frames = Member(set, "frames")) {
                    List(frames, at + ".frames");
                    // The number of frames is not compared with the counts here; WriteChunk_BGND
                    // does that, and only for records whose tile set it writes.
                    for (size_t k = 0; k < json_object_array_length(frames); ++k)
                        t.frames.push_back(I32(json_object_array_get_idx(frames, k), Item(at + ".frames", k)));
                }
            }
            backgrounds.emplace_back(std::move(b));
        }
    }
    // The list is handed over only once it is complete, so an exception while reading leaves the
    // earlier content untouched.
    content.tables.backgrounds = std::move(backgrounds);
}

}  // namespace archive
