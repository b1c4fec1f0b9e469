// PXWin32Screen2D on a real window: placement, the frame buffer and the picture on show,
// locking, cursor bookkeeping, the window procedure queueing input, and the window's
// actions carried out by the application shell.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/base/PXGlobals.h"
#include "engine/shell/PXApplication.h"
#include "engine/shell/PXGame.h"
#include "engine/sound/PXDeviceSoundManager.h"
#include "engine/sound/PXRecordingAudioDevice.h"
#include "platform/win32/PXWin32Clock.h"
#include "platform/win32/PXWin32Screen2D.h"
#include "tests/support/FakeSettingsManager.h"
#include "tests/support/HostFileManager.h"
#include "tests/support/MouseMapping.h"
#include "tests/support/TempDir.h"

namespace {

// A game that initialises successfully and does nothing each frame, so the tests see only the
// screen's and the shell's own work.
class QuietGame : public PXGame {
public:
    int Initialise() override { return 1; }
    void RunFrame(PXEventQueue&, float) override {}
    void ChangeScene(const std::string&, const std::string&, int) override {}
};

// Each test gets a windowed 640 x 480, 16-bit screen whose input goes to `queue`. Where no window
// can be made, every test of the fixture is skipped.
class Win32ScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        screen->SetEventQueue(&queue);
        desc.width = 640;
        desc.height = 480;
        desc.pixelFormat.bitsPerPixel = 16;
        desc.fullScreen = false;
        // Create writes back into desc, for example the pixel format's masks that the first test
        // reads. A 0 here is taken to mean there is no display.
        if (!screen->Create(&desc, "Shardfall Test"))
            GTEST_SKIP() << "no window can be created here (no display)";
    }
    // Dispatches every message waiting for this thread without blocking. Posted messages reach the
    // window procedure only here, and TranslateMessage turns key messages into the WM_CHAR
    // messages the translator pairs with their releases.
    void Pump()
    {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    uint16_t Pixel(const uint8_t* pixels, int x, int y)
    {
        uint16_t p;
        std::memcpy(&p, pixels + static_cast<size_t>(y) * screen->GetPitch() + 2 * x, 2);
        return p;
    }

    QuietGame game;
    PXEventQueue queue;
    PXScreenDesc desc;
    // Declared last, so it is destroyed first, before the game and the queue whose addresses it
    // holds.
    std::unique_ptr<PXWin32Screen2D> screen = std::make_unique<PXWin32Screen2D>(&game);
};

TEST_F(Win32ScreenTest, WindowedClientAreaIsTheFrameCentred)
{
    RECT client;
    GetClientRect(screen->GetWindow(), &client);
    // The client area, not the outer window, is exactly the frame's size.
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 480);
    EXPECT_EQ(desc.pixelFormat.redMask, 0x7C00u);
    POINT origin{0, 0};
    ClientToScreen(screen->GetWindow(), &origin);
    // The client origin only has to be near the centred position, within 16 and 40 pixels. The
    // border and title bar around the client area shift it from the window's own origin.
    EXPECT_NEAR(origin.x, (GetSystemMetrics(SM_CXSCREEN) - 640) / 2, 16);
    EXPECT_NEAR(origin.y, (GetSystemMetrics(SM_CYSCREEN) - 480) / 2, 40);
    // Minimize still answers 1 on a window; only the window's state shows that nothing happened.
    EXPECT_EQ(screen->Minimize(true), 1);
    EXPECT_FALSE(IsIconic(screen->GetWindow())) << "minimising is for full screen only";
}

TEST_F(Win32ScreenTest, PresentCopiesOnlyTheDirtyRectangles)
{
    // The first Present handles whatever creation left, so only the rectangle invalidated below is
    // pending when the second Present runs.
    ASSERT_EQ(screen->Present(), 1);
    PXSurfaceDesc frame;
    ASSERT_EQ(screen->LockScreen(&frame), 1);
    for (uint32_t y = 0; y < frame.height; ++y)
        for (uint32_t x = 0; x < frame.width; ++x)
            std::memcpy(frame.pixels + y * frame.pitch + 2 * x, "\xFF\x7F", 2);
    screen->UnlockScreen();
    // PXRect is left, right, top, bottom, with exclusive ends, so this covers columns 10 to 19 and
    // rows 30 to 39. The four reads below are the rectangle's first pixel, its last pixel, and the
    // first column and first row past it.
    screen->InvalidateRect({10, 20, 30, 40}, false);
    ASSERT_EQ(screen->Present(), 1);
    // The window's own size: the view is the frame, pixel for pixel.
    const uint32_t* shown = screen->GetViewPixels();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown[30 * 640 + 10], 0xFFFFFFu);
    EXPECT_EQ(shown[39 * 640 + 19], 0xFFFFFFu);
    EXPECT_EQ(shown[39 * 640 + 20], 0u) << "outside the dirty rectangle";
    EXPECT_EQ(shown[40 * 640 + 10], 0u);
    // Present empties the dirty list, so the third call has nothing to copy and still answers 1.
    EXPECT_EQ(screen->GetDirtyList()->count, 0);
    EXPECT_EQ(screen->Present(), 1) << "nothing dirty: nothing to do";
}

