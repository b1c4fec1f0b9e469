// The Win32 window, its DIB-section frame buffer and view section, and the window procedure.
#include "platform/win32/PXWin32Screen2D.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "engine/base/PXLog.h"
#include "platform/win32/PXWin32Text.h"

namespace {

constexpr DWORD WindowedStyle = WS_OVERLAPPEDWINDOW;
constexpr DWORD FullScreenStyle = WS_POPUP;
// The window moved to a display of another scale (Windows 8.1 on); older headers lack it.
constexpr UINT DpiChangedMessage = 0x02E0;
constexpr UINT StandardDpi = 96;

// The window's dots per inch where Windows tells them (10 on), else the standard 96.
UINT WindowDpi(HWND window)
{
    using GetDpiForWindowCall = UINT(WINAPI*)(HWND);
    static const auto getDpi = reinterpret_cast<GetDpiForWindowCall>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), "GetDpiForWindow")));
    const UINT dpi = getDpi != nullptr ? getDpi(window) : 0;
    return dpi != 0 ? dpi : StandardDpi;
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* screen = reinterpret_cast<PXWin32Screen2D*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (screen != nullptr) {
        const intptr_t result = screen->HandleMessage(message, wParam, lParam);
        if (result >= 0)
            return result;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// A top-down DIB section of `width` x `height` pixels: 16-bit 5-5-5 or 32-bit 0x00RRGGBB.
HBITMAP CreateSection(HDC reference, uint32_t width, uint32_t height, uint8_t** pixels, WORD bitCount = 16)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = static_cast<LONG>(width);
    info.bmiHeader.biHeight = -static_cast<LONG>(height);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = bitCount;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(reference, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    *pixels = bitmap != nullptr ? static_cast<uint8_t*>(bits) : nullptr;
    return bitmap;
}

}  // namespace

PXWin32Screen2D::PXWin32Screen2D(PXGame* owner) : PXWindowScreen2D(owner)
{
    CreateImageTable();
}

PXWin32Screen2D::~PXWin32Screen2D()
{
    Destroy();
}

// When the display DC cannot be had, the description is left as it came.
bool PXWin32Screen2D::OpenWindow(PXScreenDesc* desc)
{
    // A display of fewer than 15 bits per pixel cannot show a window of ours well.
    HDC display = GetDC(nullptr);
    if (display != nullptr) {
        // A display below 15 bits per pixel (for example, 8-bit palette mode) forces full screen.
        if (GetDeviceCaps(display, BITSPIXEL) < 15)
            desc->fullScreen = true;
        ReleaseDC(nullptr, display);
    }
    return RegisterAndOpen(desc->fullScreen);
}

void PXWin32Screen2D::PlaceWindow()
{
    PlaceWindow(m_fullScreen);
}

void PXWin32Screen2D::ShowWindow()
{
    ::ShowWindow(m_window, SW_SHOWNORMAL);
    UpdateView();
}

