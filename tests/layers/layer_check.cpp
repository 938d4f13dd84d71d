/*
 * Checks that include lines between the folders under runtime/ follow a declared order of levels.
 * The order comes from markdown text and the includes from a walk over the source tree; Check
 * compares the two and separates new crossings from known ones and from outdated baseline lines.
 * Crossings travel as plain "from -> included" strings, so baseline text and scan results meet by
 * exact match. Sorted files and ordered sets keep the output the same from run to run. Summarise
 * counts the same scan without looking at the order.
 */
#include "layer_check.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace layers {

namespace {

// Strips '\r' as well, so text with CRLF line ends parses like text with LF; a line of blanks
// gives "".
std::string Trim(const std::string& text) {
    const size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return "";
    const size_t end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

bool IsSource(const fs::path& path) {
    static const char* const kinds[] = {".cpp", ".h", ".cc", ".hpp", ".c", ".inc"};
    const std::string ext = path.extension().string();
    return std::any_of(std::begin(kinds), std::end(kinds), [&](const char* k) { return ext == k; });
}

// The header named by an include line of a runtime header ("runtime/x/y.h"),
// or "" for any other line.
std::string IncludedRuntimeHeader(const std::string& text) {
    // Works on a single line without preprocessing: an include in an inactive #if branch counts,
    // one behind // does not, because '#' must be the first non-blank. With two blanks before and
    // after '#', i goes from 2 ('#') to 5 (the word) to 13 (the opening quote).
    size_t i = text.find_first_not_of(" \t");
    if (i == std::string::npos || text[i] != '#') return "";
    i = text.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || text.compare(i, 7, "include") != 0) return "";
    i = text.find_first_not_of(" \t", i + 7);
    if (i == std::string::npos || (text[i] != '"' && text[i] != '<')) return "";
    const char close = text[i] == '"' ? '"' : '>';
    const size_t end = text.find(close, i + 1);
    if (end == std::string::npos) return "";
    const std::string name = text.substr(i + 1, end - i - 1);
    return name.rfind("runtime/", 0) == 0 ? name : "";
}

// "runtime/<folder>/..." -> folder; "" when the path has no folder part.
std::string FolderOf(const std::string& path) {
    // "runtime/render/gl/state.h" has slashes at 7 and 14, which gives "render"; deeper folders
    // belong to the layer of the top one. "runtime/x.h" has no second slash and gives "".
    const size_t start = path.find('/');
    if (start == std::string::npos) return "";
    const size_t end = path.find('/', start + 1);
    if (end == std::string::npos) return "";
    return path.substr(start + 1, end - start - 1);
}

}  // namespace

LayerOrder ParseOrder(const std::string& markdown, std::string* error) {
    LayerOrder order;
    std::istringstream in(markdown);
    std::string line;
    bool inside = false, closed = false;
    while (std::getline(in, line)) {
        const std::string text = Trim(line);
        if (text.rfind("```", 0) == 0) {
            if (inside) {
                closed = true;
                break;
            }
            // Outside the block each fence is judged afresh, so the bare fence that ends a ```sh
            // block leaves inside false.
            inside = Trim(text.substr(3)) == "layers";
            continue;
        }
        if (!inside || text.empty() || text[0] == '#') continue;
        std::istringstream words(text);
        std::vector<std::string> level;
        for (std::string folder; words >> folder;) {
            // Folders enter the map one by one, so a repeat within the same line is caught as well
            // as one on a later line.
            if (order.level.count(folder) != 0) {
                *error = "folder \"" + folder + "\" is named twice in the layer order";
                return {};
            }
            // levels grows only after the whole line is read, so folders on one line share a
            // number: with core stored, render and audio both get 1.
            order.level[folder] = static_cast<int>(order.levels.size());
            level.push_back(folder);
        }
        order.levels.push_back(level);
    }
    // Tested before the empty check, so an unclosed block without folders is reported as unclosed.
    if (!closed) {
        *error = inside ? "the ```layers block is not closed" : "no ```layers block";
        return {};
    }
    if (order.levels.empty()) {
        *error = "the ```layers block is empty";
        return {};
    }
    // Callers tell success by an empty error, so a message left from an earlier call must go.
    error->clear();
    return order;
}

std::vector<std::string> RuntimeFolders(const std::string& root) {
    std::vector<std::string> folders;
    // The iterator throws if root/runtime does not exist, and its order is unspecified, hence the
    // sort below.
    for (const auto& entry : fs::directory_iterator(fs::path(root) / "runtime"))
        if (entry.is_directory()) folders.push_back(entry.path().filename().string());
    std::sort(folders.begin(), folders.end());
    return folders;
}

