// The renderer's image blits: copy, alpha, modulate, colour add, additive, masked,
// flipped, stretched and raw bitmap copies.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <optional>

#include "engine/graphics/PXPixelMath.h"
#include "engine/graphics/PXScreen2D.h"
#include "engine/graphics/PXScreenDrawing.h"

using namespace pxdraw;

namespace {

// Where a clipped blit reads: the source of frame pixel (X, Y) is
// src[(srcTop + (Y - clip.top) * rowStep) * srcPitch + srcLeft + (X - clip.left)].
struct SourceMap {
    // Start of the image's pixel array. Row y of the image begins at src + y * srcPitch.
    const uint16_t* src;
    // Row pitch in pixels, not bytes; MapImage sets it to the image width.
    size_t srcPitch;
    // Source column that the clip rectangle's left edge reads.
    int64_t srcLeft;
    // Source row that the clip rectangle's top edge reads.
    int64_t srcTop;
    // Source rows advanced per frame row; MapImage always sets 1.
    int64_t rowStep;
};

// Runs op(dest pixel, source pixel, source index) over the clip rectangle.
template <typename Op>
void ForEachPixel(const PXSurfaceDesc& surface, const PXRect& clip, const SourceMap& m, Op op)
{
    // Width of the clip in pixels; the same count is used on every row.
    const int32_t n = clip.right - clip.left;
    for (int32_t y = clip.top; y < clip.bottom; ++y) {
        // With rowStep 1, frame row clip.top reads srcTop and each later frame row reads one
        // source row further down.
        const int64_t sy = m.srcTop + (y - clip.top) * m.rowStep;
        // Pixel index of the row's first source pixel. For example, srcTop 2, srcPitch 10 and
        // srcLeft 3 give base 23.
        const size_t base = static_cast<size_t>(sy) * m.srcPitch + static_cast<size_t>(m.srcLeft);
        // The destination starts at the clip's left column of frame row y.
        uint16_t* d = RowOf(surface, y) + clip.left;
        const uint16_t* s = m.src + base;
        for (int32_t i = 0; i < n; ++i) {
            // The third argument is the pixel's index in the whole source array, so a mask of the
            // image's size can be read with the same index.
            op(d[i], s[i], base + static_cast<size_t>(i));
        }
    }
}

// The clip may start right of or below the image's drawn corner, either because the frame edge or
// a dirty part cuts it, so the source start moves by the same amount.
SourceMap MapImage(const PXImage& image, const PXRect& clip, int64_t destLeft, int64_t destTop, uint32_t srcX,
                   uint32_t srcY)
{
    // Example: destLeft -5, clip.left 0 and srcX 2 give srcLeft 7, since the five columns left of
    // the frame are not drawn.
    return {image.pixels.data(), image.width, int64_t{srcX} + (clip.left - destLeft),
            int64_t{srcY} + (clip.top - destTop), 1};
}

// Effective size of a source span: to the edge for -1, else cut at the edge.
uint32_t EffectiveSize(uint32_t requested, uint32_t total, uint32_t start)
{
    const uint32_t available = total - start;  // callers ensure start < total
    // Example: with total 100 and start 30, PXToEdge gives 70, a request of 50 gives 50, and a
    // request of 90 is cut to 70.
    return requested == PXToEdge ? available : std::min(requested, available);
}

// Keyed copy of a block of rows: a branch-free select per pixel, which compilers turn into vector code.
// On x86-64 an AVX2 copy is chosen at load time where the processor has it.
PX_VECTOR_CLONES
void KeyedCopyRows(uint8_t* dest, size_t destPitch, const uint16_t* src, ptrdiff_t srcStride, size_t n,
                   size_t rows)
{
    // dest is a byte pointer, so destPitch is the surface pitch in bytes. srcStride is in pixels
    // and signed, which lets the flipped blit walk up the image with a negative stride.
    for (size_t r = 0; r < rows; ++r) {
        uint16_t* __restrict d = reinterpret_cast<uint16_t*>(dest + r * destPitch);
        const uint16_t* __restrict s = src + static_cast<ptrdiff_t>(r) * srcStride;
        for (size_t i = 0; i < n; ++i) {
            const uint16_t sp = s[i];
            // Written as an unconditional select so the loop has no branch; a zero source pixel
            // stores the old destination value back.
            d[i] = sp != 0 ? sp : d[i];
        }
    }
}

// Constant-alpha blend of a block of rows (keyed: black source pixels keep the destination).
PX_VECTOR_CLONES
void AlphaRows(uint8_t* dest, size_t destPitch, const uint16_t* src, size_t srcPitch, size_t n, size_t rows,
               int16_t a, bool keyed)
{
    // Rows are processed one after another; within a row, source and destination are declared
    // non-overlapping so the inner loops can be vectorised.
    for (size_t r = 0; r < rows; ++r) {
        uint16_t* __restrict d = reinterpret_cast<uint16_t*>(dest + r * destPitch);
        const uint16_t* __restrict s = src + r * srcPitch;
        // The keyed test is taken once per row, outside the inner loops, so each inner loop stays
        // branch-free.
        if (keyed) {
            for (size_t i = 0; i < n; ++i) {
                // The blend is computed for every pixel and then dropped for black source pixels,
                // which keeps the loop a plain select. The weight a is at most 256 from the
                // caller.
                const uint16_t blended = PXPixel::BlendNarrow(d[i], s[i], a);
                d[i] = s[i] != 0 ? blended : d[i];
            }
        } else {
            for (size_t i = 0; i < n; ++i) {
                d[i] = PXPixel::BlendNarrow(d[i], s[i], a);
            }
        }
    }
}

// Keyed saturating add of a block of rows: black source pixels keep the destination.
PX_VECTOR_CLONES
void SaturatingAddRows(uint8_t* dest, size_t destPitch, const uint16_t* src, size_t srcPitch, size_t n,
                       size_t rows)
{
    // Used by BlitImageAlpha for keyed blits whose alpha is exactly 0xFFFF.
    for (size_t r = 0; r < rows; ++r) {
        uint16_t* __restrict d = reinterpret_cast<uint16_t*>(dest + r * destPitch);
        const uint16_t* __restrict s = src + r * srcPitch;
        for (size_t i = 0; i < n; ++i) {
            const uint16_t sum = PXPixel::SaturatingAddNarrow(d[i], s[i]);
            d[i] = s[i] != 0 ? sum : d[i];
        }
    }
}

// Mask-weighted blend of a block of rows; black source pixels keep the destination. The
// mask has the image's size, so it steps through its rows like the source.
PX_VECTOR_CLONES
void MaskedRows(uint8_t* dest, size_t destPitch, const uint16_t* src, const uint8_t* mask, size_t srcPitch,
                size_t n, size_t rows)
{
    // The mask pointer steps by srcPitch as well, because MaskFits requires the mask to have the
    // image's width.
    for (size_t r = 0; r < rows; ++r) {
        uint16_t* __restrict d = reinterpret_cast<uint16_t*>(dest + r * destPitch);
        const uint16_t* __restrict s = src + r * srcPitch;
        const uint8_t* __restrict m = mask + r * srcPitch;
        // Blocks the mask leaves out keep the destination and are skipped.
        size_t at = 0, from = 0;
        // Each successful call yields the half-open range [from, at) of columns to blend; the loop
        // stops when it returns false, and columns between ranges are left untouched.
        while (PXPixel::NextWeightedRun(m, n, &at, &from)) {
            for (size_t k = from; k < at; ++k) {
                // The mask byte itself, 0 to 255, is the blend weight.
                const uint16_t blended = PXPixel::BlendNarrow(d[k], s[k], static_cast<int16_t>(m[k]));
                d[k] = s[k] != 0 ? blended : d[k];
            }
        }
    }
}

// Source times colour factors for a block of rows (keyed: black source pixels are skipped).
PX_VECTOR_CLONES
void ModulatedRows(uint8_t* dest, size_t destPitch, const uint16_t* src, size_t srcPitch, size_t n,
                   size_t rows, uint16_t kRed, uint16_t kGreen, uint16_t kBlue, bool keyed)
{
    // The result depends only on the source pixel and the factors. The destination is not blended
    // in, so an unkeyed call overwrites every pixel in the clip.
    for (size_t r = 0; r < rows; ++r) {
        uint16_t* __restrict d = reinterpret_cast<uint16_t*>(dest + r * destPitch);
        const uint16_t* __restrict s = src + r * srcPitch;
        for (size_t i = 0; i < n; ++i) {
            const uint16_t v = PXPixel::ModulateNarrow(s[i], kRed, kGreen, kBlue);
            // When keyed is false, every pixel takes the modulated value, black ones included.
            d[i] = (!keyed || s[i] != 0) ? v : d[i];
        }
    }
}

// Saturating add of the source scaled by i/256 for a block of rows; black is skipped.
PX_VECTOR_CLONES
void AdditiveRows(uint8_t* dest, size_t destPitch, const uint16_t* src, size_t srcPitch, size_t n,
                  size_t rows, uint16_t intensity)
{
    // Every destination pixel in the block is visited; black source pixels just keep their old
    // value.
    for (size_t r = 0; r < rows; ++r) {
        uint16_t* __restrict d = reinterpret_cast<uint16_t*>(dest + r * destPitch);
        const uint16_t* __restrict s = src + r * srcPitch;
        for (size_t i = 0; i < n; ++i) {
            // Each channel of the source is first scaled by the same intensity and then added to
            // the destination with saturation.
            const uint16_t v = PXPixel::SaturatingAddNarrow(
                d[i], PXPixel::ModulateNarrow(s[i], intensity, intensity, intensity));
            d[i] = s[i] != 0 ? v : d[i];
        }
    }
}

}  // namespace

