// The atlas text: "key: value" lines. A "page:" line opens a page (its image
// file), a "region:" line a region of the last page; "size:" after a page gives
// the page size, after a region the region size; "xy:" places the region.
// Blank lines and lines starting with "#" are skipped.
#include <cctype>
#include <cstdlib>

#include "runtime/graphics/skeleton/skel_kit.h"

namespace skel {

namespace {

// The unsigned char casts keep isspace within its allowed range for bytes above 127. The carriage
// return of a CRLF line is stripped here as well.
std::string Trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

// "a, b" as two integers in 0..65536.
bool Pair(const std::string& value, int* x, int* y) {
    // Splits at the first comma, so "1, 2, 3" fails because "2, 3" is not all digits. When only
    // the second number is bad, x has already been written.
    const size_t comma = value.find(',');
    if (comma == std::string::npos) return false;
    const std::string first = Trim(value.substr(0, comma)), second = Trim(value.substr(comma + 1));
    auto number = [](const std::string& t, int* out) {
        // Six digits at most keep atoi far from overflow; a minus sign fails the digit test.
        if (t.empty() || t.size() > 6) return false;
        for (char ch : t)
            if (!std::isdigit(static_cast<unsigned char>(ch))) return false;
        *out = std::atoi(t.c_str());
        return *out <= 65536;
    };
    return number(first, x) && number(second, y);
}

}  // namespace

bool Atlas::Parse(const char* text, size_t length, const std::string& folder, const PageLoader& loader,
                  std::string* error) {
    pages.clear();
    regions.clear();
    // Tells which entry a size or xy line belongs to.
    enum { NONE, PAGE, REGION } last = NONE;
    size_t pos = 0;
    int lineNo = 0;
    // The error pointer must be valid, since each failure writes through it. Failures that go
    // through here leave the atlas empty.
    auto fail = [&](const std::string& what) {
        *error = "atlas line " + std::to_string(lineNo) + ": " + what;
        pages.clear();
        regions.clear();
        return false;
    };
    while (pos < length) {
        // Lines are cut by length, so the text needs no terminating NUL, and a last line without a
        // newline is read too.
        size_t end = pos;
        while (end < length && text[end] != '\n') ++end;
        const std::string line = Trim(std::string(text + pos, end - pos));
        pos = end + 1;
        // Counted before blank lines and comments are skipped, so messages give the position in
        // the text as stored.
        ++lineNo;
        if (line.empty() || line[0] == '#') continue;
        for (char ch : line)
            if (ch == '\0') return fail("unexpected NUL byte");
        // Only the first colon separates key and value, so a value may contain more of them.
        const size_t colon = line.find(':');
        if (colon == std::string::npos) return fail("expected \"key: value\"");
        const std::string key = Trim(line.substr(0, colon)), value = Trim(line.substr(colon + 1));
        if (key == "page") {
            if (value.empty()) return fail("a page needs a file name");
            AtlasPage p;
            p.name = value;
            pages.push_back(p);
            last = PAGE;
        } else if (key == "region") {
            if (pages.empty()) return fail("a region before any page");
            if (value.empty()) return fail("a region needs a name");
            AtlasRegion r;
            r.name = value;
            // An index rather than a pointer, since pages may still grow and move.
            r.page = static_cast<int>(pages.size()) - 1;
            regions.push_back(r);
            last = REGION;
        } else if (key == "size") {
            int w = 0, h = 0;
            if (!Pair(value, &w, &h)) return fail("bad size \"" + value + "\"");
            if (last == PAGE) {
                pages.back().width = w;
                pages.back().height = h;
            } else if (last == REGION) {
                regions.back().width = w;
                regions.back().height = h;
            } else {
                return fail("a size outside a page or region");
            }
        } else if (key == "xy") {
            if (last != REGION) return fail("a position outside a region");
            if (!Pair(value, &regions.back().x, &regions.back().y)) return fail("bad position \"" + value + "\"");
        } else {
            return fail("unknown key \"" + key + "\"");
        }
    }
    if (pages.empty()) return fail("no page");
    // The loader runs only after the whole text has parsed, so a failure up to here leaves no
    // textures to release. The folder is joined as it stands and must bring its own separator.
    for (AtlasPage& p : pages)
        if (loader) loader(p, folder + p.name);
    for (const AtlasRegion& r : regions) {
        const AtlasPage& p = pages[static_cast<size_t>(r.page)];
        // A page whose width or height is 0 is not checked. On a page 256 wide, x 200 with width
        // 56 fits and width 57 does not. Parsed numbers stop at 65536, so the sums cannot
        // overflow.
        if (p.width > 0 && p.height > 0 && (r.x + r.width > p.width || r.y + r.height > p.height)) {
            // The pages stay for the caller to dispose of their textures.
            *error = "atlas region \"" + r.name + "\" lies outside its page";
            return false;
        }
    }
    return true;
}

void Atlas::Dispose(const PageDisposer& disposer) {
    for (AtlasPage& p : pages)
        if (disposer) disposer(p);
    pages.clear();
    regions.clear();
}

// The first of several equal names wins. The pointer goes into regions and is no longer valid
// after the next Parse or Dispose.
const AtlasRegion* Atlas::FindRegion(const std::string& name) const {
    for (const AtlasRegion& r : regions)
        if (r.name == name) return &r;
    return nullptr;
}

}  // namespace skel