TEST_F(Win32ScreenTest, NestedLocksBlockPresentUntilAllAreUndone)
{
    PXSurfaceDesc a, b;
    ASSERT_EQ(screen->LockScreen(&a), 1);
    ASSERT_EQ(screen->LockScreen(&b), 1);
    // Nested locks hand out the same buffer. Its pitch is 640 pixels times 2 bytes, which is 1280.
    EXPECT_EQ(a.pixels, b.pixels);
    EXPECT_EQ(a.pitch, 1280u);
    EXPECT_EQ(screen->Present(), 0);
    PXScreenDesc again = desc;
    EXPECT_EQ(screen->Create(&again, "Shardfall Test"), 0) << "no re-creation while locked";
    // There is one unlock more than the two locks. The count must stop at 0 rather than go
    // negative, and Present then works again.
    for (int i = 0; i < 3; ++i)
        screen->UnlockScreen();
    EXPECT_EQ(screen->GetLockCount(), 0);
    EXPECT_EQ(screen->Present(), 1);
}

TEST_F(Win32ScreenTest, CursorHidingIsCountedOnce)
{
    // Hiding twice must lower Windows' display counter only once. After one show,
    // ShowCursor(FALSE) answers -1; a second decrement would have made it answer -2.
    screen->SetCursorVisible(false);
    screen->SetCursorVisible(false);
    EXPECT_TRUE(screen->IsCursorHidden());
    // ShowCursor answers the new counter: one hide, so showing once more brings it back to 0.
    screen->SetCursorVisible(true);
    EXPECT_FALSE(screen->IsCursorHidden());
    EXPECT_EQ(ShowCursor(FALSE), -1);
    // Puts the system counter back at 0 for the tests that follow.
    ShowCursor(TRUE);
}

TEST_F(Win32ScreenTest, WindowProcedureQueuesInput)
{
    HWND window = screen->GetWindow();
    // These are posted, not sent. Nothing reaches the window procedure until Pump runs, and the
    // events then arrive in posting order.
    PostMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(100, 200));
    PostMessageA(window, WM_LBUTTONUP, 0, 0);
    PostMessageA(window, WM_KEYDOWN, VK_F7, 0);
    // Q's scan code: its release gives the character back.
    PostMessageA(window, WM_CHAR, 'q', 0x00100001);
    // The same scan code with bits 30 and 31 set, a release as KeyParam builds it. The key-up
    // therefore carries the 'q' that the key typed.
    PostMessageA(window, WM_KEYUP, 'Q', static_cast<LPARAM>(0xC0100001u));
    Pump();
    PXEvent e;
    std::vector<PXEvent> got;
    // Activation, and moves of the display's own pointer, may come in between.
    while (queue.Pop(e)) {
        // A mouse move counts only at the posted 100,200; activation and deactivation events are
        // dropped as well.
        const bool ours = e.type != EventMouseMove || e.value == PackMousePosition(100, 200);
        if (e.type != EventActivate && e.type != EventDeactivate && ours)
            got.push_back(e);
    }
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0].type, EventMouseMove);
    EXPECT_EQ(MouseX(got[0].value), 100);
    EXPECT_EQ(MouseY(got[0].value), 200);
    EXPECT_EQ(got[1].type, EventLeftUp);
    // The F7 event's type is not checked, only its value, which is the engine's key code for F7.
    EXPECT_EQ(got[2].value, KeyF7);
    EXPECT_EQ(got[3].type, EventKeyDown);
    EXPECT_EQ(got[3].value, 'q');
    EXPECT_EQ(got[4].type, EventKeyUp);
    EXPECT_EQ(got[4].value, 'q');
}