// Computes the frame-space rectangle a blit covers and the image's top-left corner in the frame
// after the origin is subtracted. It returns false when nothing would be drawn; in that case clip
// is not written.
bool PXScreen2D::ImageBlitClip(const PXSurfaceDesc& surface, uint32_t imageW, uint32_t imageH,
                               int32_t originX, int32_t originY, int32_t x, int32_t y, uint32_t srcX,
                               uint32_t srcY, uint32_t w, uint32_t h, PXRect* clip, int64_t* destLeft,
                               int64_t* destTop) const
{
    // A source start at or past the edge has nothing to copy (and would wrap the sizes).
    if (srcX >= imageW || srcY >= imageH) {
        // Returning here also keeps EffectiveSize from computing total - start with start past
        // total.
        return false;
    }
    const int64_t width = EffectiveSize(w, imageW, srcX);
    const int64_t height = EffectiveSize(h, imageH, srcY);
    *destLeft = int64_t{x} - originX;
    *destTop = int64_t{y} - originY;
    // Cut to the frame buffer (64-bit, so far-off positions cannot overflow); the caller
    // then draws the parts of it that lie in the dirty list.
    const int64_t frameW = surface.width;
    // Example: x 10 with originX 4 gives destLeft 6, so the image's first column lands on frame
    // column 6.
    const int64_t frameH = surface.height;
    // Example: destLeft -3 and width 10 on a 320-wide frame give l 0 and r 7.
    const int64_t l = std::max<int64_t>(*destLeft, 0);
    const int64_t r = std::min<int64_t>(*destLeft + width, frameW);
    const int64_t t = std::max<int64_t>(*destTop, 0);
    const int64_t b = std::min<int64_t>(*destTop + height, frameH);
    // Covers images entirely left of, right of, above or below the frame, and zero-sized spans.
    if (r <= l || b <= t) {
        return false;
    }
    *clip = {static_cast<int32_t>(l), static_cast<int32_t>(r), static_cast<int32_t>(t), static_cast<int32_t>(b)};
    // All four edges lie within the frame, so the narrowing casts cannot lose bits.
    return true;
}

