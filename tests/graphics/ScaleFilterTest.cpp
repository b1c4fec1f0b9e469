// The sharp and smooth enlargement: the vectorised rows equal the per-pixel reference, a
// dirty rectangle's grown area leaves no seam, and sharp stays a whole-factor enlargement
// inside every frame pixel.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/graphics/PXScaleFilter.h"

namespace {

constexpr int32_t FrameW = 640, FrameH = 480;
// A padded pitch, so that rows are not assumed to touch.
constexpr size_t FramePitch = FrameW * 2 + 8;

// Row y begins FramePitch bytes in and pixel x sits 2·x bytes into it. memcpy reads and writes the
// 16-bit value from a byte buffer without relying on its alignment.
struct Frame {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(FramePitch * FrameH, 0);
    void Set(int32_t x, int32_t y, uint16_t p) { std::memcpy(&bytes[y * FramePitch + 2 * x], &p, 2); }
    uint16_t Get(int32_t x, int32_t y) const
    {
        uint16_t p = 0;
        std::memcpy(&p, &bytes[y * FramePitch + 2 * x], 2);
        return p;
    }
};

// Pixels are random 15-bit values, and the same seed always gives the same frame.
Frame Noise(uint32_t seed)
{
    Frame f;
    std::mt19937 random(seed);
    for (int32_t y = 0; y < FrameH; ++y)
        for (int32_t x = 0; x < FrameW; ++x)
            f.Set(x, y, static_cast<uint16_t>(random() & 0x7FFF));
    return f;
}

// A view's pixels, with a padded pitch; `Untouched` where nothing was written.
struct View {
    // Every pixel starts as Untouched, so comparing whole pixel vectors also checks that two
    // renders leave the same pixels outside the area, and the padding, unwritten.
    static constexpr uint32_t Untouched = 0xDEADBEEF;
    int32_t width, height, pitchPixels;
    std::vector<uint32_t> pixels;
    // Each row has three spare pixels (pitch w + 3), so a renderer that writes rows as if they
    // were packed together shows up in the comparison.
    View(int32_t w, int32_t h)
        : width(w), height(h), pitchPixels(w + 3), pixels(static_cast<size_t>(w + 3) * h, Untouched)
    {
    }
    uint8_t* Data() { return reinterpret_cast<uint8_t*>(pixels.data()); }
    size_t Pitch() const { return static_cast<size_t>(pitchPixels) * 4; }
    uint32_t At(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * pitchPixels + x]; }
};

struct LayoutCase {
    PXScaleMode mode;
    int32_t width, height;
};

// The sizes cover both modes at common resolutions, a view smaller than the 640×480 frame, the
// Pixel mode, and 1280×960, which is exactly twice the frame.
const LayoutCase Layouts[] = {
    {PXScaleMode::Sharp, 1920, 1080},  {PXScaleMode::Smooth, 1920, 1080}, {PXScaleMode::Sharp, 2560, 1440},
    {PXScaleMode::Sharp, 3840, 2160},  {PXScaleMode::Smooth, 3840, 2160}, {PXScaleMode::Sharp, 1366, 768},
    {PXScaleMode::Smooth, 800, 600},   {PXScaleMode::Sharp, 500, 333},    // smaller than the frame
    {PXScaleMode::Pixel, 1920, 1080},  {PXScaleMode::Sharp, 1280, 960},   // whole squares
};

PXScaleLayout LayoutOf(const LayoutCase& c)
{
    // Every layout is computed for the same 640×480 frame, with LargestFactor as the last
    // argument.
    return PXScaleLayout::Compute(c.mode, c.width, c.height, FrameW, FrameH, PXScaleLayout::LargestFactor);
}

std::string Name(const LayoutCase& c)
{
    return std::string(PXScaleModeName(c.mode)) + " " + std::to_string(c.width) + " x " + std::to_string(c.height);
}

TEST(ScaleFilter, VectorisedRowsEqualTheReferenceOnWholeViewsAndOddAreas)
{
    const Frame frame = Noise(7);
    for (const LayoutCase& c : Layouts) {
        SCOPED_TRACE(Name(c));
        PXScaleFilter filter;
        filter.Prepare(LayoutOf(c));
        const PXRect& v = filter.Layout().view;
        const int32_t w = v.right - v.left, h = v.bottom - v.top;
        // The areas are the whole view, one pixel in the bottom row at x = 1, a 37-wide strip at
        // the right edge over rows 5–70, and one 129-wide row at mid-height. All but the first
        // have odd widths.
        const PXRect areas[] = {{0, w, 0, h}, {1, 2, h - 1, h}, {w - 37, w, 5, 71}, {w / 3, w / 3 + 129, h / 2, h / 2 + 1}};
        for (const PXRect& area : areas) {
            View fast(w, h), reference(w, h);
            filter.Render(frame.bytes.data(), FramePitch, area, fast.Data(), fast.Pitch());
            filter.RenderReference(frame.bytes.data(), FramePitch, area, reference.Data(), reference.Pitch());
            ASSERT_EQ(fast.pixels, reference.pixels) << "area " << area.left << "," << area.top;
        }
    }
}

