// PATH: path records; paths.json.
#include "tools/archive/archive_builder.h"
#include "tools/archive/chunks/table_json.h"

namespace archive {

// Reads paths.json into the path table and writes that table as records behind a list of offsets.
// Manifest_LoadPaths checks each entry and fills content.tables.paths; WriteChunk_PATH later
// dereferences that optional without a test, so the table must be set before the chunk is written.
// A null entry in the JSON becomes an empty slot and then an offset of 0, which keeps the index of
// each other path unchanged.
void WriteChunk_PATH(const PreparedContent& prepared, ArchiveLayout& layout) {
    const auto& paths = *prepared.content->tables.paths;
    ByteWriter& out = layout.Out();
    out.U32(static_cast<uint32_t>(paths.size()));
    const uint32_t table = out.Pos();
    out.Zeros(paths.size() * 4);
    for (size_t i = 0; i < paths.size(); ++i) {
        if (!paths[i]) continue;
        const PathContent& p = *paths[i];
        // Patched before the first word of the record goes out, while Pos() is still its start.
        // With three paths and the count at 100, the table starts at 104, slot 2 is patched at 112
        // and the first record begins at 116.
        out.PatchU32(table + static_cast<uint32_t>(i) * 4, out.Pos());
        layout.StringRef(p.name);
        out.I32(p.kind);
        out.U32(p.closed ? 1 : 0);
        out.I32(p.precision);
        out.U32(static_cast<uint32_t>(p.points.size()));
        for (const PathPointContent& point : p.points) {
            out.F32(point.x);
            out.F32(point.y);
            out.F32(point.speed);
        }
    }
}

// paths.json: {"paths": [{"name", "smooth", "closed", "precision",
// "points": [[x, y, speed], ...]}, null, ...]}.
void Manifest_LoadPaths(const std::string& path, ArchiveContent& content) {
    using namespace tablejson;
    Document json(path);
    json_object* root = json.Root();
    CheckKeys(root, {"paths"}, path);
    std::vector<std::optional<PathContent>> paths;
    if (json_object* list = Member(root, "paths")) {
        List(list, path + ": paths");
        for (size_t i = 0; i < json_object_array_length(list); ++i) {
            const std::string where = Item(path + ": paths", i);
            json_object* item = json_object_array_get_idx(list, i);
            if (item == nullptr) {
                paths.emplace_back();
                continue;
            }
            CheckKeys(item, {"name", "smooth", "closed", "precision", "points"}, where);
            PathContent p;
            p.name = Text(Required(item, "name", where), where + ".name");
            // A missing member leaves the default of PathContent in place, here and for the other
            // optional members.
            if (json_object* v = Member(item, "smooth")) p.kind = Bool(v, where + ".smooth") ? 1 : 0;
            if (json_object* v = Member(item, "closed")) p.closed = Bool(v, where + ".closed");
            if (json_object* v = Member(item, "precision"))
                p.precision = static_cast<int32_t>(Integer(v, where + ".precision", 0, 8));
            if (json_object* points = Member(item, "points")) {
                List(points, where + ".points");
                for (size_t k = 0; k < json_object_array_length(points); ++k) {
                    const std::string at = Item(where + ".points", k);
                    json_object* point = List(json_object_array_get_idx(points, k), at);
                    const size_t n = json_object_array_length(point);
                    // With two numbers c.speed keeps its default, so [x, y] is a valid short form.
                    if (n != 2 && n != 3) Fail(at, "expected [x, y] or [x, y, speed]");
                    PathPointContent c;
                    c.x = Real(json_object_array_get_idx(point, 0), at);
                    c.y = Real(json_object_array_get_idx(point, 1), at);
                    if (n == 3) c.speed = Real(json_object_array_get_idx(point, 2), at);
                    p.points.push_back(c);
                }
            }
            paths.emplace_back(std::move(p));
        }
    }
    // Set even when the file has no "paths" member; the writer then puts out a count of 0.
    content.tables.paths = std::move(paths);
}

}  // namespace archive
