/*
 * Lays images out on texture pages and copies their pixels there. It first checks and trims each
 * image, then places them from tallest to shortest, and only then creates the pages, whose
 * dimensions depend on the finished layout. The arrays of stored and placed rectangles and page
 * numbers are indexed by input position. Sorting rearranges only a list of indices, which is how
 * the entries come out in input order.
 */
#include "tools/archive/texture_packer.h"

#include <algorithm>
#include <numeric>

namespace archive {

namespace {

struct Rect {
    uint32_t x = 0, y = 0, w = 0, h = 0;
};

// The part of the image inside its fully transparent margins; a fully
// transparent image keeps one pixel.
Rect OpaqueBounds(const Image& image) {
    // The minimums start past the far edge and the maximums at 0, so the first visible pixel sets
    // all four.
    uint32_t minX = image.width, minY = image.height, maxX = 0, maxY = 0;
    bool any = false;
    for (uint32_t y = 0; y < image.height; ++y) {
        for (uint32_t x = 0; x < image.width; ++x) {
            if (image.At(x, y)[3] == 0) continue;
            any = true;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    if (!any) return Rect{0, 0, 1, 1};
    // Both edges are inclusive, hence the + 1: visible columns 3 to 7 give a width of 5.
    return Rect{minX, minY, maxX - minX + 1, maxY - minY + 1};
}

// A row of images side by side. The first image fixes the height, and cursor is the next free x
// with the padding already added.
struct Shelf {
    uint32_t y, height, cursor;
};

// nextY is where the next shelf would start, padding included. The used extents leave out trailing
// padding, so it cannot push a page to the next power of two.
struct Page {
    std::vector<Shelf> shelves;
    uint32_t nextY = 0;
    uint32_t usedWidth = 0, usedHeight = 0;
};

// 300 gives 512, and 0 gives 1. v must not exceed 2^31, or p would shift out to 0 and the loop
// would not end; the callers pass at most the page size.
uint32_t PowerOfTwoAtLeast(uint32_t v) {
    uint32_t p = 1;
    while (p < v) p <<= 1;
    return p;
}

}  // namespace

PackResult PackImages(const std::vector<PackedImageContent>& images, const PackOptions& options) {
    PackResult result;
    if (images.empty()) return result;
    const uint32_t size = options.pageSize;
    // The upper limit also keeps each position on a page within the 16-bit fields of an entry.
    if (size == 0 || size > 32768) throw BuildError("texture page size must lie in 1..32768");

    std::vector<Rect> stored(images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        const Image& image = images[i].image;
        if (image.width == 0 || image.height == 0) throw BuildError("image '" + images[i].name + "' is empty");
        // The copy below trusts width and height, so a buffer of another size has to be refused
        // here.
        if (image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4)
            throw BuildError("image '" + images[i].name + "' has the wrong pixel count");
        if (image.width > 0xFFFF || image.height > 0xFFFF)
            throw BuildError("image '" + images[i].name + "' is larger than 65535 pixels");
        // The fit is tested after trimming, so an image larger than a page passes if its visible
        // part fits.
        stored[i] = images[i].trim ? OpaqueBounds(image) : Rect{0, 0, image.width, image.height};
        if (stored[i].w > size || stored[i].h > size)
            throw BuildError("image '" + images[i].name + "' does not fit on a texture page");
    }

    std::vector<size_t> order(images.size());
    std::iota(order.begin(), order.end(), 0);
    // Equal heights keep their input order, which makes the layout repeatable. With the tallest
    // first, no later image is too tall for an open shelf, so only the width left decides.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return stored[a].h > stored[b].h; });

    std::vector<Page> pages;
    std::vector<Rect> placed(images.size());
    std::vector<uint32_t> pageOf(images.size());
    const uint32_t pad = options.padding;
    for (size_t i : order) {
        const Rect& r = stored[i];
        bool done = false;
        // First fit: pages are tried from the oldest, and on each one the existing shelves come
        // before a new shelf.
        for (size_t p = 0; p < pages.size() && !done; ++p) {
            Page& page = pages[p];
            for (Shelf& shelf : page.shelves) {
                // No padding is needed at the page edge: on a 256 page with padding 2, a 100 wide
                // image moves the cursor to 102, and one of 154 still fits.
                if (r.h <= shelf.height && shelf.cursor + r.w <= size) {
                    placed[i] = Rect{shelf.cursor, shelf.y, r.w, r.h};
                    shelf.cursor += r.w + pad;
                    pageOf[i] = static_cast<uint32_t>(p);
                    done = true;
                    break;
                }
            }
            if (!done && page.nextY + r.h <= size) {
                page.shelves.push_back(Shelf{page.nextY, r.h, r.w + pad});
                placed[i] = Rect{0, page.nextY, r.w, r.h};
                page.nextY += r.h + pad;
                pageOf[i] = static_cast<uint32_t>(p);
                done = true;
            }
        }
        // A fresh page can hold the image, since anything larger than a page was refused above.
        if (!done) {
            pages.emplace_back();
            Page& page = pages.back();
            page.shelves.push_back(Shelf{0, r.h, r.w + pad});
            page.nextY = r.h + pad;
            placed[i] = Rect{0, 0, r.w, r.h};
            pageOf[i] = static_cast<uint32_t>(pages.size() - 1);
        }
        Page& page = pages[pageOf[i]];
        page.usedWidth = std::max(page.usedWidth, placed[i].x + r.w);
        page.usedHeight = std::max(page.usedHeight, placed[i].y + r.h);
    }

    // Each side is rounded up by itself and capped: with a page size of 1000, a used width of 600
    // rounds to 1024 and becomes 1000.
    for (const Page& page : pages)
        result.pages.emplace_back(std::min(size, PowerOfTwoAtLeast(page.usedWidth)),
                                  std::min(size, PowerOfTwoAtLeast(page.usedHeight)));
    result.entries.resize(images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        const Image& source = images[i].image;
        Image& page = result.pages[pageOf[i]];
        const Rect& from = stored[i];
        const Rect& to = placed[i];
        // Rows are copied one at a time because image and page differ in width. Padding keeps the
        // zero, transparent pixels that the page started with.
        for (uint32_t y = 0; y < from.h; ++y)
            std::copy_n(source.At(from.x, from.y + y), static_cast<size_t>(from.w) * 4, page.At(to.x, to.y + y));
        // Source is the place on the page, target the offset inside the untrimmed image. A 64 wide
        // image visible in columns 10 to 29 gets targetX 10, both widths 20 and boundingWidth 64.
        TexturePageEntryContent& e = result.entries[i];
        e.sourceX = static_cast<uint16_t>(to.x);
        e.sourceY = static_cast<uint16_t>(to.y);
        e.sourceWidth = static_cast<uint16_t>(from.w);
        e.sourceHeight = static_cast<uint16_t>(from.h);
        e.targetX = static_cast<uint16_t>(from.x);
        e.targetY = static_cast<uint16_t>(from.y);
        e.targetWidth = static_cast<uint16_t>(from.w);
        e.targetHeight = static_cast<uint16_t>(from.h);
        e.boundingWidth = static_cast<uint16_t>(source.width);
        e.boundingHeight = static_cast<uint16_t>(source.height);
        e.page = static_cast<uint16_t>(pageOf[i]);
    }
    return result;
}

}  // namespace archive