std::vector<Include> ScanRuntime(const std::string& root) {
    std::vector<std::string> files;
    // Starting from the folders leaves out files lying directly in runtime/, which belong to no
    // layer.
    for (const std::string& folder : RuntimeFolders(root))
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(root) / "runtime" / folder))
            if (entry.is_regular_file() && IsSource(entry.path()))
                files.push_back(fs::relative(entry.path(), root).generic_string());
    std::sort(files.begin(), files.end());

    std::vector<Include> includes;
    for (const std::string& file : files) {
        std::ifstream in(fs::path(root) / file);
        std::string text;
        while (std::getline(in, text)) {
            const std::string header = IncludedRuntimeHeader(text);
            if (header.empty()) continue;
            // Repeated includes stay separate entries: Summarise counts each of them, while the
            // set in Check merges them.
            Include include{file, header, FolderOf(file), FolderOf(header)};
            if (!include.toFolder.empty() && include.toFolder != include.fromFolder)
                includes.push_back(include);
        }
    }
    return includes;
}

std::string CrossingLine(const Include& include) { return include.from + " -> " + include.included; }

std::set<std::string> ParseBaseline(const std::string& text) {
    std::set<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // What remains must equal the text of CrossingLine, with one blank on each side of the
        // arrow; only blanks at the ends are forgiven.
        line = Trim(line);
        if (!line.empty() && line[0] != '#') lines.insert(line);
    }
    return lines;
}

Report Check(const LayerOrder& order, const std::vector<std::string>& folders,
             const std::vector<Include>& includes, const std::set<std::string>& baseline) {
    Report report;
    for (const std::string& folder : folders)
        if (order.level.count(folder) == 0) report.unordered.push_back(folder);
    for (const auto& [folder, level] : order.level)
        if (std::find(folders.begin(), folders.end(), folder) == folders.end()) report.missing.push_back(folder);
    for (const Include& include : includes) {
        const auto from = order.level.find(include.fromFolder);
        const auto to = order.level.find(include.toFolder);
        // A folder outside the order is reported above, and its includes with it.
        if (from == order.level.end() || to == order.level.end()) continue;
        // Equality catches sideways includes: audio (1) to render (1) is a crossing, run (2) to
        // core (0) is not. This relies on ScanRuntime having dropped includes within one folder.
        if (to->second >= from->second) report.crossings.insert(CrossingLine(include));
    }
    for (const std::string& line : report.crossings)
        if (baseline.count(line) == 0) report.added.insert(line);
    // A line goes stale when its include is gone, and also when one of its folders leaves the
    // order, since such includes are skipped above.
    for (const std::string& line : baseline)
        if (report.crossings.count(line) == 0) report.stale.insert(line);
    return report;
}

Summary Summarise(const std::vector<Include>& includes) {
    Summary summary;
    std::set<std::pair<std::string, std::string>> pairs;
    for (const Include& include : includes) {
        ++summary.lines;
        pairs.insert({include.fromFolder, include.toFolder});
        if (include.fromFolder == "core") summary.coreIncludes.insert(include.toFolder);
        if (include.toFolder == "run") ++summary.includersOfRun[include.fromFolder];
    }
    // a < b lists a mutual pair once: (core, data) is kept, (data, core) is not.
    for (const auto& [a, b] : pairs)
        if (a < b && pairs.count({b, a}) != 0) summary.bothWays.push_back({a, b});
    return summary;
}

std::string FormatSummary(const Summary& summary, const Report& report) {
    std::ostringstream out;
    out << "include lines between runtime folders: " << summary.lines << "\n";
    out << "pairs of folders that include each other: " << summary.bothWays.size() << "\n";
    out << "core includes other folders: " << (summary.coreIncludes.empty() ? "no" : "yes");
    for (const std::string& folder : summary.coreIncludes) out << " " << folder;
    // The leading newline ends the core line, which the loop above left open.
    out << "\nfolders other than run that include run: " << summary.includersOfRun.size();
    int intoRun = 0;
    for (const auto& [folder, lines] : summary.includersOfRun) {
        out << " " << folder << "(" << lines << ")";
        intoRun += lines;
    }
    out << ", " << intoRun << " lines\n";
    out << "includes against the layer order: " << report.crossings.size() << "\n";
    return out.str();
}

}  // namespace layers
