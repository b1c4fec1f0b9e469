// The landing place: where the scene outlines the falling piece is where the piece lands
// when it is dropped, over an empty column, over a stack and at either wall; the outline is
// drawn only while the player's options show it, and not where the piece already is.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "game/SFOptions.h"
#include "tests/playscene/PlaySceneFixture.h"

namespace playscene {
namespace {

class LandingPlaceTest : public PlaySceneTest {
protected:
    void ShowLandingPlace(bool on) { game.Options().Number(*SFOptions::FindRow("Show Landing Place")) = on ? 1 : 0; }

    // Steps the piece down through the rules until it lands; the place it landed at.
    SFPiece Drop()
    {
        SFPlayField& field = scene->Field();
        SFPiece last = field.Current();
        for (int step = 0; step < 2 * SFBoard::Rows; ++step) {
            field.StepDown();
            const SFPiece& now = field.Current();
            if (!now.Exists() || now.y >= last.y) {
                break;
            }
            last = now;
        }
        return last;
    }

    uint16_t PixelAt(int32_t x, int32_t y)
    {
        PXSurfaceDesc s;
        if (screen.LockScreen(&s) != 1) {
            return 0;
        }
        const uint16_t pixel = reinterpret_cast<const uint16_t*>(s.pixels + static_cast<size_t>(y) * s.pitch)[x];
        screen.UnlockScreen();
        return pixel;
    }

    // The frame drawn whole, as after a scene change.
    void DrawFrame()
    {
        scene->Update(0.0f);
        screen.InvalidateRect({0, 640, 0, 480}, false);
        scene->Draw();
    }
};

TEST_F(LandingPlaceTest, TheOutlinedPlaceIsWhereTheDroppedPieceLands)
{
    struct Case {
        const char* what;
        int32_t column;
        std::vector<std::pair<int32_t, int32_t>> gray;  // cells of a gray stack
    };
    const Case cases[] = {
        {"an empty column", 8, {}},
        {"a stack", 8, {{8, 1}, {8, 2}, {8, 3}, {8, 4}, {8, 5}}},
        {"a stack beside the column", 6, {{7, 1}, {7, 2}, {7, 3}, {7, 4}, {7, 5}, {7, 6}}},
        {"the left wall", 0, {{0, 1}, {0, 2}}},
        {"the right wall", SFBoard::Columns - 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start();
        for (const auto& cell : c.gray) {
            scene->Field().Board().Set(cell.first, cell.second, SFCell{SFCell::Gray, SFCell::Up});
        }
        PlacePiece(c.column, 14);
        ASSERT_TRUE(scene->Field().Fits(scene->Field().Current()));
        const SFPiece shown = scene->LandingPlace();
        const SFPiece landed = Drop();
        EXPECT_EQ(shown.x, landed.x);
        EXPECT_EQ(shown.y, landed.y);
        EXPECT_LT(shown.y, 14);
        // The board holds the piece's triangles where the outline was.
        for (const SFShapeItem& item : landed.Items()) {
            const SFCell cell = scene->Field().Board().At(landed.x + item.columnOffset, landed.y + item.rowOffset);
            EXPECT_EQ(cell.colour, landed.slots[item.colourSlot - 1] + 1);
            EXPECT_EQ(cell.orientation, item.orientation);
        }
    }
}

TEST_F(LandingPlaceTest, TheOutlineIsDrawnOnlyWhenTheOptionsShowIt)
{
    Start();
    PlacePiece(8, 14);
    const SFPiece landing = scene->LandingPlace();
    ASSERT_LT(landing.y, 14);
    // The middle of the landing place's lower triangle's edge row: its base, or its apex.
    const SFShapeItem& lower = landing.Items()[0].rowOffset <= landing.Items()[1].rowOffset ? landing.Items()[0]
                                                                                               : landing.Items()[1];
    const int32_t x = 16 * (landing.x + lower.columnOffset) + 112 + 16;
    const int32_t top = (16 - (landing.y + lower.rowOffset)) * 28 + 4;
    const int32_t y = lower.orientation == SFCell::Up ? top + 27 : top;

    ShowLandingPlace(false);
    EXPECT_FALSE(scene->ShowsLandingPlace());
    DrawFrame();
    const uint16_t without = PixelAt(x, y);
    ShowLandingPlace(true);
    EXPECT_TRUE(scene->ShowsLandingPlace());
    DrawFrame();
    const uint16_t with = PixelAt(x, y);
    EXPECT_NE(with, without);
    // Pale blue over the backdrop: more blue than red.
    EXPECT_GT(with & 0x1F, (with >> 10) & 0x1F);

    // The piece at its landing place covers it: nothing is outlined beside it.
    PlacePiece(landing.x, landing.y);
    DrawFrame();
    ShowLandingPlace(false);
    const uint16_t covered = PixelAt(x, y);
    DrawFrame();
    EXPECT_EQ(PixelAt(x, y), covered);
}

}  // namespace
}  // namespace playscene
