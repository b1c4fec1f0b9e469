// The band transition: the two pictures it keeps, its frames and the picture it composes.
#include "game/SFTransition.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/graphics/PXScreen2D.h"

namespace {

constexpr double Pi = 3.14159265358979323846;

}  // namespace

bool SFTransition::Take(PXScreen2D& screen, Snapshot& out)
{
    PXSurfaceDesc desc;
    if (!screen.LockScreen(&desc)) {
        return false;
    }
    const size_t size = static_cast<size_t>(desc.height) * desc.pitch;
    out.pixels.assign(desc.pixels, desc.pixels + size);
    out.desc = desc;
    out.desc.pixels = out.pixels.data();
    screen.UnlockScreen();
    return true;
}

bool SFTransition::CaptureOld(PXScreen2D& screen)
{
    if (m_active) {
        End();
    }
    return Take(screen, m_oldFrame);
}

void SFTransition::Start(PXScreen2D& screen, int32_t style)
{
    if (!Take(screen, m_newFrame)) {
        m_oldFrame = Snapshot();
        return;
    }
    m_active = true;
    m_style = style;
    m_elapsed = 0.0f;
    m_holdFrames = HoldFrames;
}

void SFTransition::End()
{
    m_oldFrame = Snapshot();
    m_newFrame = Snapshot();
    m_active = false;
}

bool SFTransition::Frame(PXScreen2D& screen, float frameMs)
{
    screen.Clear();
    if (m_holdFrames > 0) {
        --m_holdFrames;
    } else {
        m_elapsed += frameMs;
    }
    if (m_elapsed >= LengthMs) {
        End();
        return false;
    }
    PXSurfaceDesc dest;
    if (!screen.LockScreen(&dest)) {
        return false;
    }
    Compose(m_oldFrame.desc, m_newFrame.desc, dest, m_style, m_elapsed / LengthMs, Band);
    screen.UnlockScreen();
    return true;
}

int32_t SFTransition::BandOffset(int32_t i, int32_t band)
{
    if (band <= 0) {
        return 0;
    }
    const double a = std::acos(1.0 - 2.0 * static_cast<double>(i) / static_cast<double>(band));
    return 2 * band - static_cast<int32_t>(a / Pi * static_cast<double>(band));
}

namespace {

uint8_t* RowOf(const PXSurfaceDesc& s, int32_t y)
{
    return s.pixels + static_cast<size_t>(y) * s.pitch;
}

// Styles 0 and 1: a band of rows moving down (0, the new picture above it) or up (1, the new
// picture below it). Band row i at edge e shows the new picture's row e + BandOffset(i).
void ComposeRows(const PXSurfaceDesc& oldFrame, const PXSurfaceDesc& newFrame, const PXSurfaceDesc& dest,
                 int32_t style, float p, int32_t band)
{
    const int32_t W = static_cast<int32_t>(dest.width);
    const int32_t H = static_cast<int32_t>(dest.height);
    auto copyRow = [&](int32_t to, const PXSurfaceDesc& from, int32_t src) {
        std::memcpy(RowOf(dest, to), RowOf(from, src), static_cast<size_t>(W) * 2);
    };
    const int32_t e = style == 0 ? static_cast<int32_t>(p * static_cast<float>(H))
                                 : H - static_cast<int32_t>(p * static_cast<float>(H));
    const PXSurfaceDesc& before = style == 0 ? newFrame : oldFrame;
    const PXSurfaceDesc& after = style == 0 ? oldFrame : newFrame;
    // Row e - 1 is left as it is: a dark seam ahead of the band.
    for (int32_t y = 0; y <= e - 2 && y < H; ++y) {
        copyRow(y, before, y);
    }
    const int32_t bandEnd = std::min(e + band, H);
    for (int32_t y = std::max(e, 0); y < bandEnd; ++y) {
        copyRow(y, newFrame, std::min(H - 1, e + SFTransition::BandOffset(y - e, band)));
    }
    for (int32_t y = std::max(bandEnd, 0); y < H; ++y) {
        copyRow(y, after, y);
    }
}

// Style 2: a band of columns moving left, the new picture right of it and in it; any other
// style: moving right, the new picture left of it and the old one in it. Band column i at
// edge e shows the column e + BandOffset(i) of its picture.
void ComposeColumns(const PXSurfaceDesc& oldFrame, const PXSurfaceDesc& newFrame, const PXSurfaceDesc& dest,
                    int32_t style, float p, int32_t band)
{
    const int32_t W = static_cast<int32_t>(dest.width);
    const int32_t H = static_cast<int32_t>(dest.height);
    auto copyColumn = [&](int32_t to, const PXSurfaceDesc& from, int32_t src) {
        for (int32_t y = 0; y < H; ++y) {
            std::memcpy(RowOf(dest, y) + static_cast<size_t>(to) * 2, RowOf(from, y) + static_cast<size_t>(src) * 2,
                        2);
        }
    };
    auto copyColumns = [&](int32_t from, int32_t to, const PXSurfaceDesc& src) {
        if (to <= from) {
            return;
        }
        for (int32_t y = 0; y < H; ++y) {
            std::memcpy(RowOf(dest, y) + static_cast<size_t>(from) * 2, RowOf(src, y) + static_cast<size_t>(from) * 2,
                        static_cast<size_t>(to - from) * 2);
        }
    };
    const int32_t e = style == 2 ? W - static_cast<int32_t>(p * static_cast<float>(W))
                                 : static_cast<int32_t>(p * static_cast<float>(W));
    const PXSurfaceDesc& before = style == 2 ? oldFrame : newFrame;
    const PXSurfaceDesc& bandSource = style == 2 ? newFrame : oldFrame;
    const PXSurfaceDesc& after = style == 2 ? newFrame : oldFrame;
    copyColumns(0, std::min(e, W), before);
    const int32_t bandEnd = std::min(e + band, W);
    for (int32_t x = std::max(e, 0); x < bandEnd; ++x) {
        copyColumn(x, bandSource, std::min(W - 1, e + SFTransition::BandOffset(x - e, band)));
    }
    copyColumns(std::max(bandEnd, 0), W, after);
}

}  // namespace

void SFTransition::Compose(const PXSurfaceDesc& oldFrame, const PXSurfaceDesc& newFrame, const PXSurfaceDesc& dest,
                           int32_t style, float progress, int32_t band)
{
    // All three must be 16-bit pictures of one size; anything else is left alone.
    if (dest.pixels == nullptr || oldFrame.pixels == nullptr || newFrame.pixels == nullptr ||
        dest.bytesPerPixel != 2 || oldFrame.width != dest.width || newFrame.width != dest.width ||
        oldFrame.height != dest.height || newFrame.height != dest.height) {
        return;
    }
    const float p = std::clamp(progress, 0.0f, 1.0f);
    if (style == 0 || style == 1) {
        ComposeRows(oldFrame, newFrame, dest, style, p, band);
    } else {
        ComposeColumns(oldFrame, newFrame, dest, style, p, band);
    }
}