// Shared driver for rectangular blits. It locks the screen, optionally marks the whole screen for
// redraw, clips the image to the frame, and calls draw once for each dirty part of that area. The
// result is 0 only when the lock fails; a blit that lands off screen still returns 1.
template <typename Draw>
uint32_t PXScreen2D::ClippedBlit(uint32_t imageW, uint32_t imageH, int32_t originX, int32_t originY,
                                 int32_t x, int32_t y, uint32_t srcX, uint32_t srcY, uint32_t w, uint32_t h,
                                 bool invalidateUntracked, Draw draw)
{
    // The lock object lives until the function returns, so every draw call below works on the same
    // locked surface description.
    ScreenLock lock(*this);
    // A failed lock returns 0 before any pixel is touched or any area is invalidated.
    if (!lock.Ok()) {
        return 0;
    }
    // Only callers that pass true mark the whole screen for redraw when dirty tracking is off.
    if (invalidateUntracked && !m_dirtyTracking) {
        InvalidateWhole();
    }
    PXRect area;
    int64_t destLeft, destTop;
    if (ImageBlitClip(lock.Desc(), imageW, imageH, originX, originY, x, y, srcX, srcY, w, h, &area, &destLeft,
                      &destTop)) {
        // Every part gets the same destLeft and destTop, so each draw call works out its own
        // source offset from its clip rectangle.
        ForEachDirtyPart(area, [&](const PXRect& clip) { draw(lock.Desc(), clip, destLeft, destTop); });
    }
    // Also reached when ImageBlitClip finds nothing to draw.
    return 1;
}

// Forwards an image's size and origin to ClippedBlit. A null image returns 0 before any lock is
// taken, so callers can pass FindImage's result unchecked.
template <typename Draw>
uint32_t PXScreen2D::ImageBlit(const PXImage* image, int32_t x, int32_t y, uint32_t srcX, uint32_t srcY,
                               uint32_t w, uint32_t h, bool invalidateUntracked, Draw draw)
{
    if (image == nullptr) {
        return 0;
    }
    return ClippedBlit(image->width, image->height, image->originX, image->originY, x, y, srcX, srcY, w, h,
                       invalidateUntracked, draw);
}

// Looks the image up by id; an unknown id returns 0.
uint32_t PXScreen2D::Blit(uint32_t id, int32_t x, int32_t y, uint32_t srcX, uint32_t srcY, uint32_t w,
                          uint32_t h, bool keyed)
{
    PXImage* image = FindImage(id);
    return image == nullptr ? 0 : BlitImage(image, x, y, srcX, srcY, w, h, keyed);
}

// Copy blit. Keyed copies go through the vectorised KeyedCopyRows; unkeyed copies use one memcpy
// per row.
uint32_t PXScreen2D::BlitImage(const PXImage* image, int32_t x, int32_t y, uint32_t srcX, uint32_t srcY,
                               uint32_t w, uint32_t h, bool keyed)
{
    return ImageBlit(
        image, x, y, srcX, srcY, w, h, true,
        [&](const PXSurfaceDesc& surface, const PXRect& c, int64_t destLeft, int64_t destTop) {
            // m.srcTop and m.srcLeft give the source pixel under the clip's top-left corner.
            const SourceMap m = MapImage(*image, c, destLeft, destTop, srcX, srcY);
            const size_t n = static_cast<size_t>(c.right - c.left);
            // first points at the source pixel under the clip's top-left corner; each later row is
            // srcPitch pixels further on.
            const uint16_t* first = m.src + static_cast<size_t>(m.srcTop) * m.srcPitch + m.srcLeft;
            if (keyed) {
                // The destination pitch is passed in bytes and the source stride in pixels,
                // matching KeyedCopyRows.
                KeyedCopyRows(reinterpret_cast<uint8_t*>(RowOf(surface, c.top) + c.left), surface.pitch,
                              first, static_cast<ptrdiff_t>(m.srcPitch), n,
                              static_cast<size_t>(c.bottom - c.top));
                return;
            }
            // Unkeyed rows are copied whole; n is in pixels, so the byte count is n times the
            // pixel size.
            for (int32_t row = c.top; row < c.bottom; ++row) {
                std::memcpy(RowOf(surface, row) + c.left,
                            first + static_cast<size_t>(row - c.top) * m.srcPitch, n * sizeof(uint16_t));
            }
        });
}

