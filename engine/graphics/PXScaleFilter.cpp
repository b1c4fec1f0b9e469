// The filtered enlargement: weights per view column and row, a row filter and a row blend
// the compiler vectorises, and the per-pixel reference they must equal.
#include "engine/graphics/PXScaleFilter.h"

#include <algorithm>
#include <cstring>

#include "engine/graphics/PXPixelMath.h"

namespace {

constexpr int32_t WeightBits = 7;
constexpr int64_t FixedOne = int64_t{1} << 16;

// The weights of one axis: `size` frame pixels enlarged `factor` times, then stretched to
// `viewSize` pixels. Positions are 16.16 fixed point in enlarged pixels, the first view
// pixel's centre rounded and the step truncated exactly as the window system's bilinear
// stretch did, so that the picture is the one players saw; weights keep its 7 bits.
void BuildAxis(int32_t size, int32_t factor, int32_t viewSize, PXScaleFilter::Axis* axis)
{
    axis->first.assign(static_cast<size_t>(std::max(viewSize, 0)), 0);
    axis->weight.assign(axis->first.size(), 0);
    if (size < 1 || factor < 1 || viewSize < 1) {
        return;
    }
    const int64_t enlarged = static_cast<int64_t>(size) * factor;
    const int64_t step = (enlarged << 16) / viewSize;
    int64_t position = ((step * (FixedOne / 2) + FixedOne / 2) >> 16) - FixedOne / 2;
    for (int32_t i = 0; i < viewSize; ++i, position += step) {
        int64_t texel = 0;
        int32_t fraction = 0;
        if (position >= 0) {
            texel = position >> 16;
            fraction = static_cast<int32_t>((position >> (16 - WeightBits)) & (PXScaleFilter::WeightOne - 1));
            if (texel > enlarged - 2) {
                texel = enlarged - 1;
                fraction = 0;
            }
        }
        // Between two enlarged pixels of the same frame pixel the blend changes nothing.
        const auto first = static_cast<int32_t>(texel / factor);
        const bool edge = (texel + 1) / factor != first;
        axis->first[static_cast<size_t>(i)] = first;
        axis->weight[static_cast<size_t>(i)] = static_cast<uint8_t>(edge ? fraction : 0);
    }
}

inline uint32_t Channel(uint32_t xrgb, int shift)
{
    return (xrgb >> shift) & 255u;
}

// A 5-bit channel widened to 8 bits, (c << 3) | (c >> 2) for c < 32.
inline uint32_t Widen(uint32_t c)
{
    return (c * 33u) >> 2;
}

// Filters along a row of 16-bit 5-5-5 pixels into red, green and blue planes of 15-bit
// sums. A column's two pixels are one 32-bit load (the processor has no cheap gather), and
// `source` holds one pixel more than the columns reach.
PX_VECTOR_CLONES
void FilterColumns(const uint16_t* __restrict source, const int32_t* __restrict first,
                   const uint8_t* __restrict weight, int32_t origin, size_t n, uint16_t* __restrict red,
                   uint16_t* __restrict green, uint16_t* __restrict blue)
{
    // p * (128 - w) + q * w written as p * 128 + (q - p) * w: one multiply a channel.
    auto mix = [](int32_t p, int32_t q, int32_t w) { return static_cast<uint16_t>((p << 7) + (q - p) * w); };
    for (size_t i = 0; i < n; ++i) {
        uint32_t pair = 0;
        std::memcpy(&pair, source + (first[i] - origin), 4);
        const auto w = static_cast<int32_t>(weight[i]);
        red[i] = mix(static_cast<int32_t>(Widen((pair >> 10) & 31)), static_cast<int32_t>(Widen((pair >> 26) & 31)), w);
        green[i] = mix(static_cast<int32_t>(Widen((pair >> 5) & 31)), static_cast<int32_t>(Widen((pair >> 21) & 31)), w);
        blue[i] = mix(static_cast<int32_t>(Widen(pair & 31)), static_cast<int32_t>(Widen((pair >> 16) & 31)), w);
    }
}

// A row between two filtered rows: (u * (128 - w) + l * w) >> 14 a channel, written as
// (u * 128 + (l - u) * w) >> 14, one multiply a channel; a row inside one frame row (w = 0)
// only shifts.
PX_VECTOR_CLONES
void BlendPlanes(const uint16_t* __restrict upper, const uint16_t* __restrict lower, int32_t weight, size_t n,
                 uint32_t* __restrict out)
{
    const uint16_t* ur = upper;
    const uint16_t* ug = upper + n;
    const uint16_t* ub = upper + 2 * n;
    if (weight == 0) {
        for (size_t i = 0; i < n; ++i)
            out[i] = (static_cast<uint32_t>(ur[i] >> WeightBits) << 16) |
                     (static_cast<uint32_t>(ug[i] >> WeightBits) << 8) | (ub[i] >> WeightBits);
        return;
    }
    const uint16_t* lr = lower;
    const uint16_t* lg = lower + n;
    const uint16_t* lb = lower + 2 * n;
    auto mix = [weight](int32_t u, int32_t l) {
        return static_cast<uint32_t>(((u << WeightBits) + (l - u) * weight) >> (2 * WeightBits));
    };
    for (size_t i = 0; i < n; ++i)
        out[i] = (mix(ur[i], lr[i]) << 16) | (mix(ug[i], lg[i]) << 8) | mix(ub[i], lb[i]);
}

inline uint32_t FramePixel(const uint8_t* pixels, size_t pitch, int32_t x, int32_t y)
{
    uint16_t p = 0;
    std::memcpy(&p, pixels + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * 2, 2);
    return PXToXRGB(p);
}

}  // namespace

