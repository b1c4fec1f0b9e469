// The shared frame buffer, creation steps and presentation bookkeeping of the screens.
#include "engine/graphics/PXWindowScreen2D.h"

#include <cstring>

#include "engine/base/PXLog.h"

namespace {

// One of Create's log lines, when the screen writes them.
void LogStep(bool log, const char* step)
{
    if (log) {
        LogF("CreateWin32Screen2D - %s", step);
    }
}

}  // namespace

// Every check comes before Destroy, so a refused call leaves the current window and frame buffer
// as they were. Create also refuses while a lock is held, because replacing the frame buffer would
// move the memory the lock holder is writing to.
uint32_t PXWindowScreen2D::Create(PXScreenDesc* desc, const char* title)
{
    if (m_lockCount > 0 || desc == nullptr) {
        return 0;
    }
    // The log lines keep the texts the game has always written, whatever the platform.
    const bool log = LogsCreation();
    LogStep(log, "Entered Function");
    // The depth is rounded down to whole bytes, so 17 bits gives 16 and 15 gives 8. AcceptsDepth
    // then judges the rounded value.
    const uint32_t depth = desc->pixelFormat.bitsPerPixel & ~7u;
    if (!AcceptsDepth(depth) || desc->width < 1 || desc->height < 1 || desc->width > 16384 ||
        desc->height > 16384) {
        return 0;
    }
    if (m_created) {
        Destroy();
    }
    // Pacing state from the previous screen is dropped, so the next ForeseeNextFrame does not
    // measure a gap across the re-creation.
    ReleaseHold();
    m_presentedOnce = false;
    m_title = title != nullptr ? title : "";
    m_width = static_cast<int32_t>(desc->width);
    m_height = static_cast<int32_t>(desc->height);
    if (!OpenWindow(desc)) {
        LogStep(log, "Failed Creating Window");
        return 0;
    }
    LogStep(log, "Window Created");
    LogStep(log, "Opening Windowed Mode");
    m_fullScreen = desc->fullScreen;
    PlaceWindow();
    LogStep(log, "Set Window Position");
    // If this step fails, Destroy closes the window that OpenWindow just opened and sets m_created
    // back to false.
    if (!CreateFrameBuffer(desc->width, desc->height, depth / 8)) {
        LogStep(log, "Failed Creating HBITMAP");
        Destroy();
        return 0;
    }
    m_bytesPerPixel = depth / 8;
    m_pixelFormat = MakePixelFormat(depth);
    // The caller's description gets back the pixel format the screen actually uses.
    desc->pixelFormat = m_pixelFormat;
    LogStep(log, "Created HBITMAP");
    ShowWindow();
    LogStep(log, "Showed Window");
    m_created = true;
    // Clear zeroes the new frame and marks all of it dirty, so the first Present shows the whole
    // frame.
    Clear();
    LogStep(log, "Exiting Function");
    return 1;
}

bool PXWindowScreen2D::CreateFrameBuffer(uint32_t width, uint32_t height, uint32_t bytesPerPixel)
{
    // The default step always succeeds; a platform with its own frame buffer overrides this and
    // may fail.
    AllocateFrame(width, height, bytesPerPixel);
    return true;
}

void PXWindowScreen2D::AllocateFrame(uint32_t width, uint32_t height, uint32_t bytesPerPixel,
                                     uint32_t rowPadding)
{
    // Rows are rounded up to 4 bytes before the padding is added: 641 pixels at 2 bytes is 1282
    // bytes, which becomes 1284.
    m_pitch = ((bytesPerPixel * width + 3) & ~3u) + rowPadding;
    m_frameMemory.assign(static_cast<size_t>(m_pitch) * height, 0);
    // This points into the vector, so it stays valid only until m_frameMemory is reassigned or
    // freed.
    m_framePixels = m_frameMemory.data();
}

uint32_t PXWindowScreen2D::Destroy()
{
    PXScreen2D::Destroy();
    CloseWindow();
    // Only a pointer into the screen's own memory is cleared here; a platform frame buffer was
    // handled by CloseWindow above.
    if (m_framePixels == m_frameMemory.data()) {
        m_framePixels = nullptr;
    }
    m_frameMemory.clear();
    m_frameMemory.shrink_to_fit();
    m_created = false;
    return 1;
}