bool PXWin32Screen2D::RegisterAndOpen(bool fullScreen)
{
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    // CS_OWNDC gives the window a private DC, so every GetDC returns the same DC with its modes,
    // such as the stretch mode set in Stretch.
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS | CS_OWNDC;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    // The program's own icon when it carries one, else the system's.
    windowClass.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(1));
    if (windowClass.hIcon == nullptr)
        windowClass.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    windowClass.hIconSm = windowClass.hIcon;
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.lpszClassName = m_title.c_str();
    // The class is named by the title, so a second Create finds it already registered and reuses
    // it.
    if (!RegisterClassExA(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return false;
    // The window starts at the origin with the frame's size; PlaceWindow sizes and centres it
    // afterwards.
    m_window = CreateWindowExA(0, m_title.c_str(), m_title.c_str(), fullScreen ? FullScreenStyle : WindowedStyle,
                               0, 0, m_width, m_height, nullptr, nullptr, instance, nullptr);
    if (m_window == nullptr)
        return false;
    // The class stays ANSI (its messages carry the game's code page); the title is shown in Unicode.
    SetWindowTextW(m_window, PXWin32WideFromCodePage(m_title).c_str());
    // Until this pointer is stored, WindowProc sends every message, including those sent during
    // CreateWindowExA, to the default procedure.
    SetWindowLongPtrA(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return true;
}

void PXWin32Screen2D::PlaceWindow(bool fullScreen)
{
    const int displayW = GetSystemMetrics(SM_CXSCREEN);
    const int displayH = GetSystemMetrics(SM_CYSCREEN);
    const DWORD style = fullScreen ? FullScreenStyle : WindowedStyle;
    // Only the WS_VISIBLE bit of the old style is kept, so switching modes does not hide a window
    // that is on show.
    SetWindowLongPtrA(m_window, GWL_STYLE, static_cast<LONG_PTR>(style | (GetWindowLongPtrA(m_window, GWL_STYLE) &
                                                                         WS_VISIBLE)));
    // A window on a scaled display grows with it, as the program is told the true pixels.
    const UINT dpi = WindowDpi(m_window);
    // For example, a 320x200 frame at 144 dpi asks for a 480x300 client area.
    RECT rect{0, 0, fullScreen ? displayW : MulDiv(m_width, dpi, StandardDpi),
              fullScreen ? displayH : MulDiv(m_height, dpi, StandardDpi)};
    // AdjustWindowRectEx grows the rectangle by the border and caption, so that size is the client
    // area rather than the outer window.
    if (!fullScreen && m_adjustWindowRect)
        AdjustWindowRectEx(&rect, style, FALSE, 0);
    const int w = rect.right - rect.left;
    const int h = rect.bottom - rect.top;
    // Full screen is a borderless window over the whole display, not a display mode.
    const int x = fullScreen ? 0 : (displayW - w) / 2;
    // The window is centred; for example, a 496-pixel-wide window on a 1920-pixel display goes at
    // x = 712.
    const int y = fullScreen ? 0 : (displayH - h) / 2;
    // SWP_FRAMECHANGED makes the newly set style take effect.
    SetWindowPos(m_window, fullScreen ? HWND_TOP : HWND_NOTOPMOST, x, y, w, h,
                 SWP_FRAMECHANGED | SWP_NOACTIVATE);
}

bool PXWin32Screen2D::CreateFrameBuffer(uint32_t width, uint32_t height, uint32_t)
{
    HDC windowDC = GetDC(m_window);
    if (windowDC == nullptr)
        return false;
    // Two bytes per pixel, rounded up to a multiple of 4 because DIB rows are DWORD-aligned; for
    // example, width 321 gives 642 bytes, so the pitch is 644.
    m_pitch = (2 * width + 3) & ~3u;
    m_frameBitmap = CreateSection(windowDC, width, height, &m_framePixels);
    m_frameDC = CreateCompatibleDC(windowDC);
    // The window DC is released on both the success and the failure path.
    ReleaseDC(m_window, windowDC);
    if (!m_frameBitmap || !m_frameDC)
        return false;
    // The DC's original bitmap is kept so that FreeFrameBuffer can select it back before the DC is
    // deleted.
    m_frameOld = static_cast<HBITMAP>(SelectObject(m_frameDC, m_frameBitmap));
    // A new frame buffer means the view section no longer holds its picture.
    m_viewCurrent = false;
    return true;
}

void PXWin32Screen2D::FreeFrameBuffer()
{
    if (m_frameDC) {
        // The bitmap is selected out first, so it is no longer in a DC when it is deleted.
        SelectObject(m_frameDC, m_frameOld);
        DeleteDC(m_frameDC);
    }
    if (m_frameBitmap)
        DeleteObject(m_frameBitmap);
    m_frameDC = nullptr;
    m_frameBitmap = m_frameOld = nullptr;
    m_framePixels = nullptr;
}

bool PXWin32Screen2D::MakeViewSection()
{
    const PXRect& v = m_layout.view;
    // An empty view (for example, a zero-sized client area) gets no section; Present then uses
    // Stretch.
    if (v.IsEmpty())
        return false;
    HDC windowDC = GetDC(m_window);
    if (windowDC == nullptr)
        return false;
    uint8_t* pixels = nullptr;
    m_viewBitmap = CreateSection(windowDC, static_cast<uint32_t>(v.right - v.left),
                                 static_cast<uint32_t>(v.bottom - v.top), &pixels, 32);
    m_viewDC = CreateCompatibleDC(windowDC);
    ReleaseDC(m_window, windowDC);
    if (m_viewBitmap == nullptr || m_viewDC == nullptr) {
        FreeViewSection();
        // FreeViewSection releases whichever of the bitmap and the DC was made.
        return false;
    }
    m_viewOld = static_cast<HBITMAP>(SelectObject(m_viewDC, m_viewBitmap));
    // Four bytes per pixel keep the rows aligned without padding, so ShowInView uses a pitch of
    // the width times 4.
    m_viewPixels = reinterpret_cast<uint32_t*>(pixels);
    m_filter.Prepare(m_layout);
    m_viewCurrent = false;
    return true;
}

void PXWin32Screen2D::FreeViewSection()
{
    if (m_viewDC) {
        // `m_viewOld` is still null when MakeViewSection fails before selecting the bitmap.
        if (m_viewOld)
            SelectObject(m_viewDC, m_viewOld);
        DeleteDC(m_viewDC);
    }
    if (m_viewBitmap)
        DeleteObject(m_viewBitmap);
    m_viewDC = nullptr;
    m_viewBitmap = m_viewOld = nullptr;
    m_viewPixels = nullptr;
    m_viewCurrent = false;
}

void PXWin32Screen2D::CloseWindow()
{
    // The view section and the layout go first, so the next UpdateView builds a new section; the
    // user-data pointer is cleared before DestroyWindow.
    FreeViewSection();
    m_layout = PXScaleLayout();
    FreeFrameBuffer();
    if (m_window != nullptr) {
        // The procedure must not reach a screen that no longer has this window.
        SetWindowLongPtrA(m_window, GWLP_USERDATA, 0);
        DestroyWindow(m_window);
        m_window = nullptr;
    }
}

void PXWin32Screen2D::UpdateView()
{
    // This does nothing before a window exists or a frame size is known.
    if (m_window == nullptr || m_width < 1 || m_height < 1)
        return;
    RECT client{};
    GetClientRect(m_window, &client);
    const PXScaleLayout layout = LayoutFor(client.right, client.bottom, PXScaleLayout::LargestFactor);
    // The section is rebuilt only when the layout changes or no section exists; a resize that
    // keeps the layout keeps the section and its picture.
    if (layout != m_layout || m_viewDC == nullptr) {
        FreeViewSection();
        m_layout = layout;
        // When this fails, `m_viewPixels` stays null and ShowDirtyRectangles falls back to
        // Stretch.
        if (!MakeViewSection())
            LogF("CreateWin32Screen2D - No view section; stretching smoothly");
    }
    // The translator maps the mouse between client and frame pixels through this view.
    m_translator.SetView(m_layout.view, m_width, m_height);
    // The view may have moved, so the next Present paints the bars black again.
    m_barsDirty = true;
}

void PXWin32Screen2D::SetScaleMode(PXScaleMode mode)
{
    m_scaleMode = mode;
    // Marking the whole frame dirty, once the screen is created, makes the next Present redraw
    // everything in the new layout.
    UpdateView();
    // The next Present shows the whole picture in the new layout.
    if (m_created)
        InvalidateRect({0, m_width, 0, m_height}, false);
}

void PXWin32Screen2D::Stretch(HDC windowDC)
{
    const PXRect& v = m_layout.view;
    // COLORONCOLOR when the layout is exact, HALFTONE otherwise; after HALFTONE the brush origin
    // must be set again, which the next line does.
    SetStretchBltMode(windowDC, m_layout.IsExact() ? COLORONCOLOR : HALFTONE);
    SetBrushOrgEx(windowDC, 0, 0, nullptr);
    StretchBlt(windowDC, v.left, v.top, v.right - v.left, v.bottom - v.top, m_frameDC, 0, 0, m_width, m_height,
               SRCCOPY);
}

void PXWin32Screen2D::ShowInView(HDC windowDC)
{
    const PXRect& v = m_layout.view;
    // The view in the section's own coordinates, starting at 0, 0.
    const PXRect wholeView{0, v.right - v.left, 0, v.bottom - v.top};
    const size_t pitch = static_cast<size_t>(wholeView.right) * 4;
    auto* pixels = reinterpret_cast<uint8_t*>(m_viewPixels);
    // A new section, or the bars to paint again: the whole view is sent.
    const bool whole = !m_viewCurrent || m_barsDirty;
    if (!m_viewCurrent) {
        m_filter.Render(m_framePixels, m_pitch, wholeView, pixels, pitch);
        m_viewCurrent = true;
    }
    // Each dirty frame rectangle is mapped to its view area and rendered into the section; it is
    // copied on its own only when the whole view is not being sent.
    ForEachDirtyRectOnFrame([&](const PXRect& r) {
        const PXRect area = m_filter.ViewArea(r);
        m_filter.Render(m_framePixels, m_pitch, area, pixels, pitch);
        if (!whole && !area.IsEmpty())
            BitBlt(windowDC, v.left + area.left, v.top + area.top, area.right - area.left, area.bottom - area.top,
                   m_viewDC, area.left, area.top, SRCCOPY);
    });
    // A single copy of the whole view follows once every area has been rendered into the section.
    if (whole)
        BitBlt(windowDC, v.left, v.top, wholeView.right, wholeView.bottom, m_viewDC, 0, 0, SRCCOPY);
}

void PXWin32Screen2D::ShowDirtyRectangles()
{
    // With nothing dirty, nothing is drawn, even bars that are marked dirty.
    if (m_dirtyList.count == 0) {
        return;
    }
    // The drawing calls on the frame buffer and the view section are done before they are read.
    GdiFlush();
    HDC windowDC = GetDC(m_window);
    if (windowDC != nullptr) {
        if (m_barsDirty) {
            RECT client{};
            GetClientRect(m_window, &client);
            // The whole client area is blackened before the picture is drawn over it, which leaves
            // only the bars black.
            PatBlt(windowDC, 0, 0, client.right, client.bottom, BLACKNESS);
        }
        if (m_viewPixels != nullptr)
            ShowInView(windowDC);
        else
            Stretch(windowDC);
        // The dirty list is cleared below even when GetDC failed, so those rectangles are not
        // shown.
        m_barsDirty = false;
        ReleaseDC(m_window, windowDC);
    }
    ClearDirtyList();
}

uint32_t PXWin32Screen2D::Minimize(bool minimise)
{
    // Only a full-screen window is minimised or restored; windowed, nothing happens and the call
    // still reports success.
    if (m_fullScreen && m_window != nullptr)
        ::ShowWindow(m_window, minimise ? SW_MINIMIZE : SW_SHOWNOACTIVATE);
    return 1;
}

uint32_t PXWin32Screen2D::SetHighPriority(bool high)
{
    return SetPriorityClass(GetCurrentProcess(), high ? HIGH_PRIORITY_CLASS : NORMAL_PRIORITY_CLASS) ? 1 : 0;
}

uint32_t PXWin32Screen2D::SetCursorVisible(bool visible)
{
    // ShowCursor keeps a counter: one call per change keeps it balanced.
    if (visible == m_cursorHidden) {
        // This runs only when the state changes: `visible` equals `m_cursorHidden` exactly when
        // the requested state differs from the current one. A repeated call does nothing.
        m_cursorHidden = !visible;
        ShowCursor(visible ? TRUE : FALSE);
    }
    return 1;
}

uint32_t PXWin32Screen2D::SetCursorPosition(const PXPoint& point)
{
    if (m_window == nullptr)
        return 0;
    // Frame pixels go to client coordinates through the view, then to screen coordinates.
    const PXPoint client = m_translator.FrameToClient(point.x, point.y);
    POINT p{client.x, client.y};
    ClientToScreen(m_window, &p);
    return SetCursorPos(p.x, p.y) ? 1 : 0;
}

uint32_t PXWin32Screen2D::GetCursorPosition(PXPoint* point)
{
    if (point == nullptr || m_window == nullptr)
        return 0;
    POINT p{};
    // Screen coordinates go to client coordinates, which the translator maps to frame pixels.
    if (!GetCursorPos(&p) || !ScreenToClient(m_window, &p))
        return 0;
    *point = m_translator.ClientToFrame(p.x, p.y);
    return 1;
}

uint32_t PXWin32Screen2D::LockScreen(PXSurfaceDesc* out)
{
    // The flush happens only on the outermost lock; a nested lock skips it.
    if (m_lockCount == 0)
        GdiFlush();
    return PXWindowScreen2D::LockScreen(out);
}

bool PXWin32Screen2D::ToggleFullScreen()
{
    if (m_window == nullptr)
        return false;
    // The mode is flipped, then the window is placed and shown again, and the layout is rebuilt
    // for the new client area before the screen is cleared.
    m_fullScreen = !m_fullScreen;
    PlaceWindow(m_fullScreen);
    ::ShowWindow(m_window, SW_SHOWNORMAL);
    UpdateView();
    Clear();
    return true;
}

void PXWin32Screen2D::TakeDpiChange(const void* suggested)
{
    // Windowed, the suggested rectangle keeps the window's size on the new display's scale;
    // full screen keeps covering the display. WM_SIZE lays the picture out again.
    if (m_fullScreen) {
        // A full-screen window ignores the suggested rectangle and covers the display again.
        PlaceWindow(true);
        return;
    }
    const RECT* rect = static_cast<const RECT*>(suggested);
    SetWindowPos(m_window, nullptr, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

intptr_t PXWin32Screen2D::HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    // WM_DPICHANGED is handled before the translator; with a null lParam it goes to the translator
    // instead.
    if (message == DpiChangedMessage && lParam != 0) {
        TakeDpiChange(reinterpret_cast<const void*>(lParam));
        return 0;
    }
    // Without a queue, the translator writes into this local queue, and those events are dropped
    // when the call returns.
    PXEventQueue ignored;
    switch (m_translator.Translate(message, wParam, lParam, m_queue != nullptr ? *m_queue : ignored)) {
    case PXWin32WindowAction::Default:
        return -1;
    case PXWin32WindowAction::Handled:
        // WM_ACTIVATEAPP answers 0; other handled messages answer 1.
        return message == WM_ACTIVATEAPP ? 0 : 1;
    case PXWin32WindowAction::Repaint: {
        PAINTSTRUCT paint;
        // The handle is kept in a local variable so EndPaint gets it even if the handler closes
        // the window, which sets `m_window` to null.
        HWND window = m_window;
        BeginPaint(window, &paint);
        m_barsDirty = true;
        HandOn(PXWindowAction::Repaint);
        EndPaint(window, &paint);
        return 0;
    }
    case PXWin32WindowAction::Close:
        // Not the default procedure's DestroyWindow: the window goes with the screen's Destroy.
        HandOn(PXWindowAction::Close);
        return 0;
    case PXWin32WindowAction::Resized:
        // The layout is rebuilt before the handler runs, so the handler sees the new view.
        UpdateView();
        HandOn(PXWindowAction::Resized);
        return 0;
    case PXWin32WindowAction::ModalLoopStarted:
        // The system's loop holds ours until it ends: a timer brings the frames meanwhile.
        SetTimer(m_window, PXWin32EventTranslator::FrameTimerId, USER_TIMER_MINIMUM, nullptr);
        return 0;
    case PXWin32WindowAction::ModalLoopEnded:
        KillTimer(m_window, PXWin32EventTranslator::FrameTimerId);
        return 0;
    case PXWin32WindowAction::FrameDue:
        HandOn(PXWindowAction::Frame);
        return 0;
    }
    // An action outside the cases above goes to the default procedure.
    return -1;
}

void PXWin32Screen2D::HandOn(PXWindowAction action)
{
    // With no handler set, the action is dropped.
    if (m_windowActionHandler)
        m_windowActionHandler(action);
}