// Dragging the title bar runs the system's own message loop, which holds the game's: a timer
// asks for frames from the start of the drag to its end.
TEST_F(Win32ScreenTest, AModalLoopAsksForFramesUntilItEnds)
{
    int frames = 0;
    // Counts only the Frame actions; any other action the window reports is ignored.
    screen->SetWindowActionHandler([&frames](PXWindowAction action) {
        if (action == PXWindowAction::Frame)
            ++frames;
    });
    HWND window = screen->GetWindow();
    // Sent rather than posted, so the window procedure has handled the start of the modal loop
    // before the wait below begins.
    SendMessageA(window, WM_ENTERSIZEMOVE, 0, 0);
    const DWORD start = GetTickCount();
    // Waits up to 50 ms at a time for any message and then dispatches it, until three frames have
    // come or 10 seconds have passed.
    while (frames < 3 && GetTickCount() - start < 10000) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        Pump();
    }
    EXPECT_GE(frames, 3);
    SendMessageA(window, WM_EXITSIZEMOVE, 0, 0);
    Pump();
    // Once the loop has ended, the timer must be gone: no frame may arrive during the next 100 ms.
    const int afterEnd = frames;
    Sleep(100);
    Pump();
    EXPECT_EQ(frames, afterEnd);
    // The handler captures the local `frames` by reference. It is removed before this function
    // returns, because the screen lives on in the fixture.
    screen->SetWindowActionHandler(nullptr);
}

// A screen that counts how often the frame is cleared for a redraw.
class CountingWin32Screen : public PXWin32Screen2D {
public:
    using PXWin32Screen2D::PXWin32Screen2D;
    // Counts each clear, then clears exactly as the real screen does, so the shell behaves as it
    // would without the count.
    uint32_t Clear() override
    {
        ++clears;
        return PXWin32Screen2D::Clear();
    }
    int clears = 0;
};

// What one message sent to the window did, seen in the wait that sent it while the shell ran.
struct ActionOutcome {
    // waited stays false unless WaitForEvents ran. The other defaults are the answers for a window
    // that was left open.
    bool waited = false;
    int clears = 0;
    bool quit = false;
    bool created = true;
    HWND windowAfter = nullptr;
    bool windowLeft = true;
};

// The game's Windows platform in small: the real screen with its window actions handed to
// the shell that runs it, and one wait that finishes the window's own messages, sends one
// scripted message and records what it did; then the process is asked to end.
class OneMessagePlatform : public PXApplicationPlatform {
public:
    // `send` is the one scripted message, called once inside WaitForEvents.
    explicit OneMessagePlatform(void (*send)(HWND)) : m_send(send) {}

    // Must be called before Run, because the window-action handler made in CreateScreen forwards
    // to this application.
    void SetApplication(PXApplication& application) { m_application = &application; }

    std::unique_ptr<PXGame> CreateGame() override { return std::make_unique<QuietGame>(); }
    std::unique_ptr<PXWindowScreen2D> CreateScreen(PXGame& owner) override
    {
        // The shell takes ownership of the screen. m_screen keeps a plain pointer to it for Start,
        // Stopped and the wait.
        auto made = std::make_unique<CountingWin32Screen>(&owner);
        m_screen = made.get();
        made->SetWindowActionHandler([this](PXWindowAction action) { m_application->HandleWindowAction(action); });
        return made;
    }
    std::unique_ptr<PXFileManager> CreateFileManager() override { return MakeHostFileManager(); }
    std::unique_ptr<PXSoundManager> CreateSoundManager() override
    {
        return std::make_unique<PXDeviceSoundManager>(std::make_unique<PXRecordingAudioDevice>());
    }
    std::unique_ptr<PXSettingsManager> CreateSettingsManager() override
    {
        return std::make_unique<FakeSettingsManager>(m_folder.Folder());
    }
    int Start(PXEventQueue& queue) override
    {
        m_screen->SetEventQueue(&queue);
        PXScreenDesc desc;
        desc.width = 640;
        desc.height = 480;
        desc.pixelFormat.bitsPerPixel = 16;
        desc.fullScreen = false;
        // 0 means success to the shell. A window that cannot be created makes Run answer non-zero,
        // which the test takes to mean no display.
        return m_screen->Create(&desc, "Shardfall Test") ? 0 : 1;
    }
    // Unhooks the queue the shell owns before that queue goes away.
    void Stopped() override { m_screen->SetEventQueue(nullptr); }
    PXClock& Clock() override { return m_clock; }
    bool WaitForEvents(int, PXEventQueue&, PXApplication&) override
    {
        MSG message;
        // Handles whatever is already pending first, so the counts below reflect only the scripted
        // message.
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
        const HWND window = m_screen->GetWindow();
        const int before = m_screen->clears;
        // SendMessageA, SetWindowPos and RedrawWindow with RDW_UPDATENOW all reach the window
        // procedure before they return. Their effects are therefore already in place when read
        // below.
        m_send(window);
        outcome.waited = true;
        outcome.clears = m_screen->clears - before;
        // A close reaches the shell through the window-action handler. The quit request and the
        // window's fate are read right after the send.
        outcome.quit = g_game->IsQuitRequested();
        outcome.created = m_screen->IsCreated();
        outcome.windowAfter = m_screen->GetWindow();
        // The handle was taken before the send, so IsWindow tells whether that same window still
        // exists.
        outcome.windowLeft = IsWindow(window) != 0;
        return false;
    }
    double MillisecondsSinceProcessStart() override { return 0.0; }
    double ProcessorMilliseconds() override { return 0.0; }

