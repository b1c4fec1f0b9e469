// SDL event translation for the main loop.
#include "platform/sdl/PXSDLEventTranslator.h"

#include "engine/base/PXCodePage1252.h"
#include "platform/sdl/PXSDLGamepads.h"

namespace {

// Maps SDL's left, right and middle buttons to the engine's down or up events; any other button
// gives 0, and Translate then queues only the pointer move.
int32_t MouseButtonEvent(uint8_t button, bool down)
{
    switch (button) {
    case SDL_BUTTON_LEFT:
        return down ? EventLeftDown : EventLeftUp;
    case SDL_BUTTON_RIGHT:
        return down ? EventRightDown : EventRightUp;
    case SDL_BUTTON_MIDDLE:
        return down ? EventMiddleDown : EventMiddleUp;
    default:
        return 0;
    }
}

}  // namespace

// Both Control keys share one code, as do both Shift keys. F1 to F12 have consecutive SDL codes,
// so F5 gives KeyF1 + 4; F13 and above fall through to 0.
int32_t PXSDLEventTranslator::SpecialKeyCode(SDL_Keycode key)
{
    switch (key) {
    case SDLK_UP:
        return KeyArrowUp;
    case SDLK_DOWN:
        return KeyArrowDown;
    case SDLK_RIGHT:
        return KeyArrowRight;
    case SDLK_LEFT:
        return KeyArrowLeft;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return KeyControl;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return KeyShift;
    case SDLK_PAGEUP:
        return KeyPageUp;
    case SDLK_PAGEDOWN:
        return KeyPageDown;
    case SDLK_HOME:
        return KeyHome;
    case SDLK_END:
        return KeyEnd;
    default:
        break;
    }
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return KeyF1 + static_cast<int32_t>(key - SDLK_F1);
    return 0;
}

// All three Return keys (main, alternate, keypad) give the one KeyReturn code.
int32_t PXSDLEventTranslator::ControlCharacter(SDL_Keycode key)
{
    switch (key) {
    case SDLK_ESCAPE:
        return KeyEscape;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER:
        return KeyReturn;
    case SDLK_BACKSPACE:
        return KeyBackspace;
    case SDLK_TAB:
        return KeyTab;
    default:
        return 0;
    }
}

void PXSDLEventTranslator::QueueText(const char* utf8, PXEventQueue& queue)
{
    // The game's text is Windows-1252, as a Windows window would type it; control
    // characters come from the key events instead.
    for (char c : Utf8ToCodePage1252(utf8)) {
        const auto byte = static_cast<unsigned char>(c);
        // Control bytes and DEL are skipped because TranslateKey already queued them from the key
        // event.
        if (byte < 32 || byte == 127)
            continue;
        const int32_t code = CharKeyCode(byte);
        // Text with no key press waiting for it, such as an input method's, goes down and up at
        // once so nothing stays held.
        if (!m_textKeyPending) {
            queue.Push(EventKeyDown, code);
            queue.Push(EventKeyUp, code);
            continue;
        }
        // A repeating key's text arrives as repeats; m_held records each character under the key's
        // scancode, so the key's release later queues their ups.
        queue.Push(m_textKeyRepeats ? EventKeyRepeat : EventKeyDown, code);
        m_held.Typed(static_cast<uint32_t>(m_textKey), code);
    }
    // Only the first text event after a press belongs to that key; later text counts as
    // unannounced.
    m_textKeyPending = false;
}

void PXSDLEventTranslator::TranslateKey(const SDL_KeyboardEvent& key, PXEventQueue& queue)
{
    const bool down = key.type == SDL_KEYDOWN;
    const auto physical = static_cast<uint32_t>(key.keysym.scancode);
    const int32_t pressType = key.repeat != 0 ? EventKeyRepeat : EventKeyDown;
    // Any new press cancels the waiting key. Releasing the waiting key before its text arrives
    // also cancels it, so that text goes down and up at once instead of staying held.
    if (down) {
        m_textKeyPending = false;
    } else if (m_textKeyPending && key.keysym.scancode == m_textKey) {
        m_textKeyPending = false;
    }
    // Special keys queue their own down and up directly and bypass m_held.
    if (const int32_t code = SpecialKeyCode(key.keysym.sym)) {
        queue.Push(down ? pressType : EventKeyUp, code);
    } else if (!down) {
        // Other releases go to m_held, which queues the ups for whatever that scancode typed.
        m_held.Released(physical, queue);
    } else if (const int32_t character = ControlCharacter(key.keysym.sym)) {
        queue.Push(pressType, character);
        // Control characters are typed here, since QueueText drops them from the text.
        m_held.Typed(physical, character);
    } else {
        // Its characters, if any, follow as text.
        m_textKeyPending = true;
        m_textKey = key.keysym.scancode;
        m_textKeyRepeats = key.repeat != 0;
    }
}

// Mouse coordinates arrive already rewritten to frame pixels when PXSDLScreen2D's event watch is
// installed.
PXWindowAction PXSDLEventTranslator::Translate(const SDL_Event& event, PXEventQueue& queue)
{
    switch (event.type) {
    case SDL_MOUSEMOTION:
        queue.Push(EventMouseMove, PackMousePosition(event.motion.x, event.motion.y));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        // A click carries its own position; make sure the game sees it before the button.
        queue.Push(EventMouseMove, PackMousePosition(event.button.x, event.button.y));
        int32_t type = MouseButtonEvent(event.button.button, event.type == SDL_MOUSEBUTTONDOWN);
        if (type != 0)
            queue.Push(type);
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        TranslateKey(event.key, queue);
        break;
    case SDL_TEXTINPUT:
        QueueText(event.text.text, queue);
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            queue.Push(EventDeactivate);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            queue.Push(EventActivate);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            // Exposures, size changes, renderer resets and quit queue nothing; the caller acts on
            // the returned action instead.
            return PXWindowAction::Repaint;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            return PXWindowAction::Resized;
        default:
            break;
        }
        break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        // The picture on the renderer is gone (the screen makes lost textures anew).
        return PXWindowAction::Repaint;
    case SDL_QUIT:
        return PXWindowAction::Close;
    default:
        // Every event not handled above, controller events included, goes to the pads object when
        // one was given.
        if (m_gamepads != nullptr) {
            m_gamepads->Handle(event, queue);
        }
        break;
    }
    return PXWindowAction::None;
}
