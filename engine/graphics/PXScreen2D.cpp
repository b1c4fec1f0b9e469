// The renderer's dirty list, image table, tiling, fills and lines.
#include "engine/graphics/PXScreen2D.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/graphics/PXBitmap.h"
#include "engine/graphics/PXPixelMath.h"
#include "engine/graphics/PXScreenDrawing.h"

using namespace pxdraw;

// Locks the screen for drawing and fills m_desc. m_ok records whether LockToDraw returned nonzero,
// and the destructor unlocks only in that case, so each early return from a method that holds a
// ScreenLock releases the screen.
pxdraw::ScreenLock::ScreenLock(PXScreen2D& screen) : m_screen(screen), m_ok(screen.LockToDraw(&m_desc) != 0) {}

pxdraw::ScreenLock::~ScreenLock()
{
    if (m_ok) {
        m_screen.UnlockScreen();
    }
}

namespace {

// Rectangles are {left, right, top, bottom}. An `a` of zero width or height is replaced by `b`
// outright, even by an empty `b`. Otherwise a non-empty `b` widens `a` to the bounds of both:
// {0,10,0,10} joined with {5,20,8,12} gives {0,20,0,12}.
void UnionInto(PXRect& a, const PXRect& b)
{
    if (a.right - a.left == 0 || a.bottom - a.top == 0) {
        a = b;
    } else if (!b.IsEmpty()) {
        a = {std::min(a.left, b.left), std::max(a.right, b.right), std::min(a.top, b.top),
             std::max(a.bottom, b.bottom)};
    }
}

// Overlapping or sharing an edge.
bool Meets(const PXRect& e, const PXRect& r)
{
    // The tests are inclusive, so {0,10,0,10} and {10,20,0,10} meet because they share the edge at
    // x = 10. Adjacent dirty rectangles therefore merge into one.
    return e.right >= r.left && e.left <= r.right && e.bottom >= r.top && e.top <= r.bottom;
}

bool Contains(const PXRect& c, const PXRect& r)
{
    // True when `c` covers `r` completely; shared edges count as covered.
    return c.left <= r.left && c.right >= r.right && c.top <= r.top && c.bottom >= r.bottom;
}

int32_t ClampToInt32(int64_t v)
{
    // Saturates instead of wrapping. For example, INT32_MAX plus 5, computed in 64 bits, gives
    // INT32_MAX.
    return static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(v, INT32_MIN), INT32_MAX));
}

PXRect WholeSurface(const PXSurfaceDesc& s)
{
    // The locked surface as a rectangle from its top-left: {0, width, 0, height}.
    return {0, static_cast<int32_t>(s.width), 0, static_cast<int32_t>(s.height)};
}


} // namespace

uint32_t PXScreen2D::Destroy()
{
    // Always reports 1. FreeAllImages also counts the table as lost once more when the table
    // exists.
    FreeAllImages();
    return 1;
}

void PXScreen2D::CreateImageTable()
{
    // Builds the table only once; later calls keep it and its images. Until the first call, every
    // image method answers 0 or nullptr.
    if (!m_images) {
        m_images = std::make_unique<std::unordered_map<uint32_t, std::unique_ptr<PXImage>>>();
    }
}

// ---- Dirty list -------------------------------------------------------------------