TEST(ScaleFilter, RedrawingOnlyTheGrownAreaOfAChangeLeavesNoSeam)
{
    const Frame before = Noise(1);
    const PXRect changes[] = {{0, 1, 0, 1}, {639, 640, 479, 480}, {100, 101, 200, 201}, {33, 290, 17, 18}, {5, 640, 0, 480}};
    for (const LayoutCase& c : Layouts) {
        SCOPED_TRACE(Name(c));
        PXScaleFilter filter;
        filter.Prepare(LayoutOf(c));
        const PXRect& v = filter.Layout().view;
        const int32_t w = v.right - v.left, h = v.bottom - v.top;
        for (const PXRect& change : changes) {
            Frame after = before;
            for (int32_t y = change.top; y < change.bottom; ++y)
                for (int32_t x = change.left; x < change.right; ++x)
                    after.Set(x, y, static_cast<uint16_t>(before.Get(x, y) ^ 0x5AD6));
            View kept(w, h), whole(w, h);
            filter.Render(before.bytes.data(), FramePitch, {0, w, 0, h}, kept.Data(), kept.Pitch());
            // ViewArea must cover every view pixel that reads a changed frame pixel, including
            // neighbours that blend across its edge. It must also stay inside the view, which the
            // next two asserts check.
            const PXRect area = filter.ViewArea(change);
            ASSERT_FALSE(area.IsEmpty());
            ASSERT_TRUE(area.left >= 0 && area.right <= w && area.top >= 0 && area.bottom <= h);
            filter.Render(after.bytes.data(), FramePitch, area, kept.Data(), kept.Pitch());
            filter.Render(after.bytes.data(), FramePitch, {0, w, 0, h}, whole.Data(), whole.Pitch());
            // Redrawing only that area over the old picture must give exactly the full render of
            // the new frame, or a seam would be left.
            ASSERT_EQ(kept.pixels, whole.pixels) << "change at " << change.left << "," << change.top;
        }
    }
}

TEST(ScaleFilter, SharpFiltersOnlyAtFramePixelEdges)
{
    // 1920 x 1080: factor 2, then 1280 -> 1440. A column of weight 0 shows its frame
    // pixel's colour exactly.
    PXScaleFilter filter;
    filter.Prepare(LayoutOf({PXScaleMode::Sharp, 1920, 1080}));
    ASSERT_EQ(filter.Layout().factor, 2);
    // For each view column, first is the frame column it starts from and weight is its blend
    // toward the next; weight 0 means the frame colour is used unmixed.
    const auto& columns = filter.Columns();
    std::vector<int32_t> plainColumns(FrameW, 0);
    for (size_t i = 0; i < columns.first.size(); ++i) {
        if (columns.weight[i] == 0)
            ++plainColumns[static_cast<size_t>(columns.first[i])];
        if (i > 0) {
            ASSERT_GE(columns.first[i], columns.first[i - 1]);
            // Consecutive view columns advance by at most one frame column, so no frame column is
            // skipped.
            ASSERT_LE(columns.first[i], columns.first[i - 1] + 1);
        }
    }
    // Every frame pixel keeps a core of its own colour, one or two columns wide.
    for (int32_t x = 0; x < FrameW; ++x) {
        ASSERT_GE(plainColumns[static_cast<size_t>(x)], 1) << x;
        ASSERT_LE(plainColumns[static_cast<size_t>(x)], 2) << x;
    }
    // Smooth blends almost everywhere.
    PXScaleFilter smooth;
    smooth.Prepare(LayoutOf({PXScaleMode::Smooth, 1920, 1080}));
    int32_t smoothPlain = 0;
    for (uint8_t weight : smooth.Columns().weight)
        smoothPlain += weight == 0 ? 1 : 0;
    // Fewer than 100 of the 1440 smooth columns are unblended.
    EXPECT_LT(smoothPlain, 100);
}

}  // namespace
