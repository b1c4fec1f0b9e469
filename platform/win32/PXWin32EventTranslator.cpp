// Window-message translation for the window procedure.
#include "platform/win32/PXWin32EventTranslator.h"

#include <windows.h>
#include <windowsx.h>

namespace {

int32_t MouseButtonEvent(uint32_t message)
{
    switch (message) {
    case WM_LBUTTONDOWN:
        return EventLeftDown;
    case WM_LBUTTONUP:
        return EventLeftUp;
    case WM_RBUTTONDOWN:
        return EventRightDown;
    case WM_RBUTTONUP:
        return EventRightUp;
    case WM_MBUTTONDOWN:
        return EventMiddleDown;
    case WM_MBUTTONUP:
        return EventMiddleUp;
    default:
        return 0;
    }
}

// The physical key of a key or character message: its scan code with the extended-key flag.
uint32_t ScanCode(intptr_t lParam)
{
    return static_cast<uint32_t>((static_cast<uintptr_t>(lParam) >> 16) & 0x1FF);
}

// Bit 30: the key was already down, so this press is an auto-repeat.
bool IsRepeat(intptr_t lParam)
{
    return ((static_cast<uintptr_t>(lParam) >> 30) & 1) != 0;
}

}  // namespace

void PXWin32EventTranslator::SetView(const PXRect& view, int32_t frameWidth, int32_t frameHeight)
{
    if (view.IsEmpty() || frameWidth < 1 || frameHeight < 1)
        return;
    m_view = view;
    m_frameWidth = frameWidth;
    m_frameHeight = frameHeight;
}

PXPoint PXWin32EventTranslator::ClientToFrame(int32_t x, int32_t y) const
{
    return PXViewToFrame(m_view, m_frameWidth, m_frameHeight, x, y);
}

PXPoint PXWin32EventTranslator::FrameToClient(int32_t x, int32_t y) const
{
    return PXFrameToView(m_view, m_frameWidth, m_frameHeight, x, y);
}

int32_t PXWin32EventTranslator::SpecialKeyCode(uintptr_t virtualKey)
{
    switch (virtualKey) {
    case VK_UP:
        return KeyArrowUp;
    case VK_DOWN:
        return KeyArrowDown;
    case VK_RIGHT:
        return KeyArrowRight;
    case VK_LEFT:
        return KeyArrowLeft;
    case VK_CONTROL:
        return KeyControl;
    case VK_SHIFT:
        return KeyShift;
    case VK_PRIOR:
        return KeyPageUp;
    case VK_NEXT:
        return KeyPageDown;
    case VK_HOME:
        return KeyHome;
    case VK_END:
        return KeyEnd;
    default:
        if (virtualKey >= VK_F1 && virtualKey <= VK_F12)
            return KeyF1 + static_cast<int32_t>(virtualKey - VK_F1);
        return 0;
    }
}

PXWin32WindowAction PXWin32EventTranslator::TranslateKey(uint32_t message, uintptr_t wParam, intptr_t lParam,
                                                         PXEventQueue& queue)
{
    const bool system = message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
    const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    // F10 and keys held with Alt arrive as system keys. F10 is the game's; Alt with a key
    // (Alt+F4 closing the window) stays the system's.
    const int32_t code = !system || wParam == VK_F10 ? SpecialKeyCode(wParam) : 0;
    if (code != 0) {
        queue.Push(!down ? EventKeyUp : IsRepeat(lParam) ? EventKeyRepeat : EventKeyDown, code);
    }
    if (!down) {
        // A character key let go while Alt is down comes up as a system key.
        m_held.Released(ScanCode(lParam), queue);
    }
    return system && code == 0 ? PXWin32WindowAction::Default : PXWin32WindowAction::Handled;
}

void PXWin32EventTranslator::TranslateCharacter(uintptr_t wParam, intptr_t lParam, PXEventQueue& queue)
{
    const int32_t code = CharKeyCode(static_cast<unsigned char>(wParam & 0xFF));
    const uint32_t key = ScanCode(lParam);
    if (key == 0) {
        // Sent by no key (an input method's): nothing is held.
        queue.Push(EventKeyDown, code);
        queue.Push(EventKeyUp, code);
        return;
    }
    queue.Push(IsRepeat(lParam) ? EventKeyRepeat : EventKeyDown, code);
    m_held.Typed(key, code);
}

PXWin32WindowAction PXWin32EventTranslator::Translate(uint32_t message, uintptr_t wParam, intptr_t lParam,
                                                      PXEventQueue& queue)
{
    switch (message) {
    case WM_MOUSEMOVE: {
        const PXPoint p = ClientToFrame(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        queue.Push(EventMouseMove, PackMousePosition(p.x, p.y));
        return PXWin32WindowAction::Handled;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP: {
        // A click carries its own position; the game must see it before the button, or the
        // click lands where the last move left the pointer.
        const PXPoint p = ClientToFrame(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        queue.Push(EventMouseMove, PackMousePosition(p.x, p.y));
        queue.Push(MouseButtonEvent(message));
        return PXWin32WindowAction::Handled;
    }
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        return TranslateKey(message, wParam, lParam, queue);
    case WM_CHAR:
        TranslateCharacter(wParam, lParam, queue);
        return PXWin32WindowAction::Handled;
    case WM_ACTIVATEAPP:
        queue.Push(LOWORD(wParam) != 0 ? EventActivate : EventDeactivate);
        return PXWin32WindowAction::Handled;
    case WM_PAINT:
        return PXWin32WindowAction::Repaint;
    case WM_CLOSE:
        return PXWin32WindowAction::Close;
    case WM_SIZE:
        return PXWin32WindowAction::Resized;
    case WM_ENTERSIZEMOVE:
    case WM_ENTERMENULOOP:
        return PXWin32WindowAction::ModalLoopStarted;
    case WM_EXITSIZEMOVE:
    case WM_EXITMENULOOP:
        return PXWin32WindowAction::ModalLoopEnded;
    case WM_TIMER:
        return wParam == FrameTimerId ? PXWin32WindowAction::FrameDue : PXWin32WindowAction::Default;
    default:
        return PXWin32WindowAction::Default;
    }
}