bool PXScreen2D::AddDirty(const PXRect& r)
{
    // The check happens before any merging is tried, so a list holding Capacity - 1 entries
    // refuses even a rectangle that would fold into one of them. The list is left unchanged, and
    // InvalidateRect then replaces it by the whole surface.
    if (m_dirtyList.count >= PXDirtyList::Capacity - 1) {
        return false;
    }
    PXRect* rects = m_dirtyList.rects;
    // The first rectangle that meets `r` absorbs it. `r` is appended only when no rectangle meets
    // it.
    for (int32_t i = 0; i < m_dirtyList.count; ++i) {
        if (!Meets(rects[i], r)) {
            continue;
        }
        UnionInto(rects[i], r);
        // The grown rectangle may now meet others: fold them in until none does.
        for (int32_t j = 0; j < m_dirtyList.count;) {
            if (j == i || !Meets(rects[i], rects[j])) {
                ++j;
                continue;
            }
            UnionInto(rects[i], rects[j]);
            // Removing entry j shifts the later entries down by one. If j was before i, the grown
            // rectangle is now at i - 1: for A, B, C with i = 2, folding A moves C to slot 1. The
            // scan restarts at 0 because the bigger rectangle may now meet one that was already
            // checked.
            std::copy(rects + j + 1, rects + m_dirtyList.count, rects + j);
            --m_dirtyList.count;
            if (j < i) {
                --i;
            }
            j = 0;
        }
        // When no two entries met before the call, none meet after it: only the grown entry
        // changed, and everything it meets has been folded into it.
        return true;
    }
    rects[m_dirtyList.count++] = r;
    return true;
}

// Rectangles from another list are moved by the offset and cut to the frame buffer, so
// the list never holds anything outside it.
bool PXScreen2D::AddDirtyList(const PXDirtyList& other, const PXPoint& offset)
{
    // A negative count reads nothing, and a count above Capacity reads no more than Capacity
    // entries.
    const int32_t otherCount = std::min(std::max(other.count, 0), PXDirtyList::Capacity);
    // This test assumes every incoming rectangle needs its own slot, even though many may merge.
    // On failure nothing is added, and InvalidateListOffset marks the whole surface instead.
    if (m_dirtyList.count + otherCount >= PXDirtyList::Capacity) {
        return false;
    }
    const PXRect whole = {0, m_width, 0, m_height};
    for (int32_t i = 0; i < otherCount; ++i) {
        const PXRect& o = other.rects[i];
        // The sums are done in 64 bits and clamped. A left of INT32_MAX - 1 moved by 10 becomes
        // INT32_MAX, and the intersection below then leaves nothing.
        PXRect moved = {ClampToInt32(int64_t{o.left} + offset.x), ClampToInt32(int64_t{o.right} + offset.x),
                        ClampToInt32(int64_t{o.top} + offset.y), ClampToInt32(int64_t{o.bottom} + offset.y)};
        // The cut uses m_width and m_height, not the locked surface's size.
        moved = Intersect(moved, whole);
        if (!moved.IsEmpty()) {
            AddDirty(moved);
        }
    }
    return true;
}

// An empty or inverted `r` returns 0 without locking. A failed lock returns 1 with nothing marked.
// With `clear`, the part inside the surface is set to pixel 0 even when the list had to be
// replaced by the whole surface.
uint32_t PXScreen2D::InvalidateRect(const PXRect& r, bool clear)
{
    if (r.left >= r.right || r.top >= r.bottom) {
        return 0;
    }
    ScreenLock lock(*this);
    if (!lock.Ok()) {
        return 1;
    }
    const PXRect whole = WholeSurface(lock.Desc());
    const PXRect c = Intersect(r, whole);
    if (!c.IsEmpty()) {
        if (!AddDirty(c)) {
            m_dirtyList.count = 0;
            AddDirty(whole);
        }
        if (clear) {
            for (int32_t y = c.top; y < c.bottom; ++y) {
                std::fill_n(RowOf(lock.Desc(), y) + c.left, c.right - c.left, uint16_t{0});
            }
        }
    }
    return 1;
}

uint32_t PXScreen2D::InvalidateList(const PXDirtyList& other)
{
    // The same as the offset form with the offset (0, 0).
    return InvalidateListOffset(other, PXPoint{});
}

uint32_t PXScreen2D::InvalidateListOffset(const PXDirtyList& other, const PXPoint& offset)
{
    // A failed lock returns 1 and leaves the list as it was.
    ScreenLock lock(*this);
    if (!lock.Ok()) {
        return 1;
    }
    if (!AddDirtyList(other, offset)) {
        m_dirtyList.count = 0;
        AddDirty(WholeSurface(lock.Desc()));
    }
    return 1;
}

