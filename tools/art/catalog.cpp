/*
 * Gathers the drawings of seven Add functions into one list, sorted by name and built on first
 * use. Lookup depends on that order, because it is a binary search. Strips are made apart from the
 * list: each frame is drawn on its own fresh canvas and copied into place.
 */
#include "tools/art/catalog.h"

#include <algorithm>
#include <stdexcept>

namespace art {

const std::vector<Art>& Catalogue() {
    static const std::vector<Art> all = [] {
        std::vector<Art> v;
        AddFighterArt(v);
        AddTerrainArt(v);
        AddItemArt(v);
        AddEffectArt(v);
        AddInterfaceArt(v);
        AddGlyphArt(v);
        AddSceneryArt(v);
        std::sort(v.begin(), v.end(), [](const Art& a, const Art& b) { return a.name < b.name; });
        // Sorting has put equal names side by side, so comparing neighbours finds every duplicate.
        for (size_t i = 1; i < v.size(); ++i)
            if (v[i].name == v[i - 1].name) throw std::logic_error("two drawings named " + v[i].name);
        return v;
    }();
    return all;
}

const Art* FindArt(const std::string& name) {
    const auto& all = Catalogue();
    auto it = std::lower_bound(all.begin(), all.end(), name, [](const Art& a, const std::string& n) { return a.name < n; });
    return it != all.end() && it->name == name ? &*it : nullptr;
}

archive::Image DrawStrip(const Art& art, int frames) {
    archive::Image strip(static_cast<uint32_t>(art.width * frames), static_cast<uint32_t>(art.height));
    for (int f = 0; f < frames; ++f) {
        Canvas canvas(art.width, art.height);
        art.draw(canvas, f, frames);
        const archive::Image frame = canvas.ToImage();
        // Four bytes per pixel; with width 32, frame 2 starts at x = 64.
        for (uint32_t y = 0; y < frame.height; ++y)
            std::copy_n(frame.At(0, y), frame.width * 4, strip.At(static_cast<uint32_t>(f * art.width), y));
    }
    return strip;
}

}  // namespace art
