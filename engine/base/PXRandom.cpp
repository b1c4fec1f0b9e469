// MT19937 (624 words, standard twist and tempering) with the multiplicative seeding rule.
#include "engine/base/PXRandom.h"

void PXRandom::Seed(uint32_t seed)
{
    // Each word is the previous one times 69069, wrapping modulo 2^32; setting m_index to N makes
    // the next call twist before it reads.
    m_state[0] = seed;
    for (int i = 1; i < N; ++i)
        m_state[i] = m_state[i - 1] * 69069u;
    m_index = N;
}

void PXRandom::Twist()
{
    constexpr uint32_t upper = 0x80000000u;
    constexpr uint32_t lower = 0x7FFFFFFFu;
    constexpr uint32_t matrix = 0x9908B0DFu;
    for (int i = 0; i < N; ++i) {
        uint32_t y = (m_state[i] & upper) | (m_state[(i + 1) % N] & lower);
        m_state[i] = m_state[(i + M) % N] ^ (y >> 1) ^ ((y & 1u) ? matrix : 0u);
    }
    m_index = 0;
}

uint32_t PXRandom::Next()
{
    // m_index is N + 1 only before any Seed, so the first Next seeds itself.
    if (m_index > N)
        Seed(DefaultSeed);
    if (m_index == N)
        Twist();
    uint32_t y = m_state[m_index++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

PXRandom& GlobalRandom()
{
    static PXRandom generator;
    return generator;
}

int RandomInt(int n)
{
    uint32_t u = GlobalRandom().Next();
    // The draw comes before this check, so the sequence advances even when n < 1.
    if (n < 1)
        return 0;
    return static_cast<int>(u % static_cast<uint32_t>(n));
}

float RandomSpread(float s)
{
    uint32_t u = GlobalRandom().Next();
    // 2.3283064e-10 is about 1/2^32, so u maps into [0, 1); shifted by 0.5 and doubled, that gives
    // [-s, s).
    return static_cast<float>((static_cast<double>(u) * 2.3283064e-10 - 0.5) * 2.0 * s);
}