// Performs a keyed copy pixel by pixel with a branch, through ForEachPixel, for the same result as
// keyed BlitImage.
uint32_t PXScreen2D::BlitImageKeyedReference(const PXImage* image, int32_t x, int32_t y, uint32_t srcX,
                                             uint32_t srcY, uint32_t w, uint32_t h)
{
    // Like BlitImage, this passes true, so the whole screen is marked when dirty tracking is off.
    return ImageBlit(image, x, y, srcX, srcY, w, h, true,
                     [&](const PXSurfaceDesc& surface, const PXRect& c, int64_t destLeft, int64_t destTop) {
                         ForEachPixel(surface, c, MapImage(*image, c, destLeft, destTop, srcX, srcY),
                                      [](uint16_t& d, uint16_t s, size_t) {
                                          if (s != 0) {
                                              d = s;
                                          }
                                      });
                     });
}

// Looks the image up by id; an unknown id returns 0.
uint32_t PXScreen2D::BlitAlpha(uint32_t id, int32_t x, int32_t y, uint32_t srcX, uint32_t srcY, uint32_t w,
                               uint32_t h, uint32_t alpha, bool keyed)
{
    PXImage* image = FindImage(id);
    return image == nullptr ? 0 : BlitImageAlpha(image, x, y, srcX, srcY, w, h, alpha, keyed);
}

// Constant-alpha blit. It passes false for invalidateUntracked, so unlike BlitImage it never marks
// the whole screen itself.
uint32_t PXScreen2D::BlitImageAlpha(const PXImage* image, int32_t x, int32_t y, uint32_t srcX, uint32_t srcY,
                                    uint32_t w, uint32_t h, uint32_t alpha, bool keyed)
{
    return ImageBlit(
        image, x, y, srcX, srcY, w, h, false,
        [&](const PXSurfaceDesc& surface, const PXRect& c, int64_t destLeft, int64_t destTop) {
            const SourceMap m = MapImage(*image, c, destLeft, destTop, srcX, srcY);
            // Alpha is clamped to 256. For example, 300 becomes 256, and 0xFFFF also becomes 256
            // for the unkeyed blend.
            const int32_t a = alpha < 256 ? static_cast<int32_t>(alpha) : 256;
            uint8_t* dest = reinterpret_cast<uint8_t*>(RowOf(surface, c.top) + c.left);
            const uint16_t* from = m.src + static_cast<size_t>(m.srcTop) * m.srcPitch + m.srcLeft;
            const size_t n = static_cast<size_t>(c.right - c.left);
            const size_t rows = static_cast<size_t>(c.bottom - c.top);
            // Only the exact value 0xFFFF combined with keyed switches from blending to a
            // saturating add; an unkeyed 0xFFFF is a full-weight blend.
            if (alpha != 0xFFFF || !keyed) {
                // a is at most 256, so it fits in int16_t.
                AlphaRows(dest, surface.pitch, from, m.srcPitch, n, rows, static_cast<int16_t>(a), keyed);
            } else {
                SaturatingAddRows(dest, surface.pitch, from, m.srcPitch, n, rows);
            }
        });
}

// Per-pixel form of BlitImageAlpha that uses Blend and SaturatingAdd instead of the narrow row
// versions, with the same three cases.
uint32_t PXScreen2D::BlitImageAlphaReference(const PXImage* image, int32_t x, int32_t y, uint32_t srcX,
                                             uint32_t srcY, uint32_t w, uint32_t h, uint32_t alpha,
                                             bool keyed)
{
    return ImageBlit(image, x, y, srcX, srcY, w, h, false,
                     [&](const PXSurfaceDesc& surface, const PXRect& c, int64_t destLeft, int64_t destTop) {
                         const SourceMap m = MapImage(*image, c, destLeft, destTop, srcX, srcY);
                         // Clamped as in BlitImageAlpha.
                         const int32_t a = alpha < 256 ? static_cast<int32_t>(alpha) : 256;
                         if (!keyed) {
                             ForEachPixel(surface, c, m, [a](uint16_t& d, uint16_t s, size_t) {
                                 d = PXPixel::Blend(d, s, a);
                             });
                         } else if (alpha == 0xFFFF) {
                             ForEachPixel(surface, c, m, [](uint16_t& d, uint16_t s, size_t) {
                                 if (s != 0) {
                                     d = PXPixel::SaturatingAdd(d, s);
                                 }
                             });
                         } else {
                             // Keyed with any other alpha: black pixels are skipped and the others
                             // are blended at the clamped weight.
                             ForEachPixel(surface, c, m, [a](uint16_t& d, uint16_t s, size_t) {
                                 if (s != 0) {
                                     d = PXPixel::Blend(d, s, a);
                                 }
                             });
                         }
                     });
}

// Looks the image up by id; an unknown id returns 0.
uint32_t PXScreen2D::BlitModulated(uint32_t id, int32_t x, int32_t y, uint32_t srcX, uint32_t srcY,
                                   uint32_t w, uint32_t h, bool keyed, const PXColor& color)
{
    PXImage* image = FindImage(id);
    return image == nullptr ? 0 : BlitImageModulated(image, x, y, srcX, srcY, w, h, keyed, color);
}

