// The frame enlarged to a view of any size in 32-bit pixels: the whole-factor nearest
// enlargement of the layout stretched bilinearly the rest of the way ("sharp"; at factor 1
// it is the plain bilinear stretch of "smooth"; a view of exactly the enlarged size takes
// whole squares), written for any part of the view. Every platform screen shows its
// picture through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/graphics/PXScaleLayout.h"

class PXScaleFilter {
public:
    // Weights in 1/128ths: the stretch the window system used before gave the same.
    static constexpr int32_t WeightOne = 128;

    // One axis: for each view pixel, the frame pixel it starts from and the weight of the
    // frame pixel after it (0 inside a frame pixel, where only its edges are filtered).
    struct Axis {
        std::vector<int32_t> first;
        std::vector<uint8_t> weight;
        // The view pixels [begin, end) that frame pixels [from, to) reach.
        void Reach(int32_t from, int32_t to, int32_t* begin, int32_t* end) const;
    };

    // Computes both axes' weights for `layout`; a layout equal to the last one keeps them.
    void Prepare(const PXScaleLayout& layout);
    const PXScaleLayout& Layout() const { return m_layout; }
    const Axis& Columns() const { return m_columns; }
    const Axis& Rows() const { return m_rows; }

    // The part of the view (in view pixels, from its top-left) that changes when `frameRect`
    // of the frame changes: grown by the filter's reach, so that no seam is left.
    PXRect ViewArea(const PXRect& frameRect) const;

    // Writes `area` of the view (view pixels) from the 16-bit 5-5-5 frame `pixels` (rows of
    // `pitch` bytes); `view` is where view pixel (0, 0) goes, in rows of `viewPitch` bytes.
    // `area` must lie inside the view.
    void Render(const uint8_t* pixels, size_t pitch, const PXRect& area, uint8_t* view, size_t viewPitch);
    // The same, one pixel at a time from the four frame pixels it weighs: what Render must equal.
    void RenderReference(const uint8_t* pixels, size_t pitch, const PXRect& area, uint8_t* view,
                         size_t viewPitch) const;

private:
    // A view that is the frame enlarged by a whole factor takes whole squares, when the area
    // is made of them: false (nothing written) otherwise.
    bool RenderSquares(const uint8_t* pixels, size_t pitch, const PXRect& area, uint8_t* view,
                       size_t viewPitch) const;
    // Filters source row `row` along the columns [begin, end) into three planes.
    void FilterRow(const uint8_t* pixels, size_t pitch, int32_t row, int32_t begin, int32_t end, uint16_t* planes);
    // One row of the view from two filtered rows and the row weight.
    static void BlendRows(const uint16_t* upper, const uint16_t* lower, int32_t weight, size_t n, uint32_t* out);

    PXScaleLayout m_layout;
    bool m_prepared = false;
    Axis m_columns;
    Axis m_rows;
    // Scratch: the part of a frame row the columns read, and two filtered rows (red, green,
    // blue planes).
    std::vector<uint16_t> m_source;
    std::vector<uint16_t> m_filtered[2];
};
