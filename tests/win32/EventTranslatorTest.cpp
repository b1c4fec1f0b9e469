// Window messages to engine events: clicks with their positions, the key table,
// sign-extended characters and their releases, auto-repeats, activation, the modal loops'
// frame timer, and mouse positions mapped through the letterboxed view into frame pixels.
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "engine/base/PXCodePage1252.h"
#include "platform/win32/PXWin32EventTranslator.h"

namespace {

// Pops every queued event, in order, into a vector and leaves the queue empty, so a case can
// compare the whole sequence one message produced.
std::vector<PXEvent> Drain(PXEventQueue& queue)
{
    std::vector<PXEvent> out;
    PXEvent e;
    while (queue.Pop(e))
        out.push_back(e);
    return out;
}

// One message given to the translator: its parameters, the action Translate must return, and every
// event it must queue, in order. An empty list means nothing may be queued.
struct MessageCase {
    const char* what;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    PXWin32WindowAction action;
    std::vector<PXEvent> events;
};

TEST(Win32EventTranslator, MessagesQueueTheirEvents)
{
    // The last case shows that a WM_TIMER whose id is not FrameTimerId goes to the default
    // procedure. The 0xE9 case reads the byte as a signed char: 0xE9 - 256 = -23.
    const std::vector<MessageCase> cases = {
        // A click brings its own position first.
        {"left down", WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 40), PXWin32WindowAction::Handled,
         {{EventMouseMove, PackMousePosition(30, 40)}, {EventLeftDown, 0}}},
        {"left up", WM_LBUTTONUP, 0, MAKELPARAM(639, 0), PXWin32WindowAction::Handled,
         {{EventMouseMove, PackMousePosition(639, 0)}, {EventLeftUp, 0}}},
        {"right down", WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(1, 2), PXWin32WindowAction::Handled,
         {{EventMouseMove, PackMousePosition(1, 2)}, {EventRightDown, 0}}},
        {"right up", WM_RBUTTONUP, 0, MAKELPARAM(320, 479), PXWin32WindowAction::Handled,
         {{EventMouseMove, PackMousePosition(320, 479)}, {EventRightUp, 0}}},
        {"middle down", WM_MBUTTONDOWN, MK_MBUTTON, MAKELPARAM(5, 6), PXWin32WindowAction::Handled,
         {{EventMouseMove, PackMousePosition(5, 6)}, {EventMiddleDown, 0}}},
        {"middle up", WM_MBUTTONUP, 0, MAKELPARAM(7, 8), PXWin32WindowAction::Handled,
         {{EventMouseMove, PackMousePosition(7, 8)}, {EventMiddleUp, 0}}},
        {"arrow up", WM_KEYDOWN, VK_UP, 0, PXWin32WindowAction::Handled, {{EventKeyDown, KeyArrowUp}}},
        {"shift up", WM_KEYUP, VK_SHIFT, 0, PXWin32WindowAction::Handled, {{EventKeyUp, KeyShift}}},
        {"page down", WM_KEYDOWN, VK_NEXT, 0, PXWin32WindowAction::Handled, {{EventKeyDown, KeyPageDown}}},
        {"home up", WM_KEYUP, VK_HOME, 0, PXWin32WindowAction::Handled, {{EventKeyUp, KeyHome}}},
        {"F7", WM_KEYDOWN, VK_F7, 0, PXWin32WindowAction::Handled, {{EventKeyDown, KeyF7}}},
        {"F12 up", WM_KEYUP, VK_F12, 0, PXWin32WindowAction::Handled, {{EventKeyUp, KeyF12}}},
        {"F10 as a system key", WM_SYSKEYDOWN, VK_F10, 0, PXWin32WindowAction::Handled, {{EventKeyDown, KeyF10}}},
        {"Alt+F4 stays the system's", WM_SYSKEYDOWN, VK_F4, 0, PXWin32WindowAction::Default, {}},
        {"a letter key has no key event", WM_KEYDOWN, 'A', 0, PXWin32WindowAction::Handled, {}},
        // A character no key typed (scan code 0: an input method's) is let go at once.
        {"character", WM_CHAR, 'a', 0, PXWin32WindowAction::Handled, {{EventKeyDown, 'a'}, {EventKeyUp, 'a'}}},
        {"Escape character", WM_CHAR, 27, 0, PXWin32WindowAction::Handled,
         {{EventKeyDown, KeyEscape}, {EventKeyUp, KeyEscape}}},
        {"byte above 127 is negative", WM_CHAR, 0xE9, 0, PXWin32WindowAction::Handled,
         {{EventKeyDown, -23}, {EventKeyUp, -23}}},
        {"F7 held repeats", WM_KEYDOWN, VK_F7, 1 << 30, PXWin32WindowAction::Handled, {{EventKeyRepeat, KeyF7}}},
        {"title bar dragged", WM_ENTERSIZEMOVE, 0, 0, PXWin32WindowAction::ModalLoopStarted, {}},
        {"window menu opened", WM_ENTERMENULOOP, FALSE, 0, PXWin32WindowAction::ModalLoopStarted, {}},
        {"title bar let go", WM_EXITSIZEMOVE, 0, 0, PXWin32WindowAction::ModalLoopEnded, {}},
        {"window menu closed", WM_EXITMENULOOP, FALSE, 0, PXWin32WindowAction::ModalLoopEnded, {}},
        {"frame timer", WM_TIMER, PXWin32EventTranslator::FrameTimerId, 0, PXWin32WindowAction::FrameDue, {}},
        {"activated", WM_ACTIVATEAPP, TRUE, 0, PXWin32WindowAction::Handled, {{EventActivate, 0}}},
        {"deactivated", WM_ACTIVATEAPP, FALSE, 0, PXWin32WindowAction::Handled, {{EventDeactivate, 0}}},
        {"paint", WM_PAINT, 0, 0, PXWin32WindowAction::Repaint, {}},
        {"close", WM_CLOSE, 0, 0, PXWin32WindowAction::Close, {}},
        {"other", WM_TIMER, 0, 0, PXWin32WindowAction::Default, {}},
    };
    // All cases share one translator, so none of these messages may rely on an earlier one. Each
    // case gets a new queue, so events cannot carry over from one case into the next.
    PXWin32EventTranslator translator;
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.what);
        PXEventQueue queue;
        EXPECT_EQ(translator.Translate(c.message, c.wParam, c.lParam, queue), c.action);
        const std::vector<PXEvent> got = Drain(queue);
        // Asserting the count first stops a case before the loop indexes past the shorter list.
        // The loop then compares each event's type and value in turn.
        ASSERT_EQ(got.size(), c.events.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].type, c.events[i].type);
            EXPECT_EQ(got[i].value, c.events[i].value);
        }
    }
}