    ActionOutcome outcome;

private:
    void (*m_send)(HWND);
    PXApplication* m_application = nullptr;
    TempDir m_folder;
    PXWin32Clock m_clock;
    CountingWin32Screen* m_screen = nullptr;
};

// Closing quits the game and destroys the window; a resized or exposed window has the
// whole frame redrawn; input does neither.
TEST(Win32WindowActionTest, TheShellCarriesOutWhatTheWindowAsks)
{
    struct Case {
        const char* name;
        void (*send)(HWND);
        bool closes;
        bool clears;
    };
    const Case cases[] = {
        {"close", [](HWND w) { SendMessageA(w, WM_CLOSE, 0, 0); }, true, false},
        {"resize", [](HWND w) { SetWindowPos(w, nullptr, 0, 0, 800, 600, SWP_NOMOVE | SWP_NOZORDER); }, false, true},
        {"expose", [](HWND w) { RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); }, false, true},
        {"input", [](HWND w) { SendMessageA(w, WM_MOUSEMOVE, 0, MAKELPARAM(5, 6)); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OneMessagePlatform platform(c.send);
        // The application and the platform are bound to each other before Run, so the handler made
        // in CreateScreen has an application to forward to.
        PXApplication application(platform);
        platform.SetApplication(application);
        // Run goes through the platform to create the game, screen and window, then waits once. A
        // non-zero answer is taken to mean no display.
        if (application.Run("") != 0)
            GTEST_SKIP() << "no window can be created here (no display)";
        const ActionOutcome& got = platform.outcome;
        ASSERT_TRUE(got.waited);
        EXPECT_EQ(got.quit, c.closes);
        EXPECT_EQ(got.created, !c.closes);
        // A closed window leaves the screen uncreated, with a null handle and the old window
        // destroyed. Every other case keeps all three.
        EXPECT_EQ(got.windowAfter == nullptr, c.closes);
        EXPECT_EQ(got.windowLeft, !c.closes);
        if (!c.closes) {
            // Resize and expose must clear the frame for a full redraw, and input must not. Clears
            // are not checked after a close.
            EXPECT_EQ(got.clears > 0, c.clears);
        }
    }
}

TEST_F(Win32ScreenTest, FullScreenCoversTheDisplayAndBack)
{
    // Each toggle must succeed: the first fills the display, and the second brings back the 640 x
    // 480 window.
    ASSERT_TRUE(screen->ToggleFullScreen());
    EXPECT_TRUE(screen->IsFullScreen());
    RECT client;
    GetClientRect(screen->GetWindow(), &client);
    EXPECT_EQ(client.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(client.bottom, GetSystemMetrics(SM_CYSCREEN));
    const PXRect view = screen->GetView();
    // Cross-multiplying keeps the check in integers; for example, a 1280 x 960 view gives 3840 on
    // both sides.
    EXPECT_EQ((view.right - view.left) * 3, (view.bottom - view.top) * 4) << "the picture keeps 4:3";
    ASSERT_TRUE(screen->ToggleFullScreen());
    GetClientRect(screen->GetWindow(), &client);
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 480);
}

// A move to a display of 150 % scale: the window takes the rectangle Windows offers (its
// size on the new scale) and the picture keeps 4:3 in it; full screen keeps the display.
TEST_F(Win32ScreenTest, ADpiChangeTakesTheOfferedRectangle)
{
    // The DPI-change message, sent by hand with 144 dpi on both axes, which is 150 % of 96.
    constexpr UINT DpiChanged = 0x02E0;
    HWND window = screen->GetWindow();
    // The window rectangle Windows would offer, in screen coordinates: 976 x 758 with its top-left
    // corner at 100,50. The message's lParam points to it.
    RECT offered{100, 50, 100 + 976, 50 + 758};
    EXPECT_EQ(SendMessageA(window, DpiChanged, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&offered)), 0);
    RECT now;
    GetWindowRect(window, &now);
    EXPECT_EQ(now.left, offered.left);
    EXPECT_EQ(now.top, offered.top);
    EXPECT_EQ(now.right, offered.right);
    EXPECT_EQ(now.bottom, offered.bottom);
    RECT client;
    GetClientRect(window, &client);
    PXRect view = screen->GetView();
    // The view grows with the larger client but must stay inside it and keep 4:3 to within 0.02.
    EXPECT_GT(view.right - view.left, 640) << "the picture grew with the window";
    EXPECT_LE(view.right - view.left, client.right);
    EXPECT_LE(view.bottom - view.top, client.bottom);
    EXPECT_NEAR((view.right - view.left) * 3.0 / (view.bottom - view.top), 4.0, 0.02) << "the picture keeps 4:3";

    ASSERT_TRUE(screen->ToggleFullScreen());
    // In full screen the offered rectangle is ignored, and the client still covers the display.
    SendMessageA(window, DpiChanged, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&offered));
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(client.bottom, GetSystemMetrics(SM_CYSCREEN));
}