// Writes the source scaled channel-wise by the colour's factors; the destination is only kept
// where keyed skips black pixels.
uint32_t PXScreen2D::BlitImageModulated(const PXImage* image, int32_t x, int32_t y, uint32_t srcX,
                                        uint32_t srcY, uint32_t w, uint32_t h, bool keyed,
                                        const PXColor& color)
{
    return ImageBlit(
        image, x, y, srcX, srcY, w, h, true,
        [&](const PXSurfaceDesc& surface, const PXRect& c, int64_t destLeft, int64_t destTop) {
            // Factors are recomputed for each dirty part, since they are taken inside the draw
            // callback.
            const Factors k = FactorsOf(color);
            const SourceMap m = MapImage(*image, c, destLeft, destTop, srcX, srcY);
            // The factors are narrowed to 16 bits for ModulatedRows.
            ModulatedRows(reinterpret_cast<uint8_t*>(RowOf(surface, c.top) + c.left), surface.pitch,
                          m.src + static_cast<size_t>(m.srcTop) * m.srcPitch + m.srcLeft, m.srcPitch,
                          static_cast<size_t>(c.right - c.left), static_cast<size_t>(c.bottom - c.top),
                          static_cast<uint16_t>(k.red), static_cast<uint16_t>(k.green),
                          static_cast<uint16_t>(k.blue), keyed);
        });
}

// Per-pixel form of BlitImageModulated that uses Modulate instead of ModulateNarrow.
uint32_t PXScreen2D::BlitImageModulatedReference(const PXImage* image, int32_t x, int32_t y, uint32_t srcX,
                                                 uint32_t srcY, uint32_t w, uint32_t h, bool keyed,
                                                 const PXColor& color)
{
    return ImageBlit(image, x, y, srcX, srcY, w, h, true,
                     [&](const PXSurfaceDesc& surface, const PXRect& c, int64_t destLeft, int64_t destTop) {
                         const Factors k = FactorsOf(color);
                         ForEachPixel(surface, c, MapImage(*image, c, destLeft, destTop, srcX, srcY),
                                      [k, keyed](uint16_t& d, uint16_t s, size_t) {
                                          if (!keyed || s != 0) {
                                              d = PXPixel::Modulate(s, k.red, k.green, k.blue);
                                          }
                                      });
                     });
}

// Looks the image up by id; an unknown id returns 0.
uint32_t PXScreen2D::BlitFlipped(uint32_t id, int32_t x, int32_t y, uint32_t srcX, uint32_t srcY, uint32_t w,
                                 uint32_t h, bool keyed)
{
    PXImage* image = FindImage(id);
    return image == nullptr ? 0 : BlitImageFlipped(image, x, y, srcX, srcY, w, h, keyed);
}

// Vertically flipped copy: the first drawn row reads near the image's bottom and each later row
// reads one row higher. Columns are not mirrored.
uint32_t PXScreen2D::BlitImageFlipped(const PXImage* image, int32_t x, int32_t y, uint32_t srcX,
                                      uint32_t srcY, uint32_t w, uint32_t h, bool keyed)
{
    return ImageBlit(
        image, x, y, srcX, srcY, w, h, false,
        [&](const PXSurfaceDesc& surface, const PXRect& c, int64_t destLeft, int64_t destTop) {
            // Destination row Y reads source row height - 1 - srcY - (Y - dest.top).
            const int64_t firstRow = int64_t{image->height} - 1 - srcY - (c.top - destTop);
            // The image width serves as the pitch in pixels. The column offset is worked out
            // exactly as in MapImage.
            const uint16_t* first = image->pixels.data() + static_cast<size_t>(firstRow) * image->width +
                                    static_cast<size_t>(int64_t{srcX} + (c.left - destLeft));
            const size_t n = static_cast<size_t>(c.right - c.left);
            if (keyed) {
                // A negative stride of one image width makes KeyedCopyRows read the rows upward.
                KeyedCopyRows(reinterpret_cast<uint8_t*>(RowOf(surface, c.top) + c.left), surface.pitch,
                              first, -static_cast<ptrdiff_t>(image->width), n,
                              static_cast<size_t>(c.bottom - c.top));
                return;
            }
            for (int32_t row = c.top; row < c.bottom; ++row) {
                // Each later frame row reads one image row earlier.
                std::memcpy(RowOf(surface, row) + c.left,
                            first - static_cast<ptrdiff_t>(row - c.top) * image->width, n * sizeof(uint16_t));
            }
        });
}

// Looks the image up by id; an unknown id returns 0.
uint32_t PXScreen2D::BlitScaled(uint32_t id, int32_t x, int32_t y, uint32_t dstW, uint32_t dstH,
                                uint32_t srcX, uint32_t srcY, uint32_t srcW, uint32_t srcH, bool keyed)
{
    PXImage* image = FindImage(id);
    return image == nullptr ? 0 : BlitImageScaled(image, x, y, dstW, dstH, srcX, srcY, srcW, srcH, keyed);
}