uint32_t PXWindowScreen2D::LockScreen(PXSurfaceDesc* out)
{
    // Without a frame buffer the lock fails and the lock count does not change.
    if (m_framePixels == nullptr) {
        return 0;
    }
    // Whoever reads or writes the frame itself wants it drawn from here on.
    if (!m_lockingToDraw) {
        // The drawing hold ends here, but m_frameHeld stays set, so the held frame is still not
        // shown.
        m_drawingHeld = false;
    }
    // Locks nest by counting. Create and Present refuse while the count is above zero, and
    // UnlockScreen never takes it below zero.
    ++m_lockCount;
    if (out != nullptr) {
        out->bytesPerPixel = m_bytesPerPixel;
        out->width = static_cast<uint32_t>(m_width);
        out->height = static_cast<uint32_t>(m_height);
        out->pitch = m_pitch;
        out->pixels = m_framePixels;
    }
    return 1;
}

uint32_t PXWindowScreen2D::UnlockScreen()
{
    if (m_lockCount > 0) {
        --m_lockCount;
    }
    return 1;
}

uint32_t PXWindowScreen2D::Clear()
{
    PXSurfaceDesc desc;
    if (!LockScreen(&desc)) {
        return 0;
    }
    // The row padding is zeroed along with the pixels, because the length is pitch times height.
    std::memset(m_framePixels, 0, static_cast<size_t>(m_pitch) * static_cast<size_t>(m_height));
    ClearDirtyList();
    // One rectangle covering the whole frame replaces the old dirty list.
    InvalidateRect({0, m_width, 0, m_height}, true);
    UnlockScreen();
    return 1;
}

void PXWindowScreen2D::SetPresentPacing(PXClock* clock, uint32_t intervalMs)
{
    m_pacingClock = clock;
    m_presentIntervalMs = intervalMs;
    // Pacing starts again, so the first Present after this call is due.
    m_shownOnce = false;
    m_presentedOnce = false;
    ReleaseHold();
}

bool PXWindowScreen2D::PictureDue()
{
    if (m_pacingClock == nullptr || m_presentIntervalMs == 0) {
        return true;
    }
    const uint32_t now = m_pacingClock->Milliseconds();
    // The unsigned subtraction still works when the clock wraps. With an interval of 16, a picture
    // shown at 1000 makes a Present at 1010 early, and one at 1016 due; that becomes the new
    // m_lastShownMs.
    if (m_shownOnce && now - m_lastShownMs < m_presentIntervalMs) {
        return false;
    }
    m_shownOnce = true;
    m_lastShownMs = now;
    return true;
}

void PXWindowScreen2D::ForeseeNextFrame()
{
    ReleaseHold();
    if (m_pacingClock == nullptr || m_presentIntervalMs == 0) {
        return;
    }
    const uint32_t now = m_pacingClock->Milliseconds();
    if (m_presentedOnce && m_shownOnce) {
        // The next Present is assumed to follow after the same gap as the last one. With the last
        // Present at 1000, now 1010 and the last picture at 1008, next is 1020; 1020 - 1008 = 12,
        // which is below an interval of 16, so the next frame is held.
        const uint32_t next = now + (now - m_lastPresentMs);
        m_frameHeld = next - m_lastShownMs < m_presentIntervalMs;
        m_drawingHeld = m_frameHeld;
    }
    m_lastPresentMs = now;
    m_presentedOnce = true;
}

uint32_t PXWindowScreen2D::Present()
{
    if (m_lockCount > 0 || !ReadyToPresent()) {
        // A refused Present cancels any hold, so the frame that follows is drawn normally.
        ReleaseHold();
        return 0;
    }
    // Too early for a picture (or a held frame, which drew nothing): the rectangles stay on
    // the list and the next frame draws them again with its own, so nothing is converted
    // twice.
    const bool changed = m_dirtyList.count > 0 || m_pictureWaiting;
    // m_frameHeld is tested first, so a held frame never calls PictureDue and never moves
    // m_lastShownMs. A Present with nothing changed skips the pacing check altogether.
    if (changed && (m_frameHeld || !PictureDue())) {
        ForeseeNextFrame();
        return 1;
    }
    ShowDirtyRectangles();
    if (changed) {
        // Only a Present that had something new counts as a picture.
        ++m_picturesShown;
    }
    ForeseeNextFrame();
    return 1;
}
