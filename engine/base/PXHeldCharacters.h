// Which characters each physical key typed while it is down, so that its release gives back
// the same characters as key-ups, whatever the modifiers are by then.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/PXEvent.h"

class PXHeldCharacters {
public:
    // At most this many keys are remembered; a key whose release never came (it went up in
    // another window) gives way to newer ones.
    static constexpr size_t MaxRemembered = 32;

    // The physical key `key` (the platform's scan code) typed the character `code`.
    void Typed(uint32_t key, int32_t code);
    // `key` went up: queues a key-up for each character it typed, in typing order, and
    // forgets them. A key that typed nothing queues nothing.
    void Released(uint32_t key, PXEventQueue& queue);

    size_t Size() const { return m_typed.size(); }

private:
    struct Typing {
        uint32_t key;
        int32_t code;
    };
    std::vector<Typing> m_typed;
};