void PXScreen2D::InvalidateWhole()
{
    // Goes through InvalidateRect, so the rectangle is still cut to the locked surface.
    InvalidateRect({0, m_width, 0, m_height}, false);
}

// Returns the value just set. With tracking off, TileOffset, TilePeriodic and ModulateRect mark
// the whole frame before they draw.
bool PXScreen2D::SetDirtyTracking(bool on)
{
    m_dirtyTracking = on;
    return on;
}

// ---- Image table ------------------------------------------------------------------

PXImage* PXScreen2D::FindImage(uint32_t id) const
{
    // Null both before CreateImageTable has been called and for an unknown id.
    if (!m_images) {
        return nullptr;
    }
    const auto it = m_images->find(id);
    return it == m_images->end() ? nullptr : it->second.get();
}

uint32_t PXScreen2D::CreateImage(const PXBitmapDesc& bitmap, uint32_t* outId, uint32_t flags)
{
    if (!m_images || outId == nullptr) {
        return 0;
    }
    auto image = std::make_unique<PXImage>();
    // The bitmap is converted to the screen's pixel format. On failure 0 is returned, `outId` is
    // left untouched and no id is used up.
    if (!ConvertBitmap(*image, bitmap, m_pixelFormat, flags)) {
        return 0;
    }
    return AddImage(std::move(image), outId);
}

uint32_t PXScreen2D::AddImage(std::unique_ptr<PXImage> image, uint32_t* outId)
{
    // The table takes ownership. Ids come from a counter that this file never lowers, so
    // successive images get consecutive ids.
    if (!m_images || !image || outId == nullptr) {
        return 0;
    }
    (*m_images)[m_nextImageId] = std::move(image);
    *outId = m_nextImageId++;
    return 1;
}

uint32_t PXScreen2D::GetImage(uint32_t id, PXImage** out)
{
    // The table keeps ownership. The pointer stays valid until that entry is freed or replaced by
    // FreeImage, FreeAllImages or HalveImage.
    PXImage* image = FindImage(id);
    if (image == nullptr || out == nullptr) {
        return 0;
    }
    *out = image;
    return 1;
}

uint32_t PXScreen2D::SetImageOrigin(uint32_t id, const PXPoint& origin)
{
    PXImage* image = FindImage(id);
    if (image == nullptr) {
        return 0;
    }
    // The tiling code places each tile at its requested position less this origin.
    image->originX = origin.x;
    image->originY = origin.y;
    return 1;
}

uint32_t PXScreen2D::GetImageName(uint32_t id, std::string* out)
{
    PXImage* image = FindImage(id);
    if (image == nullptr || out == nullptr) {
        return 0;
    }
    *out = image->name;
    return 1;
}

uint32_t PXScreen2D::FreeImage(uint32_t id)
{
    // Returns 0 for an unknown id or a missing table; otherwise the entry and its pixels are
    // destroyed.
    if (FindImage(id) == nullptr) {
        return 0;
    }
    m_images->erase(id);
    return 1;
}

bool PXScreen2D::HasImage(uint32_t id)
{
    return FindImage(id) != nullptr;
}

uint32_t PXScreen2D::FreeAllImages()
{
    if (!m_images) {
        return 0;
    }
    // Empties the table but leaves the id counter alone, so later ids do not repeat the freed
    // ones. m_imagesLost counts how many times this has happened.
    m_images->clear();
    ++m_imagesLost;
    return 1;
}

uint32_t PXScreen2D::LockImage(uint32_t id, PXSurfaceDesc* out)
{
    PXImage* image = FindImage(id);
    if (image == nullptr || out == nullptr) {
        return 0;
    }
    // Locks nest: each call adds one to the count, and HalveImage refuses while the count is above
    // zero. Rows are packed at 2 bytes a pixel, and the pointer aims into the image's own pixel
    // vector.
    ++image->lockCount;
    out->bytesPerPixel = 2;
    out->width = image->width;
    out->height = image->height;
    out->pitch = image->width * 2;
    out->pixels = reinterpret_cast<uint8_t*>(image->pixels.data());
    return 1;
}