// The lParam of a key or character message of the key with `scanCode`: a repeat has bit 30,
// a release bits 30 and 31.
LPARAM KeyParam(UINT scanCode, bool wasDown = false, bool up = false)
{
    // Bit 0 is a repeat count of 1, and the scan code starts at bit 16. KeyParam(0x1E) is
    // 0x1E0001, and UpParam(0x1E) adds bits 30 and 31, giving 0xC01E0001.
    return static_cast<LPARAM>(1u | (scanCode << 16) | (wasDown ? 1u << 30 : 0u) | (up ? 1u << 31 : 0u));
}
LPARAM UpParam(UINT scanCode) { return KeyParam(scanCode, true, true); }

// A character key types through WM_CHAR, which has no release: the key's WM_KEYUP must give
// back what was typed, whatever the modifiers say by then.
TEST(Win32EventTranslator, CharacterKeysComeUpWithTheCharacterTheyTyped)
{
    // A key's WM_CHAR and its WM_KEYUP carry the same scan code, and that is what pairs a typed
    // character with its release. The last case shows that a release with no character before it
    // queues nothing.
    constexpr UINT ScanA = 0x1E, ScanD = 0x20, ScanP = 0x19, ScanShift = 0x2A;
    // One message, and the events it alone must queue.
    struct Step {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        std::vector<PXEvent> events;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    // In the auto-repeat case, bit 30 on the second WM_CHAR turns it into EventKeyRepeat, while
    // the repeated WM_KEYDOWN of a letter queues nothing.
    const Case cases[] = {
        {"a tap",
         {{WM_KEYDOWN, 'A', KeyParam(ScanA), {}},
          {WM_CHAR, 'a', KeyParam(ScanA), {{EventKeyDown, 'a'}}},
          {WM_KEYUP, 'A', UpParam(ScanA), {{EventKeyUp, 'a'}}}}},
        {"Shift let go first: the capital goes up",
         {{WM_KEYDOWN, VK_SHIFT, KeyParam(ScanShift), {{EventKeyDown, KeyShift}}},
          {WM_KEYDOWN, 'A', KeyParam(ScanA), {}},
          {WM_CHAR, 'A', KeyParam(ScanA), {{EventKeyDown, 'A'}}},
          {WM_KEYUP, VK_SHIFT, UpParam(ScanShift), {{EventKeyUp, KeyShift}}},
          {WM_KEYUP, 'A', UpParam(ScanA), {{EventKeyUp, 'A'}}}}},
        {"auto-repeat, then one release",
         {{WM_KEYDOWN, 'P', KeyParam(ScanP), {}},
          {WM_CHAR, 'p', KeyParam(ScanP), {{EventKeyDown, 'p'}}},
          {WM_KEYDOWN, 'P', KeyParam(ScanP, true), {}},
          {WM_CHAR, 'p', KeyParam(ScanP, true), {{EventKeyRepeat, 'p'}}},
          {WM_KEYUP, 'P', UpParam(ScanP), {{EventKeyUp, 'p'}}}}},
        {"two keys held, let go in the other order",
         {{WM_CHAR, 'a', KeyParam(ScanA), {{EventKeyDown, 'a'}}},
          {WM_CHAR, 'd', KeyParam(ScanD), {{EventKeyDown, 'd'}}},
          {WM_KEYUP, 'A', UpParam(ScanA), {{EventKeyUp, 'a'}}},
          {WM_KEYUP, 'D', UpParam(ScanD), {{EventKeyUp, 'd'}}}}},
        {"let go while Alt is down: a system key", {{WM_CHAR, 'a', KeyParam(ScanA), {{EventKeyDown, 'a'}}},
                                                    {WM_SYSKEYUP, 'A', UpParam(ScanA), {{EventKeyUp, 'a'}}}}},
        {"a key that typed nothing", {{WM_KEYDOWN, 'A', KeyParam(ScanA), {}}, {WM_KEYUP, 'A', UpParam(ScanA), {}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new translator, because it remembers across steps which typed
        // characters are still held. Each step gets a new queue, so every message's events are
        // checked on their own.
        PXWin32EventTranslator translator;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            const Step& step = c.steps[i];
            PXEventQueue queue;
            translator.Translate(step.message, step.wParam, step.lParam, queue);
            const std::vector<PXEvent> got = Drain(queue);
            ASSERT_EQ(got.size(), step.events.size());
            for (size_t k = 0; k < got.size(); ++k) {
                EXPECT_EQ(got[k].type, step.events[k].type);
                EXPECT_EQ(got[k].value, step.events[k].value);
            }
        }
    }
}

TEST(Win32EventTranslator, MousePositionsAreFramePixels)
{
    PXWin32EventTranslator translator;
    // With a 1280 x 1024 client and a 640 x 480 frame, the asserts below put the last frame pixel
    // at client 1279,991. Rows near the top, such as row 10, lie above the view.
    translator.SetView(PXLetterbox(1280, 1024, 640, 480), 640, 480);
    PXEventQueue queue;
    translator.Translate(WM_MOUSEMOVE, 0, MAKELPARAM(1279, 991), queue);
    translator.Translate(WM_MOUSEMOVE, 0, MAKELPARAM(0, 10), queue);  // in the top bar
    const std::vector<PXEvent> got = Drain(queue);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(MouseX(got[0].value), 639);
    EXPECT_EQ(MouseY(got[0].value), 479);
    EXPECT_EQ(MouseX(got[1].value), 0);
    // Positions outside the view are not clamped to the frame: row 10 comes out with a negative y.
    EXPECT_LT(MouseY(got[1].value), 0);

    // A frame pixel sent to the client and read back is the same pixel, at any scale.
    for (int32_t x : {0, 1, 319, 639}) {
        // The pairs tried are x 0 with y 479, 1 with 478, 319 with 160 and 639 with 320. Both axes
        // are checked at the frame's edges and away from them.
        const PXPoint client = translator.FrameToClient(x, 479 - x % 480);
        const PXPoint back = translator.ClientToFrame(client.x, client.y);
        EXPECT_EQ(back.x, x);
        EXPECT_EQ(back.y, 479 - x % 480);
    }
}

// The ANSI window types Windows-1252 bytes; they must be the characters the engine's
// table (which the SDL build converts typed text with and the fonts are drawn from) says
// they are, and arrive sign-extended like the SDL build's.
TEST(Win32EventTranslator, AnsiCharactersAgreeWithTheEnginesCodePage)
{
    PXWin32EventTranslator translator;
    // Every byte from 0x20 to 0xFF is checked twice: against Windows' own 1252 conversion and
    // through the translator.
    for (int byte = 0x20; byte <= 0xFF; ++byte) {
        SCOPED_TRACE(byte);
        const char ansi = static_cast<char>(byte);
        WCHAR wide = 0;
        ASSERT_EQ(1, MultiByteToWideChar(1252, 0, &ansi, 1, &wide, 1));
        const uint32_t codePoint = CodePage1252ToUnicode(static_cast<unsigned char>(byte));
        // Windows maps the five unassigned bytes to the C1 controls of the same value.
        EXPECT_EQ(codePoint != 0 ? codePoint : static_cast<uint32_t>(byte), static_cast<uint32_t>(wide));
        PXEventQueue queue;
        // 0x1E0001 is KeyParam(0x1E), a non-zero scan code, so this is a typed key's character.
        // Only its down event is queued; the release waits for that key's WM_KEYUP.
        translator.Translate(WM_CHAR, static_cast<WPARAM>(byte), 0x1E0001, queue);
        const std::vector<PXEvent> got = Drain(queue);
        ASSERT_EQ(1u, got.size());
        // Bytes from 0x80 up arrive negative, for example 0xE9 as -23 and 0xFF as -1. Bytes below
        // 0x80 keep their value.
        EXPECT_EQ(static_cast<int8_t>(byte), got[0].value);
    }
}

}  // namespace
