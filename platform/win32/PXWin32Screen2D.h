// The screen on a Win32 window: the frame buffer is a top-down 16-bit 5-5-5 DIB section;
// Present enlarges its dirty rectangles (grown by the filter's reach) through PXScaleFilter
// into a 32-bit DIB section of the view's size, as the scaling mode lays it out, and copies
// just those areas to the client area. Where that section cannot be had, the frame is
// stretched to the view by the system (halftone). The window procedure queues the window's
// input as engine events and hands the window's actions to the application shell.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/graphics/PXScaleFilter.h"
#include "engine/graphics/PXWindowScreen2D.h"
#include "engine/shell/PXApplication.h"
#include "platform/win32/PXWin32EventTranslator.h"

struct HWND__;
struct HDC__;
struct HBITMAP__;

class PXWin32Screen2D : public PXWindowScreen2D {
public:
    explicit PXWin32Screen2D(PXGame* owner);
    ~PXWin32Screen2D() override;
    PXWin32Screen2D(const PXWin32Screen2D&) = delete;
    PXWin32Screen2D& operator=(const PXWin32Screen2D&) = delete;

    // Where the window procedure queues input; not owned. Without one, input is dropped.
    void SetEventQueue(PXEventQueue* queue) { m_queue = queue; }
    // Who carries out the window's actions (close, repaint, resize): in the game the
    // shell's PXApplication::HandleWindowAction, called while the message is handled.
    // The screen does only its own part first (painting, the new layout). Without a
    // handler the actions are left undone: a closed window stays open.
    void SetWindowActionHandler(std::function<void(PXWindowAction)> handler)
    {
        m_windowActionHandler = std::move(handler);
    }

    // Create opens the window (borderless over the whole display in full-screen mode) and
    // the frame buffer; a second Create replaces both and frees every image.
    uint32_t Minimize(bool minimise) override;
    uint32_t SetHighPriority(bool high) override;
    uint32_t SetCursorVisible(bool visible) override;
    // Cursor positions are frame pixels, whatever the window's size.
    uint32_t SetCursorPosition(const PXPoint& point) override;
    uint32_t GetCursorPosition(PXPoint* point) override;
    // Waits for the drawing calls still queued on the frame buffer before the first lock.
    uint32_t LockScreen(PXSurfaceDesc* out) override;
    // Switches the open window between full screen and windowed in place: the frame
    // buffer and the images stay.
    bool ToggleFullScreen() override;
    void SetScaleMode(PXScaleMode mode) override;

    HWND__* GetWindow() const { return m_window; }
    // The part of the client area the picture is shown in.
    PXRect GetView() const { return m_layout.view; }
    // How the picture is laid out in the client area.
    const PXScaleLayout& GetLayout() const { return m_layout; }
    // The picture on show in the view, 32-bit 0x00RRGGBB pixels in rows of the view's
    // width; null when the view's section could not be made.
    const uint32_t* GetViewPixels() const { return m_viewPixels; }

    // The window procedure's work for this screen's window; returns the result, or -1
    // when the default procedure must handle the message.
    intptr_t HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);

protected:
    bool OpenWindow(PXScreenDesc* desc) override;
    void PlaceWindow() override;
    bool CreateFrameBuffer(uint32_t width, uint32_t height, uint32_t bytesPerPixel) override;
    void ShowWindow() override;
    void CloseWindow() override;
    bool ReadyToPresent() override { return m_window != nullptr && m_framePixels != nullptr; }
    void ShowDirtyRectangles() override;

private:
    bool RegisterAndOpen(bool fullScreen);
    void PlaceWindow(bool fullScreen);
    // WM_DPICHANGED: `suggested` is the RECT Windows offers for the new scale.
    void TakeDpiChange(const void* suggested);
    void FreeFrameBuffer();
    void UpdateView();
    bool MakeViewSection();
    void FreeViewSection();
    // The view's areas enlarged into the view section and copied to the window.
    void ShowInView(HDC__* windowDC);
    // Without a view section: the whole frame stretched by the system.
    void Stretch(HDC__* windowDC);
    void HandOn(PXWindowAction action);

    HWND__* m_window = nullptr;
    HDC__* m_frameDC = nullptr;
    HBITMAP__* m_frameBitmap = nullptr;
    HBITMAP__* m_frameOld = nullptr;
    HDC__* m_viewDC = nullptr;
    HBITMAP__* m_viewBitmap = nullptr;
    HBITMAP__* m_viewOld = nullptr;
    uint32_t* m_viewPixels = nullptr;
    // The view section holds the whole picture (else the next Present fills all of it).
    bool m_viewCurrent = false;
    PXScaleFilter m_filter;
    // Set when the bars around the picture must be painted black again.
    bool m_barsDirty = true;
    bool m_adjustWindowRect = true;
    PXEventQueue* m_queue = nullptr;
    std::function<void(PXWindowAction)> m_windowActionHandler;
    PXWin32EventTranslator m_translator;
};