uint32_t PXScreen2D::UnlockImage(uint32_t id)
{
    PXImage* image = FindImage(id);
    if (image == nullptr) {
        return 0;
    }
    // The count never drops below zero, and unlocking an image that is not locked still answers 1.
    if (image->lockCount > 0) {
        --image->lockCount;
    }
    return 1;
}

uint32_t PXScreen2D::HalveImage(uint32_t id)
{
    PXImage* old = FindImage(id);
    // Refused for an unknown id or while the image is locked. Otherwise the image is replaced by
    // one built from every second pixel on both axes.
    if (old == nullptr || old->lockCount != 0) {
        return 0;
    }
    auto half = std::make_unique<PXImage>();
    half->width = old->width >> 1;
    half->height = old->height >> 1;
    // An odd last column or row is dropped. A 5×3 image becomes 2×1, holding source pixels (0,0)
    // and (2,0). A side of 1 becomes 0, which leaves no pixels.
    half->pixels.resize(static_cast<size_t>(half->width) * half->height);
    // A picture without pixels may still have a huge side: walk no rows for it.
    for (uint32_t y = 0; !half->pixels.empty() && y < half->height; ++y) {
        for (uint32_t x = 0; x < half->width; ++x) {
            half->pixels[static_cast<size_t>(y) * half->width + x] =
                old->pixels[static_cast<size_t>(2 * y) * old->width + 2 * x];
        }
    }
    (*m_images)[id] = std::move(half);
    return 1;
}

// ---- Tiling -----------------------------------------------------------------------

uint32_t PXScreen2D::TileImageOffset(uint32_t id, uint32_t srcX0, uint32_t srcY0, int32_t x, int32_t y,
                                     int32_t w, int32_t h, bool keyed)
{
    // The same tiling as the Plain form, except that this form may use the row-copy shortcut.
    return TileOffset(id, srcX0, srcY0, x, y, w, h, keyed, true);
}

uint32_t PXScreen2D::TileImageOffsetPlain(uint32_t id, uint32_t srcX0, uint32_t srcY0, int32_t x, int32_t y,
                                          int32_t w, int32_t h, bool keyed)
{
    return TileOffset(id, srcX0, srcY0, x, y, w, h, keyed, false);
}

template <typename Tile>
uint32_t PXScreen2D::LockedTiling(uint32_t id, int32_t w, int32_t h, Tile tile)
{
    // The id is checked before the lock is taken. An unknown id or a failed lock answers 0. An
    // empty area or a zero-sized image answers 1 with nothing drawn or marked.
    PXImage* image = FindImage(id);
    if (image == nullptr) {
        return 0;
    }
    ScreenLock lock(*this);
    if (!lock.Ok()) {
        return 0;
    }
    if (h <= 0 || w <= 0 || image->width == 0 || image->height == 0) {
        return 1;
    }
    return tile(image, lock.Desc());
}

