// Turns SDL events into the engine's input events, the way the game expects them from a
// window: characters as sign-extended bytes, special keys as codes 256-279, activation; the
// game controllers' events go to the pads object it was given. Every key that goes down comes
// up: a character key's release gives back the characters its press typed (SDL reports the
// text apart from the key), and auto-repeats arrive as EventKeyRepeat.
#pragma once

#include <SDL.h>

#include "engine/base/PXEvent.h"
#include "engine/base/PXHeldCharacters.h"
#include "engine/shell/PXApplication.h"

class PXSDLGamepads;

class PXSDLEventTranslator {
public:
    // `gamepads` (not owned, may be null: controllers are then ignored) must outlive the
    // translator.
    explicit PXSDLEventTranslator(PXSDLGamepads* gamepads = nullptr) : m_gamepads(gamepads) {}

    // Queues the engine events for `event` and answers what the window must do about it.
    PXWindowAction Translate(const SDL_Event& event, PXEventQueue& queue);

    // The special-key code for an SDL key, or 0 when the key has none.
    static int32_t SpecialKeyCode(SDL_Keycode key);
    // The character code for keys that produce control characters (Escape, Return,
    // Backspace, Tab), or 0.
    static int32_t ControlCharacter(SDL_Keycode key);
    // Appends a key-down (a repeat while its key repeats) for every character of UTF-8 text
    // that Windows-1252 has, as its sign-extended byte. Text that no key press announced (an
    // input method's) goes up at once, so nothing stays held.
    void QueueText(const char* utf8, PXEventQueue& queue);

private:
    void TranslateKey(const SDL_KeyboardEvent& key, PXEventQueue& queue);

    PXSDLGamepads* m_gamepads;
    PXHeldCharacters m_held;
    // The key pressed last when it has no code of its own: the text that follows is its.
    bool m_textKeyPending = false;
    SDL_Scancode m_textKey = SDL_SCANCODE_UNKNOWN;
    bool m_textKeyRepeats = false;
};