namespace {

// Size of a source span of a stretched blit: to the edge for PXToEdge, else cut at the
// edge; a span that starts past the edge is empty (or, to the edge, the whole side).
uint32_t ScaledSpan(uint32_t requested, uint32_t total, uint32_t start)
{
    // For PXToEdge, a start past the edge gives the whole side rather than an empty span.
    if (requested == PXToEdge) {
        return start > total ? total : total - start;
    }
    // Example: total 100, start 80 and a request of 50 give 20; a start of 120 gives 0.
    return start > total ? 0u : std::min(requested, total - start);
}

// The part of the rectangle at (x, y), w by h, on the surface.
PXRect ClipToSurface(const PXSurfaceDesc& surface, int32_t x, int32_t y, uint32_t w, uint32_t h)
{
    // The frame as a rectangle with the left, right, top, bottom field order used throughout.
    const PXRect screen = {0, static_cast<int32_t>(surface.width), 0, static_cast<int32_t>(surface.height)};
    // The sum is formed in 64 bits so that a large x plus w cannot overflow before it is cut to
    // the frame.
    const int64_t r = std::min<int64_t>(int64_t{x} + w, screen.right);
    const int64_t b = std::min<int64_t>(int64_t{y} + h, screen.bottom);
    // Example: x -10 and w 30 on a wide frame give left 0 and right 20.
    return {std::max(x, 0), static_cast<int32_t>(std::max<int64_t>(r, 0)), std::max(y, 0),
            static_cast<int32_t>(std::max<int64_t>(b, 0))};
}

// A stretched blit's source: the image's (srcX, srcY) goes to frame pixel (x, y), and each
// frame pixel steps stepX, stepY source pixels on.
struct ScaledSource {
    // Image that is read; BlitImageScaled has already checked it is not null.
    const PXImage* image;
    // Frame column of the unclipped destination's left edge.
    int32_t x;
    // Frame row of the unclipped destination's top edge.
    int32_t y;
    // Source column added to the frame offset before scaling.
    uint32_t srcX;
    // Source row added to the frame offset before scaling.
    uint32_t srcY;
    // Source pixels advanced per frame column.
    float stepX;
    // Source pixels advanced per frame row.
    float stepY;
    // When set, black source pixels leave the destination unchanged.
    bool keyed;
};

// Copies the stretched source into clip rectangle c, nearest pixel (keyed: not black ones).
inline void ScaledCopy(const PXSurfaceDesc& surface, const PXRect& c, const ScaledSource& source)
{
    const PXImage* image = source.image;
    const float stepX = source.stepX;
    const float stepY = source.stepY;
    const bool keyed = source.keyed;
    // Starting row position, (c.top - y + srcY) * stepY. Example: with c.top equal to y, srcY 0
    // and stepY 0.5, rows read source rows 0, 0, 1, 1 and so on.
    float fy = static_cast<float>(int64_t{c.top} - source.y + source.srcY) * stepY;
    // Each row restarts at this column position, so accumulated float error does not carry from
    // one row to the next.
    const float fx0 = static_cast<float>(int64_t{c.left} - source.x + source.srcX) * stepX;
    for (int32_t row = c.top; row < c.bottom; ++row, fy += stepY) {
        // Positions past the image (a scaled source offset can reach them) are not drawn.
        const double sy = std::trunc(static_cast<double>(fy));
        if (sy >= image->height) {
            continue;
        }
        // Row start in the image array, with the image width as pitch.
        const uint16_t* src = image->pixels.data() + static_cast<size_t>(sy) * image->width;
        uint16_t* d = RowOf(surface, row);
        float fx = fx0;
        for (int32_t col = c.left; col < c.right; ++col, fx += stepX) {
            // Truncates the column position and keeps it below 65536; columns past the image width
            // are skipped just below.
            const uint32_t sx = static_cast<uint32_t>(static_cast<double>(fx)) % 65536u;
            if (sx >= image->width) {
                continue;
            }
            // The source pixel is written as-is, with no blending.
            const uint16_t s = src[sx];
            if (!keyed || s != 0) {
                d[col] = s;
            }
        }
    }
}

}  // namespace

// Stretched blit with nearest-pixel sampling. When the source and destination sizes match, it
// hands off to BlitImage instead. The result is 0 for a null image or a failed lock, and 1
// otherwise, including when nothing lands on screen.
uint32_t PXScreen2D::BlitImageScaled(const PXImage* image, int32_t x, int32_t y, uint32_t dstW, uint32_t dstH,
                                     uint32_t srcX, uint32_t srcY, uint32_t srcW, uint32_t srcH, bool keyed)
{
    if (image == nullptr) {
        return 0;
    }
    // The lock is held in an optional so that it can be released before BlitImage, which takes its
    // own lock through ClippedBlit.
    std::optional<ScreenLock> lock(std::in_place, *this);
    if (!lock->Ok()) {
        return 0;
    }
    // From here on, srcW and srcH are the effective spans, not the requested ones.
    srcW = ScaledSpan(srcW, image->width, srcX);
    srcH = ScaledSpan(srcH, image->height, srcY);
    // Only an exact one-to-one match takes the unscaled path, which also applies its own clipping
    // and keying.
    if (srcW == dstW && srcH == dstH) {
        lock.reset();
        return BlitImage(image, x, y, srcX, srcY, srcW, srcH, keyed);
    }
    // The whole screen is marked when dirty tracking is off, as BlitImage does.
    if (!m_dirtyTracking) {
        InvalidateWhole();
    }
    const PXSurfaceDesc& surface = lock->Desc();
    const PXRect dest = ClipToSurface(surface, x, y, dstW, dstH);
    // An off-screen destination still counts as success.
    if (dest.IsEmpty()) {
        return 1;
    }
    // Example: srcW 64 stretched to dstW 128 gives stepX 0.5, so each source column is drawn
    // twice.
    const float stepX = static_cast<float>(srcW) / static_cast<float>(dstW);
    const float stepY = static_cast<float>(srcH) / static_cast<float>(dstH);
    const ScaledSource source = {image, x, y, srcX, srcY, stepX, stepY, keyed};
    // Each dirty part of the clipped destination is filled independently from the same
    // ScaledSource.
    ForEachDirtyPart(dest, [&](const PXRect& c) { ScaledCopy(surface, c, source); });
    return 1;
}