uint32_t PXScreen2D::TileOffset(uint32_t id, uint32_t srcX0, uint32_t srcY0, int32_t x, int32_t y, int32_t w,
                                int32_t h, bool keyed, bool allowFast)
{
    return LockedTiling(id, w, h, [&](PXImage* image, const PXSurfaceDesc& surface) {
        const int64_t iw = image->width;
        const int64_t ih = image->height;
        // An offset of a whole tile or more scrolls round to the same picture; taking the
        // remainder also keeps every tile at least one pixel wide, so the loop always ends.
        srcX0 %= image->width;
        srcY0 %= image->height;
        // Only unkeyed tiling entered with the shortcut allowed may take this path. When
        // TilePeriodic returns false, the tile-by-tile loop below runs instead.
        if (allowFast && !keyed && TilePeriodic(surface, *image, srcX0, srcY0, x, y, w, h)) {
            return 1;
        }
        // Only the part that lands on the screen (each tile is drawn at its place less the
        // image's origin) is walked, starting from the source pixel that lands on its first
        // column and row: an area far larger than the screen (a definition may ask for one)
        // costs no more than the screen does.
        // Untracked, any blit marks the whole frame, also one that lands off the screen: so
        // does an area none of whose tiles is walked.
        if (!m_dirtyTracking) {
            InvalidateWhole();
        }
        // The area is clipped to the columns and rows from the origin up to the surface size plus
        // the origin. With origin 0, x = -30, w = 100 and a width of 64, it runs from 0 to 64.
        const int64_t left = std::max<int64_t>(x, image->originX);
        const int64_t top = std::max<int64_t>(y, image->originY);
        const int64_t right = std::min<int64_t>(int64_t{x} + w, int64_t{surface.width} + image->originX);
        const int64_t bottom = std::min<int64_t>(int64_t{y} + h, int64_t{surface.height} + image->originY);
        // The source column is advanced by however far the clip moved the start. With a width of
        // 16, srcX0 = 5, x = -30 and left = 0, it is (5 + 30) % 16 = 3.
        const uint32_t firstX = static_cast<uint32_t>((srcX0 + (left - x)) % iw);
        uint32_t sy = static_cast<uint32_t>((srcY0 + (top - y)) % ih);
        for (int64_t cy = top; cy < bottom;) {
            // The first row of tiles runs from `sy` to the image's bottom, and every later row
            // starts at source row 0. Tile widths follow the same pattern across each row.
            const int64_t rowH = std::min<int64_t>(ih - sy, bottom - cy);
            uint32_t sx = firstX;
            for (int64_t cx = left; cx < right;) {
                const int64_t tileW = std::min<int64_t>(iw - sx, right - cx);
                BlitImage(image, static_cast<int32_t>(cx), static_cast<int32_t>(cy), sx, sy,
                          static_cast<uint32_t>(tileW), static_cast<uint32_t>(rowH), keyed);
                cx += tileW;
                sx = 0;
            }
            cy += rowH;
            sy = 0;
        }
        return 1;
    });
}

// Unkeyed tiles side by side make a periodic picture. When one dirty rectangle covers the
// whole tiled area, every tile's clip is the tile itself, so the area can be written row
// by row: the first band of rows is built from the image by doubling copies, and every
// later row is a copy of the row one image height above. Gives the same pixels as the
// tile-by-tile loop; returns false when the shortcut does not apply.
bool PXScreen2D::TilePeriodic(const PXSurfaceDesc& surface, const PXImage& image, uint32_t srcX0, uint32_t srcY0,
                              int32_t x, int32_t y, int32_t w, int32_t h)
{
    if (!m_dirtyTracking) {
        InvalidateWhole(); // what the first tile's copy would do
    }
    // The area's top-left in surface pixels, which is its place less the image's origin.
    const int64_t left = int64_t{x} - image.originX;
    const int64_t top = int64_t{y} - image.originY;
    const int64_t l = std::max<int64_t>(left, 0);
    const int64_t r = std::min<int64_t>(left + w, surface.width);
    const int64_t t = std::max<int64_t>(top, 0);
    const int64_t b = std::min<int64_t>(top + h, surface.height);
    if (r <= l || b <= t) {
        // Nothing lands on the surface, and untracked drawing has already marked the whole frame,
        // so the caller draws nothing more.
        return true; // nothing of it is on the screen
    }
    const PXRect area = {static_cast<int32_t>(l), static_cast<int32_t>(r), static_cast<int32_t>(t),
                         static_cast<int32_t>(b)};
    // A list holding Capacity entries or more counts as covering the area.
    bool covered = m_dirtyList.count >= PXDirtyList::Capacity;
    for (int32_t i = 0; i < m_dirtyList.count && !covered; ++i) {
        covered = Contains(m_dirtyList.rects[i], area);
    }
    if (!covered) {
        return false;
    }
    const int64_t iw = image.width;
    const int64_t ih = image.height;
    const size_t n = static_cast<size_t>(area.right - area.left);
    // One period of pixels: an image width, or the whole run when the area is narrower than the
    // image.
    const size_t period = static_cast<size_t>(std::min<int64_t>(iw, static_cast<int64_t>(n)));
    const int64_t firstCol = (srcX0 + (area.left - left)) % iw;
    // The first `band` rows are built from the image. Each later row copies the row one image
    // height above it, which has already been written: with an image height of 8, row top + 8
    // copies row top.
    const int64_t band = std::min<int64_t>(ih, area.bottom - area.top);
    for (int32_t row = area.top; row < area.bottom; ++row) {
        uint16_t* d = RowOf(surface, row) + area.left;
        if (row - area.top >= band) {
            std::memcpy(d, RowOf(surface, static_cast<int32_t>(row - ih)) + area.left, n * 2);
            continue;
        }
        const int64_t sy = (srcY0 + (row - top)) % ih;
        const uint16_t* src = image.pixels.data() + static_cast<size_t>(sy) * image.width;
        // One period, starting at the right column, then doubled out to the full width.
        const size_t head = std::min(period, static_cast<size_t>(iw - firstCol));
        std::memcpy(d, src + firstCol, head * 2);
        std::memcpy(d + head, src, (period - head) * 2);
        size_t filled = period;
        while (filled < n) {
            // Each chunk is the largest whole number of periods already filled, capped by what is
            // left. That keeps the copies in phase and never overlapping. For n = 40 and a period
            // of 16, `filled` goes 16, 32, 40.
            const size_t chunk = std::min((filled / period) * period, n - filled);
            std::memcpy(d + filled, d, chunk * 2);
            filled += chunk;
        }
    }
    return true;
}