void PXScaleFilter::Axis::Reach(int32_t from, int32_t to, int32_t* begin, int32_t* end) const
{
    const auto n = static_cast<int32_t>(first.size());
    int32_t b = n, e = 0;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t lo = first[static_cast<size_t>(i)];
        const int32_t hi = lo + (weight[static_cast<size_t>(i)] != 0 ? 1 : 0);
        if (lo < to && hi >= from) {
            b = std::min(b, i);
            e = i + 1;
        }
    }
    *begin = b;
    *end = std::max(b, e);
}

void PXScaleFilter::Prepare(const PXScaleLayout& layout)
{
    if (m_prepared && layout == m_layout) {
        return;
    }
    m_layout = layout;
    m_prepared = true;
    const PXRect& v = layout.view;
    BuildAxis(layout.frameWidth, layout.factor, v.right - v.left, &m_columns);
    BuildAxis(layout.frameHeight, layout.factor, v.bottom - v.top, &m_rows);
}

PXRect PXScaleFilter::ViewArea(const PXRect& frameRect) const
{
    PXRect area;
    m_columns.Reach(frameRect.left, frameRect.right, &area.left, &area.right);
    m_rows.Reach(frameRect.top, frameRect.bottom, &area.top, &area.bottom);
    return area.IsEmpty() ? PXRect{} : area;
}

void PXScaleFilter::FilterRow(const uint8_t* pixels, size_t pitch, int32_t row, int32_t begin, int32_t end,
                              uint16_t* planes)
{
    const int32_t from = m_columns.first[static_cast<size_t>(begin)];
    const int32_t to = std::min(m_columns.first[static_cast<size_t>(end - 1)] + 1, m_layout.frameWidth - 1);
    const auto count = static_cast<size_t>(to - from + 1);
    // One more pixel than the row holds there, so that a last column of weight 0 reads
    // something of ours.
    m_source.resize(count + 1);
    std::memcpy(m_source.data(), pixels + static_cast<size_t>(row) * pitch + static_cast<size_t>(from) * 2, count * 2);
    m_source[count] = m_source[count - 1];
    const auto n = static_cast<size_t>(end - begin);
    FilterColumns(m_source.data(), m_columns.first.data() + begin, m_columns.weight.data() + begin, from, n, planes,
                  planes + n, planes + 2 * n);
}

void PXScaleFilter::BlendRows(const uint16_t* upper, const uint16_t* lower, int32_t weight, size_t n, uint32_t* out)
{
    BlendPlanes(upper, lower, weight, n, out);
}