// Adds a fixed colour to every source pixel. The result replaces the destination, and keyed skips
// black source pixels. FindImage's result goes straight to ImageBlit, which returns 0 for a null
// image.
uint32_t PXScreen2D::BlitColorAdd(uint32_t id, int32_t x, int32_t y, uint32_t srcX, uint32_t srcY, uint32_t w,
                                  uint32_t h, bool keyed, const PXColor& color)
{
    PXImage* image = FindImage(id);
    return ImageBlit(
        image, x, y, srcX, srcY, w, h, true,
        [&](const PXSurfaceDesc& surface, const PXRect& c, int64_t destLeft, int64_t destTop) {
            const Factors k = FactorsOf(color);
            // The colour factors are packed into one pixel of the screen's current format so they
            // can be added to source pixels directly.
            const uint16_t t = static_cast<uint16_t>(PackPixel(m_pixelFormat, k.red, k.green, k.blue));
            ForEachPixel(surface, c, MapImage(*image, c, destLeft, destTop, srcX, srcY),
                         [t, keyed](uint16_t& d, uint16_t s, size_t) {
                             if (!keyed || s != 0) {
                                 // The destination's old value is not used; only the source and
                                 // the tint make up the result.
                                 d = PXPixel::WrappingAdd(s, t);
                             }
                         });
        });
}

// Copies from a caller-supplied bitmap with no origin. The bitmap width serves as the row pitch in
// pixels. Only 16-bit bitmaps with data are drawn; anything else returns 0.
uint32_t PXScreen2D::BlitRaw(const PXBitmapDesc& bitmap, int32_t x, int32_t y, uint32_t srcX, uint32_t srcY,
                             uint32_t w, uint32_t h, bool keyed)
{
    if (bitmap.bitsPerPixel != 16 || !bitmap.data) {
        return 0;
    }
    return ClippedBlit(bitmap.width, bitmap.height, 0, 0, x, y, srcX, srcY, w, h, false,
                       [&](const PXSurfaceDesc& surface, const PXRect& c, int64_t destLeft, int64_t destTop) {
                           const size_t n = static_cast<size_t>(c.right - c.left);
                           for (int32_t row = c.top; row < c.bottom; ++row) {
                               // Source row for this frame row, counted from the unclipped
                               // destination top.
                               const size_t sy = static_cast<size_t>(int64_t{srcY} + (row - destTop));
                               const size_t sx = static_cast<size_t>(int64_t{srcX} + (c.left - destLeft));
                               // Byte offset into the bitmap, two bytes per pixel.
                               const uint8_t* s = bitmap.data.get() + (sy * bitmap.width + sx) * 2;
                               uint16_t* d = RowOf(surface, row) + c.left;
                               if (!keyed) {
                                   // Unkeyed rows are copied whole, n pixels of two bytes each.
                                   std::memcpy(d, s, n * 2);
                                   continue;
                               }
                               for (size_t i = 0; i < n; ++i) {
                                   uint16_t p;
                                   // Each pixel is read through memcpy because the bitmap is
                                   // addressed as bytes and a pixel may not be aligned for a
                                   // uint16_t read.
                                   std::memcpy(&p, s + i * 2, 2);
                                   if (p != 0) {
                                       d[i] = p;
                                   }
                               }
                           }
                       });
}

// Adds the source, scaled by intensity/256, to the destination with saturation, skipping black
// source pixels. A null image returns 0 through ImageBlit.
uint32_t PXScreen2D::BlitAdditive(uint32_t id, int32_t x, int32_t y, uint32_t srcX, uint32_t srcY, uint32_t w,
                                  uint32_t h, uint32_t intensity)
{
    PXImage* image = FindImage(id);
    return ImageBlit(
        image, x, y, srcX, srcY, w, h, false,
        [&](const PXSurfaceDesc& surface, const PXRect& c, int64_t destLeft, int64_t destTop) {
            // Example: an intensity of 300 is clamped to 256, and 128 adds half of each source
            // channel.
            const uint32_t i = std::min(intensity, 256u);
            const SourceMap m = MapImage(*image, c, destLeft, destTop, srcX, srcY);
            AdditiveRows(reinterpret_cast<uint8_t*>(RowOf(surface, c.top) + c.left), surface.pitch,
                         m.src + static_cast<size_t>(m.srcTop) * m.srcPitch + m.srcLeft, m.srcPitch,
                         static_cast<size_t>(c.right - c.left), static_cast<size_t>(c.bottom - c.top),
                         static_cast<uint16_t>(i));
        });
}

// Per-pixel form of BlitAdditive that uses SaturatingAdd and Modulate.
uint32_t PXScreen2D::BlitAdditiveReference(uint32_t id, int32_t x, int32_t y, uint32_t srcX, uint32_t srcY,
                                           uint32_t w, uint32_t h, uint32_t intensity)
{
    PXImage* image = FindImage(id);
    return ImageBlit(image, x, y, srcX, srcY, w, h, false,
                     [&](const PXSurfaceDesc& surface, const PXRect& c, int64_t destLeft, int64_t destTop) {
                         const uint32_t i = std::min(intensity, 256u);
                         ForEachPixel(surface, c, MapImage(*image, c, destLeft, destTop, srcX, srcY),
                                      [i](uint16_t& d, uint16_t s, size_t) {
                                          if (s != 0) {
                                              d = PXPixel::SaturatingAdd(d, PXPixel::Modulate(s, i, i, i));
                                          }
                                      });
                     });
}

namespace {

bool MaskFits(const PXBitmapDesc& mask, const PXImage& image)
{
    // The mask is read with the image's own pixel indices, so it must hold 8-bit entries and match
    // the image's width and height exactly.
    return mask.bitsPerPixel == 8 && mask.data && mask.width == image.width && mask.height == image.height;
}

}  // namespace