uint32_t PXScreen2D::TileImage(uint32_t id, int32_t x, int32_t y, int32_t w, int32_t h, bool keyed)
{
    // No source offset, and the shortcut is allowed.
    return TileImageOffset(id, 0, 0, x, y, w, h, keyed);
}

uint32_t PXScreen2D::TileImageAlpha(uint32_t id, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t alpha,
                                    bool keyed)
{
    return LockedTiling(id, w, h, [&](PXImage* image, const PXSurfaceDesc& surface) {
        const int64_t iw = image->width;
        const int64_t ih = image->height;
        // Only the tiles that reach the screen (each drawn at its place less the image's origin)
        // are drawn: the first is the last one that starts at or before the screen's edge.
        const int64_t edgeX = image->originX, edgeY = image->originY;
        const int64_t right = std::min<int64_t>(int64_t{x} + w, int64_t{surface.width} + edgeX);
        const int64_t bottom = std::min<int64_t>(int64_t{y} + h, int64_t{surface.height} + edgeY);
        // When the area starts before the edge, whole tiles are skipped up to the last tile that
        // starts at or before the edge. For x = -50, edge 0 and a width of 16, 48 pixels are
        // skipped and drawing starts at -2. Each tile is drawn from source (0, 0).
        const int64_t firstX = x < edgeX ? x + (edgeX - x) / iw * iw : x;
        const int64_t firstY = y < edgeY ? y + (edgeY - y) / ih * ih : y;
        for (int64_t cy = firstY; cy < bottom; cy += ih) {
            const int64_t tileH = std::min(ih, bottom - cy);
            for (int64_t cx = firstX; cx < right; cx += iw) {
                const int64_t tileW = std::min(iw, right - cx);
                BlitImageAlpha(image, static_cast<int32_t>(cx), static_cast<int32_t>(cy), 0, 0,
                               static_cast<uint32_t>(tileW), static_cast<uint32_t>(tileH), alpha, keyed);
            }
        }
        return 1;
    });
}

// ---- Fills ------------------------------------------------------------------------

