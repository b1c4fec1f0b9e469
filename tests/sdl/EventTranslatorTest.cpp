// SDL events become the engine's input events as a window would deliver them.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/sdl/PXSDLEventTranslator.h"

namespace {

// Pops every queued event into a vector in the order they were queued, leaving the queue empty, so
// a test can check both how many events one or more Translate calls produced and their order; an
// empty queue gives an empty vector.
std::vector<PXEvent> Drain(PXEventQueue& queue)
{
    std::vector<PXEvent> events;
    PXEvent e;
    while (queue.Pop(e))
        events.push_back(e);
    return events;
}

// Sets both the outer type and key.type because SDL_Event is a union and either may be read; the
// {} start zeroes modifiers and every other field, the scancode defaults to unknown, and repeat
// becomes SDL's 0 or 1.
SDL_Event Key(Uint32 type, SDL_Keycode sym, SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN, bool repeat = false)
{
    SDL_Event e{};
    e.type = type;
    e.key.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scancode;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

SDL_Event Text(const char* utf8)
{
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // Copies at most one byte less than the buffer holds; the zeroed event keeps that last byte as
    // the terminator, so longer input is cut short instead of overrunning.
    std::strncpy(e.text.text, utf8, sizeof(e.text.text) - 1);
    return e;
}

SDL_Event Window(Uint8 which)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = which;
    return e;
}

TEST(EventTranslator, SpecialKeysGoDownAndUp)
{
    // Left and right Ctrl map to one code, as do left and right Shift; these keys carry no
    // scancode, so the translator must map them by keycode alone.
    struct Case { SDL_Keycode sym; int32_t code; };
    const Case cases[] = {
        {SDLK_UP, 256}, {SDLK_DOWN, 257}, {SDLK_RIGHT, 258}, {SDLK_LEFT, 259},
        {SDLK_LCTRL, 260}, {SDLK_RCTRL, 260}, {SDLK_LSHIFT, 261}, {SDLK_RSHIFT, 261},
        {SDLK_PAGEUP, 262}, {SDLK_PAGEDOWN, 263}, {SDLK_HOME, 264}, {SDLK_END, 265},
        {SDLK_F1, 268}, {SDLK_F7, 274}, {SDLK_F12, 279},
    };
    // One translator serves every case while each case gets a fresh queue, so any key state left
    // behind by an earlier case would show up as an extra or missing event.
    PXSDLEventTranslator translator;
    for (const Case& c : cases) {
        PXEventQueue queue;
        translator.Translate(Key(SDL_KEYDOWN, c.sym), queue);
        translator.Translate(Key(SDL_KEYUP, c.sym), queue);
        auto events = Drain(queue);
        ASSERT_EQ(events.size(), 2u) << c.sym;
        EXPECT_EQ(events[0].type, EventKeyDown);
        EXPECT_EQ(events[0].value, c.code);
        EXPECT_EQ(events[1].type, EventKeyUp);
        EXPECT_EQ(events[1].value, c.code);
    }
}

TEST(EventTranslator, ControlCharactersGoDownAndUp)
{
    struct Case { SDL_Keycode sym; SDL_Scancode scancode; int32_t code; };
    // Return and keypad Enter both give 13; these keys carry their scancode as well as the
    // keycode.
    const Case cases[] = {{SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 27}, {SDLK_RETURN, SDL_SCANCODE_RETURN, 13},
                          {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 13}, {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 8},
                          {SDLK_TAB, SDL_SCANCODE_TAB, 9}};
    PXSDLEventTranslator translator;
    for (const Case& c : cases) {
        PXEventQueue queue;
        translator.Translate(Key(SDL_KEYDOWN, c.sym, c.scancode), queue);
        translator.Translate(Key(SDL_KEYUP, c.sym, c.scancode), queue);
        auto events = Drain(queue);
        ASSERT_EQ(events.size(), 2u) << c.sym;
        EXPECT_EQ(events[0].type, EventKeyDown);
        EXPECT_EQ(events[0].value, c.code);
        EXPECT_EQ(events[1].type, EventKeyUp);
        EXPECT_EQ(events[1].value, c.code);
    }
}

// A character key's press is announced by the key and typed by the text that follows; its
// release must give back what was typed, whatever the modifiers say by then.
TEST(EventTranslator, CharacterKeysComeUpWithTheCharacterTheyTyped)
{
    // A step pairs one SDL event with exactly the events it alone must produce; a key press on its
    // own produces nothing, and the down event comes with the text that follows it.
    struct Step { SDL_Event event; std::vector<PXEvent> events; };
    struct Case { const char* what; std::vector<Step> steps; };
    // In the Shift case, the text typed is a capital A, and the A key's release still gives A
    // after Shift was let go. In the repeat case, a repeated key press with repeat set produces
    // nothing, and its text comes as EventKeyRepeat. The dead key's own press and release produce
    // no events at all. The accented letter's -23 is its byte 0xE9 read as a signed byte, 0xE9 -
    // 256.
    const Case cases[] = {
        {"a tap", {{Key(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A), {}},
                   {Text("a"), {{EventKeyDown, 'a'}}},
                   {Key(SDL_KEYUP, SDLK_a, SDL_SCANCODE_A), {{EventKeyUp, 'a'}}}}},
        {"Shift let go first: the capital goes up",
         {{Key(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A), {}},
          {Text("A"), {{EventKeyDown, 'A'}}},
          {Key(SDL_KEYUP, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT), {{EventKeyUp, KeyShift}}},
          {Key(SDL_KEYUP, SDLK_a, SDL_SCANCODE_A), {{EventKeyUp, 'A'}}}}},
        {"auto-repeat, then one release",
         {{Key(SDL_KEYDOWN, SDLK_p, SDL_SCANCODE_P), {}},
          {Text("p"), {{EventKeyDown, 'p'}}},
          {Key(SDL_KEYDOWN, SDLK_p, SDL_SCANCODE_P, true), {}},
          {Text("p"), {{EventKeyRepeat, 'p'}}},
          {Key(SDL_KEYUP, SDLK_p, SDL_SCANCODE_P), {{EventKeyUp, 'p'}}}}},
        {"two keys held, let go in the other order",
         {{Key(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A), {}},
          {Text("a"), {{EventKeyDown, 'a'}}},
          {Key(SDL_KEYDOWN, SDLK_d, SDL_SCANCODE_D), {}},
          {Text("d"), {{EventKeyDown, 'd'}}},
          {Key(SDL_KEYUP, SDLK_a, SDL_SCANCODE_A), {{EventKeyUp, 'a'}}},
          {Key(SDL_KEYUP, SDLK_d, SDL_SCANCODE_D), {{EventKeyUp, 'd'}}}}},
        {"a dead key types nothing; the next key types the accented letter",
         {{Key(SDL_KEYDOWN, SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE), {}},
          {Key(SDL_KEYUP, SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE), {}},
          {Key(SDL_KEYDOWN, SDLK_e, SDL_SCANCODE_E), {}},
          {Text("\xC3\xA9"), {{EventKeyDown, -23}}},
          {Key(SDL_KEYUP, SDLK_e, SDL_SCANCODE_E), {{EventKeyUp, -23}}}}},
        {"text after its key went up is typed and let go at once",
         {{Key(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A), {}},
          {Key(SDL_KEYUP, SDLK_a, SDL_SCANCODE_A), {}},
          {Text("a"), {{EventKeyDown, 'a'}, {EventKeyUp, 'a'}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh translator for each case, since the steps of one case depend on the keys it
        // remembers as held.
        PXSDLEventTranslator translator;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            PXEventQueue queue;
            translator.Translate(c.steps[i].event, queue);
            const std::vector<PXEvent> got = Drain(queue);
            // Asserting the size first stops the step before the loop indexes past the shorter
            // vector.
            ASSERT_EQ(got.size(), c.steps[i].events.size());
            for (size_t k = 0; k < got.size(); ++k) {
                EXPECT_EQ(got[k].type, c.steps[i].events[k].type);
                EXPECT_EQ(got[k].value, c.steps[i].events[k].value);
            }
        }
    }
}

TEST(EventTranslator, HeldSpecialKeysRepeat)
{
    PXSDLEventTranslator translator;
    PXEventQueue queue;
    translator.Translate(Key(SDL_KEYDOWN, SDLK_F7, SDL_SCANCODE_F7), queue);
    // The repeat flag alone makes EventKeyRepeat, carrying the key's code; the Escape repeat
    // arrives with no earlier press and is still reported as a repeat.
    translator.Translate(Key(SDL_KEYDOWN, SDLK_F7, SDL_SCANCODE_F7, true), queue);
    translator.Translate(Key(SDL_KEYDOWN, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, true), queue);
    auto events = Drain(queue);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].type, EventKeyDown);
    EXPECT_EQ(events[1].type, EventKeyRepeat);
    EXPECT_EQ(events[1].value, KeyF7);
    EXPECT_EQ(events[2].type, EventKeyRepeat);
    EXPECT_EQ(events[2].value, KeyEscape);
}

TEST(EventTranslator, LetterKeysComeOnlyAsText)
{
    PXSDLEventTranslator translator;
    PXEventQueue queue;
    // With no text event following, a letter's press and release queue nothing, even without a
    // scancode.
    translator.Translate(Key(SDL_KEYDOWN, SDLK_a), queue);
    translator.Translate(Key(SDL_KEYUP, SDLK_a), queue);
    EXPECT_TRUE(queue.IsEmpty());
}

// Each character of the text of one key press, as its sign-extended byte.
TEST(EventTranslator, TextBecomesSignExtendedBytes)
{
    // A case lists one down event per character kept. For example, the text P, space, s gives 80,
    // 32, 115. Bytes that form no usable character are skipped, and decoding picks up again at the
    // next byte, so the last case still yields 97 and 122.
    struct Case { const char* utf8; std::vector<int32_t> codes; };
    const Case cases[] = {
        {"a", {97}},
        {"P s", {80, 32, 115}},
        {"\xC3\xA9", {-23}},            // e acute, U+00E9 = 0xE9
        {"\xC3\x89", {-55}},            // E acute, 0xC9
        {"\xC3\xBF", {-1}},             // U+00FF
        {"\xE2\x82\xAC", {-128}},       // euro sign: Windows-1252 0x80
        {"\xC2\x85", {}},               // C1 control: not a character of the code page
        {"x\xD0\x96\xF0\x9F\x98\x80y", {120, 121}},  // outside the code page: dropped
        {"\xC3", {}},                   // truncated sequence
        {"a\x80\xC3z", {97, 122}},      // stray continuation, lead cut short
    };
    PXSDLEventTranslator translator;
    for (const Case& c : cases) {
        PXEventQueue queue;
        translator.Translate(Key(SDL_KEYDOWN, SDLK_x, SDL_SCANCODE_X), queue);
        translator.Translate(Text(c.utf8), queue);
        auto events = Drain(queue);
        ASSERT_EQ(events.size(), c.codes.size()) << c.utf8;
        for (size_t i = 0; i < events.size(); ++i) {
            EXPECT_EQ(events[i].type, EventKeyDown);
            EXPECT_EQ(events[i].value, c.codes[i]);
        }
        // The single release gives back one up event for each character the press typed, and none
        // when all of them were dropped, so the translator has to remember the whole text of each
        // key.
        translator.Translate(Key(SDL_KEYUP, SDLK_x, SDL_SCANCODE_X), queue);
        EXPECT_EQ(Drain(queue).size(), c.codes.size()) << c.utf8;
    }
}

TEST(EventTranslator, MouseButtonsCarryTheirPosition)
{
    PXSDLEventTranslator translator;
    PXEventQueue queue;
    // The event is reused: only its type and button change for the release, so the release carries
    // the same 300, 200 position.
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    e.button.x = 300;
    e.button.y = 200;
    translator.Translate(e, queue);
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_MIDDLE;
    translator.Translate(e, queue);
    auto events = Drain(queue);
    // Each button event is preceded by a mouse move carrying its position, so two SDL events give
    // four queue events, and index 2 is the second move. MouseX and MouseY unpack the position
    // from the value.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].type, EventMouseMove);
    EXPECT_EQ(MouseX(events[0].value), 300);
    EXPECT_EQ(MouseY(events[0].value), 200);
    EXPECT_EQ(events[1].type, EventRightDown);
    EXPECT_EQ(events[3].type, EventMiddleUp);
}

TEST(EventTranslator, WindowEvents)
{
    PXSDLEventTranslator translator;
    PXEventQueue queue;
    // Translate's result tells the window loop what to do. Focus changes return None but queue
    // Deactivate and Activate; those are the only two events that reach the queue (checked below).
    // Expose and renderer resets ask for a repaint, a size change asks for a resize, and quit asks
    // to close.
    EXPECT_EQ(translator.Translate(Window(SDL_WINDOWEVENT_FOCUS_LOST), queue), PXWindowAction::None);
    EXPECT_EQ(translator.Translate(Window(SDL_WINDOWEVENT_FOCUS_GAINED), queue), PXWindowAction::None);
    EXPECT_EQ(translator.Translate(Window(SDL_WINDOWEVENT_EXPOSED), queue), PXWindowAction::Repaint);
    EXPECT_EQ(translator.Translate(Window(SDL_WINDOWEVENT_SIZE_CHANGED), queue), PXWindowAction::Resized);
    // A renderer that lost its picture has it drawn again whole.
    for (Uint32 type : {SDL_RENDER_TARGETS_RESET, SDL_RENDER_DEVICE_RESET}) {
        SDL_Event reset{};
        reset.type = type;
        EXPECT_EQ(translator.Translate(reset, queue), PXWindowAction::Repaint) << type;
    }
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(translator.Translate(quit, queue), PXWindowAction::Close);
    auto events = Drain(queue);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, EventDeactivate);
    EXPECT_EQ(events[1].type, EventActivate);
}

}  // namespace