bool PXScaleFilter::RenderSquares(const uint8_t* pixels, size_t pitch, const PXRect& area, uint8_t* view,
                                  size_t viewPitch) const
{
    const int32_t f = m_layout.factor;
    if (!m_layout.IsExact() || area.left % f != 0 || area.right % f != 0 || area.top % f != 0 ||
        area.bottom % f != 0) {
        return false;
    }
    PXEnlargeToXRGB(pixels, pitch, PXRect{area.left / f, area.right / f, area.top / f, area.bottom / f}, f,
                    view + static_cast<size_t>(area.top) * viewPitch + static_cast<size_t>(area.left) * 4, viewPitch);
    return true;
}

void PXScaleFilter::Render(const uint8_t* pixels, size_t pitch, const PXRect& area, uint8_t* view, size_t viewPitch)
{
    if (area.IsEmpty() || !m_prepared || RenderSquares(pixels, pitch, area, view, viewPitch)) {
        return;
    }
    const auto n = static_cast<size_t>(area.right - area.left);
    // Two filtered frame rows are kept: the rows of the view step through the frame's in order.
    int32_t held[2] = {-1, -1};
    for (auto& planes : m_filtered) {
        planes.resize(3 * n);
    }
    auto filtered = [&](int32_t row, int32_t keep) -> const uint16_t* {
        for (int k = 0; k < 2; ++k) {
            if (held[k] == row) {
                return m_filtered[k].data();
            }
        }
        const int k = held[0] == keep ? 1 : 0;
        FilterRow(pixels, pitch, row, area.left, area.right, m_filtered[k].data());
        held[k] = row;
        return m_filtered[k].data();
    };
    const size_t rowBytes = n * 4;
    for (int32_t y = area.top; y < area.bottom; ++y) {
        const int32_t row = m_rows.first[static_cast<size_t>(y)];
        const int32_t weight = m_rows.weight[static_cast<size_t>(y)];
        uint8_t* out = view + static_cast<size_t>(y) * viewPitch + static_cast<size_t>(area.left) * 4;
        // Rows inside one frame row are copies of the one above.
        if (y > area.top && weight == 0 && m_rows.weight[static_cast<size_t>(y - 1)] == 0 &&
            m_rows.first[static_cast<size_t>(y - 1)] == row) {
            std::memcpy(out, out - viewPitch, rowBytes);
            continue;
        }
        const uint16_t* upper = filtered(row, -1);
        const uint16_t* lower = weight != 0 ? filtered(row + 1, row) : upper;
        BlendRows(upper, lower, weight, n, reinterpret_cast<uint32_t*>(out));
    }
}

void PXScaleFilter::RenderReference(const uint8_t* pixels, size_t pitch, const PXRect& area, uint8_t* view,
                                    size_t viewPitch) const
{
    for (int32_t y = area.top; y < area.bottom; ++y) {
        const int32_t fy = m_rows.first[static_cast<size_t>(y)];
        const uint32_t wy = m_rows.weight[static_cast<size_t>(y)];
        const int32_t fy1 = wy != 0 ? fy + 1 : fy;
        for (int32_t x = area.left; x < area.right; ++x) {
            const int32_t fx = m_columns.first[static_cast<size_t>(x)];
            const uint32_t wx = m_columns.weight[static_cast<size_t>(x)];
            const int32_t fx1 = wx != 0 ? fx + 1 : fx;
            const uint32_t a = FramePixel(pixels, pitch, fx, fy), b = FramePixel(pixels, pitch, fx1, fy);
            const uint32_t c = FramePixel(pixels, pitch, fx, fy1), d = FramePixel(pixels, pitch, fx1, fy1);
            uint32_t shown = 0;
            for (int shift : {16, 8, 0}) {
                const uint32_t top = Channel(a, shift) * (WeightOne - wx) + Channel(b, shift) * wx;
                const uint32_t bottom = Channel(c, shift) * (WeightOne - wx) + Channel(d, shift) * wx;
                shown |= ((top * (WeightOne - wy) + bottom * wy) >> (2 * WeightBits)) << shift;
            }
            std::memcpy(view + static_cast<size_t>(y) * viewPitch + static_cast<size_t>(x) * 4, &shown, 4);
        }
    }
}
