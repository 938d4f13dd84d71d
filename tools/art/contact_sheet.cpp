// contact-sheet OUT.png | OUT_DIR: renders every sprite strip and background
// image the content manifests name, labelled with index, name, size, origin
// and frame count, onto 2048-pixel-wide PNG pages. Each sprite shows the part
// of its frames that holds pixels (over a checkerboard), the origin as a red
// cross; tiny images are doubled, huge ones halved.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "tools/art/art_manifest.h"
#include "tools/art/catalog.h"

namespace {

constexpr int kPageWidth = 2048, kPageHeight = 2048, kGap = 4, kLabel = 24;

// Filled in two stages: the measuring loop sets crop, scale and sizes, the shelf loop sets px and
// py. The pointers refer to the manifest list and the static catalogue, so that list must stay
// alive and unchanged while blocks are in use.
struct Block {
    const art::ManifestImage* m;
    const art::Art* a;
    int x0, y0, x1, y1;  // crop (inclusive-exclusive) over all frames
    double scale;
    int cellW, cellH, perRow, height;
    int width = 0;       // of the block with its labels
    int px = 0, py = 0;  // place on its page
};

// Tiles are 4 pixels wide and cut at the far edges, so nothing spills over: w = 10 gives tiles of
// 4, 4 and 2.
void Checker(art::Canvas& c, int x, int y, int w, int h) {
    for (int yy = 0; yy < h; yy += 4)
        for (int xx = 0; xx < w; xx += 4)
            c.FillRect(x + xx, y + yy, std::min(4, w - xx), std::min(4, h - yy),
                       ((xx + yy) / 4) % 2 ? art::Rgba{70, 70, 78, 255} : art::Rgba{90, 90, 100, 255});
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    if (argc != 2) {
        std::fprintf(stderr, "usage: contact-sheet OUT.png | OUT_DIR\n");
        return 2;
    }
    const std::string target = argv[1];
    const bool single = target.size() > 4 && target.substr(target.size() - 4) == ".png";
    try {
        const auto images = art::ReadManifestImages(DRASSEL_CONTENT_DIR);
        std::vector<Block> blocks;
        for (const auto& m : images) {
            const art::Art* a = art::FindArt(m.name);
            // Unlike draw-art, which stops here, a name with no drawing is just left off the
            // sheet.
            if (a == nullptr) continue;
            // The crop starts inside out (x0 = width, x1 = 0), so the first pixel found sets all
            // four edges. An image with no pixels keeps x1 <= x0, which the test after the loop
            // turns into the whole image.
            Block b{&m, a, a->width, a->height, 0, 0, 1, 0, 0, 0, 0};
            for (int f = 0; f < m.frames; ++f) {
                art::Canvas c(a->width, a->height);
                a->draw(c, f, m.frames);
                for (int y = 0; y < a->height; ++y)
                    for (int x = 0; x < a->width; ++x)
                        if (c.Get(x, y).a > 0) {
                            b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
                            b.x1 = std::max(b.x1, x + 1), b.y1 = std::max(b.y1, y + 1);
                        }
            }
            // Small images show whole; large ones the part that holds pixels.
            if (b.x1 <= b.x0 || (a->width <= 64 && a->height <= 64)) b.x0 = 0, b.y0 = 0, b.x1 = a->width, b.y1 = a->height;
            // Keep the origin in view.
            b.x0 = std::max(0, std::min(b.x0, m.xOrigin)), b.y0 = std::max(0, std::min(b.y0, m.yOrigin));
            // The far edges are exclusive, hence origin + 1. An origin outside the image cannot
            // widen the crop past it: width 32 with xOrigin 40 still ends at 32.
            b.x1 = std::min(a->width, std::max(b.x1, m.xOrigin + 1)), b.y1 = std::min(a->height, std::max(b.y1, m.yOrigin + 1));
            const int w = b.x1 - b.x0, h = b.y1 - b.y0;
            // The longer side decides enlargement: up to 24 pixels is tripled, up to 48 doubled.
            // Halving depends on the width alone.
            b.scale = std::max(w, h) <= 24 ? 3 : (std::max(w, h) <= 48 ? 2 : (w > 1000 ? 0.5 : 1));
            b.cellW = static_cast<int>(w * b.scale) + kGap;
            b.cellH = static_cast<int>(h * b.scale) + kGap;
            // At least one per row, or a cell wider than the page would make the next line divide
            // by zero. A 96-pixel crop at scale 1 has cellW 100, so 20 fit.
            b.perRow = std::max(1, (kPageWidth - 8) / b.cellW);
            // Rows are rounded up: 45 frames at 20 per row give (45 + 19) / 20 = 3 rows.
            b.height = kLabel + ((m.frames + b.perRow - 1) / b.perRow) * b.cellH + 6;
            b.width = std::min(kPageWidth - 8, std::max(std::min(m.frames, b.perRow) * b.cellW,
                                                          art::Canvas::TextWidth("sans", 10, m.name) + 36)) + 12;
            blocks.push_back(b);
        }
        int page = 0;
        size_t next = 0;
        if (!single) fs::create_directories(target);
        while (next < blocks.size()) {
            // Shelves: blocks side by side while they fit, rows while the page lasts.
            int x = 4, y = 4, shelf = 0;
            size_t end = next;
            for (; end < blocks.size(); ++end) {
                Block& b = blocks[end];
                // A block too wide even for an empty shelf still lands at x = 4; shelf is 0 then,
                // so y does not move.
                if (x + b.width > kPageWidth) x = 4, y += shelf, shelf = 0;
                // The end > next test puts at least one block on every page. Without it a block
                // taller than the page would never be placed and the outer loop would not end.
                if (y + b.height > kPageHeight && end > next) break;
                b.px = x, b.py = y;
                x += b.width;
                shelf = std::max(shelf, b.height);
            }
            // The page is cut to the height used, and grows past kPageHeight for a single block
            // that is taller.
            art::Canvas sheet(kPageWidth, std::max(y + shelf + 4, 64));
            sheet.FillRect(0, 0, kPageWidth, sheet.Height(), art::Rgba{40, 40, 46, 255});
            for (size_t i = next; i < end; ++i) {
                const Block& b = blocks[i];
                const auto& m = *b.m;
                char line1[160], line2[96];
                // The temporary strings live until the call returns, so their c_str pointers are
                // valid; a name too long for the buffer is cut short.
                std::snprintf(line1, sizeof line1, "%s%s", m.index >= 0 ? (std::to_string(m.index) + " ").c_str() : "bg ",
                              m.name.c_str());
                std::snprintf(line2, sizeof line2, "%dx%d (%d,%d) %d fr%s", b.a->width, b.a->height, m.xOrigin, m.yOrigin,
                              m.frames, b.scale > 1 ? (" x" + std::to_string(static_cast<int>(b.scale))).c_str() : (b.scale < 1 ? " x1/2" : ""));
                sheet.Text("sans", 10, b.px + 2, b.py, line1, art::Rgba{230, 230, 240, 255}, true);
                sheet.Text("sans", 9, b.px + 2, b.py + 11, line2, art::Rgba{170, 170, 185, 255}, true);
                const int y = b.py;
                for (int f = 0; f < m.frames; ++f) {
                    art::Canvas frame(b.a->width, b.a->height);
                    // Drawn a second time, so a drawer must give the same pixels for the same
                    // frame, or the crop measured earlier would not match.
                    b.a->draw(frame, f, m.frames);
                    art::Canvas crop(b.x1 - b.x0, b.y1 - b.y0);
                    // The negative offset brings the crop's corner to (0, 0) at unchanged size;
                    // what lies outside falls off the smaller canvas.
                    crop.Blit(frame, -b.x0, -b.y0, b.a->width, b.a->height);
                    // With 20 per row, frame 23 goes to column 3 of row 1.
                    const int cx = b.px + 2 + (f % b.perRow) * b.cellW, cy = y + kLabel + (f / b.perRow) * b.cellH;
                    const int w = b.cellW - kGap, h = b.cellH - kGap;
                    Checker(sheet, cx, cy, w, h);
                    sheet.Blit(crop, cx, cy, w, h);
                    // The added 0.5 aims at the middle of the origin pixel: origin 10, crop from 4
                    // and scale 3 give 19.5 pixels from the cell's edge.
                    const double ox = cx + (m.xOrigin - b.x0 + 0.5) * b.scale, oy = cy + (m.yOrigin - b.y0 + 0.5) * b.scale;
                    sheet.Line(ox - 2, oy, ox + 2, oy, art::Rgba{255, 40, 40, 200});
                    sheet.Line(ox, oy - 2, ox, oy + 2, art::Rgba{255, 40, 40, 200});
                }
            }
            ++page;
            std::string out;
            // Page 2 of sheet.png becomes sheet-2.png. In a directory, adding 100 and dropping the
            // first digit pads the number: page 3 is 103, then "03".
            if (single) out = page == 1 ? target : target.substr(0, target.size() - 4) + "-" + std::to_string(page) + ".png";
            else out = (fs::path(target) / ("contact-" + std::to_string(100 + page).substr(1) + ".png")).string();
            const auto png = archive::Png_Encode(sheet.ToImage());
            std::ofstream(out, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
            std::printf("%s\n", out.c_str());
            next = end;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "contact-sheet: %s\n", e.what());
        return 1;
    }
    return 0;
}
