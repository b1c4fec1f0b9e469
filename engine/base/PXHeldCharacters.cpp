// The characters of the keys that are down, for their key-ups.
#include "engine/base/PXHeldCharacters.h"

#include <algorithm>

void PXHeldCharacters::Typed(uint32_t key, int32_t code)
{
    const auto same = [key, code](const Typing& t) { return t.key == key && t.code == code; };
    // A key and character pair already held is kept once, so its release queues a single key-up.
    if (std::any_of(m_typed.begin(), m_typed.end(), same)) {
        return;
    }
    // When full, the oldest entry goes first, keeping the list at MaxRemembered.
    if (m_typed.size() >= MaxRemembered) {
        m_typed.erase(m_typed.begin());
    }
    m_typed.push_back(Typing{key, code});
}

void PXHeldCharacters::Released(uint32_t key, PXEventQueue& queue)
{
    // The vector keeps typing order, so the key-ups come out in that order.
    for (const Typing& t : m_typed) {
        if (t.key == key) {
            queue.Push(EventKeyUp, t.code);
        }
    }
    m_typed.erase(std::remove_if(m_typed.begin(), m_typed.end(), [key](const Typing& t) { return t.key == key; }),
                  m_typed.end());
}