uint32_t PXScreen2D::FillRect(const PXRect& rect, const PXColor& color)
{
    ScreenLock lock(*this);
    if (!lock.Ok()) {
        return 0;
    }
    // The colour is packed into the frame's pixel format. An alpha of 255 fills; any other alpha
    // blends each pixel. Only the parts ForEachDirtyPart hands over for the rectangle, cut to the
    // surface, are written.
    const uint16_t p = static_cast<uint16_t>(PackPixel(m_pixelFormat, color.red, color.green, color.blue));
    ForEachDirtyPart(Intersect(rect, WholeSurface(lock.Desc())), [&](const PXRect& c) {
        for (int32_t y = c.top; y < c.bottom; ++y) {
            uint16_t* row = RowOf(lock.Desc(), y);
            if (color.alpha == 255) {
                std::fill(row + c.left, row + c.right, p);
            } else {
                for (int32_t x = c.left; x < c.right; ++x) {
                    row[x] = PXPixel::Blend(row[x], p, color.alpha);
                }
            }
        }
    });
    return 1;
}

uint32_t PXScreen2D::ModulateRect(int32_t x, int32_t y, uint32_t w, uint32_t h, const PXColor& color)
{
    ScreenLock lock(*this);
    if (!lock.Ok()) {
        return 0;
    }
    const int64_t frameW = lock.Desc().width;
    const int64_t frameH = lock.Desc().height;
    // PXToEdge, or any size that reaches past the frame, runs to the frame's edge. On a frame 320
    // wide, x = 300 with w = 50 gives 20.
    const int64_t ww = (w == PXToEdge || int64_t{w} >= frameW - x) ? frameW - x : int64_t{w};
    const int64_t hh = (h == PXToEdge || int64_t{h} >= frameH - y) ? frameH - y : int64_t{h};
    if (!m_dirtyTracking) {
        InvalidateWhole();
    }
    const PXRect r = {x, ClampToInt32(x + ww), y, ClampToInt32(y + hh)};
    const Factors k = FactorsOf(color);
    ForEachDirtyPart(Intersect(r, WholeSurface(lock.Desc())), [&](const PXRect& c) {
        for (int32_t yy = c.top; yy < c.bottom; ++yy) {
            uint16_t* row = RowOf(lock.Desc(), yy);
            for (int32_t xx = c.left; xx < c.right; ++xx) {
                // Pixels equal to 0 are left as they are, whatever the factors.
                if (row[xx] != 0) {
                    row[xx] = PXPixel::Modulate(row[xx], k.red, k.green, k.blue);
                }
            }
        }
    });
    return 1;
}

// ---- Lines and outlines -----------------------------------------------------------

template <bool Horizontal>
uint32_t PXScreen2D::DrawStraightLine(int32_t at, int32_t from, int32_t to, const PXColor& color)
{
    // A failed lock answers 1 here, whereas FillRect answers 0.
    ScreenLock lock(*this);
    if (!lock.Ok()) {
        return 1;
    }
    const int32_t frameW = static_cast<int32_t>(lock.Desc().width);
    const int32_t frameH = static_cast<int32_t>(lock.Desc().height);
    const int32_t along = Horizontal ? frameW : frameH;
    const int32_t across = Horizontal ? frameH : frameW;
    if (at < 0 || at >= across || along == 0) {
        return 1;
    }
    // Both ends are clamped into the frame and drawn inclusively. On a row 320 wide, from -5 to
    // 400 draws 0 through 319. A `from` greater than `to` draws nothing.
    const int32_t a = std::min(std::max(from, 0), along - 1);
    const int32_t b = std::min(std::max(to, 0), along - 1);
    const uint16_t p = static_cast<uint16_t>(PackPixel(m_pixelFormat, color.red, color.green, color.blue));
    for (int32_t i = a; i <= b; ++i) {
        uint16_t& d = Horizontal ? RowOf(lock.Desc(), at)[i] : RowOf(lock.Desc(), i)[at];
        d = color.alpha >= 255 ? p : PXPixel::Blend(d, p, color.alpha);
    }
    return 1;
}

uint32_t PXScreen2D::DrawHLine(int32_t y, int32_t x1, int32_t x2, const PXColor& color)
{
    return DrawStraightLine<true>(y, x1, x2, color);
}