// Shared driver for masked blits. For each non-black source pixel it stores rule(destination,
// source, mask byte), reading the mask at the source pixel's index.
template <typename Rule>
uint32_t PXScreen2D::MaskedBlit(uint32_t id, int32_t x, int32_t y, uint32_t srcX, uint32_t srcY, uint32_t w,
                                uint32_t h, const PXBitmapDesc& mask, Rule rule)
{
    PXImage* image = FindImage(id);
    // A null image skips the mask check and reaches ImageBlit, which returns 0.
    if (image != nullptr && !MaskFits(mask, *image)) {
        return 0;
    }
    return ImageBlit(image, x, y, srcX, srcY, w, h, false,
                     [&](const PXSurfaceDesc& surface, const PXRect& c, int64_t destLeft, int64_t destTop) {
                         // The mask has the image's size, so a source index is also the mask index.
                         const uint8_t* maskData = mask.data.get();
                         // The mask pointer is read once per dirty part and captured by value in
                         // the pixel callback.
                         ForEachPixel(surface, c, MapImage(*image, c, destLeft, destTop, srcX, srcY),
                                      [&rule, maskData](uint16_t& d, uint16_t s, size_t at) {
                                          if (s != 0) {
                                              // Black source pixels are skipped before the rule is
                                              // called, so no rule sees them.
                                              d = rule(d, s, maskData[at]);
                                          }
                                      });
                     });
}

// Mask-weighted blend done row-wise through MaskedRows, with the same fit check as MaskedBlit.
uint32_t PXScreen2D::BlitMasked(uint32_t id, int32_t x, int32_t y, uint32_t srcX, uint32_t srcY, uint32_t w,
                                uint32_t h, const PXBitmapDesc& mask)
{
    PXImage* image = FindImage(id);
    if (image != nullptr && !MaskFits(mask, *image)) {
        return 0;
    }
    return ImageBlit(
        image, x, y, srcX, srcY, w, h, false,
        [&](const PXSurfaceDesc& surface, const PXRect& c, int64_t destLeft, int64_t destTop) {
            const SourceMap m = MapImage(*image, c, destLeft, destTop, srcX, srcY);
            // One index serves both the image and the mask, which is valid only because MaskFits
            // matched their sizes.
            const size_t at = static_cast<size_t>(m.srcTop) * m.srcPitch + static_cast<size_t>(m.srcLeft);
            MaskedRows(reinterpret_cast<uint8_t*>(RowOf(surface, c.top) + c.left), surface.pitch, m.src + at,
                       mask.data.get() + at, m.srcPitch, static_cast<size_t>(c.right - c.left),
                       static_cast<size_t>(c.bottom - c.top));
        });
}

// Per-pixel form of BlitMasked: the mask byte is used directly as the blend weight.
uint32_t PXScreen2D::BlitMaskedReference(uint32_t id, int32_t x, int32_t y, uint32_t srcX, uint32_t srcY,
                                         uint32_t w, uint32_t h, const PXBitmapDesc& mask)
{
    return MaskedBlit(id, x, y, srcX, srcY, w, h, mask,
                      [](uint16_t d, uint16_t s, uint8_t m) { return PXPixel::Blend(d, s, m); });
}

uint32_t PXScreen2D::BlitMaskedAlpha(uint32_t id, int32_t x, int32_t y, uint32_t srcX, uint32_t srcY,
                                     uint32_t w, uint32_t h, const PXBitmapDesc& mask, uint32_t alpha)
{
    // Alpha is clamped to 255 so that the product with a mask byte stays within 16 bits.
    const int32_t a = alpha < 255 ? static_cast<int32_t>(alpha) : 255;
    // Example: mask 255 with alpha 255 gives (65025 >> 8) = 254, and mask 128 with alpha 128 gives
    // 64.
    return MaskedBlit(id, x, y, srcX, srcY, w, h, mask,
                      [a](uint16_t d, uint16_t s, uint8_t m) { return PXPixel::Blend(d, s, (m * a) >> 8); });
}

uint32_t PXScreen2D::BlitMaskedModulated(uint32_t id, int32_t x, int32_t y, uint32_t srcX, uint32_t srcY,
                                         uint32_t w, uint32_t h, const PXBitmapDesc& mask,
                                         const PXColor& color)
{
    // Factors are computed once per call and captured in the rule.
    const Factors k = FactorsOf(color);
    return MaskedBlit(id, x, y, srcX, srcY, w, h, mask, [k](uint16_t d, uint16_t s, uint8_t m) {
        // The source is modulated by the colour first, and the result is blended at the mask
        // weight.
        return PXPixel::Blend(d, PXPixel::Modulate(s, k.red, k.green, k.blue), m);
    });
}

uint32_t PXScreen2D::BlitMaskedColorAdd(uint32_t id, int32_t x, int32_t y, uint32_t srcX, uint32_t srcY,
                                        uint32_t w, uint32_t h, const PXBitmapDesc& mask,
                                        const PXColor& color)
{
    const Factors k = FactorsOf(color);
    // The tint is packed once per call in the screen's current pixel format.
    const uint16_t t = static_cast<uint16_t>(PackPixel(m_pixelFormat, k.red, k.green, k.blue));
    return MaskedBlit(id, x, y, srcX, srcY, w, h, mask, [t](uint16_t d, uint16_t s, uint8_t m) {
        // The source plus tint wraps rather than saturating, and the result is blended at the mask
        // weight.
        return PXPixel::Blend(d, PXPixel::WrappingAdd(s, t), m);
    });
}
