// A recorded voice's gain and pan read back in hundredths of a decibel, the scale the sound
// manager's loudness and pan curves are written in. Silence (gain 0, or the quiet side of
// pan -1 or 1) reads as the curves' floor, -10000.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

inline int32_t HundredthsOfGain(double gain)
{
    if (!(gain > 0.0))
        return -10000;
    return static_cast<int32_t>(std::max(-10000L, std::lround(2000.0 * std::log10(gain))));
}

// The quieter side's attenuation, negative when that side is the right (a pan to the left).
inline int32_t HundredthsOfPan(double pan)
{
    const int32_t quieter = HundredthsOfGain(1.0 - std::fabs(pan));
    return pan < 0.0 ? quieter : -quieter;
}
