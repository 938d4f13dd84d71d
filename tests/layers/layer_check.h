// The layer check: reads the order of the runtime's folders from the fenced
// "layers" block of a markdown file and finds the include lines of runtime/
// that go to a folder above, or sideways to another folder on the same level.
// A baseline file of known crossings ("from-file -> included-file", one a line)
// may only shrink: a crossing not in it and a line of it that no longer occurs
// both fail.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace layers {

// Folder name -> level (0 is the bottom), and the levels' folders in order.
struct LayerOrder {
    std::map<std::string, int> level;
    std::vector<std::vector<std::string>> levels;
};

// Parses the first ```layers block: one level a line, folders separated by
// blanks, '#' starts a comment line. Sets error (and returns an empty order)
// on a missing or unclosed block, an empty block or a folder named twice.
LayerOrder ParseOrder(const std::string& markdown, std::string* error);

// One include line between two runtime folders; paths relative to the root.
struct Include {
    std::string from;      // e.g. "runtime/core/error.cpp"
    std::string included;  // e.g. "runtime/vm/vm_exec.h"
    std::string fromFolder;
    std::string toFolder;
};

// Every include of a "runtime/<folder>/..." header between two different
// folders in the source files under root/runtime/<folder>/.
std::vector<Include> ScanRuntime(const std::string& root);
// The folders below root/runtime/.
std::vector<std::string> RuntimeFolders(const std::string& root);

// "from -> included"
std::string CrossingLine(const Include& include);

struct Report {
    std::set<std::string> crossings;       // every include against the order
    std::set<std::string> added;           // crossings not in the baseline
    std::set<std::string> stale;           // baseline lines that no longer occur
    std::vector<std::string> unordered;    // runtime folders missing from the order
    std::vector<std::string> missing;      // folders of the order not under runtime/
    bool Passes() const { return added.empty() && stale.empty() && unordered.empty() && missing.empty(); }
};

// The baseline's lines: "from -> included", blank and '#' lines skipped.
std::set<std::string> ParseBaseline(const std::string& text);

Report Check(const LayerOrder& order, const std::vector<std::string>& folders,
             const std::vector<Include>& includes, const std::set<std::string>& baseline);

// Counts over all includes between folders, whatever the order says.
struct Summary {
    int lines = 0;
    std::vector<std::pair<std::string, std::string>> bothWays;  // a < b
    std::set<std::string> coreIncludes;                         // folders core includes
    std::map<std::string, int> includersOfRun;                  // folder -> lines into run
};
Summary Summarise(const std::vector<Include>& includes);
std::string FormatSummary(const Summary& summary, const Report& report);

}  // namespace layers
