// The band transition between two scenes: the last picture of the old scene and the first of
// the new one, rolled over each other by a band whose lines are pulled from further ahead
// (rows downward or upward, columns leftward or rightward) over a second.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/graphics/PXGraphicsTypes.h"

class PXScreen2D;

class SFTransition {
public:
    // Band rows or columns, length in ms, frames held first.
    static constexpr int32_t Band = 50;
    static constexpr float LengthMs = 1000.0f;
    static constexpr int32_t HoldFrames = 2;

    // Keeps the picture on the screen as the old scene's; false (nothing kept) when the
    // screen cannot be locked. A transition under way ends first.
    bool CaptureOld(PXScreen2D& screen);
    // Keeps the picture now on the screen as the new scene's and starts rolling in `style`;
    // without that picture the old one is let go and nothing starts.
    void Start(PXScreen2D& screen, int32_t style);
    // One frame of `frameMs`: clears the screen and draws the next picture into it. False
    // when no picture was drawn (the transition ended with this frame or the screen could
    // not be locked): the scene then updates and draws itself.
    bool Frame(PXScreen2D& screen, float frameMs);
    // Lets go of both pictures.
    void End();
    bool IsActive() const { return m_active; }

    // One picture into `dest` (the same size as both frames): `style` 0 rows downward, 1
    // rows upward, 2 columns leftward, anything else columns rightward; `progress` in
    // [0, 1). Rows or columns the picture leaves are untouched.
    static void Compose(const PXSurfaceDesc& oldFrame, const PXSurfaceDesc& newFrame, const PXSurfaceDesc& dest,
                        int32_t style, float progress, int32_t band);
    // Source offset of band line i: 2 x band at the leading edge down to band at the trailing one.
    static int32_t BandOffset(int32_t i, int32_t band);

private:
    // A private copy of the frame buffer.
    struct Snapshot {
        PXSurfaceDesc desc;
        std::vector<uint8_t> pixels;
    };
    static bool Take(PXScreen2D& screen, Snapshot& out);

    bool m_active = false;
    Snapshot m_oldFrame;
    Snapshot m_newFrame;
    float m_elapsed = 0.0f;
    int32_t m_style = 0;
    int32_t m_holdFrames = 0;
};