uint32_t PXScreen2D::DrawVLine(int32_t x, int32_t y1, int32_t y2, const PXColor& color)
{
    return DrawStraightLine<false>(x, y1, y2, color);
}

uint32_t PXScreen2D::DrawLine(const PXPoint& a, const PXPoint& b, const PXColor& color)
{
    ScreenLock lock(*this);
    if (!lock.Ok()) {
        return 0;
    }
    // Steps along the longer axis in 8.8 fixed point, plotting n pixels from `a` and stopping
    // short of `b`. From (0,0) to (4,2): n = 4, the steps are 256 and 128, and the plotted pixels
    // are (0,0), (1,0), (2,1), (3,1).
    const int64_t dx = int64_t{b.x} - a.x;
    const int64_t dy = int64_t{b.y} - a.y;
    const int64_t adx = std::llabs(dx);
    const int64_t ady = std::llabs(dy);
    const int64_t n = ady < adx ? adx : ady;
    if (n == 0) {
        return 1;
    }
    const int64_t stepX = (dx * 256) / n;
    const int64_t stepY = (dy * 256) / n;
    const int64_t frameW = lock.Desc().width;
    const int64_t frameH = lock.Desc().height;
    const uint16_t p = static_cast<uint16_t>(PackPixel(m_pixelFormat, color.red, color.green, color.blue));
    int64_t fx = int64_t{a.x} * 256;
    int64_t fy = int64_t{a.y} * 256;
    for (int64_t i = 0; i < n; ++i) {
        const int64_t px = fx >> 8;
        const int64_t py = fy >> 8;
        // Each pixel off the frame is skipped on its own. Every plotted pixel gets the packed
        // colour without blending.
        if (px >= 0 && px < frameW && py >= 0 && py < frameH) {
            RowOf(lock.Desc(), static_cast<int32_t>(py))[px] = p;
        }
        fx += stepX;
        fy += stepY;
    }
    return 1;
}

namespace {

// Edge arithmetic of the outlines, kept inside the 32-bit range.
int32_t Moved(int32_t v, int32_t by)
{
    // Keeps edge arithmetic such as right - 1 on INT32_MIN inside the 32-bit range.
    return ClampToInt32(int64_t{v} + by);
}

} // namespace

uint32_t PXScreen2D::DrawRect(const PXRect& r, const PXColor& color)
{
    // The lines are inclusive, so the outline sits on `right` and `bottom` themselves. For
    // {0,10,0,5}, it uses columns 0 and 10 and rows 0 and 5.
    DrawVLine(r.left, r.top, r.bottom, color);
    DrawHLine(r.top, r.left, r.right, color);
    DrawVLine(r.right, r.top, r.bottom, color);
    DrawHLine(r.bottom, r.left, r.right, color);
    return 1;
}

uint32_t PXScreen2D::DrawBevelRect(const PXRect& r, const PXColor& fill, const PXColor& light,
                                   const PXColor& dark)
{
    // The fill's result is the answer; the results of the lines are not used.
    const uint32_t result = FillRect(r, fill);
    if (light == dark) {
        DrawHLine(r.top, r.left, Moved(r.right, -1), light);
        DrawVLine(r.left, r.top, Moved(r.bottom, -1), light);
        DrawVLine(Moved(r.right, -1), r.top, Moved(r.bottom, -1), dark);
        DrawHLine(Moved(r.bottom, -1), r.left, Moved(r.right, -1), dark);
    } else {
        // With two different colours, light stops one pixel short and dark starts one pixel in.
        // For {0,10,0,5}, the corners (9,0) and (0,4) keep the fill colour. With one colour, the
        // edges meet and dark overwrites those corners.
        DrawHLine(r.top, r.left, Moved(r.right, -2), light);
        DrawVLine(r.left, r.top, Moved(r.bottom, -2), light);
        DrawVLine(Moved(r.right, -1), Moved(r.top, 1), Moved(r.bottom, -1), dark);
        DrawHLine(Moved(r.bottom, -1), Moved(r.left, 1), Moved(r.right, -1), dark);
    }
    return result;
}
