// TMLN: timeline records; timelines.json.
#include "tools/archive/archive_builder.h"
#include "tools/archive/code_names.h"
#include "tools/archive/chunks/table_json.h"

namespace archive {

namespace {

constexpr uint32_t kActionRecordWords = 9;

}  // namespace

// An action list of one action whose record holds the code index in word 8
// (words 0 to 7 zero); answers the list's offset.
uint32_t WriteActionList(ByteWriter& out, uint32_t codeIndex) {
    // For a list at 100, the count is at 100, the pointer at 104 holds 108, the record starts at
    // 108 and the code index lands at 140.
    const uint32_t list = out.Pos();
    out.U32(1);
    out.U32(list + 8);
    out.Zeros((kActionRecordWords - 1) * 4);
    out.U32(codeIndex);
    return list;
}

void WriteChunk_TMLN(const PreparedContent& prepared, ArchiveLayout& layout) {
    // The table must be set by now; Manifest_LoadTimelines sets it even when the JSON has no list.
    const auto& timelines = *prepared.content->tables.timelines;
    ByteWriter& out = layout.Out();
    out.U32(static_cast<uint32_t>(timelines.size()));
    const uint32_t table = out.Pos();
    out.Zeros(timelines.size() * 4);
    for (size_t i = 0; i < timelines.size(); ++i) {
        // An absent timeline keeps its slot with offset 0, so the indices of those after it do not
        // shift.
        if (!timelines[i]) continue;
        const TimelineContent& t = *timelines[i];
        // Steps must rise strictly: 0, 5, 5 fails. The test comes before this timeline's bytes are
        // written and also covers content that was not read by Manifest_LoadTimelines.
        for (size_t m = 1; m < t.moments.size(); ++m)
            if (t.moments[m].step <= t.moments[m - 1].step)
                throw BuildError("TMLN: the moments of timeline '" + t.name + "' do not ascend by step");
        out.PatchU32(table + static_cast<uint32_t>(i) * 4, out.Pos());
        layout.StringRef(t.name);
        out.U32(static_cast<uint32_t>(t.moments.size()));
        const uint32_t moments = out.Pos();
        // Each moment takes 8 bytes, its step and the offset of its action list. All pairs are
        // reserved up front so that they stay in one block, with the action lists behind it.
        out.Zeros(t.moments.size() * 8);
        for (size_t m = 0; m < t.moments.size(); ++m) {
            const uint32_t at = moments + static_cast<uint32_t>(m) * 8;
            out.PatchU32(at, static_cast<uint32_t>(t.moments[m].step));
            // The list is appended at the end of the output, and the offset it answers goes back
            // into the pair reserved above.
            out.PatchU32(at + 4, WriteActionList(out, t.moments[m].codeIndex));
        }
    }
}

// timelines.json: {"timelines": [{"name", "moments": [{"step", "code"}, ...]},
// null, ...]}.
void Manifest_LoadTimelines(const std::string& path, ArchiveContent& content) {
    using namespace tablejson;
    Document json(path);
    json_object* root = json.Root();
    CheckKeys(root, {"timelines"}, path);
    std::vector<std::optional<TimelineContent>> timelines;
    if (json_object* list = Member(root, "timelines")) {
        List(list, path + ": timelines");
        for (size_t i = 0; i < json_object_array_length(list); ++i) {
            const std::string where = Item(path + ": timelines", i);
            json_object* item = json_object_array_get_idx(list, i);
            if (item == nullptr) {
                // A JSON null becomes an empty optional, which WriteChunk_TMLN turns into a zero
                // table slot.
                timelines.emplace_back();
                continue;
            }
            CheckKeys(item, {"name", "moments"}, where);
            TimelineContent t;
            t.name = Text(Required(item, "name", where), where + ".name");
            if (json_object* moments = Member(item, "moments")) {
                List(moments, where + ".moments");
                for (size_t m = 0; m < json_object_array_length(moments); ++m) {
                    const std::string at = Item(where + ".moments", m);
                    json_object* moment = json_object_array_get_idx(moments, m);
                    CheckKeys(moment, {"step", "code"}, at);
                    MomentContent c;
                    c.step = I32(Required(moment, "step", at), at + ".step");
                    c.codeIndex = static_cast<uint32_t>(CodeIndex(Required(moment, "code", at), at + ".code", 0));
                    // Same rule as in WriteChunk_TMLN, tested here as well so that the error names
                    // the place in the JSON. The first moment has nothing to be compared with.
                    if (!t.moments.empty() && c.step <= t.moments.back().step)
                        Fail(at, "moments must ascend by step");
                    t.moments.push_back(c);
                }
            }
            timelines.emplace_back(std::move(t));
        }
    }
    // Runs even without a "timelines" key, leaving an empty table that is written as a count of 0.
    content.tables.timelines = std::move(timelines);
}

}  // namespace archive