// Full screen on whatever display Wine has, with a 400 x 300 frame: on the usual displays
// (1280 x 1024, 1920 x 1080) sharp mode then needs both its whole factor (3) and a smooth
// step. The frame painted with `pixel`, shown in a mode, the window's pixels read back.
class Win32ScalingTest : public Win32ScreenTest {
protected:
    static constexpr int FrameW = 400;
    static constexpr int FrameH = 300;

    // Starts from the windowed fixture, then re-creates the screen in full screen with a 400 x 300
    // frame.
    void SetUp() override
    {
        Win32ScreenTest::SetUp();
        // GTEST_SKIP in the base SetUp leaves only that function, so the skip has to be checked
        // here before the screen is used.
        if (IsSkipped())
            return;
        desc.width = FrameW;
        desc.height = FrameH;
        desc.fullScreen = true;
        ASSERT_EQ(screen->Create(&desc, "Shardfall Test"), 1);
        Pump();
        RECT client;
        GetClientRect(screen->GetWindow(), &client);
        clientW = client.right;
        clientH = client.bottom;
        // The display must hold three times the frame, 1200 x 900, for the whole factor of 3 the
        // tests depend on.
        ASSERT_GE(clientW, 3 * FrameW);
        ASSERT_GE(clientH, 3 * FrameH);
    }
    PXScaleLayout Expected(PXScaleMode mode) const
    {
        // The layout computed for the same client and frame without the screen, for comparison
        // with the screen's own.
        return PXScaleLayout::Compute(mode, clientW, clientH, FrameW, FrameH, PXScaleLayout::LargestFactor);
    }
    void PaintFrame(uint16_t (*pixel)(int, int))
    {
        PXSurfaceDesc s;
        ASSERT_EQ(screen->LockScreen(&s), 1);
        for (int y = 0; y < FrameH; ++y)
            for (int x = 0; x < FrameW; ++x) {
                const uint16_t p = pixel(x, y);
                std::memcpy(s.pixels + static_cast<size_t>(y) * s.pitch + 2 * x, &p, 2);
            }
        screen->UnlockScreen();
        // Marks the whole frame dirty, so the next Present copies all of it.
        screen->InvalidateRect({0, FrameW, 0, FrameH}, false);
    }
    // Shows the frame in `mode` and copies the client area into 0x00RRGGBB pixels.
    std::vector<uint32_t> ShowIn(PXScaleMode mode)
    {
        screen->SetScaleMode(mode);
        EXPECT_EQ(screen->Present(), 1);
        std::vector<uint32_t> out(static_cast<size_t>(clientW) * clientH);
        HDC windowDC = GetDC(screen->GetWindow());
        HDC memoryDC = CreateCompatibleDC(windowDC);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = clientW;
        // A negative height makes the DIB top-down, so row 0 of `out` is the client's top row, as
        // At expects.
        info.bmiHeader.biHeight = -clientH;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(windowDC, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = SelectObject(memoryDC, bitmap);
        // Copies what the window actually shows rather than the screen's buffer, so the check
        // covers what Present put on the window.
        BitBlt(memoryDC, 0, 0, clientW, clientH, windowDC, 0, 0, SRCCOPY);
        // Makes sure the blit has finished before the bits are read.
        GdiFlush();
        std::memcpy(out.data(), bits, out.size() * 4);
        SelectObject(memoryDC, old);
        DeleteObject(bitmap);
        DeleteDC(memoryDC);
        ReleaseDC(screen->GetWindow(), windowDC);
        for (uint32_t& p : out)
            p &= 0xFFFFFF;
        return out;
    }
    uint32_t At(const std::vector<uint32_t>& out, int x, int y) const
    {
        return out[static_cast<size_t>(y) * clientW + x];
    }
    PXPoint MouseAt(int x, int y)
    {
        // Calls the screen's message handler directly, then takes the last mouse position queued.
        // If none was queued, LastMousePosition's far-outside point comes back.
        screen->HandleMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
        return LastMousePosition(queue);
    }

    int clientW = 0;
    int clientH = 0;
};

TEST_F(Win32ScalingTest, EveryModeFillsItsViewAndMapsTheMouseCornersBack)
{
    // Every frame pixel is the same. The checks treat anything above 0xF0F0F0 as white, which
    // leaves room for smoothing.
    PaintFrame([](int, int) { return uint16_t{0x7FFF}; });
    for (PXScaleMode mode : {PXScaleMode::Sharp, PXScaleMode::Pixel, PXScaleMode::Smooth}) {
        SCOPED_TRACE(PXScaleModeName(mode));
        const std::vector<uint32_t> out = ShowIn(mode);
        const PXScaleLayout want = Expected(mode);
        EXPECT_TRUE(screen->GetLayout() == want);
        const PXRect v = screen->GetView();
        EXPECT_NE(screen->GetViewPixels(), nullptr);
        // White inside the view, black bars outside it, right up to its edges.
        for (int y : {v.top, (v.top + v.bottom) / 2, v.bottom - 1}) {
            // Three rows and three columns cross the view. Each client pixel on them must be lit
            // exactly when it lies inside the view, so the bars meet the view's edges with no gap
            // and no overlap.
            for (int x = 0; x < clientW; ++x) {
                const bool inside = x >= v.left && x < v.right;
                ASSERT_EQ(At(out, x, y) > 0xF0F0F0u, inside) << x << "," << y;
            }
        }
        for (int x : {v.left, (v.left + v.right) / 2, v.right - 1}) {
            for (int y = 0; y < clientH; ++y) {
                const bool inside = y >= v.top && y < v.bottom;
                ASSERT_EQ(At(out, x, y) > 0xF0F0F0u, inside) << x << "," << y;
            }
        }
        for (const ViewCorner& k : ViewCorners(v, FrameW, FrameH)) {
            // Each view corner must map back to the matching frame corner; for example, client
            // v.right - 1, v.bottom - 1 must give 399,299.
            const PXPoint p = MouseAt(k.x, k.y);
            EXPECT_EQ(p.x, k.frameX) << "client " << k.x << "," << k.y;
            EXPECT_EQ(p.y, k.frameY) << "client " << k.x << "," << k.y;
        }
        // One pixel past the view maps outside the frame: x below 0 on the left, and y at 300 or
        // more below.
        EXPECT_LT(MouseAt(v.left - 1, v.top).x, 0);
        EXPECT_GE(MouseAt(v.left, v.bottom).y, FrameH);
    }
}

TEST_F(Win32ScalingTest, PixelModeShowsWholeSquaresAndSharpEvenLines)
{
    // Pixel mode: neighbours always differ, so every square must be one colour and differ
    // from the next square.
    PaintFrame([](int x, int y) { return static_cast<uint16_t>(((x & 31) << 10) | ((y & 31) << 5) | ((x ^ y) & 31)); });
    // The pattern puts x & 31, y & 31 and (x ^ y) & 31 into three five-bit fields. Two horizontal
    // neighbours therefore always differ in the first field.
    std::vector<uint32_t> out = ShowIn(PXScaleMode::Pixel);
    const PXScaleLayout pixel = screen->GetLayout();
    const int f = pixel.factor;
    ASSERT_GE(f, 3);
    for (int y = pixel.view.top; y < pixel.view.bottom; y += f) {
        for (int x = pixel.view.left; x < pixel.view.right; x += f) {
            const uint32_t square = At(out, x, y);
            // i walks the f x f square row by row, visiting column x + i % f and row y + i / f.
            for (int i = 0; i < f * f; ++i)
                ASSERT_EQ(At(out, x + i % f, y + i / f), square) << x << "," << y;
            // The last square of a row has no right neighbour to compare with.
            if (x + f < pixel.view.right) {
                ASSERT_NE(At(out, x + f, y), square) << x << "," << y;
            }
        }
    }

    // Sharp mode: white one-pixel columns at every phase of the scale, on black.
    PaintFrame([](int x, int) { return uint16_t(x % 9 == 3 ? 0x7FFF : 0); });
    out = ShowIn(PXScaleMode::Sharp);
    const PXScaleLayout sharp = screen->GetLayout();
    // Sharp mode is not a whole factor here, so its picture comes from the filter rather than from
    // an exact copy.
    ASSERT_FALSE(sharp.IsExact());
    const PXRect& v = sharp.view;
    // The window shows the view section, which is the filter's picture of the frame.
    ASSERT_NE(screen->GetViewPixels(), nullptr);
    PXScaleFilter filter;
    // A reference filter, prepared from the screen's own sharp layout, renders the same frame into
    // `want`. That is the whole view, as 32-bit rows of viewW pixels.
    filter.Prepare(sharp);
    const int viewW = v.right - v.left, viewH = v.bottom - v.top;
    std::vector<uint32_t> want(static_cast<size_t>(viewW) * viewH);
    std::vector<uint16_t> frame(static_cast<size_t>(FrameW) * FrameH);
    for (int y = 0; y < FrameH; ++y)
        for (int x = 0; x < FrameW; ++x)
            frame[static_cast<size_t>(y) * FrameW + x] = uint16_t(x % 9 == 3 ? 0x7FFF : 0);
    filter.RenderReference(reinterpret_cast<const uint8_t*>(frame.data()), FrameW * 2, {0, viewW, 0, viewH},
                           reinterpret_cast<uint8_t*>(want.data()), static_cast<size_t>(viewW) * 4);
    for (int y : {0, viewH / 3, viewH - 1})
        for (int x = 0; x < viewW; ++x) {
            // Three rows are compared pixel for pixel, both in the screen's view buffer and in the
            // window.
            ASSERT_EQ(screen->GetViewPixels()[static_cast<size_t>(y) * viewW + x], want[static_cast<size_t>(y) * viewW + x])
                << x << "," << y;
            ASSERT_EQ(At(out, v.left + x, v.top + y), want[static_cast<size_t>(y) * viewW + x]) << x << "," << y;
        }
    const double scale = static_cast<double>(v.right - v.left) / FrameW;
    double narrowest = 1e9, widest = 0;
    // Lines sit at frame columns 3, 12, 21 and so on. Each is measured between the client columns
    // of frame columns line - 3 and line + 4, a span that holds that one line and none of its
    // neighbours.
    for (int line = 3; line < FrameW; line += 9) {
        const int from = v.left + (line - 3) * (v.right - v.left) / FrameW;
        const int to = v.left + (line + 4) * (v.right - v.left) / FrameW;
        for (int y : {v.top, (v.top + v.bottom) / 2, v.bottom - 1}) {
            double coverage = 0;
            for (int x = from; x < to; ++x)
                coverage += ((At(out, x, y) >> 8) & 0xFF) / 255.0;
            narrowest = std::min(narrowest, coverage);
            widest = std::max(widest, coverage);
        }
    }
    // A plain nearest-neighbour stretch gives whole pixels: widths a whole pixel apart.
    EXPECT_LE(widest - narrowest, 0.5) << "widths from " << narrowest << " to " << widest;
    // At a scale of 3.2, a whole-pixel stretch would give widths of 3 and 4, a spread of 1. Here
    // the spread must be at most 0.5, and the mean width within 0.35 of the scale.
    EXPECT_NEAR((widest + narrowest) / 2, scale, 0.35);
}

}  // namespace
